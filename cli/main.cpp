// hibinote-cli: schedule files from the command line, on the model alone.

#include <array>
#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/agenda_command.h"
#include "model/command_line.h"
#include "model/tool_main.h"
#include "cli/interchange_launch.h"
#include "cli/notify_command.h"
#include "cli/predict_command.h"
#include "cli/sibling_tool.h"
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

// CommandHelp cuts single commands out of this text, so the layout matters: a command starts after
// exactly two spaces, and its further lines are indented by at least three. A line indented
// otherwise would end that command's help early.
constexpr char kUsage[] =
    "usage: hibinote-cli COMMAND [OPTIONS] FILE\n"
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
    "  export --ics|--csv [--encoding utf-8|cp932] [--password-stdin] FILE [-o OUT]\n"
    "                                write the schedule as an iCalendar file of\n"
    "                                to-dos, or as CSV (UTF-8 with a byte-order\n"
    "                                mark, or CP932); standard output without -o\n"
    "                                or with -o -\n"
    "  import --ics [--with-applications] [--strict] IN.ics OUT.scd\n"
    "                                write a schedule made from the calendar's to-dos\n"
    "                                (IN.ics - is standard input); applications are\n"
    "                                taken only with --with-applications\n"
    "  notify [--today YYYY-MM-DD] [--time-of-day] [--force] [--no-wait] [--password-stdin] [FILE...]\n"
    "                                show the reminders of each FILE (else of the\n"
    "                                window program's recent files) as desktop\n"
    "                                notifications, once a day per schedule\n"
    "  sync [--password-stdin] [--netrc-file F] [--cacert FILE] [--allow-http]\n"
    "       [--timeout SECONDS] FILE URL\n"
    "                                sync the schedule both ways with the CalDAV\n"
    "                                collection at URL (login from ~/.netrc)\n"
    "\n"
    "options:\n"
    "  --help       show this help; after a command, that command's help\n"
    "  --version    show the version\n"
    "  --password-stdin  read the schedule's password from the first line of\n"
    "                    standard input (needed to dump, export or list the\n"
    "                    agenda of a protected schedule)\n"
    "  --           end of the options: a FILE after it may start with '-'\n";

// Shown by dump only when --password-stdin was not given; after a wrong password it would be no
// help.
constexpr char kPasswordHint[] =
    "hibinote-cli: the schedule is protected by a password; give it on the first line of standard input "
    "with --password-stdin\n";

// The lines of the usage that describe one command.
std::string CommandHelp(const std::string& name) {
  const std::string_view usage(kUsage);
  std::string help;
  bool inside = false;
  size_t start = 0;
  while (start < usage.size()) {
    const size_t end = usage.find('\n', start);
    // The line keeps its newline. The usage text must end in one: otherwise find would give npos,
    // start would wrap to 0 and the loop would begin again.
    const std::string_view line = usage.substr(start, end - start + 1);
    start = end + 1;
    // The space after the name keeps a mere prefix from matching, so "sam" does not find "sample".
    if (line.rfind("  " + name + " ", 0) == 0 || line == "  " + name + "\n") {
      // Another command's line, a blank line or a heading ends the section. For "new", the line "
      // sample FILE" has 's' as its third character and switches inside off, while a continuation
      // line has a space there and stays in.
      inside = true;
    } else if (line.size() < 3 || line[2] != ' ') {
      inside = false;
    }
    if (inside) help += line;
  }
  // Empty when no line names the command, which Run takes as an unknown command.
  return help;
}

int Usage(const std::string& complaint) { return ReportUsage(complaint, kUsage); }

// Stored CP932 text for the JSON output; damaged bytes are named on stderr.
struct CTextOut {
  bool m_bDamaged = false;
  std::string operator()(std::string_view cp932, const std::string& where) {
    bool damaged = false;
    std::string text = Cp932ToUtf8Lossy(cp932, &damaged);
    if (damaged) {
      std::cerr << "hibinote-cli: warning: " << where << " holds bytes that are not CP932; shown as U+FFFD\n";
      m_bDamaged = true;
    }
    return text;
  }
};

