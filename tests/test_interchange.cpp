// Calendar and spreadsheet interchange: the field rules on their own,
// export then import byte for byte, calendars written by other programs,
// and what an import refuses. The command-line runs check exit codes,
// messages and that a refused import writes nothing.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "file_test_util.h"
#include "interchange/csv_export.h"
#include "interchange/field_mapping.h"
#include "interchange/ics_exact_text.h"
#include "interchange/ics_export.h"
#include "interchange/ics_import.h"
#include "model/cp932.h"
#include "model/item_identity.h"
#include "model/item_texts.h"
#include "resources/file_messages.h"
#include "model/schedule_doc.h"

// Builds small schedules in memory, turns them into calendar or CSV text and back, and compares
// the outcome with literal text or with the saved bytes of the schedule. Item makes one entry in
// the CP932 texts a document stores, FillEveryField gathers the awkward ones, and Bytes reduces a
// document to one comparable string. A fixed import date, a fixed export time and a pinned TZ keep
// the in-process results the same on any day and machine. The InterchangeCli tests repeat the trip
// through the real program, with the files in a temporary folder made for each test.
extern char** environ;

namespace {

using namespace hibinote;
namespace fs = std::filesystem;
using test::HasBytes;
using test::ReadRaw;
using test::WriteRaw;

// Handed to ImportIcs as the current day. A to-do without a usable history gets one that starts on
// this date, which is why later tests expect the trace texts "25", "6" and "10".
constexpr CDate kToday{2025, 6, 10};
// Equals 2025-06-15 15:06:40 UTC, the DTSTAMP and COMPLETED value the export test looks for.
// Because it is fixed, two exports of the same schedule can be compared as whole strings.
constexpr std::time_t kExportTime = 1750000000;

// Literals in this source are UTF-8 while a document holds CP932, so expected stored texts go
// through here. Calendar lines, notes and messages are UTF-8 and are compared with plain literals.
std::string Sjis(const char* utf8) { return Cp932FromLiteral(utf8); }

// Date and time parts are texts as the dialog keeps them: a two-digit year and blank-padded
// numbers such as " 6". Empty texts mean no deadline or no time. The checkpoint is the same for
// all items, 20 June 2025 with plan " 50", and the two application texts start empty.
std::unique_ptr<CSceduleData> Item(const char* priority, const char* year, const char* month, const char* day,
                                   const char* amPm, const char* hour, const char* minute,
                                   const std::string& title, const std::string& progress,
                                   const std::string& memo, const std::string& person, int16_t mode) {
  auto item = std::make_unique<CSceduleData>(priority, year, month, day, amPm, hour, minute, title, progress,
                                             memo, person, "25", " 6", "20", " 50", "", "", mode);
  // Pins the start of the history to 1 June 2025. The expected X-HIBINOTE-TRACE:25/6/1/0/0 line
  // and the CSV cell "2025-06-01 0/0" both depend on it.
  item->RestartTrace({2025, 6, 1});
  return item;
}

// Comparing saved files covers whatever the file format stores, without naming the fields one by
// one. A failed save is reported by the EXPECT but still returns, so the caller's comparison runs
// as well.
std::string Bytes(const CSceduleDoc& doc) {
  std::string bytes;
  EXPECT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  return bytes;
}

// The calendar text with folded lines joined again.
std::string Unfolded(std::string ics) {
  // A fold is CR LF and one blank, three bytes. The search resumes at the same position after the
  // erase, not one past it, because a further fold may now begin exactly there. Without joining,
  // an expected line that was split across a fold would not be found.
  for (size_t at = ics.find("\r\n "); at != std::string::npos; at = ics.find("\r\n ", at)) ics.erase(at, 3);
  return ics;
}

// ---- field rules ----

// RFC 5545: 1-4 high, 5 medium, 6-9 low, 0 undefined. Three-level programs
// must see A-C as high, D as medium and E-G as low; 1, 5 and 9 come back.
TEST(FieldMapping, PriorityLettersOntoRfc5545Levels) {
  // A letter has to match exactly: lower case, two letters, an unknown letter and an empty text
  // all give 0, undefined.
  const struct {
    const char* m_pszLetter;
    int m_nNumber;
  } out[] = {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 5}, {"E", 6}, {"F", 7},
             {"G", 9}, {"", 0},  {"H", 0}, {"a", 0}, {"AB", 0}};
  for (const auto& c : out) {
    SCOPED_TRACE(c.m_pszLetter);
    EXPECT_EQ(PriorityNumber(c.m_pszLetter), c.m_nNumber);
    // Texts that map to 0 are left out because the way back cannot restore them: "H" gives 0, and
    // 0 gives "D".
    if (c.m_nNumber != 0) {
      EXPECT_EQ(PriorityLetter(c.m_nNumber), c.m_pszLetter);
    }
  }
  // 4 and 8 are levels no letter is exported as; they join C and G. Anything outside 1 to 9 falls
  // back to D, the middle priority.
  const struct {
    int m_nNumber;
    const char* m_pszLetter;
  } in[] = {{1, "A"}, {2, "B"}, {3, "C"}, {4, "C"}, {5, "D"},  {6, "E"},
            {7, "F"}, {8, "G"}, {9, "G"}, {0, "D"}, {10, "D"}, {-1, "D"}};
  for (const auto& c : in) {
    SCOPED_TRACE(c.m_nNumber);
    EXPECT_EQ(PriorityLetter(c.m_nNumber), c.m_pszLetter);
  }
  // The three levels survive a trip through the letters: 1 to A to 1, 5 to D to 5, 9 to G to 9.
  // Others may move, as 4 becomes C and then 3.
  for (const int kept : {1, 5, 9}) EXPECT_EQ(PriorityNumber(PriorityLetter(kept)), kept);
  EXPECT_FALSE(PriorityDefined(0));
  EXPECT_TRUE(PriorityDefined(9));
}

TEST(FieldMapping, ProgressOntoPercentAndStatus) {
  // Percentages are clamped to 0 to 100, and a clamped or plain 100 is still InProcess: "150"
  // gives 100 percent in process, "-5" gives 0 and NeedsAction. Of these texts, the done mark
  // alone yields Completed.
  const struct {
    std::string m_strProgress;
    CTodoProgress m_todo;
  } out[] = {
      {kProgressDone, {100, ETodoStatus::Completed}},
      {" 0", {0, ETodoStatus::NeedsAction}},
      {" 5", {5, ETodoStatus::InProcess}},
      {"95", {95, ETodoStatus::InProcess}},
      {"", {0, ETodoStatus::NeedsAction}},
      {"150", {100, ETodoStatus::InProcess}},
      {"-5", {0, ETodoStatus::NeedsAction}},
  };
  for (const auto& c : out) {
    SCOPED_TRACE(c.m_strProgress);
    EXPECT_EQ(TodoProgress(c.m_strProgress), c.m_todo);
  }
  // Percentages are rounded down to steps of five, so 37 becomes "35" and 99 becomes "95", never
  // done by rounding. The done mark comes from either 100 percent or the Completed status, even at
  // 40 percent. A number below ten gets a leading blank. The text "100" therefore cannot come back
  // from percent and status by itself, and the export adds a verbatim copy of it.
  const struct {
    CTodoProgress m_todo;
    std::string m_strProgress;
  } back[] = {
      {{0, ETodoStatus::NeedsAction}, " 0"},          {{5, ETodoStatus::InProcess}, " 5"},
      {{37, ETodoStatus::InProcess}, "35"},           {{99, ETodoStatus::InProcess}, "95"},
      {{100, ETodoStatus::InProcess}, kProgressDone}, {{40, ETodoStatus::Completed}, kProgressDone},
      {{20, ETodoStatus::Cancelled}, "20"},
  };
  for (const auto& c : back) {
    SCOPED_TRACE(c.m_todo.m_nPercent);
    EXPECT_EQ(ProgressText(c.m_todo), c.m_strProgress);
  }
}

