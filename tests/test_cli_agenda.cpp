// hibinote-cli agenda run as a child process: the reminders of a day as
// text and JSON, the file left as it was, and the errors check and dump
// give.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "file_test_util.h"
#include "model/file_io.h"
#include "model/review_cache.h"
#include "model/review_digest.h"
#include "model/schedule_doc.h"
#include "review_fixture.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;
using test::HasBytes;
using test::ReadRaw;
using test::WriteRaw;
using Json = nlohmann::ordered_json;

// Saves a sample review schedule into a fresh temporary directory for each test, runs the command
// line tool on it as a separate process and compares exit code, stdout and stderr with fixed text.
// SetUp also keeps the raw bytes of the saved file, so that a test can tell whether a run changed
// it or can cut it short. Tests that need other data save their own documents beside it, and
// TearDown removes the whole directory. The runs give 0 for an agenda, 1 for a file that cannot be
// opened and 2 for bad arguments.
class AgendaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's in place, so the string must be writable; it
    // becomes m_strDir only after the call has succeeded.
    std::string templ = (fs::temp_directory_path() / "hibinote-agenda-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_strDir = templ;
    CSceduleDoc doc;
    test::FillReviewSchedule(doc);
    m_strFile = m_strDir + "/review.scd";
    ASSERT_TRUE(doc.Save(m_strFile).Ok());
    // Read back from the disk rather than from the document, so that later comparisons are with
    // what the child process finds.
    m_strBytes = ReadRaw(m_strFile);
  }
  void TearDown() override { fs::remove_all(m_strDir); }

  // The arguments are taken by value because "agenda" is put in front of them. The child also
  // looks for its cache below m_strDir, on which the cache test relies.
  test::CCliRun Agenda(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "agenda");
    return test::RunCli(HIBINOTE_CLI_PATH, args, m_strDir, input);
  }

  std::string m_strDir;
  std::string m_strFile;
  std::string m_strBytes;
};

TEST_F(AgendaTest, PrintsEachNoticeUnderItsHeading) {
  // A fixed --today keeps the expected text independent of the clock.
  const test::CCliRun run = Agenda({"--today", "2026-12-20", m_strFile});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(run.m_strErr, "");
  // Deletions come first, then the four notices, each after an empty line. Items are indented by
  // two spaces; the follow-up line has a third because its percentage is padded, " 5%". Without
  // --time-of-day the item due today starts with a full-width space instead of a time.
  EXPECT_EQ(
      run.m_strOut,
      "agenda for 2026-12-20\n"
      "would delete 1 completed item\n"
      "  完了した作業\n"
      "\n[期限ですよ]\n以下の項目は期限を超過しています。\n計画を見直しますか？\n"
      "  企画書を提出する\n"
      "\n[チェックポイント]\nチェックポイントが今日に設定されて\nいる項目です。レビューをしてください。\n"
      "  月次報告書\n"
      "  日報\n"
      "\n[期限ですよ！]\n今日、期限となる項目です。\n"
      "  　「定例会議の資料」\n"
      "\n[フォローアップ！！]\n以下の項目は遅れ気味です。\n急ぎましょう！！\n"
      "   5%完了 「予算案の検討」\n");
  EXPECT_TRUE(HasBytes(m_strFile, m_strBytes)) << "agenda must not change the file";
}

TEST_F(AgendaTest, JsonWithTheTimeOfDay) {
  // Options may come in any order around the file.
  const test::CCliRun run = Agenda({"--json", m_strFile, "--time-of-day", "--today", "2026-12-20"});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  const Json json = Json::parse(run.m_strOut);
  // ordered_json compares objects in key order, so this pins the order of the keys as well as
  // their values.
  const Json expected = {
      {"today", "2026-12-20"},
      {"autoDelete", {"完了した作業"}},
      {"overdue", {"企画書を提出する"}},
      {"checkpoint", {"月次報告書", "日報"}},
      {"dueToday", {"PM  3:30迄  「定例会議の資料」"}},
      {"followUp", {" 5%完了 「予算案の検討」"}},
  };
  EXPECT_EQ(json, expected);
  EXPECT_TRUE(HasBytes(m_strFile, m_strBytes));
}

