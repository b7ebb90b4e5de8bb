/*
 * Builds one header row and then one row per schedule item, and hands each finished row to the
 * write callback. Stored numbers and deadlines are read through field_mapping, while free texts
 * pass through a lambda that either keeps the CP932 bytes or decodes them. AppendField then
 * applies the formula guard before the quoting. The damage flag gathers over the rows and is
 * stored before each write, so it is current whenever the callback ends the export. The overload
 * that returns a string runs the same code with a callback that collects the pieces.
 */
#include "csv_export.h"

#include <cstdio>
#include <string_view>

#include "field_mapping.h"
#include "model/cp932.h"
#include "model/text_number.h"

namespace hibinote {

// The order and number of names must match the fields array in ExportCsv, which fills the columns
// by position.
const char* const kCsvColumns[14] = {"title",      "due",   "time",    "priority",   "progress",
                                     "status",     "memo",  "person",  "checkpoint", "checkPlan",
                                     "reviewMode", "trace", "appPath", "appParam"};

namespace {

// Guards first, so the apostrophe lands inside the quotes: =1,2 becomes "'=1,2". Inner quotes are
// doubled.
void AppendField(std::string& out, const std::string& cell) {
  const std::string field = CsvCellText(cell);
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out.push_back('"');
  for (const char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// "2025-06-30" from three stored texts read as numbers; empty when all are.
std::string DateText(std::string_view year, std::string_view month, std::string_view day) {
  if (year.empty() && month.empty() && day.empty()) return "";
  char buffer[48];
  // Three ints of at most 11 characters, two dashes and the terminator need 36 bytes, so the
  // buffer holds even absurd stored numbers.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", FullYear(ReadNumber(year)), ReadNumber(month),
                ReadNumber(day));
  return buffer;
}

const char* StatusText(ETodoStatus status) {
  switch (status) {
    case ETodoStatus::Completed: return "COMPLETED";
    case ETodoStatus::InProcess: return "IN-PROCESS";
    case ETodoStatus::Cancelled: return "CANCELLED";
    case ETodoStatus::NeedsAction: break;
  }
  return "NEEDS-ACTION";
}

}  // namespace

std::string CsvCellText(std::string text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
    text.insert(0, 1, '\'');
  return text;
}

void ExportCsv(const CSceduleDoc& doc, bool* damaged, ECsvEncoding encoding, const FnWriteBytes& write) {
  bool anyDamaged = false;
  const bool cp932 = encoding == ECsvEncoding::Cp932;
  // Only the UTF-8 branch looks for bad bytes; in CP932 the damage flag stays false.
  const auto text = [&anyDamaged, cp932](const std::string& stored) {
    if (cp932) return stored;
    const std::string& cp932Text = stored;
    bool bad = false;
    std::string utf8 = Cp932ToUtf8Lossy(cp932Text, &bad);
    anyDamaged = anyDamaged || bad;
    return utf8;
  };
  std::string out = cp932 ? "" : "\xEF\xBB\xBF";
  for (size_t c = 0; c < std::size(kCsvColumns); ++c) {
    if (c > 0) out.push_back(',');
    out += kCsvColumns[c];
  }
  out += "\r\n";
  if (damaged != nullptr) *damaged = false;
  if (!write(out)) return;
  for (int i = 0; i < doc.ItemCount(); ++i) {
    out.clear();
    const CSceduleData& item = doc.Item(i);
    // The time appears only if the whole deadline is acceptable. The due column instead prints the
    // stored numbers, so a June 31 stays 31 there although DueFromDeadline would make it 30.
    const std::optional<CDue> due = DueFromDeadline(DeadlineTexts(item));
    std::string time;
    if (due && due->m_bHasTime) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", due->m_nHour, due->m_nMinute);
      time = buffer;
    }
    const CTodoProgress progress = TodoProgress(item.m_strProgress);
    std::string trace;
    for (size_t p = 0; p < item.TraceCount(); ++p) {
      if (p > 0) trace += "; ";
      // One point reads like 2025-06-30 40/35, plan before actual; the done mark is written as
      // 100.
      trace +=
          DateText(item.m_pTraceYear()[p], item.m_pTraceMonth()[p], item.m_pTraceDay()[p]) + " " +
          std::to_string(ReadNumber(item.m_pTracePlan()[p])) + "/" +
          (item.m_pTraceActual()[p] == kProgressDone ? std::string("100")
                                                     : std::to_string(ReadNumber(item.m_pTraceActual()[p])));
    }
    const std::string fields[] = {
        text(item.m_strTitle),
        DateText(item.m_strYear, item.m_strMonth, item.m_strDay),
        time,
        text(item.m_strPriority),
        std::to_string(progress.m_nPercent),
        StatusText(progress.m_eStatus),
        text(item.m_strMemo),
        text(item.m_strPerson),
        DateText(item.m_strCheckYear, item.m_strCheckMonth, item.m_strCheckDay),
        item.m_strCheckPlan.empty() ? std::string() : std::to_string(ReadNumber(item.m_strCheckPlan)),
        std::to_string(item.m_nReviewMode),
        trace,
        text(item.m_strAppPath),
        text(item.m_strAppParam),
    };
    for (size_t c = 0; c < std::size(fields); ++c) {
      if (c > 0) out.push_back(',');
      AppendField(out, fields[c]);
    }
    out += "\r\n";
    // Set before the write, so a callback that returns false still leaves the flag covering this
    // row.
    if (damaged != nullptr) *damaged = anyDamaged;
    if (!write(out)) return;
  }
}

std::string ExportCsv(const CSceduleDoc& doc, bool* damaged, ECsvEncoding encoding) {
  std::string out;
  ExportCsv(doc, damaged, encoding, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

}  // namespace hibinote