TEST(FieldMapping, DeadlineOntoDueInTheCenturyWindow) {
  // Two-digit years fall into 1994 to 2093: "94" to "99" belong to the 1900s and "00" to "93" to
  // the 2000s. A day past the month's end is pulled back to the last day, while a month of 13 or a
  // day of 0 gives no due date at all.
  const struct {
    const char* m_pszName;
    CDeadlineTexts m_texts;
    std::optional<CDue> m_due;
    bool m_bCanonical;  // the due gives back the same texts
  } cases[] = {
      {"date", {"95", " 5", "20", "", "", ""}, CDue{1995, 5, 20}, true},
      {"first year of the window", {"94", " 1", " 1", "", "", ""}, CDue{1994, 1, 1}, true},
      {"last year of the window", {"93", "12", "31", "", "", ""}, CDue{2093, 12, 31}, true},
      {"year after 2000", {"05", "12", " 1", "", "", ""}, CDue{2005, 12, 1}, true},
      {"year without its zero", {"5", "12", " 1", "", "", ""}, CDue{2005, 12, 1}, false},
      {"12 AM is midnight", {"25", " 6", "30", "AM", "12", "00"}, CDue{2025, 6, 30, true, 0, 0}, true},
      {"12 PM is noon", {"25", " 6", "30", "PM", "12", "30"}, CDue{2025, 6, 30, true, 12, 30}, true},
      {"afternoon", {"25", " 6", "30", "PM", " 1", "05"}, CDue{2025, 6, 30, true, 13, 5}, true},
      {"morning", {"25", " 6", "30", "AM", "11", "55"}, CDue{2025, 6, 30, true, 11, 55}, true},
      {"31 February is the month's last day", {"25", " 2", "31", "", "", ""}, CDue{2025, 2, 28}, false},
      {"29 February of a leap year", {"24", " 2", "29", "", "", ""}, CDue{2024, 2, 29}, true},
      {"half a time is no time", {"25", " 6", "30", "AM", "", ""}, CDue{2025, 6, 30}, false},
      {"minute off the list", {"25", " 6", "30", "AM", " 9", "07"}, CDue{2025, 6, 30, true, 9, 7}, false},
      {"no deadline", {"", "", "", "", "", ""}, std::nullopt, true},
      {"month 13", {"25", "13", " 1", "", "", ""}, std::nullopt, false},
      {"day 0", {"25", " 1", " 0", "", "", ""}, std::nullopt, false},
      {"letters", {"2x", " 1", " 1", "", "", ""}, std::nullopt, false},
      {"four-digit year past the window", {"2100", " 1", " 1", "", "", ""}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    const std::optional<CDue> due = DueFromDeadline(c.m_texts);
    EXPECT_EQ(due, c.m_due);
    // Comparing the equality with the flag checks both directions: canonical texts must come back
    // unchanged, and the others must come back different. "5" gives 2005, which is written as
    // "05", so it is not canonical. Texts without a valid date turn into six empty ones, which
    // match the input only when there was no deadline.
    EXPECT_EQ(DeadlineFromDue(due) == c.m_texts, c.m_bCanonical);
  }
  // A time from elsewhere is rounded down to the dialog's five-minute steps.
  EXPECT_EQ(DeadlineFromDue(CDue{2025, 6, 30, true, 23, 59}),
            (CDeadlineTexts{"25", " 6", "30", "PM", "11", "55"}));
  // The years just outside either edge; 1994 and 2093 themselves are covered by the table above.
  EXPECT_FALSE(InCenturyWindow(1993));
  EXPECT_FALSE(InCenturyWindow(2094));
}

TEST(FieldMapping, TextsAndTheirLineBreaks) {
  // Calendar text has LF as its single line break, so CR LF and a lone CR both become one LF.
  EXPECT_EQ(CalendarText(Sjis("一行目\r\n二行目")), "一行目\n二行目");
  EXPECT_EQ(CalendarText("a\rb\nc"), "a\nb\nc");
  EXPECT_EQ(StoredText("a\nb\r\nc", true).m_strCp932, "a\r\nb\r\nc") << "memos keep CR LF";
  // The flag says whether the text is a memo. Titles and persons keep the bare LF, while a memo
  // gets CR LF.
  EXPECT_EQ(StoredText("a\nb", false).m_strCp932, "a\nb");
  // Two characters here have no CP932 code. The first one, é, is the one reported, so that a
  // message can name a definite character.
  const CTextBack bad = StoredText("Café 😀", false);
  EXPECT_FALSE(bad.m_bOk);
  EXPECT_EQ(bad.m_strBadChar, "é");
  EXPECT_EQ(StoredText("a\xFF b", false).m_strBadChar, "\xEF\xBF\xBD") << "no UTF-8: U+FFFD";
  EXPECT_EQ(StoredText("a\xE3\x81", false).m_strBadChar, "\xEF\xBF\xBD") << "cut short";

  // A text is canonical when going out through CalendarText and back through StoredText would
  // leave its bytes alone. That fails when the line breaks are not the kind used for that field,
  // when a byte cannot be read, or when a character has two CP932 codes and comes back as the
  // other one.
  const struct {
    const char* m_pszName;
    std::string m_strText;
    bool m_bMemo;
    bool m_bCanonical;
  } cases[] = {
      {"Japanese", Sjis("会議資料"), false, true},
      {"memo with CR LF", Sjis("一\r\n二"), true, true},
      {"memo with a bare LF", "a\nb", true, false},
      {"title with CR LF", "a\r\nb", false, false},
      {"a byte CP932 cannot read", "a\x81", false, false},
      {"second code of a character", "\xFA\x5B", false, false},  // reads back as 81 E6
      {"empty", "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    EXPECT_EQ(TextIsCanonical(c.m_strText, c.m_bMemo), c.m_bCanonical);
  }
}

TEST(FieldMapping, VerbatimFieldsGiveBackEveryByte) {
  // Covers the characters that have a meaning in the encoded form: "-" stands for an empty text,
  // "*" for a missing history entry, "#" opens a field of raw bytes, "/" separates parts and "%"
  // starts an escape. Texts containing them must still be told apart from the marks. The text that
  // starts with a NUL is given its length, since a plain literal would end there.
  const std::string texts[] = {"",
                               " 5",
                               "  5",
                               "-",
                               "*",
                               "#x",
                               "a/b",
                               "%41",
                               "a b,c;d:e\\f\"g",
                               Sjis("完"),
                               Sjis("営業部 スケジュール一覧"),
                               "a\x81",
                               "\xFA\x5B",
                               std::string("\0\x01\r\n", 4),
                               std::string(300, 'x')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    const std::string field = EncodeField(text);
    // An empty text still needs a visible mark, otherwise two separators in a row would be the
    // sole trace of it.
    EXPECT_FALSE(field.empty());
    // None of these may appear unescaped: slash and star belong to the history format, comma,
    // semicolon and backslash have a role in calendar text, and a CR or LF would end the property
    // line.
    EXPECT_EQ(field.find_first_of("/ ,;:\\\"\r\n*"), std::string::npos) << field;
    EXPECT_EQ(DecodeField(field), std::optional<std::string>(text));
  }
  EXPECT_EQ(EncodeField(Sjis("営業部 一覧")), "営業部%20一覧") << "readable where it can be";
  // Damage yields no value at all, not the readable part. The first three are incomplete or
  // non-hexadecimal escapes; the last two are valid UTF-8 holding characters that CP932 has no
  // code for.
  for (const char* damaged : {"%4", "%ZZ", "a%", "\xF0\x9F\x98\x80", "Caf\xC3\xA9"}) {
    SCOPED_TRACE(damaged);
    EXPECT_EQ(DecodeField(damaged), std::nullopt);
  }
}

// The blanks the calendar library trims come back from the line only
// where the rest of the line reads as the library read it.
TEST(IcsExactText, BlanksComeBackOnlyWhereTheLineReadsAsParsed) {
  const struct {
    const char* m_pszName;
    const char* m_pszParsed;  // the library's value; null: it kept none
    std::vector<std::string> m_vLines;
    std::optional<std::string> m_oText;
    bool m_bLost;
  } cases[] = {
      {"blanks and tabs at both ends", "a b", {" \ta b \t"}, " \ta b \t", false},
      {"escapes read as the library reads them", "a b,\n", {"  a\\qb\\,\\n "}, "  a\\qb,\n ", false},
      // Where the library reads a blank, nothing is lost: a backslash
      // RFC 5545 gives no meaning stays, an escaped colon is the colon.
      {"a Windows path written unescaped",
       "C: sers nna\tmp",
       {"C:\\Users\\anna\\tmp"},
       "C:\\Users\\anna\tmp",
       false},
      {"an escaped colon", "Call  budget", {"Call\\: budget"}, "Call: budget", false},
      {"a backslash before a character of several bytes",
       "a \x97\xA5"
       "b",
       {"a\\\xE6\x97\xA5"
        "b"},
       "a\\\xE6\x97\xA5"
       "b",
       false},
      {"a backslash at the end", "end", {"end\\"}, "end\\", false},
      {"an escaped blank", "a b", {"a\\ b"}, "a b", false},
      {"a value of blanks alone", nullptr, {"   "}, "   ", false},
      {"an empty value", nullptr, {""}, std::nullopt, false},
      {"no line", nullptr, {}, std::nullopt, false},
      {"the line the library kept", "x", {"   ", " x"}, " x", false},
      {"a backslash before the last blank", "tail", {"tail\\ "}, "tail", true},
      {"no line reads as the library's value", "other", {" changed "}, "other", true},
      {"nothing trimmed", "plain", {"plain"}, "plain", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    const CExactText exact = ExactText(c.m_pszParsed, c.m_vLines);
    EXPECT_EQ(exact.m_oText, c.m_oText);
    EXPECT_EQ(exact.m_bBlanksLost, c.m_bLost);
  }
}

TEST(FieldMapping, HistoryListsOfUnequalLength) {
  CSceduleData item;
  item.SetTraceLists({"25", "25", "25"}, {"6", "6"}, {"1", "10", "20"}, {}, {"0", kProgressDone});
  const std::vector<std::string> values = EncodeTrace(item);
  EXPECT_EQ(values, (std::vector<std::string>{"25/6/1/*/0", "25/6/10/*/完", "25/*/20/*/*"}));
  CSceduleData back;
  ASSERT_TRUE(DecodeTrace(values, back));
  EXPECT_EQ(back, item);
  // An entry after a list's end, or a point with a field too few, is damage.
  EXPECT_FALSE(DecodeTrace({"25/*/1/0/0", "25/6/1/0/0"}, back));
  EXPECT_FALSE(DecodeTrace({"25/6/1/0"}, back));
}

// ---- export then import ----

// TZ for one test: deadlines with a time go out in the local zone.
class CZoneScope {
 public:
  explicit CZoneScope(const char* zone) {
    const char* tz = std::getenv("TZ");
    // Remembered apart from the text, because an unset TZ and an empty TZ are different settings
    // and each has to be restored as it was.
    m_bHad = tz != nullptr;
    // A copy is needed: the pointer from getenv refers to the environment, which the following
    // setenv may change.
    if (m_bHad) m_strSaved = tz;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Puts the process-wide zone back when the test ends, also when an ASSERT leaves it early. The
  // closing tzset makes the C library take up the restored value, so later tests do not run in
  // this one's zone.
  ~CZoneScope() {
    if (m_bHad) {
      ::setenv("TZ", m_strSaved.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  bool m_bHad = false;
  std::string m_strSaved;
};

// A schedule with every kind of field, and the odd texts a file may hold.
void FillEveryField(CSceduleDoc& doc) {
  doc.m_strDateSep = "/";
  doc.m_strFollowUp = "TRUE";
  doc.m_strFollowDays = "14";
  doc.m_strFollowProgress = kProgressDone;
  doc.m_strAutoDelete = "TRUE";
  doc.m_strReserved = "";
  doc.m_strSubTitle = Sjis("開発部 スケジュール一覧");
  doc.m_strPassword = Sjis("ひみつ1");
  doc.m_pColorArray.push_back(Rgb(1, 2, 3));  // an eleventh colour is kept
  doc.m_pColorArray[kColorBackground] = Rgb(255, 255, 224);
  CListFont& font = doc.m_pListFont;
  font.m_nHeight = -16;
  font.m_nWeight = 700;
  font.m_nPointSize = 120;
  font.m_bItalic = 1;
  font.m_nCharSet = 128;
  font.m_nPitchAndFamily = 49;
  font.m_strFaceName = Sjis("ＭＳ ゴシック");
  font.MakeFont();

  // Date only, CP932 texts, a memo of three lines.
  doc.AddItem(Item("A", "25", " 6", "30", "", "", "", Sjis("見積書を作成する"), "40",
                   Sjis("先方は小川様。\r\n単価は前回と同じ。\r\n"), Sjis("山田"), 1));
  doc.Item(0).m_strCheckPlan = "  5";  // as the checkpoint review writes it
  doc.Item(0).AddTracePoint();
  // A time of day, done, a history ending in "完".
  doc.AddItem(Item("G", "26", " 1", " 5", "PM", "12", "30", Sjis("年始の挨拶"), kProgressDone, "", "", 0));
  doc.Item(1).SetLastTraceActual(kProgressDone);
  doc.Item(1).m_strAppPath = "/opt/tools/report";
  doc.Item(1).m_strAppParam = Sjis("--calc \"売上 2025.ods\"");
  // Midnight, no progress yet, before 2000.
  doc.AddItem(Item("D", "99", "12", "31", "AM", "12", "00", "Y2K", " 0", "", "", 1));
  // Texts the standard properties cannot give back.
  doc.AddItem(Item("", "25", " 2", "31", "AM", "", "", "a\r\nb", "100", "bare\nLF", "\xFA\x5B", 0));
  doc.AddItem(Item("H", "", "", "", "", "", "", std::string(300, 'x'), "abc", "bad \x81 byte", "", 7));
  doc.Item(4).ClearTrace();
  doc.AddItem(Item("B", "5", "3", "1", "AM", " 9", "07", "", " 5", "", "", 1));
  // Lists of unequal length, as a file may hold them.
  const CSceduleData& unequal = doc.Item(5);
  std::vector<std::string> plan = unequal.m_pTracePlan().ToVector();
  plan.pop_back();
  doc.Item(5).SetTraceLists(unequal.m_pTraceYear().ToVector(), unequal.m_pTraceMonth().ToVector(),
                            unequal.m_pTraceDay().ToVector(), plan, unequal.m_pTraceActual().ToVector());
}

TEST(IcsRoundTrip, ExportThenImportGivesTheSameBytes) {
  const CZoneScope tokyo("Asia/Tokyo");
  CSceduleDoc doc;
  FillEveryField(doc);
  // Guards the fixture itself. kItemTexts lists the item's texts by member pointer, so a text
  // added to that table without a value in FillEveryField fails here instead of passing the round
  // trip as an empty string on both sides.
  for (const CItemText& text : kItemTexts) {
    bool held = false;
    for (int i = 0; i < doc.ItemCount(); ++i) held = held || !(doc.Item(i).*text.m_pMember).empty();
    EXPECT_TRUE(held) << "the fixture must give " << text.m_pszName << " a value";
  }
  const std::string ics = ExportIcs(doc, kExportTime);
  CSceduleDoc back;
  CIcsImportOptions options;
  // The second item names a program and its parameter. Without this option both would be dropped
  // and the byte comparison below would fail.
  options.m_bWithApplications = true;
  const CIcsImport result = ImportIcs(ics, kToday, back, options);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.m_nTodos, doc.ItemCount());
  EXPECT_EQ(result.m_vNotes,
            (std::vector<std::string>{
                "2 番目の ToDo「年始の挨拶」: アプリケーション「/opt/tools/report」をパラメーター"
                "「--calc \"売上 2025.ods\"」で関連付けました。ダブルクリックで起動します。"}))
      << "its own export needs no notes beyond the application";
  // Equality of the saved files is the strict test of the trip: padding, unreadable bytes, unequal
  // lists, colours, font and password all have to match.
  EXPECT_EQ(Bytes(back), Bytes(doc));
  EXPECT_EQ(ExportIcs(back, kExportTime), ics) << "exporting again writes the same calendar";
  // Each item comes back with the UID it went out with.
  for (int i = 0; i < doc.ItemCount(); ++i) {
    EXPECT_NE(ics.find("UID:" + back.Item(i).m_strUid + "\r\n"), std::string::npos) << i;
  }

  // Without the option a calendar names no program to start.
  CSceduleDoc plain;
  // The same calendar with default options. The import still succeeds; the program and its
  // parameter are left empty and the note tells what was dropped and how to get it.
  const CIcsImport safe = ImportIcs(ics, kToday, plain);
  ASSERT_TRUE(safe.Ok());
  EXPECT_EQ(plain.Item(1).m_strAppPath, "");
  EXPECT_EQ(plain.Item(1).m_strAppParam, "");
  EXPECT_EQ(
      safe.m_vNotes,
      (std::vector<std::string>{
          "2 番目の ToDo「年始の挨拶」: アプリケーション「/opt/tools/report」(パラメーター"
          "「--calc \"売上 2025.ods\"」) は取り込みませんでした。カレンダーはプログラムを起動できません。"
          "取り込むには --with-applications を付けてください。"}));
}

TEST(IcsRoundTrip, StandardPropertiesForOtherPrograms) {
  const CZoneScope tokyo("Asia/Tokyo");
  CSceduleDoc doc;
  FillEveryField(doc);
  // Joined first, because several expected lines are long enough to be folded and some
  // expectations span more than one property.
  const std::string ics = Unfolded(ExportIcs(doc, kExportTime));
  for (const char* line :
       {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", "X-WR-CALNAME:開発部 スケジュール一覧\r\n",
        "DTSTAMP:20250615T150640Z\r\n", "SUMMARY:見積書を作成する\r\n",
        "DESCRIPTION:先方は小川様。\\n単価は前回と同じ。\\n\r\n", "CONTACT:山田\r\n",
        "DUE;VALUE=DATE:20250630\r\n", "PRIORITY:1\r\n", "PERCENT-COMPLETE:40\r\nSTATUS:IN-PROCESS\r\n",
        // The local zone, named, and its rules for other programs.
        "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\n",
        "X-HIBINOTE-REVIEW-MODE:1\r\nX-HIBINOTE-CHECKPOINT:25/%206/20/%20%205\r\n",
        "X-HIBINOTE-TRACE:25/6/1/0/0\r\nX-HIBINOTE-TRACE:25/%206/20/%20%205/40\r\n",
        "DUE;TZID=Asia/Tokyo:20260105T123000\r\nPRIORITY:9\r\nPERCENT-COMPLETE:100\r\nSTATUS:COMPLETED\r\n"
        "COMPLETED:20250615T150640Z\r\n",
        "DUE;TZID=Asia/Tokyo:19991231T000000\r\nPRIORITY:5\r\n",
        "PERCENT-COMPLETE:0\r\nSTATUS:NEEDS-ACTION\r\n",
        "X-HIBINOTE-APP-PARAM:%2D%2Dcalc%20%22売上%202025.ods%22\r\n",
        // 31 February is due on the 28th for other programs; the texts stay.
        "DUE;VALUE=DATE:20250228\r\n", "X-HIBINOTE-DEADLINE:25/%202/31/AM/-/-\r\n",
        "X-HIBINOTE-PRIORITY:-\r\n", "X-HIBINOTE-PROGRESS:100\r\n", "X-HIBINOTE-PERSON:#%FA%5B\r\n"}) {
    // Each expected text keeps its CR LF, so a value must end where the literal ends, and
    // neighbouring properties must follow in the given order.
    EXPECT_NE(ics.find(line), std::string::npos) << line;
  }
  // Searched in CP932 and again in UTF-8 on the next line, because the stored bytes and their
  // converted form would look different in the calendar.
  EXPECT_EQ(ics.find(Sjis("ひみつ1")), std::string::npos) << "the password stays scrambled";
  EXPECT_EQ(ics.find("ひみつ1"), std::string::npos);
  // The stored password is scrambled first and then written as a verbatim field, since scrambling
  // may give bytes that a calendar line cannot hold.
  EXPECT_NE(ics.find("X-HIBINOTE-PASSWORD:" + EncodeField(ScramblePassword(Sjis("ひみつ1"))) + "\r\n"),
            std::string::npos);
}

// Blanks and tabs at either end, form feed, backspace and other control
// characters: calendar readers drop them from the standard properties, so
// the verbatim copies must bring them back.
TEST(IcsRoundTrip, EveryByteOfTheTextsComesBack) {
  const CZoneScope tokyo("Asia/Tokyo");
  // The text with a NUL inside is built with its length: three letters, the NUL and six letters
  // make 10. Without it the string would stop at "nul".
  const std::string texts[] = {"  leading blanks",
                               "trailing tab\t",
                               " both ",
                               "form\ffeed",
                               "back\bspace",
                               "\t",
                               "a\tb",
                               std::string("nul\0inside", 10),
                               "\x1b[31mred",
                               "del\x7f"};
  CSceduleDoc doc;
  for (const std::string& text : texts) {
    // One text is tried in three fields. The title holds it whole, the memo has it after other
    // words, so its end is what matters there, and the person gets the first 14 bytes. "trailing
    // tab" with its tab is 13 bytes and so keeps the tab.
    doc.AddItem(Item("C", "25", " 6", "30", "", "", "", text, "10", "memo " + text, text.substr(0, 14), 0));
  }
  doc.m_strSubTitle = "A, B; C\\D";
  const std::string ics = ExportIcs(doc, kExportTime);
  CSceduleDoc back;
  const CIcsImport result = ImportIcs(ics, kToday, back);
  ASSERT_TRUE(result.Ok());
  // An empty list matters as much as equal bytes: control characters restored from the copies must
  // not be announced as a loss.
  EXPECT_EQ(result.m_vNotes, std::vector<std::string>{});
  EXPECT_EQ(Bytes(back), Bytes(doc));
  // The calendar's name is a text value and escaped as one.
  EXPECT_NE(Unfolded(ics).find("X-WR-CALNAME:A\\, B\\; C\\\\D\r\n"), std::string::npos) << ics;
}

// A zone the system's database cannot name (a POSIX TZ string): the moment
// in UTC, which comes back as the same local time.
TEST(IcsRoundTrip, UnnamedZoneWritesUtc) {
  // POSIX zone strings count hours west of Greenwich, so JST-9 is nine hours ahead of UTC. The
  // deadline of 12:30 PM is therefore expected as 03:30 UTC.
  const CZoneScope posix("JST-9");
  CSceduleDoc doc;
  doc.AddItem(Item("A", "26", " 1", " 5", "PM", "12", "30", "t", "10", "", "", 0));
  const std::string ics = ExportIcs(doc, kExportTime);
  EXPECT_NE(ics.find("DUE:20260105T033000Z\r\n"), std::string::npos) << ics;
  // A time written in UTC refers to no zone, so no zone definition may be written either.
  EXPECT_EQ(ics.find("BEGIN:VTIMEZONE"), std::string::npos);
  CSceduleDoc back;
  ASSERT_TRUE(ImportIcs(ics, kToday, back).Ok());
  EXPECT_EQ(Bytes(back), Bytes(doc));
}

// A deadline in this computer's zone goes out as its wall-clock time and
// comes back as written, also at an hour the zone skips or repeats when
// the clocks change.
TEST(IcsRoundTrip, DeadlinesAtTheHoursTheClocksChange) {
  const struct {
    const char* m_pszZone;
    const char* m_pszMonth;
    const char* m_pszDay;
    const char* m_pszDue;  // as written, where it is written one way only
  } cases[] = {
      {"Europe/Berlin", " 3", "30", "DUE;TZID=Europe/Berlin:20250330T023000\r\n"},        // skipped
      {"Europe/Berlin", "10", "26", "DUE;TZID=Europe/Berlin:20251026T023000\r\n"},        // twice
      {"America/New_York", " 3", " 9", "DUE;TZID=America/New_York:20250309T023000\r\n"},  // skipped
      {"Europe/Berlin", " 6", "30", "DUE;TZID=Europe/Berlin:20250630T023000\r\n"},        // ordinary
      // A zone without a name writes moments in UTC, and a skipped hour,
      // which is no moment, as the time of day alone.
      {"CET-1CEST,M3.5.0,M10.5.0/3", " 3", "30", "DUE:20250330T023000\r\n"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "10", "26", nullptr},
      {"CET-1CEST,M3.5.0,M10.5.0/3", " 6", "30", "DUE:20250630T003000Z\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.m_pszZone) + " " + c.m_pszMonth + "/" + c.m_pszDay);
    const CZoneScope zone(c.m_pszZone);
    CSceduleDoc doc;
    doc.AddItem(Item("A", "25", c.m_pszMonth, c.m_pszDay, "AM", " 2", "30", "t", "10", "", "", 0));
    const std::string ics = ExportIcs(doc, kExportTime);
    if (c.m_pszDue != nullptr) {
      EXPECT_NE(ics.find(c.m_pszDue), std::string::npos) << ics;
    }
    CSceduleDoc back;
    const CIcsImport result = ImportIcs(ics, kToday, back);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.m_vNotes, std::vector<std::string>{});
    EXPECT_EQ(Bytes(back), Bytes(doc));
  }
}

TEST(IcsRoundTrip, AnEditElsewhereWinsOverTheVerbatimCopy) {
  CSceduleDoc doc;
  FillEveryField(doc);
  std::string ics = Unfolded(ExportIcs(doc, kExportTime));
  // Another program moves 31 February to 10 March and renames the item.
  const auto replace = [&ics](const std::string& from, const std::string& to) {
    const size_t at = ics.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    ics.replace(at, from.size(), to);
  };
  replace("DUE;VALUE=DATE:20250228", "DUE;VALUE=DATE:20250310");
  replace("SUMMARY:a\\nb", "SUMMARY:a b");
  replace("PERCENT-COMPLETE:100\r\nSTATUS:IN-PROCESS", "PERCENT-COMPLETE:60\r\nSTATUS:IN-PROCESS");
  // And renames the calendar.
  replace("X-WR-CALNAME:開発部 スケジュール一覧", "X-WR-CALNAME:営業部");
  CSceduleDoc back;
  ASSERT_TRUE(ImportIcs(ics, kToday, back).Ok());
  EXPECT_EQ(back.m_strSubTitle, Sjis("営業部"));
  const CSceduleData& item = back.Item(3);
  EXPECT_EQ(DeadlineTexts(item), (CDeadlineTexts{"25", " 3", "10", "", "", ""}));
  EXPECT_EQ(item.m_strTitle, "a b");
  EXPECT_EQ(item.m_strProgress, "60");
  EXPECT_EQ(item.m_strPriority, "") << "untouched fields keep their texts";
  EXPECT_EQ(item.m_strPerson, "\xFA\x5B");
}

// Each field's verbatim copy wins only while the standard property still
// says what the copy stands for: an edit made elsewhere to one property
// takes that field, and every other field keeps its copy.
TEST(IcsRoundTrip, EachVerbatimCopyYieldsToAnEditOfItsOwnProperty) {
  // Texts the standard properties cannot give back, so every field has a copy.
  CSceduleDoc doc;
  doc.AddItem(Item("", "25", " 2", "31", "AM", "", "", "a\r\nb", "100", "bare\nLF", "\xFA\x5B", 0));
  const std::string ics = Unfolded(ExportIcs(doc, kExportTime));
  const auto fields = [](const CSceduleData& item) {
    const CDeadlineTexts d = DeadlineTexts(item);
    return std::vector<std::string>{item.m_strTitle,    item.m_strMemo,
                                    item.m_strPerson,   item.m_strPriority,
                                    item.m_strProgress, d[0] + "/" + d[1] + "/" + d[2] + "/" + d[3]};
  };
  const std::vector<std::string> original = fields(doc.Item(0));
  const struct {
    const char* m_pszFrom;  // the standard property as exported
    const char* m_pszTo;    // as another program left it
    size_t m_nField;        // in fields()
    const char* m_pszValue;
  } cases[] = {
      {"SUMMARY:a\\nb\r\n", "SUMMARY:renamed\r\n", 0, "renamed"},
      {"DESCRIPTION:bare\\nLF\r\n", "DESCRIPTION:rewritten\r\n", 1, "rewritten"},
      {"CONTACT:∵\r\n", "CONTACT:someone\r\n", 2, "someone"},
      {"END:VTODO\r\n", "PRIORITY:1\r\nEND:VTODO\r\n", 3, "A"},
      {"PERCENT-COMPLETE:100\r\n", "PERCENT-COMPLETE:60\r\n", 4, "60"},
      {"DUE;VALUE=DATE:20250228\r\n", "DUE;VALUE=DATE:20250310\r\n", 5, "25/ 3/10/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszTo);
    std::string edited = ics;
    const size_t at = edited.find(c.m_pszFrom);
    ASSERT_NE(at, std::string::npos) << ics;
    edited.replace(at, std::string(c.m_pszFrom).size(), c.m_pszTo);
    CSceduleDoc back;
    const CIcsImport result = ImportIcs(edited, kToday, back);
    ASSERT_TRUE(result.Ok());
    std::vector<std::string> expected = original;
    expected[c.m_nField] = c.m_pszValue;
    EXPECT_EQ(fields(back.Item(0)), expected);
  }
  CSceduleDoc back;
  ASSERT_TRUE(ImportIcs(ics, kToday, back).Ok());
  EXPECT_EQ(fields(back.Item(0)), original) << "untouched, every copy wins";
}

// ---- calendars written by other programs ----

constexpr char kOtherCalendar[] =
    "BEGIN:VCALENDAR\r\n"
    "VERSION:2.0\r\n"
    "PRODID:-//Example//Task Tool 3.1//EN\r\n"
    "BEGIN:VTIMEZONE\r\n"
    "TZID:America/New_York\r\n"
    "BEGIN:STANDARD\r\n"
    "DTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
    "TZOFFSETFROM:-0400\r\n"
    "TZOFFSETTO:-0500\r\n"
    "TZNAME:EST\r\n"
    "END:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "DTSTART:19700308T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\n"
    "TZOFFSETTO:-0400\r\n"
    "TZNAME:EDT\r\n"
    "END:DAYLIGHT\r\n"
    "END:VTIMEZONE\r\n"
    "BEGIN:VTODO\r\n"
    "UID:weekly-1@example.com\r\n"
    "DTSTAMP:20250301T000000Z\r\n"
    "SUMMARY:Weekly report\r\n"
    "DESCRIPTION:Numbers from\\nall three teams\r\n"
    "DTSTART;TZID=America/New_York:20250303T090000\r\n"
    "DUE;TZID=America/New_York:20250307T170000\r\n"
    "RRULE:FREQ=WEEKLY;BYDAY=FR\r\n"
    "PRIORITY:1\r\n"
    "STATUS:NEEDS-ACTION\r\n"
    "END:VTODO\r\n"
    "BEGIN:VTODO\r\n"
    "UID:weekly-1@example.com\r\n"
    "DTSTAMP:20250301T000000Z\r\n"
    "RECURRENCE-ID;TZID=America/New_York:20250314T170000\r\n"
    "SUMMARY:Weekly report (moved)\r\n"
    "DUE;TZID=America/New_York:20250313T170000\r\n"
    "END:VTODO\r\n"
    "BEGIN:VTODO\r\n"
    "UID:2@example.com\r\n"
    "DTSTAMP:20250301T000000Z\r\n"
    "SUMMARY:請求書を発行する\r\n"
    "CONTACT:経理 田中\r\n"
    "DUE:20250331T063712Z\r\n"
    "PRIORITY:9\r\n"
    "PERCENT-COMPLETE:33\r\n"
    "STATUS:IN-PROCESS\r\n"
    "END:VTODO\r\n"
    "BEGIN:VTODO\r\n"
    "UID:3@example.com\r\n"
    "DTSTAMP:20250301T000000Z\r\n"
    "SUMMARY:Book the venue\r\n"
    "DUE;VALUE=DATE:20250415\r\n"
    "COMPLETED:20250401T100000Z\r\n"
    "END:VTODO\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:4@example.com\r\n"
    "DTSTAMP:20250301T000000Z\r\n"
    "DTSTART:20250320T100000Z\r\n"
    "SUMMARY:Team lunch\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VTODO\r\n"
    "UID:5@example.com\r\n"
    "DTSTAMP:20250301T000000Z\r\n"
    "SUMMARY:Someday\r\n"
    "DUE;TZID=Mars/Olympus:20250501T101500\r\n"
    "END:VTODO\r\n"
    "BEGIN:VTODO\r\n"
    "UID:6@example.com\r\n"
    "DTSTAMP:20250301T000000Z\r\n"
    "SUMMARY:No date at all\r\n"
    "END:VTODO\r\n"
    "END:VCALENDAR\r\n";

// Local time is fixed for the conversions: nine hours ahead of UTC.
class LocalZone : public ::testing::Test {
 protected:
  // The zone is a POSIX string, which needs no zone database for the local side of a conversion.
  // The old value is copied before setenv, and whether there was one is kept apart from its text.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr) m_strSaved = tz;
    m_bHadTz = tz != nullptr;
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
  }
  // Runs after a failed test too, so the fixed zone does not leak into other tests of this
  // process.
  void TearDown() override {
    if (m_bHadTz) {
      ::setenv("TZ", m_strSaved.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  bool m_bHadTz = false;
  std::string m_strSaved;
};

TEST_F(LocalZone, CalendarOfAnotherProgram) {
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(kOtherCalendar, kToday, doc);
  ASSERT_TRUE(result.Ok()) << (result.m_vRefusals.empty() ? "" : result.m_vRefusals[0]);
  ASSERT_EQ(result.m_nTodos, 5);
  ASSERT_EQ(doc.ItemCount(), 5);

  // 17:00 in New York on 7 March is 07:00 on 8 March nine hours east of UTC.
  const CSceduleData& weekly = doc.Item(0);
  EXPECT_EQ(weekly.m_strTitle, "Weekly report");
  EXPECT_EQ(weekly.m_strMemo, "Numbers from\r\nall three teams");
  EXPECT_EQ(DeadlineTexts(weekly), (CDeadlineTexts{"25", " 3", " 8", "AM", " 7", "00"}));
  EXPECT_EQ(weekly.m_strPriority, "A");
  EXPECT_EQ(weekly.m_strProgress, " 0");
  EXPECT_EQ(weekly.m_nReviewMode, 0);
  // A fresh history, as the add command starts one.
  EXPECT_EQ(weekly.m_pTraceYear(), std::vector<std::string>{"25"});
  EXPECT_EQ(weekly.m_pTraceMonth(), std::vector<std::string>{"6"});
  EXPECT_EQ(weekly.m_pTraceDay(), std::vector<std::string>{"10"});
  EXPECT_EQ(weekly.m_pTracePlan(), std::vector<std::string>{"0"});
  EXPECT_EQ(weekly.m_pTraceActual(), std::vector<std::string>{"0"});
  EXPECT_EQ(weekly.m_strCheckYear, "");

  const CSceduleData& invoice = doc.Item(1);
  EXPECT_EQ(invoice.m_strTitle, Sjis("請求書を発行する"));
  EXPECT_EQ(invoice.m_strPerson, Sjis("経理 田中"));
  EXPECT_EQ(DeadlineTexts(invoice), (CDeadlineTexts{"25", " 3", "31", "PM", " 3", "35"}));
  EXPECT_EQ(invoice.m_strPriority, "G");
  EXPECT_EQ(invoice.m_strProgress, "30");

  const CSceduleData& venue = doc.Item(2);
  EXPECT_EQ(DeadlineTexts(venue), (CDeadlineTexts{"25", " 4", "15", "", "", ""}));
  EXPECT_EQ(venue.m_strProgress, kProgressDone);
  EXPECT_EQ(venue.m_strPriority, "D");

  EXPECT_EQ(DeadlineTexts(doc.Item(3)), (CDeadlineTexts{"25", " 5", " 1", "AM", "10", "15"}));
  EXPECT_EQ(DeadlineTexts(doc.Item(4)), CDeadlineTexts{});

  EXPECT_EQ(result.m_vNotes,
            (std::vector<std::string>{
                "1 番目の ToDo「Weekly report」: 期限 2025-03-07 17:00 (America/New_York) "
                "をこのコンピューターの時刻 2025-03-08 07:00 に直しました。",
                "1 番目の ToDo「Weekly report」: 繰り返し (RRULE) は保存できません。"
                "記録されている期限の 1 回分だけを読み込みました。",
                "1 番目の ToDo「Weekly report」: 開始日時 (DTSTART) は保存できないため、"
                "読み込みませんでした。",
                "2 番目の ToDo「Weekly report (moved)」: 繰り返しの 1 回分 (RECURRENCE-ID) です。"
                "保存できないため、読み込みませんでした。",
                "3 番目の ToDo「請求書を発行する」: 期限 2025-03-31 06:37 (UTC) "
                "をこのコンピューターの時刻 2025-03-31 15:37 に直しました。",
                "3 番目の ToDo「請求書を発行する」: 期限の時刻 15:37:12 を 5 分単位に切り捨てて "
                "15:35 にしました。",
                "3 番目の ToDo「請求書を発行する」: 進捗 33% を 5% 単位に切り捨てて 30% にしました。",
                "4 番目の ToDo「Book the venue」: 優先度がありません。優先度 D にしました。",
                "4 番目の ToDo「Book the venue」: COMPLETED は保存できないため、読み込みませんでした。",
                "5 番目の ToDo「Someday」: 時間帯 Mars/Olympus が見つかりません。"
                "期限 2025-05-01 10:15 をこのコンピューターの時刻として読み込みました。",
                "5 番目の ToDo「Someday」: 優先度がありません。優先度 D にしました。",
                "6 番目の ToDo「No date at all」: 期限がありません。期限は空のままです。",
                "6 番目の ToDo「No date at all」: 優先度がありません。優先度 D にしました。",
                "ToDo 以外の 1 件 (VEVENT) は読み込みませんでした。",
            }));
  // The document takes its defaults; the schedule saves and reads back.
  EXPECT_EQ(doc.m_strSubTitle, kDefaultSubTitle);
  EXPECT_EQ(doc.m_strPassword, "");
  CSceduleDoc reread;
  EXPECT_EQ(reread.LoadFromBytes(Bytes(doc)), EFileError::None);
  EXPECT_EQ(reread.ItemCount(), 5);
}

// ---- what an import refuses ----

std::string Calendar(const std::string& todos) {
  // The argument is inserted between the header and END:VCALENDAR as it is, so it must consist of
  // complete lines ending in CR LF, or be empty.
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n" + todos + "END:VCALENDAR\r\n";
}

// The summary also forms the UID, so to-dos in one calendar need different summaries to have
// different UIDs. Nothing is escaped here, and the additional properties must bring their own CR
// LF.
std::string Todo(const std::string& summary, const std::string& more) {
  return "BEGIN:VTODO\r\nUID:" + summary + "@example.com\r\nDTSTAMP:20250301T000000Z\r\nSUMMARY:" + summary +
         "\r\n" + more + "END:VTODO\r\n";
}

// --strict: any loss refuses the calendar, naming the to-do.
TEST(IcsImport, StrictRefusesWhatTheScheduleCannotHold) {
  // This to-do has no priority, which normally leads to a note about the default D. None of the
  // expected refusals mention it, so filling in a default does not count as a loss under strict.
  const std::string okTodo = Todo("fine", "DUE;VALUE=DATE:20250101\r\n");
  // The acceptable to-do stands before the bad one in some cases and after it in another, to check
  // the position in the message. The case with two bad properties expects both refusals, so the
  // check does not stop at the first. The long memo is one byte over the limit of 65535.
  const struct {
    const char* m_pszName;
    std::string m_strCalendar;
    std::vector<std::string> m_vRefusals;
  } cases[] = {
      {"due after the window",
       Calendar(okTodo + Todo("late", "DUE;VALUE=DATE:20940101\r\n")),
       {"2 番目の ToDo「late」: 期限 2094-01-01 は保存できません。期限は 1994 年から 2093 年までです。"}},
      {"due before the window",
       Calendar(Todo("early", "DUE:19931231T235500\r\n") + okTodo),
       {"1 番目の ToDo「early」: 期限 1993-12-31 23:55 は保存できません。期限は 1994 年から 2093 "
        "年までです。"}},
      {"summary CP932 cannot hold",
       Calendar(okTodo + Todo("Café", "")),
       {"2 番目の ToDo「Café」: SUMMARY の「é」はこのプログラムでは保存できない文字です。"}},
      {"memo and person CP932 cannot hold",
       Calendar(Todo("mixed", "DESCRIPTION:ok\\nnot 😀\r\nCONTACT:naïve\r\n")),
       {"1 番目の ToDo「mixed」: DESCRIPTION の「😀」はこのプログラムでは保存できない文字です。",
        "1 番目の ToDo「mixed」: CONTACT の「ï」はこのプログラムでは保存できない文字です。"}},
      {"memo too long for the file",
       Calendar(Todo("long", "DESCRIPTION:" + std::string(65536, 'x') + "\r\n")),
       {"1 番目の ToDo「long」: DESCRIPTION が長すぎます (65536 バイト)。65535 "
        "バイトまでしか保存できません。"}},
      {"a property left out",
       Calendar(Todo("tagged", "CATEGORIES:work\r\nDUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\n")),
       {"1 番目の ToDo「tagged」: CATEGORIES は保存できないため、読み込みませんでした。 (--strict "
        "のため読み込みませんでした)"}},
  };
  CIcsImportOptions strict;
  strict.m_bStrict = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CSceduleDoc doc;
    const CIcsImport result = ImportIcs(c.m_strCalendar, kToday, doc, strict);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.m_vRefusals, c.m_vRefusals);
  }
}

TEST(IcsImport, DamagedValuesAreNotedAndLeftOut) {
  const std::string calendar =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n"
      "X-HIBINOTE-COLORS:255/blue\r\nX-HIBINOTE-FONT:-14/0\r\nX-HIBINOTE-SUBTITLE:%ZZ\r\n" +
      Todo("month 13", "DUE;VALUE=DATE:20251340\r\nPRIORITY:1\r\n") +
      Todo("hour 25", "DUE:20250228T250000\r\nPRIORITY:1\r\n") +
      Todo("ours",
           "DUE;VALUE=DATE:20250301\r\nPRIORITY:1\r\nX-HIBINOTE-REVIEW-MODE:1\r\n"
           "X-HIBINOTE-CHECKPOINT:25/3\r\nX-HIBINOTE-TRACE:25/3/1/0/0\r\nX-HIBINOTE-TRACE:25/*/2/0/0\r\n"
           "X-HIBINOTE-TRACE:25/3/3/0/0\r\n") +
      "END:VCALENDAR\r\n";
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(calendar, kToday, doc);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.m_vNotes,
            (std::vector<std::string>{
                "備忘録の設定 X-HIBINOTE-SUBTITLE が壊れているため、既定値にしました。",
                "備忘録の設定 X-HIBINOTE-COLORS が壊れているため、既定値にしました。",
                "備忘録の設定 X-HIBINOTE-FONT が壊れているため、既定値にしました。",
                "1 番目の ToDo「month 13」: DUE が壊れているため、読み込みませんでした。",
                "2 番目の ToDo「hour 25」: DUE が壊れているため、読み込みませんでした。",
                "3 番目の ToDo「ours」: X-HIBINOTE-CHECKPOINT が壊れているため、読み込みませんでした。",
                "3 番目の ToDo「ours」: X-HIBINOTE-TRACE が壊れているため、読み込みませんでした。",
            }));
  EXPECT_EQ(DeadlineTexts(doc.Item(0)), CDeadlineTexts{});
  EXPECT_EQ(DeadlineTexts(doc.Item(1)), CDeadlineTexts{});
  EXPECT_EQ(doc.m_strSubTitle, kDefaultSubTitle);
  EXPECT_EQ(doc.m_pColorArray, DefaultColors());
  EXPECT_EQ(doc.m_pListFont.m_strFaceName, "FixedSys");
  // A damaged history starts afresh, as a new item's does.
  EXPECT_EQ(doc.Item(2).m_nReviewMode, 1);
  EXPECT_EQ(doc.Item(2).m_pTraceDay(), std::vector<std::string>{"10"});
  EXPECT_EQ(doc.Item(2).m_strCheckYear, "");
}

TEST(IcsImport, ProgressFromStatusAndPercent) {
  const struct {
    const char* m_pszProperties;
    const char* m_pszProgress;
    bool m_bCancelledNote;
  } cases[] = {
      {"", " 0", false},
      {"PERCENT-COMPLETE:100\r\n", kProgressDone, false},
      {"STATUS:COMPLETED\r\nPERCENT-COMPLETE:60\r\n", kProgressDone, false},
      // Cancelled work is no work to do: done, with a note.
      {"STATUS:CANCELLED\r\nPERCENT-COMPLETE:45\r\n", kProgressDone, true},
      {"STATUS:CANCELLED\r\n", kProgressDone, true},
      {"STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:5\r\n", " 5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszProperties);
    CSceduleDoc doc;
    const CIcsImport result = ImportIcs(
        Calendar(Todo("t", std::string("DUE;VALUE=DATE:20250101\r\nPRIORITY:2\r\n") + c.m_pszProperties)),
        kToday, doc);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(doc.Item(0).m_strProgress, c.m_pszProgress);
    EXPECT_EQ(result.m_vNotes.size(), c.m_bCancelledNote ? 1u : 0u);
    if (c.m_bCancelledNote) {
      EXPECT_EQ(result.m_vNotes[0],
                "1 番目の ToDo「t」: 取り消し (CANCELLED) の ToDo です。完了 (完) として読み込みました。");
    }
  }
}

TEST(IcsImport, AtMost5459ToDos) {
  std::string todos;
  // Fills the calendar exactly to the limit. With due date and priority given, a successful import
  // must also be free of notes.
  for (int i = 1; i <= CSceduleDoc::kMaxItems; ++i) {
    todos += Todo("t" + std::to_string(i), "DUE;VALUE=DATE:20250101\r\nPRIORITY:3\r\n");
  }
  {
    CSceduleDoc doc;
    const CIcsImport result = ImportIcs(Calendar(todos), kToday, doc);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(doc.ItemCount(), CSceduleDoc::kMaxItems);
    EXPECT_TRUE(result.m_vNotes.empty());
    std::string bytes;
    EXPECT_EQ(doc.SaveToBytes(bytes), EFileError::None) << "the largest import still saves";
  }
  // Two more than allowed, to tell the two numbers in the message apart: 5460 is the first to-do
  // that does not fit, 5461 the total. There is one refusal, not one for each surplus to-do.
  todos += Todo("one too many", "") + Todo("two too many", "");
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(Calendar(todos), kToday, doc);
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(result.m_vRefusals,
            std::vector<std::string>{"5460 番目の ToDo「one too many」: ToDo が 5461 件あります。"
                                     "処理事項は 5459 件までしか登録できません。"});
}

TEST(IcsImport, TextsThatAreNoCalendar) {
  CSceduleDoc empty;
  std::string scd;
  ASSERT_EQ(empty.SaveToBytes(scd), EFileError::None);
  for (const std::string& text : {std::string(), std::string("just some notes\n"), scd,
                                  std::string("BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n")}) {
    SCOPED_TRACE(testing::PrintToString(text));
    CSceduleDoc doc;
    const CIcsImport result = ImportIcs(text, kToday, doc);
    EXPECT_FALSE(result.m_bCalendar);
    EXPECT_FALSE(result.Ok());
  }
  // A calendar without to-dos makes an empty schedule, as an empty one exports.
  CSceduleDoc doc;
  EXPECT_TRUE(ImportIcs(Calendar(""), kToday, doc).Ok());
  EXPECT_EQ(Bytes(doc), scd);
}

// Double line-end conversion leaves a CR before CR LF; other readers take
// it as the line end it was, and so does the import, without a word.
TEST(IcsImport, StrayCarriageReturnsEndTheirLines) {
  const std::string clean = Calendar(Todo("first", "DUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\n") +
                                     Todo("second", "DESCRIPTION:one\r\n  two\r\nPRIORITY:9\r\n"));
  std::string stray;
  for (const char c : clean) stray += c == '\n' ? std::string("\r\n") : std::string(1, c);
  CSceduleDoc expected;
  const CIcsImport plain = ImportIcs(clean, kToday, expected);
  ASSERT_TRUE(plain.Ok());
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    CIcsImportOptions options;
    options.m_bStrict = strict;
    CSceduleDoc doc;
    const CIcsImport result = ImportIcs(stray, kToday, doc, options);
    ASSERT_TRUE(result.Ok()) << (result.m_vRefusals.empty() ? result.m_strNotCalendar
                                                            : result.m_vRefusals[0]);
    EXPECT_EQ(result.m_vNotes, plain.m_vNotes);
    EXPECT_EQ(Bytes(doc), Bytes(expected));
    EXPECT_EQ(doc.Item(1).m_strMemo, "one two");
  }
}

// The codec takes a few characters into the code of another (the wave
// dash of a Mac into that of the full-width tilde): they are stored as
// before, and named like every other replaced character.
TEST(IcsImport, CharactersTheCodecTakesForOthersAreNamed) {
  const struct {
    const char* m_pszFrom;
    const char* m_pszTo;
  } cases[] = {
      {"〜", "～"}, {"−", "－"}, {"‖", "∥"},  {"¢", "￠"}, {"£", "￡"},
      {"¬", "￢"},  {"—", "―"},  {"¥", "\\"}, {"‾", "~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszFrom);
    const std::string title = std::string("9") + c.m_pszFrom + "18";
    const std::string text = Calendar(Todo(title, "DUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\n"));
    CSceduleDoc doc;
    const CIcsImport result = ImportIcs(text, kToday, doc);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(doc.Item(0).m_strTitle, Utf8ToCp932(title).m_strText) << "stored as before";
    EXPECT_EQ(doc.Item(0).m_strTitle, Sjis((std::string("9") + c.m_pszTo + "18").c_str()));
    EXPECT_EQ(result.m_vNotes,
              std::vector<std::string>{"1 番目の ToDo「" + title + "」: SUMMARY の「" + c.m_pszFrom +
                                       "」はこのプログラムでは保存できないため「" + c.m_pszTo +
                                       "」に置き換えました (1 か所)。"});
    CIcsImportOptions strict;
    strict.m_bStrict = true;
    CSceduleDoc refused;
    EXPECT_EQ(ImportIcs(text, kToday, refused, strict).m_vRefusals,
              std::vector<std::string>{"1 番目の ToDo「" + title + "」: SUMMARY の「" + c.m_pszFrom +
                                       "」はこのプログラムでは保存できない文字です。"});
  }
}

// A UID too long for the identity file cannot be kept: the to-do gets a
// fresh one, and the import says so instead of changing it silently.
TEST(IcsImport, AUidThatCannotBeKeptIsNamed) {
  const std::string uid(256, 'A');
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n"
      "BEGIN:VTODO\r\nUID:" +
      uid + "\r\nSUMMARY:long\r\nDUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\nEND:VTODO\r\n" +
      Todo("fits", "DUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\n") + "END:VCALENDAR\r\n";
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(text, kToday, doc);
  ASSERT_TRUE(result.Ok());
  ASSERT_EQ(doc.ItemCount(), 2);
  const std::string fresh = doc.Item(0).m_strUid;
  EXPECT_TRUE(IsUsableUid(fresh));
  EXPECT_EQ(doc.Item(1).m_strUid, "fits@example.com");
  EXPECT_EQ(result.m_vNotes,
            std::vector<std::string>{"1 番目の ToDo「long」: UID " + uid.substr(0, 200) +
                                     "… は保存できません (255 バイトまでの UTF-8 に限ります)。"
                                     "新しい UID " +
                                     fresh + " を付けました。"});
  CIcsImportOptions strict;
  strict.m_bStrict = true;
  CSceduleDoc refused;
  EXPECT_EQ(ImportIcs(text, kToday, refused, strict).m_vRefusals.size(), 1u);
}

// A to-do of a groupware server carries more kinds of properties than a
// note can list: those it does not name are counted, so that no alarm
// is lost without a word.
TEST(IcsImport, WhatANoteDoesNotNameIsCounted) {
  std::string more;
  std::string listed;
  for (int i = 1; i <= 19; ++i) {
    const std::string name = "X-GROUPWARE-" + std::to_string(i);
    more += name + ":v\r\n";
    if (i <= 16) listed += (listed.empty() ? "" : ", ") + name;
  }
  more += "X-GROUPWARE-17:again\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n";
  const std::string text = Calendar(Todo("busy", "DUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\n" + more));
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(text, kToday, doc);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.m_vNotes,
            std::vector<std::string>{"1 番目の ToDo「busy」: " + listed +
                                     " ほか 4 種類 は保存できないため、読み込みませんでした。"});
}

// Writers that escape a colon, or no backslash at all, leave escapes the
// calendar library reads as blanks: the texts keep what was written, and
// go out and back unchanged.
TEST(IcsImport, EscapesWithoutMeaningKeepTheirCharacters) {
  std::string text = Calendar(Todo("Call\\: budget",
                                   "DUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\n"
                                   "DESCRIPTION:see C:\\Users\\anna\\doc\\, twice\r\n"
                                   "CONTACT:\\\xE5\xB1\xB1\xE7\x94\xB0\r\n"));
  text.insert(text.find("BEGIN:VTODO"), "X-WR-CALNAME:Team\\: A\r\n");
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(text, kToday, doc);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.m_vNotes, std::vector<std::string>{});
  EXPECT_EQ(doc.m_strSubTitle, "Team: A");
  EXPECT_EQ(doc.Item(0).m_strTitle, "Call: budget");
  EXPECT_EQ(doc.Item(0).m_strMemo, "see C:\\Users\\anna\\doc, twice");
  EXPECT_EQ(doc.Item(0).m_strPerson, Sjis("\\山田"));
  CSceduleDoc back;
  ASSERT_TRUE(ImportIcs(ExportIcs(doc, kExportTime), kToday, back).Ok());
  EXPECT_EQ(Bytes(back), Bytes(doc));
  // The notes name the to-do by the title it gets.
  CSceduleDoc noted;
  EXPECT_EQ(
      ImportIcs(Calendar(Todo("Call\\: budget", "DUE;VALUE=DATE:20250101\r\n")), kToday, noted).m_vNotes,
      std::vector<std::string>{"1 番目の ToDo「Call: budget」: 優先度がありません。優先度 D にしました。"});
}

// RFC 5545 lets simple writers fold a line inside a character of several
// bytes and has readers join the fold back into it.
TEST(IcsImport, FoldsInsideACharacterAreJoined) {
  // "見積" and "山田" are three bytes each: folds after their first and
  // second bytes.
  const std::string calendarName = "X-WR-CALNAME:\xE7\x8F\xBE\xE5\xA0\xB4\r\n";
  const std::string whole = Calendar(Todo("\xE8\xA6\x8B\xE7\xA9\x8D",
                                          "DUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\n"
                                          "CONTACT:\xE5\xB1\xB1\xE7\x94\xB0\r\n"));
  std::string named = whole;
  named.insert(named.find("BEGIN:VTODO"), calendarName);
  CSceduleDoc expected;
  const CIcsImport plain = ImportIcs(named, kToday, expected);
  ASSERT_TRUE(plain.Ok());
  ASSERT_EQ(expected.Item(0).m_strTitle, Sjis("見積"));
  const auto folded = [&named](const std::string& fold) {
    std::string text = named;
    for (const char* at : {"\xE7\x8F\xBE", "\xA6\x8B\xE7", "\xB1\xB1\xE7\x94"}) {
      const size_t place = text.find(at) + 1;
      text.insert(place, fold);
    }
    return text;
  };
  for (const std::string fold : {"\r\n ", "\n ", "\r\n\t", "\r\r\n "}) {
    SCOPED_TRACE(testing::PrintToString(fold));
    CSceduleDoc doc;
    const CIcsImport result = ImportIcs(folded(fold), kToday, doc);
    ASSERT_TRUE(result.Ok()) << (result.m_vRefusals.empty() ? result.m_strNotCalendar
                                                            : result.m_vRefusals[0]);
    EXPECT_EQ(result.m_vNotes, plain.m_vNotes);
    EXPECT_EQ(Bytes(doc), Bytes(expected));
  }
  // A line end that is no fold still leaves a broken character, told
  // where it begins.
  const std::string broken = folded("\r\nX");
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(broken, kToday, doc);
  ASSERT_EQ(result.m_vRefusals.size(), 1u);
  const std::string at = std::to_string(broken.find('\xE7') + 1);
  EXPECT_NE(result.m_vRefusals[0].find("(" + at + " "), std::string::npos) << result.m_vRefusals[0];
}

// Files that join several objects carelessly leave components outside any
// VCALENDAR: they are read as if inside one, in their place, and named.
TEST(IcsImport, ComponentsOutsideACalendarAreReadAndNamed) {
  const std::string a = Todo("a", "DUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\n");
  const std::string b = Todo("b", "DUE;VALUE=DATE:20250102\r\nPRIORITY:1\r\n");
  const std::string c = Todo("c", "DUE;VALUE=DATE:20250103\r\nPRIORITY:1\r\n");
  const std::string event = "BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20250101T000000Z\r\nEND:VEVENT\r\n";
  const struct {
    const char* m_pszName;
    std::string m_strText;
    std::vector<std::string> m_vTitles;
    std::vector<std::string> m_vNotes;
  } cases[] = {
      {"after the calendar",
       Calendar(a) + b + c,
       {"a", "b", "c"},
       {"VCALENDAR の外にあるコンポーネント 2 件 (12 行目から) を VCALENDAR "
        "の中にあるものとして読み込みました。"}},
      {"before and between calendars",
       b + Calendar(a) + event + Calendar(c),
       {"b", "a", "c"},
       {"VCALENDAR の外にあるコンポーネント 2 件 (1 行目から) を VCALENDAR "
        "の中にあるものとして読み込みました。",
        "ToDo 以外の 1 件 (VEVENT) は読み込みませんでした。"}},
      {"no calendar at all",
       a + b,
       {"a", "b"},
       {"VCALENDAR の外にあるコンポーネント 2 件 (1 行目から) を VCALENDAR "
        "の中にあるものとして読み込みました。"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.m_pszName);
    CSceduleDoc doc;
    const CIcsImport result = ImportIcs(k.m_strText, kToday, doc);
    ASSERT_TRUE(result.Ok()) << result.m_strNotCalendar;
    std::vector<std::string> titles;
    for (int i = 0; i < doc.ItemCount(); ++i) titles.push_back(doc.Item(i).m_strTitle);
    EXPECT_EQ(titles, k.m_vTitles);
    EXPECT_EQ(result.m_vNotes, k.m_vNotes);
  }
  // Nothing is lost, so the strict import takes them too.
  CIcsImportOptions strict;
  strict.m_bStrict = true;
  CSceduleDoc doc;
  EXPECT_TRUE(ImportIcs(a + b, kToday, doc, strict).Ok());
  EXPECT_EQ(doc.ItemCount(), 2);
}

// The calendar library trims blanks and tabs from both ends of every value;
// the import gives them back from the line, and names what it cannot.
TEST(IcsImport, BlanksAtTheEndsOfTextsAreKept) {
  const std::string calendar =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\nX-WR-CALNAME:  Team \r\n"
      "BEGIN:VTODO\r\nUID:x@example.com\r\nDTSTAMP:20250301T000000Z\r\nDUE;VALUE=DATE:20250101\r\n"
      "PRIORITY:1\r\nSUMMARY:  two leading\r\nDESCRIPTION:\\tescaped tab\\n  indented \r\n folded  \r\n"
      "CONTACT;LANGUAGE=ja:\t山田 \r\nEND:VTODO\r\n"
      "BEGIN:VTODO\r\nUID:y@example.com\r\nDTSTAMP:20250301T000000Z\r\nDUE;VALUE=DATE:20250101\r\n"
      "PRIORITY:1\r\nSUMMARY:blank\r\nCONTACT:   \r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
      "DESCRIPTION:  alarm\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n";
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(calendar, kToday, doc);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(doc.m_strSubTitle, "  Team ");
  EXPECT_EQ(doc.Item(0).m_strTitle, "  two leading");
  EXPECT_EQ(doc.Item(0).m_strMemo, "\tescaped tab\r\n  indented folded  ");
  EXPECT_EQ(doc.Item(0).m_strPerson, Sjis("\t山田 "));
  EXPECT_EQ(doc.Item(1).m_strPerson, "   ") << "a value of blanks alone is a value";
  EXPECT_EQ(doc.Item(1).m_strMemo, "") << "the alarm's text is not the to-do's";
  EXPECT_EQ(
      result.m_vNotes,
      std::vector<std::string>{"2 番目の ToDo「blank」: VALARM は保存できないため、読み込みませんでした。"});
  CIcsImportOptions strict;
  strict.m_bStrict = true;
  CSceduleDoc strictDoc;
  EXPECT_EQ(
      ImportIcs(calendar, kToday, strictDoc, strict).m_vRefusals,
      std::vector<std::string>{"2 番目の ToDo「blank」: VALARM は保存できないため、読み込みませんでした。"
                               " (--strict のため読み込みませんでした)"})
      << "the blanks are no loss";

  // A backslash before the last blank: the library drops both, and what
  // the blank stood for is not known.
  const std::string lost =
      Calendar(Todo("ok", "DUE;VALUE=DATE:20250101\r\nPRIORITY:1\r\nCONTACT:tail\\ \r\n"));
  CSceduleDoc lossy;
  const CIcsImport noted = ImportIcs(lost, kToday, lossy);
  ASSERT_TRUE(noted.Ok());
  const std::string note =
      "1 番目の ToDo「ok」: CONTACT の先頭または末尾の空白は保存できないため、読み込みませんでした。";
  EXPECT_EQ(noted.m_vNotes, std::vector<std::string>{note});
  EXPECT_EQ(lossy.Item(0).m_strPerson, "tail");
  CSceduleDoc refused;
  EXPECT_EQ(ImportIcs(lost, kToday, refused, strict).m_vRefusals,
            std::vector<std::string>{note + " (--strict のため読み込みませんでした)"});
  // The same for the calendar's name.
  std::string named = Calendar("");
  named.insert(named.find("END:VCALENDAR"), "X-WR-CALNAME:Team\\ \r\n");
  CSceduleDoc namedDoc;
  const CIcsImport namedResult = ImportIcs(named, kToday, namedDoc);
  const std::string nameNote =
      "カレンダー: X-WR-CALNAME の先頭または末尾の空白は保存できないため、読み込みませんでした。";
  EXPECT_EQ(namedResult.m_vNotes, std::vector<std::string>{nameNote});
  EXPECT_EQ(namedDoc.m_strSubTitle, "Team");
  CSceduleDoc namedRefused;
  EXPECT_EQ(ImportIcs(named, kToday, namedRefused, strict).m_vRefusals,
            std::vector<std::string>{nameNote + " (--strict のため読み込みませんでした)"});
}

// ---- CSV ----

TEST(CsvExport, FieldsQuotedAsRfc4180Says) {
  CSceduleDoc doc;
  doc.AddItem(Item("B", "25", " 6", "30", "PM", " 1", "05", Sjis("見積, \"至急\""), "40",
                   Sjis("一行目\r\n二行目"), Sjis("山田"), 1));
  doc.AddItem(Item("G", "99", "12", "31", "", "", "", "plain", kProgressDone, "", "", 0));
  doc.Item(1).SetLastTraceActual(kProgressDone);
  doc.Item(1).m_strAppPath = "/opt/tools/editor";
  bool damaged = true;
  EXPECT_EQ(
      ExportCsv(doc, &damaged),
      "\xEF\xBB\xBFtitle,due,time,priority,progress,status,memo,person,checkpoint,checkPlan,reviewMode,trace,"
      "appPath,"
      "appParam\r\n"
      "\"見積, \"\"至急\"\"\",2025-06-30,13:05,B,40,IN-PROCESS,\"一行目\r\n二行目\",山田,2025-06-20,50,1,"
      "2025-06-01 0/0,,\r\n"
      "plain,1999-12-31,,G,100,COMPLETED,,,2025-06-20,50,0,2025-06-01 0/100,/opt/tools/editor,\r\n");
  EXPECT_FALSE(damaged);
  doc.Item(1).m_strTitle = "bad \x81";
  ExportCsv(doc, &damaged);
  EXPECT_TRUE(damaged);
}

// A spreadsheet set for Japanese reads UTF-8 only with the byte-order
// mark; older ones want CP932, which writes the stored bytes as they are.
TEST(CsvExport, EncodingsForSpreadsheets) {
  CSceduleDoc doc;
  doc.AddItem(Item("B", "25", " 6", "30", "", "", "", Sjis("見積"), "40", "", Sjis("山田"), 1));
  const std::string utf8 = ExportCsv(doc);
  // With a start position of 0, rfind can match at the beginning only, which makes this a test for
  // the prefix.
  EXPECT_EQ(utf8.rfind("\xEF\xBB\xBFtitle,", 0), 0u);
  EXPECT_NE(utf8.find("見積,2025-06-30"), std::string::npos);
  const std::string cp932 = ExportCsv(doc, nullptr, ECsvEncoding::Cp932);
  EXPECT_EQ(cp932.rfind("title,", 0), 0u) << "no byte-order mark in CP932";
  EXPECT_NE(cp932.find(Sjis("見積") + ",2025-06-30"), std::string::npos);
  EXPECT_NE(cp932.find("," + Sjis("山田") + ","), std::string::npos);
  // The byte-order mark is three bytes long in UTF-8. After it is cut off, both exports must be
  // the same table, so the encoding may not influence quoting or columns.
  EXPECT_EQ(Cp932ToUtf8(cp932).m_strText, utf8.substr(3)) << "the same table in either encoding";
}

// OWASP: a cell a spreadsheet would run as a formula starts with '.
TEST(CsvExport, FormulaCellsAreDefused) {
  // The first character decides: =, +, -, @, a tab or a CR gets an apostrophe in front, while
  // "a=b" is left alone. A text that already starts with an apostrophe gets no second one. The
  // apostrophe goes inside the CSV quotes when the cell needs them.
  const struct {
    std::string m_strTitle;
    std::string m_strCell;
  } cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1+1", "'+1+1"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "'\tTab"},
      {"\rCR", "\"'\rCR\""},
      {"a=b", "a=b"},
      {"'quoted", "'quoted"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.m_strTitle));
    CSceduleDoc doc;
    // The person column holds a formula as well, so the rule is checked in a second column in
    // every round.
    doc.AddItem(Item("B", "", "", "", "", "", "", c.m_strTitle, "40", "", "=cmd|' /C calc'!A0", 1));
    const std::string csv = ExportCsv(doc);
    // The header ends with the first CR LF, so the title cell of the only row starts two bytes
    // after it.
    const size_t row = csv.find("\r\n") + 2;
    // The comma is included in the comparison to show that the cell ends there and nothing follows
    // the expected text.
    EXPECT_EQ(csv.substr(row, c.m_strCell.size() + 1), c.m_strCell + ",") << csv;
    EXPECT_NE(csv.find(",'=cmd|' /C calc'!A0,"), std::string::npos) << "every text cell: " << csv;
    // CsvCellText adds the apostrophe but not the CSV quoting. For a quoted expectation the result
    // is therefore the title with an apostrophe in front, and otherwise the cell itself. The test
    // for empty comes first because the next one reads the first character.
    EXPECT_EQ(CsvCellText(c.m_strTitle),
              c.m_strCell.empty() || c.m_strCell[0] != '"' ? c.m_strCell : std::string("'") + c.m_strTitle);
  }
}

// ---- the command-line tool ----

using CRun = test::CCliRun;

class InterchangeCli : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X in place, so it needs a writable buffer. The name is stored only
  // after it succeeded; on failure m_strDir stays empty and TearDown removes nothing.
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hibinote-ics-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_strDir = templ;
  }
  void TearDown() override {
    std::error_code ec;
    // The variant with an error code does not throw, so a failed cleanup cannot end the test run.
    if (!m_strDir.empty()) fs::remove_all(m_strDir, ec);
  }

  std::string File(const std::string& name) const { return m_strDir + "/" + name; }

  // The tool with input on stdin, nine hours ahead of UTC, HOME in the test folder.
  CRun Cli(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv = {m_strCli};
    argv.insert(argv.end(), args.begin(), args.end());
    CRun run = test::RunProgram({argv, m_strDir, m_strDir + "/.", {"TZ=JST-9"}}, input);
    // A program that could not be started also leaves a failing result. Checking for that message
    // keeps it from being mistaken for a refusal the test expects.
    EXPECT_NE(run.m_strErr, "cannot start " + argv[0]);
    return run;
  }

  std::string m_strDir;
  // A member and not a constant, so that a test can point Cli at another copy of the program.
  std::string m_strCli = HIBINOTE_CLI_PATH;
};

// hibinote-cli starts hibinote-interchange from its own folder for export
// and import; without it the tool says so and fails.
TEST_F(InterchangeCli, MissingInterchangeToolIsReported) {
  fs::create_directory(File("alone"));
  m_strCli = File("alone/hibinote-cli");
  // The copy is alone in its folder, so the search for the interchange tool next to it fails.
  // copy_file carries over the permissions, which leaves the copy executable.
  fs::copy_file(HIBINOTE_CLI_PATH, m_strCli);
  const CRun run = Cli({"export", "--ics", File("none.scd")});
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_NE(run.m_strErr.find("cannot start hibinote-interchange"), std::string::npos) << run.m_strErr;
  EXPECT_EQ(Cli({"--version"}).m_nExit, 0);  // everything else works alone
}

// A link or a pipe planted where the schedule's identities belong: the
// export says what stands there, goes on, and writes nothing through it.
TEST_F(InterchangeCli, AnOddIdentityFileIsNamedAndTheExportGoesOn) {
  CSceduleDoc doc;
  FillEveryField(doc);
  doc.m_strPassword.clear();
  ASSERT_TRUE(doc.Save(File("every.scd")).Ok());
  const std::string place = File(".every.scd.uids");
  const std::string victim = File("bashrc");
  struct CCase {
    const char* m_pszName;
    std::function<void()> m_fnPlant;
    const char* m_pszReason;
  };
  const CCase cases[] = {
      {"link", [&] { fs::create_symlink(victim, place); }, "シンボリック リンクです"},
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }, "通常のファイルではありません"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    test::WriteRaw(victim, "export PATH=/usr/bin\n", 0644);
    fs::remove(place);
    c.m_fnPlant();
    const CRun run = Cli({"export", "--ics", File("every.scd"), "-o", File("every.ics")});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    EXPECT_EQ(run.m_strErr, "警告: 処理事項の UID を " + place + " に保存できませんでした (" + c.m_pszReason +
                                ")。次の書き出しでは別の UID になります。\n");
    EXPECT_NE(test::ReadRaw(File("every.ics")).find("BEGIN:VTODO"), std::string::npos);
    EXPECT_EQ(test::ReadRaw(victim), "export PATH=/usr/bin\n");
  }
}

// A calendar to import that is no regular file is refused at once as what
// it is, never waited on or read without end.
TEST_F(InterchangeCli, ACalendarThatIsNoRegularFileIsNamed) {
  const std::string pipe = File("pipe.ics");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& in : {pipe, std::string("/dev/zero"), File("")}) {
    SCOPED_TRACE(in);
    const CRun run = Cli({"import", "--ics", in, File("out.scd")});
    EXPECT_EQ(run.m_nExit, 1);
    EXPECT_EQ(run.m_strErr, in + " は通常のファイルではありません。\n");
    EXPECT_FALSE(fs::exists(File("out.scd")));
  }
}

