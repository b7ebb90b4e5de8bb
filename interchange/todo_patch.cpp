#include "todo_patch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>

#include "ics_export.h"
#include "ics_names.h"
#include "model/schedule_doc.h"

namespace hibinote {

namespace {

// A content line with its folds: the physical lines as they came, and the
// property's name in upper case.
struct CLine {
  std::vector<std::string_view> m_vPhysical;
  std::string m_strName;
  std::string Unfolded() const {
    std::string out(m_vPhysical.front());
    for (size_t i = 1; i < m_vPhysical.size(); ++i) out.append(m_vPhysical[i].substr(1));
    return out;
  }
  // BEGIN:X / END:X -> X in upper case; "" for other lines.
  std::string Component(const char* keyword) const {
    if (m_strName != keyword) return "";
    const std::string line = Unfolded();
    const size_t colon = line.find(':');
    std::string name = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines of a text as the import reads them: past a byte-order mark,
// and with every CR before a line end part of it (as double line-end
// conversion leaves them).
std::vector<CLine> Lines(std::string_view text) {
  std::vector<CLine> lines;
  size_t at = text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if ((line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back().m_vPhysical.push_back(line);
      continue;
    }
    CLine logical;
    logical.m_vPhysical.push_back(line);
    const size_t stop = line.find_first_of(";:");
    std::string name(line.substr(0, stop));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    logical.m_strName = std::move(name);
    lines.push_back(std::move(logical));
  }
  return lines;
}

void Append(std::string& out, const CLine& line) {
  for (std::string_view physical : line.m_vPhysical) {
    out.append(physical);
    out += "\r\n";
  }
}

// Where a component lies: its BEGIN and END lines, and its own property
// lines (not those of components inside it).
struct CBlock {
  size_t m_nBegin = 0;
  size_t m_nEnd = 0;
  std::vector<size_t> m_vOwn;
  bool Has(const std::vector<CLine>& lines, const char* name) const {
    return std::any_of(m_vOwn.begin(), m_vOwn.end(), [&](size_t i) { return lines[i].m_strName == name; });
  }
};

// The components of the given name directly inside a calendar, or outside
// any (files that join objects carelessly), as the import finds them.
std::vector<CBlock> Blocks(const std::vector<CLine>& lines, const char* wanted) {
  std::vector<CBlock> blocks;
  std::vector<std::string> open;  // the components the line is in
  CBlock current;
  bool inside = false;
  size_t depth = 0;  // the wanted component's place in open
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string begin = lines[i].Component("BEGIN");
    const std::string end = lines[i].Component("END");
    if (!begin.empty()) {
      const bool top = open.empty() || (open.size() == 1 && open.front() == "VCALENDAR");
      if (!inside && top && begin == wanted) {
        inside = true;
        current = CBlock();
        current.m_nBegin = i;
        depth = open.size();
      }
      open.push_back(std::move(begin));
      continue;
    }
    if (!end.empty()) {
      if (!open.empty()) open.pop_back();
      if (inside && open.size() == depth) {
        current.m_nEnd = i;
        blocks.push_back(current);
        inside = false;
      }
      continue;
    }
    if (inside && open.size() == depth + 1) current.m_vOwn.push_back(i);
  }
  return blocks;
}

// The to-do an item is: the first one without a RECURRENCE-ID.
const CBlock* MainTodo(const std::vector<CLine>& lines, const std::vector<CBlock>& todos) {
  for (const CBlock& todo : todos) {
    if (!todo.Has(lines, "RECURRENCE-ID")) return &todo;
  }
  return nullptr;
}

// The properties that hold a field. The checkpoint, its plan, the review
// mode and the history go together: a to-do without the review mode
// brings none of them.
std::vector<std::string> FieldProperties(EItemField field) {
  const auto x = [](const char* name) { return std::string(name); };
  switch (field) {
    case EItemField::Priority: return {"PRIORITY", x(ics::kRawPriority)};
    case EItemField::Deadline: return {"DUE", "DURATION", x(ics::kRawDeadline)};
    case EItemField::Title: return {"SUMMARY", x(ics::kRawTitle)};
    case EItemField::Progress: return {"PERCENT-COMPLETE", "STATUS", "COMPLETED", x(ics::kRawProgress)};
    // The styled copies of the description that other programs show in
    // its place (Outlook's X-ALT-DESC, RFC 9073's) would tell the old memo.
    case EItemField::Memo: return {"DESCRIPTION", "X-ALT-DESC", "STYLED-DESCRIPTION", x(ics::kRawMemo)};
    case EItemField::Person: return {"CONTACT", x(ics::kRawPerson)};
    case EItemField::CheckPoint:
    case EItemField::CheckPlan:
    case EItemField::ReviewMode:
    case EItemField::History: return {x(ics::kReviewMode), x(ics::kCheckpoint), x(ics::kTrace)};
    case EItemField::Application: return {x(ics::kAppPath), x(ics::kAppParam)};
  }
  return {};
}

std::string UtcStamp(std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buffer;
}

// The TZID a DUE line names, or "".
std::string TzidOf(const CLine& line) {
  const std::string text = line.Unfolded();
  const size_t colon = text.find(':');
  const std::string params = text.substr(0, colon);
  const size_t at = params.find(";TZID=");
  if (at == std::string::npos) return "";
  const size_t end = params.find(';', at + 6);
  return params.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
}

std::string ValueOf(const CLine& line) {
  const std::string text = line.Unfolded();
  const size_t colon = text.find(':');
  return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

// SEQUENCE one higher. It is an INTEGER, 32 bits in RFC 5545: one at
// the top (or past it, as a damaged value reads) stays there.
long NextSequence(long sequence) { return std::clamp<long>(sequence, 0, INT32_MAX - 1L) + 1; }

std::string ExportOne(const CSceduleData& item, std::time_t now) {
  CSceduleDoc one;
  one.AddItem(std::make_unique<CSceduleData>(item));
  return ExportIcs(one, now);
}

}  // namespace

std::string PatchTodo(std::string_view text, const CSceduleData& item, const std::vector<EItemField>& fields,
                      std::time_t now) {
  const std::vector<CLine> lines = Lines(text);
  const std::vector<CBlock> todos = Blocks(lines, "VTODO");
  const CBlock* todo = MainTodo(lines, todos);
  if (todo == nullptr) return std::string(text);

  const std::string fresh = ExportOne(item, now);
  const std::vector<CLine> freshLines = Lines(fresh);
  const std::vector<CBlock> freshTodos = Blocks(freshLines, "VTODO");

  // Groups of properties to replace, each with its new lines.
  struct CGroup {
    std::set<std::string> m_setNames;
    std::vector<const CLine*> m_vNew;
    std::vector<std::string> m_vOwnText;  // lines made here, not taken from the export
    bool m_bDone = false;
  };
  std::vector<CGroup> groups;
  std::set<std::string> taken;
  for (EItemField field : fields) {
    CGroup group;
    for (const std::string& name : FieldProperties(field)) {
      if (taken.insert(name).second) group.m_setNames.insert(name);
    }
    if (group.m_setNames.empty()) continue;
    if (!freshTodos.empty()) {
      for (size_t i : freshTodos.front().m_vOwn) {
        if (group.m_setNames.count(freshLines[i].m_strName) != 0) group.m_vNew.push_back(&freshLines[i]);
      }
    }
    groups.push_back(std::move(group));
  }
  const std::string stamp = UtcStamp(now);
  long sequence = 0;
  for (size_t i : todo->m_vOwn) {
    if (lines[i].m_strName == "SEQUENCE") sequence = std::strtol(ValueOf(lines[i]).c_str(), nullptr, 10);
  }
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"DTSTAMP", stamp},
                                    {"LAST-MODIFIED", stamp},
                                    {"SEQUENCE", std::to_string(NextSequence(sequence))}}) {
    CGroup group;
    group.m_setNames.insert(name);
    group.m_vOwnText.push_back(name + ":" + value);
    groups.push_back(std::move(group));
  }
  const auto emit = [](std::string& out, CGroup& group) {
    if (group.m_bDone) return;
    group.m_bDone = true;
    for (const CLine* line : group.m_vNew) Append(out, *line);
    for (const std::string& line : group.m_vOwnText) out += line + "\r\n";
  };

