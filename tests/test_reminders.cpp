// The desktop reminders' rules without a bus: the text of a schedule's
// notification, and the once-a-day state with its file.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/cp932.h"
#include "model/reminder_notice.h"
#include "model/reminder_state.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;

// The lists hold CP932 while the notice comes out in UTF-8, so the cases write both sides in UTF-8
// and this converts the input side.
std::vector<std::string> J(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* text : utf8) out.push_back(Cp932FromLiteral(text));
  return out;
}

TEST(ReminderNotice, EachNoticeThatListsSomethingHasItsHeadingCountAndLines) {
  struct CCase {
    const char* m_pszName;
    // Filled by position: overdue, checkpoint, due today, behind plan. The headings of the first
    // case show the same order.
    CReminderLists m_lists;
    const char* m_pszBody;
    // True in the cases whose first list, the overdue one, has an entry; entries in the other
    // lists alone do not make a notice urgent.
    bool m_bUrgent;
  };
  // Five overdue lines show a, b and c and then 5 - 3 = 2 as the rest; exactly three show no such
  // line. The control character case passes a length of 8 because the NUL inside would otherwise
  // end the string; its NUL, newline, tab and 0x7F each become one blank. No body ends in a
  // newline.
  const CCase cases[] = {
      {"all four, in the notices' order",
       {J({"企画書を提出する"}), J({"月次報告書", "日報"}), J({"PM  3:30迄  「定例会議の資料」"}),
        J({" 5%完了 「予算案の検討」"})},
       "期限超過（1件）\n  企画書を提出する\n"
       "チェックポイント（2件）\n  月次報告書\n  日報\n"
       "今日が期限（1件）\n  PM  3:30迄  「定例会議の資料」\n"
       "遅れ気味（1件）\n   5%完了 「予算案の検討」",
       true},
      {"empty notices leave no heading; nothing overdue is not urgent",
       {{}, {}, J({"　「定例会議の資料」"}), {}},
       "今日が期限（1件）\n  　「定例会議の資料」",
       false},
      {"past three lines, how many more",
       {J({"a", "b", "c", "d", "e"}), {}, {}, {}},
       "期限超過（5件）\n  a\n  b\n  c\n  ほか 2 件",
       true},
      {"control characters from the file show as blanks",
       {{}, {}, {}, {std::string("a\0b\nc\td\x7F", 8)}},
       "遅れ気味（1件）\n  a b c d ",
       false},
      {"exactly three: no more line",
       {{}, J({"a", "b", "c"}), {}, {}},
       "チェックポイント（3件）\n  a\n  b\n  c",
       false},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    // Starts true so that the false expected below proves the call writes the flag even when
    // nothing is damaged.
    bool damaged = true;
    const CReminderNotice notice = MakeReminderNotice("仕事.scd", c.m_lists, &damaged);
    EXPECT_EQ(notice.m_strSummary, "仕事.scd");
    EXPECT_EQ(notice.m_strBody, c.m_pszBody);
    EXPECT_EQ(notice.m_bUrgent, c.m_bUrgent);
    EXPECT_FALSE(damaged);
  }
}

TEST(ReminderNotice, LongLinesAreCutByCharactersAndDamagedBytesAreNamed) {
  std::string title;
  // Five characters over the limit. The character takes two bytes in CP932 and three in UTF-8, so
  // a cut counted in bytes would fall elsewhere, perhaps inside a character.
  for (size_t i = 0; i < kReminderLineChars + 5; ++i) title += "字";
  CReminderLists lists;
  // 0x81 is a CP932 lead byte and here nothing follows it, so it cannot be converted. The line is
  // still shown and counted, with U+FFFD (EF BF BD) in that place, and the flag is set.
  lists.m_overdue = {Cp932FromLiteral(title.c_str()), std::string("ok\x81", 3)};
  bool damaged = false;
  const CReminderNotice notice = MakeReminderNotice("a.scd", lists, &damaged);
  std::string cut;
  for (size_t i = 0; i < kReminderLineChars; ++i) cut += "字";
  // The ellipsis comes on top of the full kReminderLineChars characters; it does not take the
  // place of the last one.
  EXPECT_EQ(notice.m_strBody, "期限超過（2件）\n  " + cut + "…\n  ok\xEF\xBF\xBD");
  EXPECT_TRUE(damaged);
}

TEST(ReminderNotice, ProtectedAndFailedSchedulesShowOnlyTheirNameAndWhy) {
  const CReminderNotice locked = MakeProtectedNotice("秘密.scd");
  EXPECT_EQ(locked.m_strSummary, "秘密.scd");
  // Looks for one word, so the rest of the sentence can be reworded without touching this test.
  EXPECT_NE(locked.m_strBody.find("パスワード"), std::string::npos);
  EXPECT_FALSE(locked.m_bUrgent);
  const CReminderNotice failed = MakeFailureNotice("x.scd", "予期しないファイル フォーマットです。");
  EXPECT_EQ(failed, (CReminderNotice{"x.scd", "予期しないファイル フォーマットです。", false}));
}