TEST_F(InterchangeCli, ExportImportRoundTripOfAProtectedSchedule) {
  CSceduleDoc doc;
  FillEveryField(doc);
  ASSERT_TRUE(doc.Save(File("every.scd")).Ok());
  // Kept from before any command runs; the file written by the import has to match it byte for
  // byte at the end of the trip.
  const std::string original = ReadRaw(File("every.scd"));

  // Without the password nothing is exported.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "--ics", File("every.scd"), "-o", File("every.ics")},
        std::vector<std::string>{"export", "--csv", "--password-stdin", File("every.scd")}}) {
    const CRun refused = Cli(args, "wrong\n");
    EXPECT_EQ(refused.m_nExit, 1);
    EXPECT_EQ(refused.m_strErr, "パスワード入力エラー\n");
    EXPECT_EQ(refused.m_strOut, "");
    EXPECT_FALSE(fs::exists(File("every.ics")));
  }

  // The password arrives on standard input as UTF-8 with a newline, although the schedule holds it
  // in CP932. It has to match after conversion and without the line end.
  const CRun exported =
      Cli({"export", "--ics", "--password-stdin", File("every.scd"), "-o", File("every.ics")}, "ひみつ1\n");
  ASSERT_EQ(exported.m_nExit, 0) << exported.m_strErr;
  EXPECT_EQ(exported.m_strOut, "");
  EXPECT_EQ(exported.m_strErr, "");
  const CRun imported = Cli({"import", "--ics", "--with-applications", File("every.ics"), File("back.scd")});
  ASSERT_EQ(imported.m_nExit, 0) << imported.m_strErr;
  EXPECT_EQ(imported.m_strErr, "");
  EXPECT_NE(imported.m_strOut.find("6 件の ToDo を " + File("back.scd") + " に読み込みました。\n"),
            std::string::npos)
      << imported.m_strOut;
  EXPECT_TRUE(HasBytes(File("back.scd"), original));

  // To standard output without -o: the same calendar but for its time stamps.
  const CRun toStdout = Cli({"export", "--password-stdin", "--ics", File("every.scd")}, "ひみつ1\n");
  EXPECT_EQ(toStdout.m_nExit, 0);
  // The contents may differ in the time of export, but such stamps have a fixed width, so the
  // sizes must be equal.
  EXPECT_EQ(toStdout.m_strOut.size(), ReadRaw(File("every.ics")).size());
  const CRun csv = Cli({"export", "--csv", "--password-stdin", File("every.scd")}, "ひみつ1\n");
  EXPECT_EQ(csv.m_nExit, 0);
  EXPECT_EQ(csv.m_strOut.rfind("\xEF\xBB\xBFtitle,due,time,", 0), 0u);
  // The fifth item's memo contains a lone 81 byte. The CSV is still written with exit code 0, and
  // the loss goes to standard error, apart from the table.
  EXPECT_NE(csv.m_strErr.find("warning"), std::string::npos) << "a byte CP932 cannot read is reported";
}

