// hibinote-cli predict run as a child process: the forecast text on
// stdout, exactly as the model builds it for the dialog, and its errors.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "model/cp932.h"
#include "model/predict.h"
#include "model/schedule_doc.h"

// Runs the predict command as a child process on a schedule of two items and compares its output
// with the model's own forecast and with fixed text. WriteSchedule saves the file and leaves a
// copy of the first item in m_item, from which the tests build the expected text, so it has to run
// before m_item is used. Cli redirects the three standard streams to files in the test's temporary
// directory and reads the output back once the child has ended.
extern char** environ;

namespace hibinote {
namespace {

namespace fs = std::filesystem;

// m_nExit stays at -1 when the child could not be started or was ended by a signal, so it cannot
// be mistaken for an exit code.
struct CRun {
  int m_nExit = -1;
  std::string m_strOut;
  std::string m_strErr;
};

class CliPredictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A TMPDIR that is set but empty counts as unset, and /tmp is used.
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hibinote-predict-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_strDir = templ;
  }
  void TearDown() override {
    // The error_code form does not throw on a file system error, and the check on m_strDir skips
    // the removal when SetUp got no directory.
    std::error_code ec;
    if (!m_strDir.empty()) fs::remove_all(m_strDir, ec);
  }

  // Output goes through files, so no pipe can fill up.
  CRun Cli(std::vector<std::string> args, const std::string& input = "") {
    // The same three files serve each run of a test; O_TRUNC below keeps a shorter output from
    // ending in the rest of an earlier one.
    const std::string in = m_strDir + "/stdin", out = m_strDir + "/stdout", err = m_strDir + "/stderr";
    test::WriteRaw(in, input);
    args.insert(args.begin(), HIBINOTE_CLI_PATH);
    // argp points into the strings of args, so the program path has to be inserted before this and
    // args must stay untouched until the spawn. The list ends with a null pointer, as argv
    // requires.
    std::vector<char*> argp;
    for (std::string& arg : args) argp.push_back(arg.data());
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CRun run;
    EXPECT_EQ(spawned, 0);
    // Without a child there is no pid to wait for and no output to read.
    if (spawned != 0) return run;
    int status = 0;
    // A signal can interrupt the wait before the child ends; only that error is tried again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.m_nExit = WEXITSTATUS(status);
    run.m_strOut = test::ReadRaw(out);
    run.m_strErr = test::ReadRaw(err);
    return run;
  }

  // Two items: one with a forecast, one completed.
  std::string WriteSchedule(const std::string& password = "") {
    CSceduleDoc doc;
    auto item = std::make_unique<CSceduleData>("A", "27", " 1", "31", "", "", "", "t", "10", "", "me", "26",
                                               "12", "19", " 50", "", "", 1);
    item->SetTraceLists({"26", "26"}, {"12", "12"}, {"17", "19"}, {"0", " 50"}, {"0", "10"});
    // Copied before the pointer is moved into the document, after which item is null.
    m_item = *item;
    EXPECT_TRUE(doc.AddItem(std::move(item)));
    auto done = std::make_unique<CSceduleData>(m_item);
    done->m_strProgress = kProgressDone;
    EXPECT_TRUE(doc.AddItem(std::move(done)));
    doc.m_strPassword = password;
    const std::string path = m_strDir + "/s.scd";
    EXPECT_TRUE(doc.Save(path).Ok());
    return path;
  }

  std::string m_strDir;
  CSceduleData m_item;
};

// The model's texts are CP932, while the tool prints UTF-8.
std::string Utf8(const std::string& cp932) { return Cp932ToUtf8(cp932).m_strText; }

TEST_F(CliPredictTest, PrintsTheForecastTheDialogShows) {
  const std::string path = WriteSchedule();
  const CRun run = Cli({"predict", path, "0", "--now", "2026-12-20 10:00"});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(run.m_strErr, "");
  EXPECT_EQ(run.m_strOut, Utf8(PredictCompletion(&m_item, {2026, 12, 20}).m_strText) + "\n");
  // 10 % in the three days from 17 to 20 December makes 3.33 % a day; the 90 % left over the 42
  // days to 31 January makes 2.14 %.
  EXPECT_EQ(run.m_strOut,
            "現在の進捗度：10 % 完了\n\n平均の進捗度：3.33 %／日\n\n"
            "現状の進捗具合での予測完了日\n     27 年 1 月 17 日 \n\n"
            "現在設定されている期限\n     27 年  1 月 31 日 \n\n"
            "期限に間に合わせるためには 2.14%/日の割合で作業を進めてください。\n");
  // --now may come first, and the date alone is enough.
  const CRun done = Cli({"predict", "--now", "2026-12-20", path, "1"});
  EXPECT_EQ(done.m_nExit, 0) << done.m_strErr;
  // 100 % over the same three days makes 33.33 %, and the forecast and deadline parts stay blank.
  EXPECT_EQ(done.m_strOut,
            "現在の進捗度：100 % 完了\n\n平均の進捗度：33.33 "
            "%／日\n\n\n\n\n\n本処理事項は作業を完了しています。\n");
}

