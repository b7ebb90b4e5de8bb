#include "cli/agenda_command.h"

#include "cli/command_line.h"
#include "cli/process_arena.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/review.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "resources/review_strings.h"

namespace hibinote {

namespace {

constexpr char kAgendaUsage[] =
    "  agenda [--today YYYY-MM-DD] [--json] [--time-of-day] [--password-stdin] FILE\n"
    "                                what opening FILE would remind of that day;\n"
    "                                the file is not changed\n";

struct CAgendaOptions {
  std::string m_strPath;
  std::optional<CDate> m_today;
  bool m_bJson = false;
  bool m_bTimeOfDay = false;
  bool m_bPasswordFromStdin = false;
};

int AgendaUsage(const std::string& complaint) {
  std::cerr << "hibinote-cli: agenda: " << complaint << "\nusage: hibinote-cli\n" << kAgendaUsage;
  return 2;
}

// YYYY-MM-DD naming a real day the two-digit years can hold (1994-2093).
std::optional<CDate> ParseDay(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const CDate day{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
  if (day.m_nYear < 1994 || day.m_nYear > 2093 || day.m_nMonth < 1 || day.m_nMonth > 12 || day.m_nDay < 1 ||
      day.m_nDay > DaysInMonth(day.m_nYear, day.m_nMonth)) {
    return std::nullopt;
  }
  return day;
}

std::optional<int> ParseOptions(const std::vector<std::string>& args, CAgendaOptions& opt) {
  bool havePath = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json") {
      opt.m_bJson = true;
    } else if (arg == "--time-of-day") {
      opt.m_bTimeOfDay = true;
    } else if (arg == "--password-stdin") {
      opt.m_bPasswordFromStdin = true;
    } else if (arg == "--today") {
      if (i + 1 == args.size()) return AgendaUsage("--today needs a date YYYY-MM-DD");
      opt.m_today = ParseDay(args[++i]);
      if (!opt.m_today) {
        return AgendaUsage("'" + args[i] + "' is not a day from 1994-01-01 to 2093-12-31 (YYYY-MM-DD)");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return AgendaUsage("unknown option '" + arg + "'");
    } else if (havePath) {
      return AgendaUsage("takes exactly one FILE");
    } else {
      opt.m_strPath = arg;
      havePath = true;
    }
  }
  if (!havePath) return AgendaUsage("takes exactly one FILE");
  return std::nullopt;
}

struct CAgenda {
  std::vector<std::string> m_autoDelete;
  std::vector<std::string> m_overdue;
  std::vector<std::string> m_checkPoint;
  std::vector<std::string> m_dueToday;
  std::vector<std::string> m_followUp;
};

// Turns every CP932 text of the agenda into UTF-8 in one pass of the
// converter: a call per text costs more than converting the text. A line
// break (never part of a CP932 double-byte character) separates the texts
// in the pass; a text that holds one is converted on its own. Damaged
// bytes become U+FFFD and are named once on stderr.
void ToUtf8(CAgenda& a) {
  std::vector<std::string>* sections[] = {&a.m_autoDelete, &a.m_overdue, &a.m_checkPoint, &a.m_dueToday,
                                          &a.m_followUp};
  bool damaged = false;
  std::string joined;
  for (const auto* section : sections) {
    for (const std::string& text : *section) {
      if (text.find('\n') == std::string::npos) joined.append(text).push_back('\n');
    }
  }
  bool bad = false;
  const std::string converted = Cp932ToUtf8Lossy(joined, &bad);
  damaged |= bad;
  size_t at = 0;
  for (auto* section : sections) {
    for (std::string& text : *section) {
      if (text.find('\n') != std::string::npos) {
        text = Cp932ToUtf8Lossy(text, &bad);
        damaged |= bad;
        continue;
      }
      const size_t end = converted.find('\n', at);
      text.assign(converted, at, end - at);
      at = end + 1;
    }
  }
  if (damaged)
    std::cerr << "hibinote-cli: warning: some texts hold bytes that are not CP932; shown as U+FFFD\n";
}

CAgenda BuildAgenda(CSceduleDoc& doc, const CClassifyContext& ctx) {
  CAgenda agenda;
  for (int i = 0; i < doc.ItemCount(); ++i) {
    if (WouldAutoDelete(doc.Item(i), ctx)) agenda.m_autoDelete.push_back(doc.Item(i).m_strTitle);
  }
  // The review itself, on the copy in memory; nothing is saved.
  RunReviewClassification(doc, ctx);
  for (const CSceduleData* item : doc.m_pOverdueItems) agenda.m_overdue.push_back(item->m_strTitle);
  for (const CSceduleData* item : doc.m_pCheckPointItems) agenda.m_checkPoint.push_back(item->m_strTitle);
  agenda.m_dueToday = SortedNoticeLines(std::move(doc.m_pDueTodayList));
  agenda.m_followUp = SortedNoticeLines(std::move(doc.m_pFollowUpList));
  ToUtf8(agenda);
  return agenda;
}

std::string DayText(const CDate& day) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.m_nYear, day.m_nMonth, day.m_nDay);
  return buffer;
}