TEST_F(AgendaTest, AnotherDayAndNothingToRemind) {
  // On the next day the checkpoint of 月次報告書 is past and the daily item
  // is listed again; the overdue item stays.
  test::CCliRun run = Agenda({"--json", "--today", "2026-12-21", m_strFile});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  Json json = Json::parse(run.m_strOut);
  EXPECT_EQ(json["checkpoint"], Json({"日報"}));
  // The key must be there with an empty array: reading a missing key would give null, which is not
  // equal to it.
  EXPECT_EQ(json["dueToday"], Json::array());
  CSceduleDoc empty;
  ASSERT_TRUE(empty.Save(m_strDir + "/empty.scd").Ok());
  run = Agenda({"--today", "2026-12-21", m_strDir + "/empty.scd"});
  EXPECT_EQ(run.m_nExit, 0);
  EXPECT_EQ(run.m_strOut, "agenda for 2026-12-21\nnothing to remind of\n");
}

// A completed daily item would be due for review today; when deletion
// takes it, it is named once, under "would delete", and in no notice.
TEST_F(AgendaTest, ADeletedDailyItemIsInNoNotice) {
  // The run with false is the control: it shows that the item does meet the review condition, so
  // its absence from "checkpoint" in the other run comes from the deletion.
  for (const bool autoDelete : {true, false}) {
    SCOPED_TRACE(autoDelete);
    CSceduleDoc doc;
    // The switch is a text saved with the document, which is how the child process gets to know
    // it.
    doc.m_strAutoDelete = autoDelete ? "TRUE" : "FALSE";
    doc.AddItem(test::ReviewItem("毎日の点検", {2027, 1, 31}, "完", 0, {2026, 12, 19}, {2026, 12, 19}));
    const std::string path = m_strDir + "/daily.scd";
    ASSERT_TRUE(doc.Save(path).Ok());
    const test::CCliRun run = Agenda({"--json", "--today", "2026-12-20", path});
    ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
    const Json json = Json::parse(run.m_strOut);
    EXPECT_EQ(json["autoDelete"], autoDelete ? Json({"毎日の点検"}) : Json::array());
    EXPECT_EQ(json["checkpoint"], autoDelete ? Json::array() : Json({"毎日の点検"}));
  }
}

// A title that is not CP932, or that holds a line break, still comes out
// in its own place.
TEST_F(AgendaTest, DamagedAndMultiLineTitles) {
  CSceduleDoc doc;
  test::FillReviewSchedule(doc);
  // 0x81 opens a two-byte character in CP932 and nothing follows it, so one U+FFFD takes its place
  // after "bad ". The title 0xff below turns into U+FFFD as a whole.
  doc.Item(0).m_strTitle = "bad \x81";
  doc.Item(3).m_strTitle = "two\nlines";
  doc.Item(4).m_strTitle = "\xff";
  ASSERT_TRUE(doc.Save(m_strFile).Ok());
  const test::CCliRun run = Agenda({"--json", "--today", "2026-12-20", m_strFile});
  ASSERT_EQ(run.m_nExit, 0);
  // Two titles are damaged, yet the warning comes once and the exit code stays 0.
  EXPECT_EQ(run.m_strErr,
            "hibinote-cli: warning: some texts hold bytes that are not CP932; shown as U+FFFD\n");
  const Json json = Json::parse(run.m_strOut);
  EXPECT_EQ(json["overdue"], Json({"bad \uFFFD"}));
  EXPECT_EQ(json["checkpoint"], Json({"two\nlines", "\uFFFD"}));
  EXPECT_EQ(json["dueToday"], Json({"　「定例会議の資料」"}));
}