// The export is written as it is made; a write that fails midway, here
// at a file-size limit far below the file, leaves the old file as it was
// and nothing beside it.
TEST_F(InterchangeCli, AnExportCutOffMidwayLeavesTheOldFile) {
  CSceduleDoc doc;
  for (int i = 0; i < 300; ++i) {
    doc.AddItem(std::make_unique<CSceduleData>("A", "26", "12", "31", "", "", "", "item " + std::to_string(i),
                                               "10", std::string(200, 'm'), "", "26", "12", "20", "50", "",
                                               "", 0));
    doc.Item(i).RestartTrace({2026, 12, 1});
  }
  ASSERT_TRUE(doc.Save(File("big.scd")).Ok());
  for (const char* format : {"--ics", "--csv"}) {
    SCOPED_TRACE(format);
    const std::string existing = "an older export that must stay";
    WriteRaw(File("out"), existing);
    // 64 blocks of 512 bytes: a few of the export's writes.
    const CRun run = test::RunProgram({{"/bin/sh", "-c", "ulimit -f 64 && exec \"$0\" \"$@\"", m_strCli,
                                        "export", format, File("big.scd"), "-o", File("out")},
                                       m_strDir,
                                       m_strDir + "/.",
                                       {"TZ=JST-9"}},
                                      "");
    EXPECT_EQ(run.m_nExit, 1) << "killed by the signal?";
    EXPECT_EQ(run.m_strErr, std::string(kMsgDiskFull) + "\n");
    EXPECT_TRUE(HasBytes(File("out"), existing));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_strDir)) {
      const std::string name = entry.path().filename();
      if (name.rfind(".std", 0) != 0) names.push_back(name);  // the run's own streams
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".big.scd.uids", "big.scd", "out"}));
    // Without the limit the same export is whole.
    ASSERT_EQ(Cli({"export", format, File("big.scd"), "-o", File("out")}).m_nExit, 0);
    EXPECT_GT(ReadRaw(File("out")).size(), size_t{64 * 512 * 2});
  }
}