// The document's settings, without its items.
nlohmann::ordered_json SettingsJson(const CSceduleDoc& doc, CTextOut& text) {
  // ordered_json keeps the order of insertion, so the keys are printed in the order they are
  // assigned here.
  nlohmann::ordered_json root;
  root["dateSep"] = text(doc.m_strDateSep, "dateSep");
  root["followUp"] = text(doc.m_strFollowUp, "followUp");
  root["followDays"] = text(doc.m_strFollowDays, "followDays");
  root["followProgress"] = text(doc.m_strFollowProgress, "followProgress");
  root["autoDelete"] = text(doc.m_strAutoDelete, "autoDelete");
  root["reserved"] = text(doc.m_strReserved, "reserved");
  root["subTitle"] = text(doc.m_strSubTitle, "subTitle");
  // Only the presence of a password is told; the password itself stays out of the dump.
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
  return root;
}

// An item's texts and review mode; its history is printed apart.
nlohmann::ordered_json ItemJson(const CSceduleData& item, int i, CTextOut& text) {
  const std::string at = "items[" + std::to_string(i) + "].";
  nlohmann::ordered_json entry;
  for (const CItemText& field : kItemTexts) {
    entry[field.m_pszName] = text(item.*field.m_pMember, at + field.m_pszName);
  }
  entry["reviewMode"] = item.m_nReviewMode;
  return entry;
}

// Whether each byte is printed as it stands inside a JSON string: printable
// ASCII that CP932 leaves as it is and JSON does not escape.
const std::array<bool, 256>& PlainJsonBytes() {
  static const std::array<bool, 256> plain = [] {
    std::array<bool, 256> bytes{};
    for (int b = 0x20; b < 0x7F; ++b) {
      const std::string one(1, static_cast<char>(b));
      bytes[b] = b != '"' && b != '\\' && Cp932ToUtf8Lossy(one) == one;
    }
    return bytes;
  }();
  return plain;
}

// A stored text as a JSON string, as nlohmann's dump writes it. History
// texts are a few digits each: those are copied without a tree or a
// conversion; anything else goes the general way.
template <class FnWhere>
void AppendJsonText(std::string& out, std::string_view cp932, CTextOut& text, const FnWhere& where) {
  const std::array<bool, 256>& plain = PlainJsonBytes();
  bool simple = true;
  for (const char c : cp932) simple = simple && plain[static_cast<uint8_t>(c)];
  if (simple) {
    out += '"';
    out += cp932;
    out += '"';
    return;
  }
  out += nlohmann::ordered_json(text(cp932, where())).dump();
}

// The history, as dump(2) would print the "trace" array inside an item at
// indent: the trees of 255 points made and dropped for every item cost far
// more than printing them.
void AppendTraceJson(std::string& out, const CSceduleData& item, int i, CTextOut& text,
                     const std::string& indent) {
  if (item.TraceCount() == 0) {
    out += "[]";
    return;
  }
  static constexpr const char* kNames[] = {"year", "month", "day", "plan", "actual"};
  out += '[';
  for (size_t p = 0; p < item.TraceCount(); ++p) {
    // Named only when a text holds bytes that are not CP932.
    const auto where = [i, p] { return "items[" + std::to_string(i) + "].trace[" + std::to_string(p) + "]"; };
    const std::string_view texts[] = {item.m_pTraceYear()[p], item.m_pTraceMonth()[p], item.m_pTraceDay()[p],
                                      item.m_pTracePlan()[p], item.m_pTraceActual()[p]};
    out += p == 0 ? "\n" : ",\n";
    out += indent;
    out += "  {";
    for (size_t f = 0; f < std::size(kNames); ++f) {
      out += f == 0 ? "\n" : ",\n";
      out += indent;
      out += "    \"";
      out += kNames[f];
      out += "\": ";
      AppendJsonText(out, texts[f], text, where);
    }
    out += '\n';
    out += indent;
    out += "  }";
  }
  out += '\n';
  out += indent;
  out += ']';
}