using namespace std::string_literals;

TEST(ReminderState, RemembersTheSchedulesOfOneDay) {
  const CDate today{2026, 12, 20};
  const CDate tomorrow{2026, 12, 21};
  CReminderState state;
  // The result says whether the state changed, which tells a caller whether there is anything to
  // save.
  EXPECT_TRUE(state.MarkShown("/home/u/a.scd", today));
  EXPECT_FALSE(state.MarkShown("/home/u/a.scd", today)) << "once; nothing to save";
  EXPECT_TRUE(state.MarkShown("/home/u/b\tc.scd", today));
  EXPECT_TRUE(state.MarkShown("/home/u/line\nbreak.scd", today)) << "any byte is held";
  // An empty path is refused and leaves no record, as the text below shows.
  EXPECT_FALSE(state.MarkShown("", today));
  // A record is day, kind and path with tabs between, ended by NUL, the one byte a path cannot
  // hold. Keep one literal per record: joined into one, "\0" followed by "2026" would be read as
  // the octal escape \020. The s suffix keeps the NULs in the string.
  EXPECT_EQ(state.Text(),
            "2026-12-20\tshown\t/home/u/a.scd\0"
            "2026-12-20\tshown\t/home/u/b\tc.scd\0"
            "2026-12-20\tshown\t/home/u/line\nbreak.scd\0"s);
  // What is written reads back as it was.
  CReminderState read;
  read.Parse(state.Text());
  for (const CReminderState* s : {&state, &read}) {
    EXPECT_TRUE(s->WasShown("/home/u/a.scd", today));
    EXPECT_TRUE(s->WasShown("/home/u/b\tc.scd", today));
    EXPECT_TRUE(s->WasShown("/home/u/line\nbreak.scd", today));
    // The part of a held path before its newline; it would be found if reading split records at
    // line ends.
    EXPECT_FALSE(s->WasShown("/home/u/line", today));
    EXPECT_FALSE(s->WasShown("/home/u/a.scd", tomorrow));
    EXPECT_FALSE(s->WasShown("/home/u/other.scd", today));
  }
  // A new day starts afresh.
  EXPECT_TRUE(state.MarkShown("/home/u/b\tc.scd", tomorrow));
  // The state holds one day at a time: marking a schedule for a newer day drops the records of the
  // day before, so even a question about that day is answered with no.
  EXPECT_EQ(state.Text(), "2026-12-21\tshown\t/home/u/b\tc.scd\0"s);
  EXPECT_FALSE(state.WasShown("/home/u/a.scd", today));
}

// A notification of an error is remembered apart: it is not the day's
// reminder, which still comes once the file can be read.
TEST(ReminderState, AnErrorShownIsNotTheDaysReminder) {
  const CDate today{2026, 12, 20};
  CReminderState state;
  EXPECT_TRUE(state.MarkErrorShown("/mnt/share/a.scd", today));
  EXPECT_FALSE(state.MarkErrorShown("/mnt/share/a.scd", today));
  EXPECT_TRUE(state.WasErrorShown("/mnt/share/a.scd", today));
  EXPECT_FALSE(state.WasShown("/mnt/share/a.scd", today));
  EXPECT_TRUE(state.MarkShown("/mnt/share/a.scd", today));
  CReminderState read;
  read.Parse(state.Text());
  EXPECT_TRUE(read.WasShown("/mnt/share/a.scd", today));
  EXPECT_TRUE(read.WasErrorShown("/mnt/share/a.scd", today));
  EXPECT_FALSE(read.WasErrorShown("/mnt/share/a.scd", {2026, 12, 21}));
}