TEST_F(InterchangeCli, ImportOfAnotherProgramsCalendar) {
  WriteRaw(File("other.ics"), kOtherCalendar);
  const CRun run = Cli({"import", "--ics", File("other.ics"), File("tasks.scd")});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(run.m_strErr, "");
  EXPECT_NE(run.m_strOut.find("をこのコンピューターの時刻 2025-03-08 07:00 に直しました。\n"),
            std::string::npos)
      << run.m_strOut;
  EXPECT_NE(run.m_strOut.find("5 件の ToDo を " + File("tasks.scd") + " に読み込みました。\n"),
            std::string::npos);
  const CRun check = Cli({"check", File("tasks.scd")});
  // Reads the new file with a separate command, which confirms that it is a loadable schedule with
  // the five to-dos.
  EXPECT_EQ(check.m_strOut, "ok: 5 items\n");
}

TEST_F(InterchangeCli, RefusedImportWritesNothing) {
  const std::string existing = "an older file that must stay";
  const std::string sjis = Calendar(Todo("\x8C\xA9\x90\xCF", ""));
  const struct {
    const char* m_pszName;
    std::string m_strInput;  // empty: no input file
    std::string m_strErr;
  } cases[] = {
      {"due outside the window, strict",
       Calendar(Todo("late", "DUE;VALUE=DATE:20940101\r\n") + Todo("Café", "")),
       "1 番目の ToDo「late」: 期限 2094-01-01 は保存できません。期限は 1994 年から 2093 年までです。\n"
       "2 番目の ToDo「Café」: SUMMARY の「é」はこのプログラムでは保存できない文字です。\n"},
      {"not a calendar", "just some notes\n",
       File("in.ics") +
           " は iCalendar (RFC 5545) のファイルではありません。BEGIN:VCALENDAR の行がありません。\n"},
      {"a calendar cut short", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nSUMMARY:x\r\n",
       File("in.ics") + " は iCalendar (RFC 5545) のファイルではありません。3 行目の BEGIN:VTODO に対応する "
                        "END:VTODO がありません。\n"},
      {"Shift_JIS", sjis,
       "UTF-8 のテキストではありません (" + std::to_string(sjis.find('\x8C') + 1) +
           " バイト目)。iCalendar のファイルは UTF-8 で書かれています。"
           "Shift_JIS などで書かれたファイルは UTF-8 に直してから読み込んでください。\n"},
      {"a password no one can type",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-HIBINOTE-PASSWORD:" + EncodeField(ScramblePassword("secret")) +
           "\r\nEND:VCALENDAR\r\n",
       "備忘録のパスワードがパスワード入力欄では入力できない文字を含むため、読み込めません。"
       "入力欄で入力できるのは英大文字・数字・記号・全角文字で 10 バイトまでです。\n"},
      {"missing input", "",
       File("in.ics") + "\nこのファイルは見つかりません。\nパスとファイル名が正しいことを確認してから設定して"
                        "ください。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    std::error_code ec;
    // Removed before each case, because the last one needs the file to be missing. The error code
    // is ignored, as there is nothing to remove in the first round.
    fs::remove(File("in.ics"), ec);
    if (!c.m_strInput.empty()) WriteRaw(File("in.ics"), c.m_strInput);
    // The output file exists before each run, so a refused import must neither truncate nor
    // replace it.
    WriteRaw(File("out.scd"), existing);
    const CRun run = Cli({"import", "--ics", "--strict", File("in.ics"), File("out.scd")});
    EXPECT_EQ(run.m_nExit, 1);
    EXPECT_EQ(run.m_strOut, "");
    // The line saying that the output was not written follows the other refusals but not the
    // message about a missing input file.
    const std::string nothing = c.m_strInput.empty() ? "" : File("out.scd") + " は書き込みませんでした。\n";
    EXPECT_EQ(run.m_strErr, c.m_strErr + nothing);
    EXPECT_TRUE(HasBytes(File("out.scd"), existing));
  }
}

TEST_F(InterchangeCli, NeverWritesOverTheFileItReads) {
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Save(File("s.scd")).Ok());
  const std::string scd = ReadRaw(File("s.scd"));
  WriteRaw(File("c.ics"), Calendar(""));
  // The folder must exist for a path such as sub/../s.scd to resolve. Such a path names the input
  // file with a different text, so comparing the two arguments as strings would not be enough.
  fs::create_directory(File("sub"));
  const struct {
    std::vector<std::string> m_args;
    std::string m_strFile;  // the one named in the message
  } cases[] = {
      {{"export", "--ics", File("s.scd"), "-o", File("s.scd")}, File("s.scd")},
      {{"export", "--csv", File("s.scd"), "-o", File("sub/../s.scd")}, File("sub/../s.scd")},
      {{"import", "--ics", File("c.ics"), File("sub/../c.ics")}, File("sub/../c.ics")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.m_args));
    const CRun run = Cli(c.m_args);
    EXPECT_EQ(run.m_nExit, 1);
    EXPECT_EQ(
        run.m_strErr,
        c.m_strFile + " は読み込むファイルそのものです。書き込み先には別のファイルを指定してください。\n");
    // Both files are checked after each case, whichever one the command was aimed at, because
    // opening the target for writing would already have emptied it.
    EXPECT_TRUE(HasBytes(File("s.scd"), scd));
    EXPECT_TRUE(HasBytes(File("c.ics"), Calendar("")));
  }
}

