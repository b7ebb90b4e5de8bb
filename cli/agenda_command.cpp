/*
 * Works out what the opening review of a schedule would remind of on a given day, without saving
 * anything to the schedule. RunAgenda parses the options, loads a review digest, checks the
 * password, has BuildAgenda sort the items into five lists, and prints them as plain text or JSON.
 * ComputeFileAgenda takes the same path for the reminders, but returns a state and four lists
 * instead of printing. Texts stay in CP932 up to the output, where CUtf8Out converts them. The
 * title lists are views into the digest, so the digest must outlive the agenda built from it.
 */
#include "cli/agenda_command.h"

#include "model/command_line.h"
#include "cli/process_arena.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/password.h"
#include "model/review.h"
#include "model/review_cache.h"
#include "model/review_digest.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "resources/review_strings.h"

namespace hibinote {

namespace {

constexpr char kAgendaUsage[] =
    "  agenda [--today YYYY-MM-DD] [--json] [--time-of-day] [--password-stdin] [--no-cache] FILE\n"
    "                                what opening FILE would remind of that day;\n"
    "                                the file is not changed; --no-cache reads it\n"
    "                                whole even where a kept digest would do\n";

struct CAgendaOptions {
  std::string m_strPath;
  // Empty unless --today was given; RunAgenda then asks the system clock.
  std::optional<CDate> m_today;
  bool m_bJson = false;
  bool m_bTimeOfDay = false;
  bool m_bPasswordFromStdin = false;
  bool m_bNoCache = false;
};

// Returns 2, so that a script can tell a wrong command line from the 1 that RunAgenda gives when
// the file, the password or the output fails.
int AgendaUsage(const std::string& complaint) {
  std::cerr << "hibinote-cli: agenda: " << complaint << "\nusage: hibinote-cli\n" << kAgendaUsage;
  return 2;
}

// An empty result means the options are good; a number is the exit code, with the complaint
// already on stderr. Options and FILE may come in any order, and of several --today the last one
// counts.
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
    } else if (arg == "--no-cache") {
      opt.m_bNoCache = true;
    } else if (arg == "--today") {
      if (i + 1 == args.size()) return AgendaUsage("--today needs a date YYYY-MM-DD");
      // Steps over the date so that the loop does not take it for FILE; the check above keeps the
      // index in range. With --today 2026-12-20 a.scd the date is args[1] and the loop goes on at
      // args[2].
      opt.m_today = ParseIsoDay(args[++i]);
      if (!opt.m_today) return AgendaUsage(NotAnIsoDay(args[i]));
    } else if (!arg.empty() && arg[0] == '-') {
      // A lone - is refused here too. An empty argument gets past this test and counts as FILE.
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

// What the review would show, in CP932 as the file holds it: the titles
// as views into the digest, the notice lines as built.
struct CAgenda {
  std::vector<std::string_view> m_autoDelete;
  std::vector<std::string_view> m_overdue;
  std::vector<std::string_view> m_checkPoint;
  std::vector<std::string> m_dueToday;
  std::vector<std::string> m_followUp;
};

// What the review would list, in the order the opening review files the
// items (ReviewInOrder): the completed items it deletes are in no notice.
CAgenda BuildAgenda(const CReviewDigest& digest, const CClassifyContext& ctx) {
  CAgenda agenda;
  ReviewInOrder(
      digest.ItemCount(), [&digest](size_t i) { return digest.Item(i); }, ctx,
      [&agenda](size_t, const CReviewFacts& item) { agenda.m_autoDelete.push_back(item.m_strTitle); },
      [&agenda, &ctx](size_t, const CReviewFacts& item, const CReviewClass& c) {
        // The four tests are independent, so one item may stand in several lists.
        if (c.m_bOverdue) agenda.m_overdue.push_back(item.m_strTitle);
        if (c.m_bCheckPoint) agenda.m_checkPoint.push_back(item.m_strTitle);
        if (c.m_bDueToday) agenda.m_dueToday.push_back(DueTodayLine(item, ctx.m_bTimeInDeadline));
        if (c.m_bFollowUp) agenda.m_followUp.push_back(FollowUpLine(item));
      });
  // Only the two lists of built lines are sorted; the title lists keep the order in which
  // ReviewInOrder reports the items.
  agenda.m_dueToday = SortedNoticeLines(std::move(agenda.m_dueToday));
  agenda.m_followUp = SortedNoticeLines(std::move(agenda.m_followUp));
  return agenda;
}

// The agenda's texts go out as UTF-8; damaged bytes become U+FFFD and are
// named once on stderr.
class CUtf8Out {
 public:
  explicit CUtf8Out(std::string& out) : m_out(out) {}
  ~CUtf8Out() {
    // Told on destruction, so the warning comes once, after the last text, however many were
    // damaged.
    if (m_bDamaged)
      std::cerr << "hibinote-cli: warning: some texts hold bytes that are not CP932; shown as U+FFFD\n";
  }
  CUtf8Out(const CUtf8Out&) = delete;
  CUtf8Out& operator=(const CUtf8Out&) = delete;

  // The call stands on the right of |=, which does not short-circuit: the text is still appended
  // after damage has been seen.
  void Append(std::string_view cp932) { m_bDamaged |= AppendCp932AsUtf8Lossy(cp932, m_out); }
  std::string Text(std::string_view cp932) {
    bool bad = false;
    std::string text = Cp932ToUtf8Lossy(cp932, &bad);
    m_bDamaged |= bad;
    return text;
  }

 private:
  std::string& m_out;
  bool m_bDamaged = false;
};

std::string CacheFolder() { return ReviewCacheFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")); }

std::string DayText(const CDate& day) {
  // A four-digit year needs ten characters and the closing null; snprintf cuts a longer text
  // instead of running past the buffer.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.m_nYear, day.m_nMonth, day.m_nDay);
  return buffer;
}

// The plain agenda goes to stdout in pieces of a bounded size: a long
// agenda is never held whole.
class CPlainOut {
 public:
  static constexpr size_t kPiece = 48 * 1024;
  // The size is checked after a whole line, so a piece may pass kPiece by that line. The 4096
  // spare bytes take this in without a reallocation; a longer line just makes the string grow.
  CPlainOut() { m_strText.reserve(kPiece + 4096); }
  CPlainOut(const CPlainOut&) = delete;
  CPlainOut& operator=(const CPlainOut&) = delete;
  ~CPlainOut() { Flush(); }

  std::string& Text() { return m_strText; }
  void FlushWhenFull() {
    if (m_strText.size() >= kPiece) Flush();
  }
  void Flush() {
    // The result is not checked here: a failed write sets the error flag of stdout, which
    // RunAgenda tests at the end.
    std::fwrite(m_strText.data(), 1, m_strText.size(), stdout);
    // Emptied in place, because WritePlainAgenda and its CUtf8Out hold references to this very
    // string.
    m_strText.clear();
  }

 private:
  std::string m_strText;
};

template <class Text>
void AppendLines(CPlainOut& out, CUtf8Out& utf8, const std::vector<Text>& lines) {
  for (const Text& line : lines) {
    out.Text().append("  ");
    utf8.Append(line);
    out.Text().push_back('\n');
    out.FlushWhenFull();
  }
}

template <class Text>
void AppendSection(CPlainOut& out, CUtf8Out& utf8, const char* caption, const char* prompt,
                   const std::vector<Text>& lines) {
  // An empty list prints neither caption nor prompt.
  if (lines.empty()) return;
  out.Text().append("\n[").append(caption).append("]\n").append(prompt).append("\n");
  AppendLines(out, utf8, lines);
}

void WritePlainAgenda(const CAgenda& a, const CDate& today) {
  CPlainOut out;
  std::string& text = out.Text();
  // Must be declared after out, whose string it refers to. On return it goes first and gives its
  // warning, then out sends the rest of the text.
  CUtf8Out utf8(text);
  text.append("agenda for ").append(DayText(today)).append("\n");
  if (!a.m_autoDelete.empty()) {
    text.append("would delete ").append(std::to_string(a.m_autoDelete.size()));
    text.append(a.m_autoDelete.size() == 1 ? " completed item\n" : " completed items\n");
    AppendLines(out, utf8, a.m_autoDelete);
  }
  AppendSection(out, utf8, kOverdueCaption, kOverduePrompt, a.m_overdue);
  AppendSection(out, utf8, kCheckPointCaption, kCheckPointPrompt, a.m_checkPoint);
  AppendSection(out, utf8, kDueTodayCaption, kDueTodayPrompt, a.m_dueToday);
  AppendSection(out, utf8, kFollowUpCaption, kFollowUpPrompt, a.m_followUp);
  if (a.m_autoDelete.empty() && a.m_overdue.empty() && a.m_checkPoint.empty() && a.m_dueToday.empty() &&
      a.m_followUp.empty()) {
    text.append("nothing to remind of\n");
  }
}

template <class Text>
nlohmann::json JsonTexts(CUtf8Out& utf8, const std::vector<Text>& texts) {
  nlohmann::json list = nlohmann::json::array();
  // The library's dump throws on text that is not valid UTF-8, so each text is converted first. An
  // empty list still gives [], not null, as the list starts out as an array.
  for (const Text& text : texts) list.push_back(utf8.Text(text));
  return list;
}

std::string JsonAgenda(const CAgenda& a, const CDate& today) {
  // CUtf8Out needs a string to append to, but only its Text is used here, so this one stays empty.
  std::string unused;
  CUtf8Out utf8(unused);
  // The ordered type prints the keys in the order they are set below. All six are present even
  // when a list is empty.
  nlohmann::ordered_json root;
  root["today"] = DayText(today);
  root["autoDelete"] = JsonTexts(utf8, a.m_autoDelete);
  root["overdue"] = JsonTexts(utf8, a.m_overdue);
  root["checkpoint"] = JsonTexts(utf8, a.m_checkPoint);
  root["dueToday"] = JsonTexts(utf8, a.m_dueToday);
  root["followUp"] = JsonTexts(utf8, a.m_followUp);
  return root.dump(2) + "\n";
}

}  // namespace

int RunAgenda(const std::vector<std::string>& args) {
  CAgendaOptions opt;
  if (const std::optional<int> exit = ParseOptions(args, opt)) return *exit;
  const CDate today = opt.m_today ? *opt.m_today : CSystemClock().Today();
  UseProcessArena();
  // The tool ends right after printing: the digest is deliberately left
  // for the process exit to reclaim.
  auto* digest = new CReviewDigest;
  const CFileResult loaded =
      LoadReviewDigest(opt.m_strPath, opt.m_bNoCache ? std::string() : CacheFolder(), *digest);
  if (!loaded.Ok()) {
    std::cerr << FormatFileMessage(loaded.m_eError, loaded.m_strPath) << "\n";
    return 1;
  }
  const CSceduleDoc& doc = digest->Settings();
  // The password is part of the loaded settings, so it can be checked only after the load, and it
  // must be checked before any title is printed.
  if (!PasswordGiven(doc, opt.m_bPasswordFromStdin)) {
    std::cerr << kMsgPasswordError << "\n";
    return 1;
  }
  CProgramSettings settings;
  settings.m_bTimeInDeadline = opt.m_bTimeOfDay ? 1 : 0;
  // Fixed to the chosen day, so that with --today the classification does not see the real date
  // through the clock.
  const CFixedClock clock(today);
  const CAgenda agenda = BuildAgenda(*digest, MakeClassifyContext(doc, today, clock, &settings));
  if (opt.m_bJson) {
    const std::string out = JsonAgenda(agenda, today);
    std::fwrite(out.data(), 1, out.size(), stdout);
  } else {
    WritePlainAgenda(agenda, today);
  }
  // Output is buffered, so a full disk may show only at this flush; ferror also catches pieces
  // that failed earlier. Either one makes the exit code 1.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// Prints nothing itself: the caller learns the outcome from m_eState, which stays Ok when the
// lists are filled. Unlike in RunAgenda the digest is local and freed on return.
CFileAgenda ComputeFileAgenda(const std::string& path, const CDate& today, bool timeOfDay,
                              const std::optional<std::string>* password) {
  CFileAgenda result;
  CReviewDigest digest;
  result.m_load = LoadReviewDigest(path, CacheFolder(), digest);
  if (!result.m_load.Ok()) {
    result.m_eState = CFileAgenda::EState::Unreadable;
    return result;
  }
  const CSceduleDoc& doc = digest.Settings();
  const bool locked = !doc.m_strPassword.empty();
  // A null pointer means no password was offered, which gives Protected; a pointer to nullopt is
  // an offered but empty entry and goes on to the next test. For an unlocked file the argument is
  // ignored.
  if (locked && password == nullptr) {
    result.m_eState = CFileAgenda::EState::Protected;
    return result;
  }
  if (locked && !PasswordAccepted(doc, *password)) {
    result.m_eState = CFileAgenda::EState::PasswordRefused;
    return result;
  }
  CProgramSettings settings;
  settings.m_bTimeInDeadline = timeOfDay ? 1 : 0;
  const CFixedClock clock(today);
  const CAgenda agenda = BuildAgenda(digest, MakeClassifyContext(doc, today, clock, &settings));
  // These titles are views into the digest, which ends with this function, so the result needs
  // texts of its own. The completed items are not passed on.
  result.m_lists.m_overdue.assign(agenda.m_overdue.begin(), agenda.m_overdue.end());
  result.m_lists.m_checkPoint.assign(agenda.m_checkPoint.begin(), agenda.m_checkPoint.end());
  result.m_lists.m_dueToday = agenda.m_dueToday;
  result.m_lists.m_followUp = agenda.m_followUp;
  return result;
}

}  // namespace hibinote
