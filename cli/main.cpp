// hibinote-cli: schedule files from the command line, on the model alone.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/agenda_command.h"
#include "cli/interchange_command.h"
#include "cli/predict_command.h"
#include "cli/process_arena.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/demo_schedule.h"
#include "model/item_texts.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "resources/version.h"

using namespace hibinote;

namespace {

constexpr char kVersion[] = HIBINOTE_VERSION;

constexpr char kUsage[] =
    "usage: hibinote-cli COMMAND FILE\n"
    "\n"
    "commands:\n"
    "  new FILE                      write a new empty schedule\n"
    "  sample FILE                   write a demo schedule dated around today\n"
    "  check FILE                    print 'ok: N items', or the error (exit 1)\n"
    "  dump [--password-stdin] FILE  print the schedule as JSON (UTF-8)\n"
    "  agenda [--today YYYY-MM-DD] [--json] [--time-of-day] [--password-stdin] FILE\n"
    "                                what opening FILE would remind of that day\n"
    "                                (the file is not changed)\n"
    "  predict [--password-stdin] FILE INDEX [--now \"YYYY-MM-DD HH:MM\"]\n"
    "                                print the completion forecast of item INDEX (0-based)\n"
    "  export --ics|--csv [--password-stdin] FILE [-o OUT]\n"
    "                                write the schedule as an iCalendar file of\n"
    "                                to-dos, or as CSV (UTF-8); standard output\n"
    "                                without -o\n"
    "  import --ics IN.ics OUT.scd   write a schedule made from the calendar's to-dos\n"
    "\n"
    "options:\n"
    "  --help       show this help\n"
    "  --version    show the version\n"
    "  --password-stdin  read the schedule's password from the first line of\n"
    "                    standard input (needed to dump, export or list the\n"
    "                    agenda of a protected schedule)\n";

int Usage(const std::string& complaint) {
  std::cerr << "hibinote-cli: " << complaint << "\n" << kUsage;
  return 2;
}

int ReportFileError(const CFileResult& result) {
  std::cerr << FormatFileMessage(result.m_eError, result.m_strPath) << "\n";
  return 1;
}

// Stored CP932 text for the JSON output; damaged bytes are named on stderr.
struct CTextOut {
  bool m_bDamaged = false;
  std::string operator()(const std::string& cp932, const std::string& where) {
    bool damaged = false;
    std::string text = Cp932ToUtf8Lossy(cp932, &damaged);
    if (damaged) {
      std::cerr << "hibinote-cli: warning: " << where
                << " holds bytes that are not CP932; shown as U+FFFD\n";
      m_bDamaged = true;
    }
    return text;
  }
};

nlohmann::ordered_json DumpJson(const CSceduleDoc& doc, CTextOut& text) {
  nlohmann::ordered_json root;
  root["dateSep"] = text(doc.m_strDateSep, "dateSep");
  root["followUp"] = text(doc.m_strFollowUp, "followUp");
  root["followDays"] = text(doc.m_strFollowDays, "followDays");
  root["followProgress"] = text(doc.m_strFollowProgress, "followProgress");
  root["autoDelete"] = text(doc.m_strAutoDelete, "autoDelete");
  root["reserved"] = text(doc.m_strReserved, "reserved");
  root["subTitle"] = text(doc.m_strSubTitle, "subTitle");
  root["hasPassword"] = !doc.m_strPassword.empty();
  root["colors"] = doc.m_pColorArray;
  const CListFont& font = doc.m_pListFont;
  root["font"] = {
      {"height", font.m_nHeight},
      {"width", font.m_nWidth},
      {"escapement", font.m_nEscapement},
      {"orientation", font.m_nOrientation},
      {"weight", font.m_nWeight},
      {"pointSize", font.m_nPointSize},
      {"italic", font.m_bItalic},
      {"underline", font.m_bUnderline},
      {"strikeOut", font.m_bStrikeOut},
      {"charSet", font.m_nCharSet},
      {"outPrecision", font.m_nOutPrecision},
      {"clipPrecision", font.m_nClipPrecision},
      {"quality", font.m_nQuality},
      {"pitchAndFamily", font.m_nPitchAndFamily},
      {"faceName", text(font.m_strFaceName, "font.faceName")},
  };
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (int i = 0; i < doc.ItemCount(); ++i) {
    const CSceduleData& item = doc.Item(i);
    const std::string at = "items[" + std::to_string(i) + "].";
    nlohmann::ordered_json entry;
    for (const CItemText& field : kItemTexts) {
      entry[field.m_pszName] = text(item.*field.m_pMember, at + field.m_pszName);
    }
    entry["reviewMode"] = item.m_nReviewMode;
    nlohmann::ordered_json trace = nlohmann::ordered_json::array();
    for (size_t p = 0; p < item.TraceCount(); ++p) {
      const std::string tat = at + "trace[" + std::to_string(p) + "]";
      trace.push_back({{"year", text(item.m_pTraceYear[p], tat)},
                       {"month", text(item.m_pTraceMonth[p], tat)},
                       {"day", text(item.m_pTraceDay[p], tat)},
                       {"plan", text(item.m_pTracePlan[p], tat)},
                       {"actual", text(item.m_pTraceActual[p], tat)}});
    }
    entry["trace"] = std::move(trace);
    items.push_back(std::move(entry));
  }
  root["items"] = std::move(items);
  return root;
}

int Save(CSceduleDoc& doc, const std::string& path) {
  const CFileResult result = doc.Save(path);
  return result.Ok() ? 0 : ReportFileError(result);
}

int Dump(const std::string& path, bool passwordFromStdin) {
  CSceduleDoc doc;
  const CFileResult result = doc.Load(path);
  if (!result.Ok()) return ReportFileError(result);
  if (!doc.m_strPassword.empty()) {
    std::string line;
    bool ok = false;
    if (passwordFromStdin && std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const CCodecResult typed = Utf8ToCp932(line);
      ok = typed.m_bOk && typed.m_strText == doc.m_strPassword;
    }
    if (!ok) {
      std::cerr << kMsgPasswordError << "\n";
      return 1;
    }
  }
  CTextOut text;
  std::cout << DumpJson(doc, text).dump(2) << "\n";
  return std::cout.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command given");
  if (args.size() == 1 && args[0] == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "hibinote-cli " << kVersion << "\n";
    return 0;
  }
  const std::string command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "agenda") return RunAgenda(rest);
  if (command == "predict") return RunPredict(rest, Usage);
  if (command == "export") return RunExport(rest, Usage);
  if (command == "import") return RunImport(rest, Usage);
  bool passwordFromStdin = false;
  if (command == "dump" && !rest.empty() && rest[0] == "--password-stdin") {
    passwordFromStdin = true;
    rest.erase(rest.begin());
  }
  // Anything starting with '-' is an option; a file named so is given as ./-name.
  if (rest.size() != 1 || (!rest[0].empty() && rest[0][0] == '-')) {
    if (command != "new" && command != "sample" && command != "check" && command != "dump") {
      return Usage("unknown command '" + command + "'");
    }
    return Usage("'" + command + "' takes exactly one FILE");
  }
  const std::string& path = rest[0];
  if (command == "new") {
    CSceduleDoc doc;
    return Save(doc, path);
  }
  if (command == "sample") {
    CSceduleDoc doc;
    FillDemoSchedule(doc, CSystemClock().Today());
    return Save(doc, path);
  }
  if (command == "check") {
    UseProcessArena();
    CSceduleDoc doc;
    const CFileResult result = doc.Load(path);
    if (!result.Ok()) return ReportFileError(result);
    std::cout << "ok: " << doc.ItemCount() << " items\n";
    return 0;
  }
  if (command == "dump") return Dump(path, passwordFromStdin);
  return Usage("unknown command '" + command + "'");
}