  // A new deadline in a zone the calendar does not describe brings the
  // zone's description along.
  std::string zone;
  for (const CGroup& group : groups) {
    for (const CLine* line : group.m_vNew) {
      if (line->m_strName == "DUE") zone = TzidOf(*line);
    }
  }
  std::string zoneBlock;
  if (!zone.empty()) {
    bool known = false;
    for (const CBlock& block : Blocks(lines, "VTIMEZONE")) {
      for (size_t i : block.m_vOwn) {
        if (lines[i].m_strName == "TZID" && ValueOf(lines[i]) == zone) known = true;
      }
    }
    const std::vector<CBlock> freshZones = Blocks(freshLines, "VTIMEZONE");
    if (!known && !freshZones.empty()) {
      for (size_t i = freshZones.front().m_nBegin; i <= freshZones.front().m_nEnd; ++i)
        Append(zoneBlock, freshLines[i]);
    }
  }

  // Properties come before the components inside a to-do.
  size_t insertAt = todo->m_nEnd;
  for (size_t i = todo->m_nBegin + 1; i < todo->m_nEnd; ++i) {
    if (!lines[i].Component("BEGIN").empty()) {
      insertAt = i;
      break;
    }
  }
  std::string out;
  out.reserve(text.size() + fresh.size());
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) out += kByteOrderMark;
  const std::set<size_t> own(todo->m_vOwn.begin(), todo->m_vOwn.end());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == todo->m_nBegin) out += zoneBlock;
    if (i == insertAt) {
      for (CGroup& group : groups) emit(out, group);
    }
    if (own.count(i) != 0) {
      CGroup* replaced = nullptr;
      for (CGroup& group : groups) {
        if (group.m_setNames.count(lines[i].m_strName) != 0) replaced = &group;
      }
      if (replaced != nullptr) {
        emit(out, *replaced);
        continue;
      }
    }
    Append(out, lines[i]);
  }
  return out;
}

std::string TodoResource(const CSceduleData& item, std::time_t now) {
  const std::string exported = ExportOne(item, now);
  const std::vector<CLine> lines = Lines(exported);
  std::string out;
  out.reserve(exported.size());
  int depth = 0;
  for (const CLine& line : lines) {
    if (!line.Component("BEGIN").empty()) ++depth;
    const bool calendarOwn = depth == 1 && line.Component("BEGIN").empty() && line.Component("END").empty();
    if (!line.Component("END").empty()) --depth;
    if (calendarOwn && line.m_strName != "VERSION" && line.m_strName != "PRODID") continue;
    Append(out, line);
  }
  return out;
}

bool TodoCarriesHistory(std::string_view text) {
  const std::vector<CLine> lines = Lines(text);
  const std::vector<CBlock> todos = Blocks(lines, "VTODO");
  const CBlock* todo = MainTodo(lines, todos);
  return todo != nullptr && todo->Has(lines, ics::kReviewMode);
}

}  // namespace hibinote