TEST_F(AgendaTest, DamagedMissingAndProtectedFiles) {
  WriteRaw(m_strDir + "/cut.scd", m_strBytes.substr(0, m_strBytes.size() / 2));
  CSceduleDoc locked;
  test::FillReviewSchedule(locked);
  locked.m_strPassword = "SECRET";  // the password field types upper case
  ASSERT_TRUE(locked.Save(m_strDir + "/locked.scd").Ok());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exit;
    std::string err;  // empty: stdout carries the agenda
  };
  const std::string missing = m_strDir + "/missing.scd";
  // The "protected" row has the right password waiting on stdin but lacks --password-stdin, so it
  // is refused; the last row adds the option and opens the same file.
  const Case cases[] = {
      {"damaged", {m_strDir + "/cut.scd"}, "", 1, "予期しないファイル フォーマットです。\n"},
      {"missing",
       {missing},
       "",
       1,
       missing + "\nこのファイルは見つかりません。\nパスとファイル名が正しいことを確認してから設定してくださ"
                 "い。\n"},
      {"protected", {m_strDir + "/locked.scd"}, "secret\n", 1, "パスワード入力エラー\n"},
      {"wrong password",
       {"--password-stdin", m_strDir + "/locked.scd"},
       "nope\n",
       1,
       "パスワード入力エラー\n"},
      {"password typed in lower case", {"--password-stdin", m_strDir + "/locked.scd"}, "secret\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--json", "--today", "2026-12-20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::CCliRun run = Agenda(args, c.input);
    EXPECT_EQ(run.m_nExit, c.exit);
    EXPECT_EQ(run.m_strErr, c.err);
    // A title from the schedule shows that the file was really opened; a failed run must leave
    // stdout empty.
    if (c.exit == 0) {
      EXPECT_EQ(Json::parse(run.m_strOut)["overdue"], Json({"企画書を提出する"}));
    } else {
      EXPECT_EQ(run.m_strOut, "");
    }
  }
}

// A long schedule is read from its kept cut while the file is unchanged,
// and whole with --no-cache: a cut planted under the file's stamp, taken
// from another schedule, shows which was read.
TEST_F(AgendaTest, ALongScheduleIsReadFromTheCacheUnlessTold) {
  CSceduleDoc doc, other;
  test::FillLongReviewSchedule(doc);
  // The suffix marks the titles of the second schedule: "企画書を提出する0" becomes "企画書を提出する0別".
  test::FillLongReviewSchedule(other, "別");
  const std::string file = m_strDir + "/long.scd";
  ASSERT_TRUE(doc.Save(file).Ok());
  std::string otherBytes;
  ASSERT_EQ(other.SaveToBytes(otherBytes), EFileError::None);
  CReviewDigest otherDigest;
  otherDigest.KeepCut(true);
  ASSERT_EQ(otherDigest.LoadFromBytes(otherBytes), EFileError::None);
  // The stamp is taken after the save, and the file must not be written again before the runs, or
  // the planted cut would no longer match it.
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const std::string folder = m_strDir + "/.cache/hibinote/review";
  ASSERT_TRUE(MakePrivateFolders(folder));
  // The resolved path goes into both the cache file's name and its content, so a symbolic link in
  // the temporary directory's path must not make it differ from the child's.
  const std::string absolute = fs::canonical(file).string();
  WriteRaw(ReviewCachePath(folder, absolute),
           EncodeReviewCache(absolute, CFileStamp::Of(st), otherDigest.Cut()), 0600);

  const test::CCliRun cached = Agenda({"--today", "2026-12-20", file});
  const test::CCliRun whole = Agenda({"--today", "2026-12-20", "--no-cache", file});
  ASSERT_EQ(cached.m_nExit, 0) << cached.m_strErr;
  ASSERT_EQ(whole.m_nExit, 0) << whole.m_strErr;
  EXPECT_NE(cached.m_strOut.find("企画書を提出する0別"), std::string::npos);
  EXPECT_EQ(whole.m_strOut.find("別"), std::string::npos);
  // Guards the check above, which an empty output would pass too.
  EXPECT_NE(whole.m_strOut.find("企画書を提出する0"), std::string::npos);
}

TEST_F(AgendaTest, BadArgumentsAreUsageErrors) {
  // In the third row --today takes the file name as its value. 1993-12-31 is a real date and still
  // refused, so the range has a lower end; the last row leaves --today without a value.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {m_strFile, m_strFile},
      {"--today", m_strFile},
      {"--today", "2026-02-30", m_strFile},
      {"--today", "1993-12-31", m_strFile},
      {"--today", "20261220", m_strFile},
      {"--verbose", m_strFile},
      {m_strFile, "--today"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "no file" : args[0]);
    const test::CCliRun run = Agenda(args);
    EXPECT_EQ(run.m_nExit, 2);
    EXPECT_EQ(run.m_strOut, "");
    EXPECT_NE(run.m_strErr.find("usage: hibinote-cli"), std::string::npos) << run.m_strErr;
  }
}

}  // namespace
}  // namespace hibinote