TEST_F(CliPredictTest, UsageErrorsExitWithTwo) {
  const std::string path = WriteSchedule();
  struct Case {
    std::vector<std::string> m_args;
    std::string m_strComplaint;
  };
  // With two items, index 2 is the first out of range. "-1" is refused as an unknown option before
  // it can count as a number, and 24:00 is not accepted as a time.
  const Case cases[] = {
      {{"predict", path, "2"}, "hibinote-cli: item INDEX 2 is out of range: it has 2 items, 0 to 1\n"},
      {{"predict", path, "-1"}, "hibinote-cli: unknown option '-1' for 'predict'\n"},
      {{"predict", path, "x1"}, "hibinote-cli: the item INDEX must be a number from 0, not 'x1'\n"},
      {{"predict", path}, "hibinote-cli: 'predict' takes a FILE and an item INDEX\n"},
      {{"predict", path, "0", "--now", "2026-02-30 10:00"},
       "hibinote-cli: '--now' takes a date and time \"YYYY-MM-DD HH:MM\", not '2026-02-30 10:00'\n"},
      {{"predict", path, "0", "--now", "2026-12-20 24:00"},
       "hibinote-cli: '--now' takes a date and time \"YYYY-MM-DD HH:MM\", not '2026-12-20 24:00'\n"},
      {{"predict", path, "0", "--now"}, "hibinote-cli: '--now' needs a date and time \"YYYY-MM-DD HH:MM\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_strComplaint);
    const CRun run = Cli(c.m_args);
    EXPECT_EQ(run.m_nExit, 2);
    EXPECT_EQ(run.m_strOut, "");
    // Only the start is compared, since the usage text follows the complaint.
    EXPECT_EQ(run.m_strErr.substr(0, c.m_strComplaint.size()), c.m_strComplaint);
    EXPECT_NE(run.m_strErr.find("usage: hibinote-cli"), std::string::npos);
  }
  CSceduleDoc empty;
  ASSERT_TRUE(empty.Save(m_strDir + "/empty.scd").Ok());
  const CRun none = Cli({"predict", m_strDir + "/empty.scd", "0"});
  EXPECT_EQ(none.m_nExit, 2);
  // rfind with position 0 matches only at the very start of the text.
  EXPECT_EQ(none.m_strErr.rfind("hibinote-cli: item INDEX 0 is out of range: it has no items\n", 0), 0u)
      << none.m_strErr;
}

TEST_F(CliPredictTest, FileAndPasswordErrors) {
  const CRun missing = Cli({"predict", m_strDir + "/none.scd", "0"});
  EXPECT_EQ(missing.m_nExit, 1);
  EXPECT_EQ(missing.m_strErr, m_strDir +
                                  "/none.scd\nこのファイルは見つかりません。\n"
                                  "パスとファイル名が正しいことを確認してから設定してください。\n");
  const std::string path = WriteSchedule("PW");  // letters typed count as upper case
  const CRun refused = Cli({"predict", path, "0", "--now", "2026-12-20 10:00"});
  EXPECT_EQ(refused.m_nExit, 1);
  EXPECT_EQ(refused.m_strErr, "パスワード入力エラー\n");
  EXPECT_EQ(refused.m_strOut, "");
  // Here the password is read but does not match, unlike the run above, which offers none.
  const CRun wrong = Cli({"predict", "--password-stdin", path, "0"}, "px\n");
  EXPECT_EQ(wrong.m_nExit, 1);
  const CRun opened = Cli({"predict", "--password-stdin", path, "0", "--now", "2026-12-20 10:00"}, "pw\n");
  EXPECT_EQ(opened.m_nExit, 0) << opened.m_strErr;
  EXPECT_EQ(opened.m_strOut, Utf8(PredictCompletion(&m_item, {2026, 12, 20}).m_strText) + "\n");
}

}  // namespace
}  // namespace hibinote