TEST_F(InterchangeCli, CommandLineIsCheckedBeforeAnyWork) {
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Save(File("s.scd")).Ok());
  const std::string s = File("s.scd");
  // Covers a missing, doubled or unknown format, missing and surplus file names, -o without a
  // value or given twice, and an import of CSV, which is not offered. The input file exists, so
  // the failure can come from the arguments alone.
  const std::vector<std::string> cases[] = {
      {"export", s},
      {"export", "--ics", "--csv", s},
      {"export", "--ics"},
      {"export", "--ics", s, s},
      {"export", "--ics", s, "-o"},
      {"export", "--ics", s, "-o", File("a"), "-o", File("b")},
      {"export", "--json", s},
      {"import", s, File("o.scd")},
      {"import", "--ics", s},
      {"import", "--ics", s, File("o.scd"), File("p.scd")},
      {"import", "--csv", s, File("o.scd")},
  };
  const CRun help = Cli({"--help"});
  EXPECT_NE(help.m_strOut.find("export --ics|--csv"), std::string::npos) << help.m_strOut;
  EXPECT_NE(help.m_strOut.find("import --ics [--with-applications] [--strict] IN.ics OUT.scd"),
            std::string::npos)
      << help.m_strOut;
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const CRun run = Cli(args);
    // Exit code 2 marks a wrong command line; refusals and failed work elsewhere in these tests
    // end with 1.
    EXPECT_EQ(run.m_nExit, 2);
    EXPECT_EQ(run.m_strOut, "");
    EXPECT_NE(run.m_strErr.find("usage: hibinote-cli"), std::string::npos) << run.m_strErr;
    // The three dot files come from the test's own redirection. Nothing else may appear, so none
    // of the named outputs was created before the arguments were found to be wrong.
    EXPECT_EQ(test::Names(m_strDir), (std::vector<std::string>{".stderr", ".stdin", ".stdout", "s.scd"}));
  }
}