// Prints what one JSON tree of the whole document would print (indent 2),
// one item at a time: a large schedule never needs its whole tree in memory.
bool PrintJson(const CSceduleDoc& doc, CTextOut& text, std::ostream& out) {
  std::string head = SettingsJson(doc, text).dump(2);
  head.resize(head.size() - 2);  // "\n}"
  out << head << ",\n  \"items\": [";
  std::string indented;
  for (int i = 0; i < doc.ItemCount(); ++i) {
    std::string entry = ItemJson(doc.Item(i), i, text).dump(2);
    entry.resize(entry.size() - 2);  // "\n}"
    indented.clear();
    for (const char c : entry) {
      indented += c;
      if (c == '\n') indented += "    ";
    }
    indented += ",\n      \"trace\": ";
    AppendTraceJson(indented, doc.Item(i), i, text, "      ");
    indented += "\n    }";
    out << (i == 0 ? "\n    " : ",\n    ") << indented;
  }
  out << (doc.ItemCount() == 0 ? "]\n}\n" : "\n  ]\n}\n");
  return out.good();
}

int Save(CSceduleDoc& doc, const std::string& path) {
  const CFileResult result = doc.Save(path);
  return result.Ok() ? 0 : ReportFileError(result);
}

// The usage function is unused and unnamed; it is in the signature so that the function fits
// m_pfnRun.
int RunNew(const CCommandLine& line, FnUsage) {
  CSceduleDoc doc;
  return Save(doc, line.m_operands[0]);
}

int RunSample(const CCommandLine& line, FnUsage) {
  CSceduleDoc doc;
  // The items are dated from the system's current day, so the same command writes different files
  // on different days.
  FillDemoSchedule(doc, CSystemClock().Today());
  return Save(doc, line.m_operands[0]);
}

int RunCheck(const CCommandLine& line, FnUsage) {
  UseProcessArena();
  // The tool ends right after printing: the document is deliberately left
  // for the process exit to reclaim, as the arena's memory is.
  auto* doc = new CSceduleDoc;
  // The file is refused exactly as a load refuses it, but no item is
  // built: a check costs little more than reading the bytes.
  size_t items = 0;
  const CFileResult result = doc->WalkBody(line.m_operands[0], items);
  if (!result.Ok()) return ReportFileError(result);
  std::cout << "ok: " << items << " items\n";
  return 0;
}

int RunDump(const CCommandLine& line, FnUsage) {
  const bool passwordFromStdin = line.Has("--password-stdin");
  CSceduleDoc doc;
  const CFileResult result = doc.Load(line.m_operands[0]);
  if (!result.Ok()) return ReportFileError(result);
  // The load comes first because the document holds the password to compare with. Nothing of the
  // schedule is printed before this check passes.
  if (!PasswordGiven(doc, passwordFromStdin)) {
    std::cerr << kMsgPasswordError << "\n";
    if (!passwordFromStdin) std::cerr << kPasswordHint;
    return 1;
  }
  CTextOut text;
  return PrintJson(doc, text, std::cout) ? 0 : 1;
}

const std::vector<CToolCommand>& Commands() {
  static const std::vector<CToolCommand> commands = {
      {"new", {}, 1, RunNew},
      {"sample", {}, 1, RunSample},
      {"check", {}, 1, RunCheck},
      {"dump", {{"--password-stdin", false}}, 1, RunDump},
  };
  return commands;
}

int Run(const std::vector<std::string>& args, char** argv) {
  if (args.empty()) return Usage("no command given");
  if (args.size() == 1 && args[0] == "--help") return PrintHelp(kUsage);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "hibinote-cli " << kVersion << "\n";
    return 0;
  }
  const std::string& name = args[0];
  // Every command answers --help; export and import tell more themselves.
  if (args.size() == 2 && args[1] == "--help" && name != "export" && name != "import") {
    const std::string help = CommandHelp(name);
    if (help.empty()) return Usage("unknown command '" + EscapeForMessage(name) + "'");
    return PrintHelp("usage: hibinote-cli\n" + help);
  }
  // These read their own arguments; export and import run in their own tool.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (name == "agenda") return RunAgenda(rest);
  if (name == "predict") return RunPredict(rest, Usage);
  if (name == "notify") return RunNotify(rest, Usage);
  if (name == "export" || name == "import") return RunInterchangeTool(argv);
  if (name == "sync") return RunSiblingTool("hibinote-sync", argv);
  return RunToolCommand(Commands(), args, Usage);
}

}  // namespace

int main(int argc, char** argv) {
  return RunToolMain(argc, argv, EBrokenPipe::Ends,
                     [argv](const std::vector<std::string>& args) { return Run(args, argv); });
}
