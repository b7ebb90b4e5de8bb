// Calendars as other programs write them (tests/data/calendars: a desktop
// client, a phone, a CalDAV server's tasks app, a library's test data,
// objects joined carelessly, a hostile one): each imports with the notices
// that name what was changed or left out, and what came in goes out and
// back unchanged. And the bounds: texts that must be refused fast and
// small.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "interchange/ics_export.h"
#include "interchange/ics_import.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"

namespace hibinote {
namespace {

// Passed to the imports as today's date, so that results don't depend on the day the tests run.
constexpr CDate kToday{2025, 6, 10};

// Reads the bytes as stored, because line ends such as CR CR LF are part of what is tested. A file
// that can't be opened gives an empty string, so a caller should check for that before importing.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(HIBINOTE_CALENDAR_FIXTURES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CalendarFixtures : public ::testing::Test {
 protected:
  // Pins the local time zone, since the import converts due times to it and the expected notes
  // contain the result. For example, 17:00 in Berlin on 31 March 2025 is 15:00 UTC and so 00:00 on
  // 1 April in Tokyo.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    m_bHadTz = tz != nullptr;
    // The value is copied before setenv runs, because the pointer from getenv may not stay valid
    // after the environment changes.
    if (m_bHadTz) m_strTz = tz;
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
  }
  // Puts the zone back for later tests in the same process. tzset is needed again so that the C
  // library takes up the restored value.
  void TearDown() override {
    if (m_bHadTz) {
      setenv("TZ", m_strTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Tells a TZ that was not set from one that was set to an empty text; the two are restored
  // differently.
  bool m_bHadTz = false;
  std::string m_strTz;
};

// The document holds its texts in CP932 while the expectations here are UTF-8, so texts are
// converted before they are compared.
std::string Utf8(const std::string& cp932) { return Cp932ToUtf8(cp932).m_strText; }

// One fixture and what its import must give. m_vTitles and m_vUids are indexed by item, so both
// need m_nTodos entries.
struct CFixtureCase {
  const char* m_pszFile;
  // Counts the to-dos that were taken in, not those in the file: library_test_data.ics has at
  // least five, but a single occurrence and one out of the year range are left out, and 3 remain.
  int m_nTodos;
  std::vector<std::string> m_vNotes;   // each must be among the notes
  std::vector<std::string> m_vTitles;  // UTF-8, in order
  std::vector<std::string> m_vUids;    // "" for a fresh one
};

TEST_F(CalendarFixtures, EachImportsWithItsNotices) {
  const CFixtureCase cases[] = {
      {"desktop_client.ics",
       2,
       {"1 番目の ToDo「Quarterly report 📊」: 期限 2025-03-31 17:00 (Europe/Berlin) "
        "をこのコンピューターの時刻 "
        "2025-04-01 00:00 に直しました。",
        "1 番目の ToDo「Quarterly report 📊」: SUMMARY "
        "の「📊」はこのプログラムでは保存できないため「〓」に置き換えました "
        "(1 か所)。",
        "1 番目の ToDo「Quarterly report 📊」: CATEGORIES, X-MOZ-GENERATION, VALARM "
        "は保存できないため、読み込みませんでした。",
        "2 番目の ToDo「Renew the licence」: COMPLETED は保存できないため、読み込みませんでした。"},
       {"Quarterly report 〓", "Renew the licence"},
       {"0c5e2f4e-8d7b-4a51-9a56-1f6f0f4a3b10", "6b1c7d7e-1f0a-4a8d-8f0a-2f3b4c5d6e7f"}},
      {"phone_reminders.ics",
       3,
       {"1 番目の ToDo「Buy milk • bread – eggs」: SUMMARY "
        "の「•」はこのプログラムでは保存できないため「・」に置き換えました "
        "(1 か所)。",
        "1 番目の ToDo「Buy milk • bread – eggs」: SUMMARY "
        "の「–」はこのプログラムでは保存できないため「-」に置き換えました "
        "(1 か所)。",
        "1 番目の ToDo「Buy milk • bread – eggs」: URL, LOCATION, X-APPLE-SORT-ORDER "
        "は保存できないため、読み込みませんでした。",
        "3 番目の ToDo「Pay rent」: 期限 2025-04-05 00:00 (UTC) をこのコンピューターの時刻 2025-04-05 09:00 "
        "に直しました。"},
       {"Buy milk ・ bread - eggs", "Call the dentist", "Pay rent"},
       {"E3A5C6B2-7F1D-4C3B-9E2A-6D5F4B3A2C1D", "F4B6D7C3-8A2E-4D4C-0F3B-7E6A5C4B3D2E",
        "05C7E8D4-9B3F-4E5D-1A4C-8F7B6D5C4E3F"}},
      {"server_tasks.ics",
       2,
       {"1 番目の ToDo「Move the office」: 期限 2025-05-12 12:00 (America/New_York) "
        "をこのコンピューターの時刻 "
        "2025-05-13 01:00 に直しました。",
        "1 番目の ToDo「Move the office」: CLASS は保存できないため、読み込みませんでした。",
        "2 番目の ToDo (UID child-20250501@example.org): 件名 (SUMMARY) がありません。件名は空のままです。",
        "2 番目の ToDo (UID child-20250501@example.org): RELATED-TO "
        "は保存できないため、読み込みませんでした。"},
       {"Move the office", ""},
       {"parent-20250501@example.org", "child-20250501@example.org"}},
      {"library_test_data.ics",
       3,
       {"1 番目の ToDo「Café review」: SUMMARY "
        "の「é」はこのプログラムでは保存できないため「e」に置き換えました (1 か所)。",
        "1 番目の ToDo「Café review」: 繰り返し (RRULE) は保存できません。記録されている期限の 1 "
        "回分だけを読み込みました。",
        "1 番目の ToDo「Café review」: ORGANIZER, ATTENDEE, VLOCATION "
        "は保存できないため、読み込みませんでした。",
        "2 番目の ToDo「Café review (moved)」: 繰り返しの 1 回分 (RECURRENCE-ID) "
        "です。保存できないため、読み込みませんでした。",
        "3 番目の ToDo「Budget 500 €」: SUMMARY "
        "の「€」はこのプログラムでは保存できないため「〓」に置き換えました (1 か所)。",
        "5 番目の ToDo「Far future」: 期限 2099-01-01 は 1994 年から 2093 年までの範囲外のため、この ToDo "
        "は読み込みませんでした。",
        "ToDo 以外の 2 件 (VFOO, PARTICIPANT) は読み込みませんでした。"},
       {"Cafe review", "Budget 500 〓", "Budget copy"},
       {"weekly@example.net", "shared@example.net", ""}},
      // A to-do tool's export with two more objects joined on after a
      // double line-end conversion (CR CR LF).
      {"joined_objects.ics",
       3,
       {"VCALENDAR の外にあるコンポーネント 2 件 (12 行目から) を VCALENDAR "
        "の中にあるものとして読み込みました。"},
       {"Order paper", "   Indented by the other program", "Call back"},
       {"joined-1@example.org", "joined-2@example.org", "joined-3@example.org"}},
      {"hostile.ics",
       1,
       {"1 番目の ToDo「Looks harmless」: 時間帯 Every/Second の規則 (VTIMEZONE) が細かすぎるため使えません。"
        "期限 2025-03-01 12:00 をこのコンピューターの時刻として読み込みました。",
        "1 番目の ToDo「Looks harmless」: アプリケーション「/bin/sh」(パラメーター「-c \"echo owned\"」) "
        "は取り込みませんでした。"
        "カレンダーはプログラムを起動できません。取り込むには --with-applications を付けてください。"},
       {"Looks harmless"},
       {"run@example.com"}},
  };
  // Each fixture goes through import, checks of the items, export and a second import into an
  // empty document.
  for (const CFixtureCase& c : cases) {
    SCOPED_TRACE(c.m_pszFile);
    const std::string text = Fixture(c.m_pszFile);
    ASSERT_FALSE(text.empty());
    CSceduleDoc doc;
    // A refused import may leave m_vRefusals empty, in which case the failure message below falls
    // back on m_strNotCalendar.
    const CIcsImport result = ImportIcs(text, kToday, doc);
    ASSERT_TRUE(result.Ok()) << (result.m_vRefusals.empty() ? result.m_strNotCalendar
                                                            : result.m_vRefusals[0]);
    EXPECT_EQ(result.m_nTodos, c.m_nTodos);
    // Must stop the test on a mismatch, since the loop below uses the item index on the expected
    // titles and UIDs.
    ASSERT_EQ(doc.ItemCount(), c.m_nTodos);
    // Looks for each expected note anywhere in the list, so neither the order nor additional notes
    // matter.
    for (const std::string& note : c.m_vNotes) {
      EXPECT_NE(std::find(result.m_vNotes.begin(), result.m_vNotes.end(), note), result.m_vNotes.end())
          << note;
    }
    for (int i = 0; i < doc.ItemCount(); ++i) {
      EXPECT_EQ(Utf8(doc.Item(i).m_strTitle), c.m_vTitles[static_cast<size_t>(i)]);
      const std::string& uid = c.m_vUids[static_cast<size_t>(i)];
      if (uid.empty()) {
        // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters. Its value is
        // new on each run, so only the length is compared.
        EXPECT_EQ(doc.Item(i).m_strUid.size(), 36u) << "a fresh UUID";
      } else {
        EXPECT_EQ(doc.Item(i).m_strUid, uid) << "a foreign to-do keeps its UID";
      }
      EXPECT_TRUE(doc.Item(i).m_strAppPath.empty()) << "no calendar starts a program by default";
    }
    // Whatever came in goes out and back byte for byte, UIDs included.
    std::string bytes;
    ASSERT_EQ(doc.SaveToBytes(bytes), EFileError::None);
    CSceduleDoc back;
    const CIcsImport again = ImportIcs(ExportIcs(doc, 1750000000), kToday, back);
    ASSERT_TRUE(again.Ok());
    // The second import has nothing to report: what couldn't be stored was already replaced,
    // converted or dropped by the first.
    EXPECT_EQ(again.m_vNotes, std::vector<std::string>{});
    std::string backBytes;
    ASSERT_EQ(back.SaveToBytes(backBytes), EFileError::None);
    EXPECT_EQ(backBytes, bytes);
    for (int i = 0; i < doc.ItemCount(); ++i) EXPECT_EQ(back.Item(i).m_strUid, doc.Item(i).m_strUid);
    // The calendar's name, where another program gave one, is the subtitle.
    EXPECT_EQ(Utf8(doc.m_strSubTitle),
              std::string(c.m_pszFile) == "phone_reminders.ics" ? "Reminders" : "スケジュール一覧");
  }
}

// With --with-applications the application comes in, and the notes list it
// with its parameters.
TEST_F(CalendarFixtures, ApplicationsOnlyWhenAsked) {
  CSceduleDoc doc;
  CIcsImportOptions options;
  // The same fixture imported without this option leaves the path empty, as the test above checks.
  options.m_bWithApplications = true;
  const CIcsImport result = ImportIcs(Fixture("hostile.ics"), kToday, doc, options);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(doc.Item(0).m_strAppPath, "/bin/sh");
  // Path and parameters are kept apart, and the quotes inside the parameters survive.
  EXPECT_EQ(doc.Item(0).m_strAppParam, "-c \"echo owned\"");
  EXPECT_NE(
      std::find(
          result.m_vNotes.begin(), result.m_vNotes.end(),
          "1 番目の ToDo「Looks harmless」: アプリケーション「/bin/sh」をパラメーター「-c \"echo owned\"」"
          "で関連付けました。ダブルクリックで起動します。"),
      result.m_vNotes.end());
}

// Texts that must be refused, or read, with bounded work: each runs in a
// child with little memory and CPU time.
TEST_F(CalendarFixtures, HostileTextsCostLittle) {
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n";
  std::string million = head;
  million.reserve(30u << 20);
  for (int i = 0; i < 1000000; ++i) million += "BEGIN:VTODO\r\nSUMMARY:t\r\nEND:VTODO\r\n";
  million += "END:VCALENDAR\r\n";
  std::string deep = head + "BEGIN:VTODO\r\n";
  for (int i = 0; i < 100000; ++i) deep += "BEGIN:VALARM\r\n";
  const struct {
    const char* m_pszName;
    // Points to the text so that the table doesn't hold another copy of some 35 MB.
    const std::string* m_pText;
    std::string m_strRefusal;
  } cases[] = {
      {"a million to-dos", &million,
       "5460 番目の ToDo「t」: ToDo が 1000000 件あります。処理事項は 5459 件までしか登録できません。"},
      {"nesting without end", &deep, "19 行目: コンポーネントの入れ子が深すぎます (16 段まで)。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    // The text itself is shared with the child; the import may use little more.
    const int status = test::RunWithMemoryLimit(c.m_pText->size() * 2 + (size_t{160} << 20), [&] {
      // Ten seconds of CPU time is the soft limit, where the system sends SIGXCPU; its default
      // action ends the child, which then fails the WIFEXITED check below.
      const rlimit cpu{10, 11};
      setrlimit(RLIMIT_CPU, &cpu);
      CSceduleDoc doc;
      const CIcsImport result = ImportIcs(*c.m_pText, kToday, doc);
      if (result.Ok() || result.m_vRefusals.size() != 1 || result.m_vRefusals[0] != c.m_strRefusal) {
        // The reason goes to stderr because a gtest expectation failing in the child wouldn't be
        // counted in the parent.
        std::fprintf(stderr, "%s\n", result.m_vRefusals.empty() ? "accepted" : result.m_vRefusals[0].c_str());
        return 1;
      }
      return doc.ItemCount() == 0 ? 0 : 2;
    });
    // The exit status has a meaning only if the child ended normally, so a child killed by a
    // signal must stop the test here.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // A line longer than any text a schedule holds.
  const std::string longLine =
      head + "BEGIN:VTODO\r\nDESCRIPTION:" + std::string(300000, 'x') + "\r\nEND:VTODO\r\n";
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(longLine + "END:VCALENDAR\r\n", kToday, doc);
  // Comparing the whole list also proves that the long line causes no second refusal.
  EXPECT_EQ(result.m_vRefusals,
            std::vector<std::string>{
                "5 行目が長すぎます (300012 バイト)。1 行は 262144 バイトまでしか読み込めません。"});
}

}  // namespace
}  // namespace hibinote