void AppendSection(std::string& out, const char* caption, const char* prompt,
                   const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  out.append("\n[").append(caption).append("]\n").append(prompt).append("\n");
  for (const std::string& line : lines) out.append("  ").append(line).append("\n");
}

std::string PlainAgenda(const CAgenda& a, const CDate& today) {
  std::string out = "agenda for " + DayText(today) + "\n";
  if (!a.m_autoDelete.empty()) {
    out.append("would delete ").append(std::to_string(a.m_autoDelete.size()));
    out.append(a.m_autoDelete.size() == 1 ? " completed item\n" : " completed items\n");
    for (const std::string& title : a.m_autoDelete) out.append("  ").append(title).append("\n");
  }
  AppendSection(out, kOverdueCaption, kOverduePrompt, a.m_overdue);
  AppendSection(out, kCheckPointCaption, kCheckPointPrompt, a.m_checkPoint);
  AppendSection(out, kDueTodayCaption, kDueTodayPrompt, a.m_dueToday);
  AppendSection(out, kFollowUpCaption, kFollowUpPrompt, a.m_followUp);
  if (a.m_autoDelete.empty() && a.m_overdue.empty() && a.m_checkPoint.empty() && a.m_dueToday.empty() &&
      a.m_followUp.empty()) {
    out.append("nothing to remind of\n");
  }
  return out;
}

std::string JsonAgenda(const CAgenda& a, const CDate& today) {
  nlohmann::ordered_json root;
  root["today"] = DayText(today);
  root["autoDelete"] = a.m_autoDelete;
  root["overdue"] = a.m_overdue;
  root["checkpoint"] = a.m_checkPoint;
  root["dueToday"] = a.m_dueToday;
  root["followUp"] = a.m_followUp;
  return root.dump(2) + "\n";
}

}  // namespace

int RunAgenda(const std::vector<std::string>& args) {
  CAgendaOptions opt;
  if (const std::optional<int> exit = ParseOptions(args, opt)) return *exit;
  const CDate today = opt.m_today ? *opt.m_today : CSystemClock().Today();
  UseProcessArena();
  // The tool ends right after printing: the document is deliberately left
  // for the process exit to reclaim instead of freeing its many small
  // blocks one by one.
  auto* doc = new CSceduleDoc;
  const CFileResult loaded = doc->Load(opt.m_strPath);
  if (!loaded.Ok()) {
    std::cerr << FormatFileMessage(loaded.m_eError, loaded.m_strPath) << "\n";
    return 1;
  }
  if (!PasswordGiven(*doc, opt.m_bPasswordFromStdin)) {
    std::cerr << kMsgPasswordError << "\n";
    return 1;
  }
  CProgramSettings settings;
  settings.m_bTimeInDeadline = opt.m_bTimeOfDay ? 1 : 0;
  const CFixedClock clock(today);
  const CAgenda agenda = BuildAgenda(*doc, MakeClassifyContext(*doc, today, clock, &settings));
  const std::string out = opt.m_bJson ? JsonAgenda(agenda, today) : PlainAgenda(agenda, today);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace hibinote