// "-" is standard input and output, every command answers --help, and a
// failed write on standard output is an error, not a silent loss.
TEST_F(InterchangeCli, StandardStreamsHelpAndWriteErrors) {
  CSceduleDoc doc;
  FillEveryField(doc);
  // Without a password the exports below need no --password-stdin, which leaves standard input
  // free for the calendar.
  doc.m_strPassword.clear();
  ASSERT_TRUE(doc.Save(File("s.scd")).Ok());

  const CRun toDash = Cli({"export", "--ics", File("s.scd"), "-o", "-"});
  ASSERT_EQ(toDash.m_nExit, 0) << toDash.m_strErr;
  EXPECT_EQ(toDash.m_strOut.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
  EXPECT_FALSE(fs::exists(File("-"))) << "-o - is standard output, not a file named -";

  const CRun fromStdin =
      Cli({"import", "--ics", "--with-applications", "-", File("back.scd")}, toDash.m_strOut);
  ASSERT_EQ(fromStdin.m_nExit, 0) << fromStdin.m_strErr;
  CSceduleDoc back;
  ASSERT_TRUE(back.Load(File("back.scd")).Ok());
  EXPECT_TRUE(back.SameContent(doc));
  // The UIDs are compared one by one in addition to the content: a calendar program recognises a
  // to-do by its UID, so a changed one would make the entry look new.
  for (int i = 0; i < doc.ItemCount(); ++i) EXPECT_EQ(back.Item(i).m_strUid, doc.Item(i).m_strUid) << i;

  const CRun cp932 = Cli({"export", "--csv", "--encoding", "cp932", File("s.scd")});
  ASSERT_EQ(cp932.m_nExit, 0) << cp932.m_strErr;
  EXPECT_EQ(cp932.m_strOut.rfind("title,due,", 0), 0u);
  EXPECT_NE(cp932.m_strOut.find(Sjis("見積書を作成する")), std::string::npos);
  // The first asks for an encoding with a calendar, which is UTF-8 by definition; the second names
  // an encoding that is not supported. Both count as wrong command lines, with exit code 2 and no
  // output.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "--ics", "--encoding", "cp932", File("s.scd")},
        std::vector<std::string>{"export", "--csv", "--encoding", "latin1", File("s.scd")}}) {
    const CRun refused = Cli(args);
    EXPECT_EQ(refused.m_nExit, 2) << testing::PrintToString(args);
    EXPECT_EQ(refused.m_strOut, "");
  }

  for (const char* command : {"new", "sample", "check", "dump", "agenda", "predict", "export", "import"}) {
    SCOPED_TRACE(command);
    const CRun help = Cli({command, "--help"});
    EXPECT_EQ(help.m_nExit, 0) << help.m_strErr;
    EXPECT_NE(help.m_strOut.find(std::string(command) + " "), std::string::npos) << help.m_strOut;
    EXPECT_EQ(help.m_strErr, "");
  }

  // On Linux every write to this device fails as if the disk were full. Systems without it skip
  // this part.
  if (fs::exists("/dev/full")) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"export", "--ics", File("s.scd")},
                                                 std::vector<std::string>{"export", "--csv", File("s.scd")},
                                                 std::vector<std::string>{"dump", File("s.scd")},
                                                 std::vector<std::string>{"check", File("s.scd")}}) {
      SCOPED_TRACE(testing::PrintToString(args));
      std::vector<std::string> argv = {m_strCli};
      argv.insert(argv.end(), args.begin(), args.end());
      // The tool's standard output is /dev/full.
      std::string line = "exec";
      // The shell is there just for the redirection, and exec lets the tool take its place, so the
      // exit code is the tool's own. Single quotes keep blanks in a path together; the arguments
      // must not contain a single quote themselves.
      for (const std::string& arg : argv) line += " '" + arg + "'";
      const CRun run =
          test::RunProgram({{"/bin/sh", "-c", line + " >/dev/full"}, m_strDir, m_strDir + "/.", {}});
      EXPECT_EQ(run.m_nExit, 1);
      // Exports are written by the interchange tool, whose message is Japanese, while dump and
      // check write from hibinote-cli itself, in English.
      const bool interchange = args[0] == "export";
      EXPECT_NE(run.m_strErr.find(interchange ? "標準出力に書き込めませんでした ("
                                              : "cannot write to standard output ("),
                std::string::npos)
          << run.m_strErr;
    }
  }
}