TEST(ReminderState, ParsingKeepsTheNewestDayAndSkipsWhatIsNotARecord) {
  struct CCase {
    const char* m_pszName;
    std::string m_strText;
    std::string m_strKept;  // the state written again
  };
  // The line form has no kind, and its entries come back as shown; among the NUL-ended records one
  // without a known kind is dropped. In both, 20 December displaces the 19th, the later line of
  // the 18th does not take over, and the last entry counts without its terminator. Shown records
  // are written before error records, whatever their order in the input.
  const CCase cases[] = {
      {"lines of the older form",
       "2026-12-19\t/old.scd\n"
       "garbage\n"
       "2026-12-20\t/a.scd\n"
       "2026-1-20\t/bad-day.scd\n"
       "2026-12-20 /no-tab.scd\n"
       "2026-12-20\t\n"
       "2026-12-18\t/older.scd\n"
       "2026-12-20\t/b\tc.scd",
       "2026-12-20\tshown\t/a.scd\0"
       "2026-12-20\tshown\t/b\tc.scd\0"s},
      {"records",
       "2026-12-19\tshown\t/old.scd\0"
       "garbage\0"
       "2026-12-20\terror\t/a.scd\0"
       "2026-12-20\tother\t/unknown-kind.scd\0"
       "2026-12-20\t/no-kind.scd\0"
       "2026-12-20\tshown\t\0"
       "2026-12-20\tshown\t/b\n.scd\0"
       "2026-12-20\tshown\t/c.scd"s,
       "2026-12-20\tshown\t/b\n.scd\0"
       "2026-12-20\tshown\t/c.scd\0"
       "2026-12-20\terror\t/a.scd\0"s},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CReminderState state;
    state.Parse(c.m_strText);
    EXPECT_EQ(state.Text(), c.m_strKept);
  }
}

TEST(ReminderState, FileIsMadeWithItsFoldersAndReadBack) {
  // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
  // folder's real name.
  std::string templ = (fs::temp_directory_path() / "hibinote-reminders-XXXXXX").string();
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  const std::string path = ReminderStatePath(templ.c_str(), "/unused");
  EXPECT_EQ(path, templ + "/hibinote/reminders");
  CReminderState missing;
  EXPECT_TRUE(missing.Load(path).Ok()) << "a missing file is an empty state";
  CReminderState state;
  state.MarkShown("/a.scd", {2026, 12, 20});
  // Only the temporary folder exists at this point, so Save has to make the hibinote folder
  // itself.
  ASSERT_TRUE(state.Save(path).Ok());
  struct stat st {};
  ASSERT_EQ(::stat((templ + "/hibinote").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "the state's folder is the user's alone";
  CReminderState read;
  ASSERT_TRUE(read.Load(path).Ok());
  EXPECT_TRUE(read.WasShown("/a.scd", {2026, 12, 20}));
  // A folder where the file belongs cannot be read as one.
  fs::remove(path);
  // The file has to be removed first, since a folder cannot be made under a name already taken.
  fs::create_directory(path);
  EXPECT_FALSE(CReminderState().Load(path).Ok());
  fs::remove_all(templ);
}

TEST(ReminderState, PathFollowsTheBaseDirectoryRules) {
  struct CCase {
    const char* m_pszState;
    const char* m_pszHome;
    const char* m_pszPath;
  };
  // The state folder counts only when it is absolute; null, empty and relative ones fall back to
  // .local/state under the home folder. If that is not absolute either, the path is empty. A
  // trailing slash is not doubled.
  const CCase cases[] = {
      {"/s", "/h", "/s/hibinote/reminders"},
      {"/s/", "/h", "/s/hibinote/reminders"},
      {nullptr, "/h", "/h/.local/state/hibinote/reminders"},
      {"", "/h", "/h/.local/state/hibinote/reminders"},
      {"relative", "/h", "/h/.local/state/hibinote/reminders"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszPath);
    EXPECT_EQ(ReminderStatePath(c.m_pszState, c.m_pszHome), c.m_pszPath);
  }
}

TEST(ReminderState, DaysAreReadAsTheTwoDigitYearsHoldThem) {
  struct CCase {
    const char* m_pszText;
    std::optional<CDate> m_day;
  };
  // The window is the hundred years from 1994 to 2093, so two digits name one year each. Inside it
  // the day must exist (29 February in 2024 but not in 2026) and the form is strict: two-digit
  // month and day, with hyphens.
  const CCase cases[] = {
      {"2026-12-20", CDate{2026, 12, 20}}, {"1994-01-01", CDate{1994, 1, 1}},
      {"2093-12-31", CDate{2093, 12, 31}}, {"2024-02-29", CDate{2024, 2, 29}},
      {"2026-02-29", std::nullopt},        {"1993-12-31", std::nullopt},
      {"2094-01-01", std::nullopt},        {"2026-13-01", std::nullopt},
      {"2026-12-00", std::nullopt},        {"2026-1-20", std::nullopt},
      {"2026/12/20", std::nullopt},        {"", std::nullopt},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszText);
    EXPECT_EQ(ParseIsoDay(c.m_pszText), c.m_day);
    // Writing is checked for accepted days only, as an empty optional must not be dereferenced.
    if (c.m_day) EXPECT_EQ(IsoDayText(*c.m_day), c.m_pszText);
  }
  // Both command lines that take a day refuse one with these words.
  EXPECT_EQ(NotAnIsoDay("2094-01-01"),
            "'2094-01-01' is not a day from 1994-01-01 to 2093-12-31 (YYYY-MM-DD)");
}

}  // namespace
}  // namespace hibinote