// hibinote-cli runs the interchange tool under limits of its own and says
// when one was hit; nothing is written then.
TEST_F(InterchangeCli, LimitsOfTheToolAreReported) {
  std::string todos;
  // 40 MB: more than the tool gets besides its own 50 MB of libraries.
  for (int i = 0; i < 5000; ++i) {
    todos += Todo("t" + std::to_string(i),
                  "DUE;VALUE=DATE:20250101\r\nPRIORITY:3\r\nDESCRIPTION:" + std::string(8000, 'x') + "\r\n");
  }
  WriteRaw(File("big.ics"), Calendar(todos));
  const std::string existing = "kept";
  WriteRaw(File("out.scd"), existing);
  std::vector<std::string> argv = {m_strCli, "import", "--ics", File("big.ics"), File("out.scd")};
  const CRun memory =
      test::RunProgram({argv, m_strDir, m_strDir + "/.", {"TZ=UTC", "HIBINOTE_INTERCHANGE_MEMORY_MB=64"}});
  EXPECT_EQ(memory.m_nExit, 1);
  // Two messages are accepted because either side may notice first: the tool can report the failed
  // allocation itself, or hibinote-cli can report the limit after the tool has ended.
  EXPECT_TRUE(memory.m_strErr.find("メモリーの上限 (64 MB)") != std::string::npos ||
              memory.m_strErr.find("メモリが不足しています。") != std::string::npos)
      << memory.m_strErr;
  EXPECT_TRUE(HasBytes(File("out.scd"), existing));
  // The same calendar without the lowered limit. Its success proves that the input was acceptable
  // and that memory alone caused the failure above. It also replaces out.scd, which is why the
  // file is written again before the next run.
  const CRun fine = test::RunProgram({argv, m_strDir, m_strDir + "/.", {"TZ=UTC"}});
  EXPECT_EQ(fine.m_nExit, 0) << fine.m_strErr;

  // Long histories take seconds to read; one second of CPU time is not enough.
  std::string histories;
  // Reserves about 63 million bytes up front. The history lines come to 5459 times 240 times 31
  // bytes, some 41 million, so the string does not have to be moved while it grows.
  histories.reserve(60u << 20);
  // As many to-dos as a schedule may hold, so the number of them is no reason for a refusal and
  // the run gets as far as reading the histories.
  for (int i = 0; i < 5459; ++i) {
    histories += "BEGIN:VTODO\r\nUID:" + std::to_string(i) + "\r\nX-HIBINOTE-REVIEW-MODE:1\r\n";
    for (int p = 0; p < 240; ++p) histories += "X-HIBINOTE-TRACE:25/6/1/50/40\r\n";
    histories += "END:VTODO\r\n";
  }
  WriteRaw(File("long.ics"), Calendar(histories));
  WriteRaw(File("out.scd"), existing);
  // Index 3 is the input path; the program, the command and the output stay as in the runs before.
  argv[3] = File("long.ics");
  const CRun cpu =
      test::RunProgram({argv, m_strDir, m_strDir + "/.", {"TZ=UTC", "HIBINOTE_INTERCHANGE_CPU_SECONDS=1"}});
  EXPECT_EQ(cpu.m_nExit, 1);
  // The whole message is compared, including the limit of 1 second taken from the environment, so
  // no further text from the stopped tool may reach the user.
  EXPECT_EQ(cpu.m_strErr,
            "処理が CPU 時間の上限 (1 秒) に達したため中止しました。何も書き込んでいません。\n");
  EXPECT_TRUE(HasBytes(File("out.scd"), existing));
}

}  // namespace
