// hibinote-cli notify against a real session bus and notification server
// of the test's own: what each notification carries, once a day and
// --force, nothing for an empty day, protected and unreadable schedules,
// the window program's recent files, no bus and no server, and the wait
// for the notification to be closed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "desktop_session.h"
#include "file_test_util.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "resources/reminder_strings.h"
#include "review_fixture.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;
using test::CNotifyCall;

// The review fixture's reminders on its day.
constexpr char kReviewBody[] =
    "期限超過（1件）\n  企画書を提出する\n"
    "チェックポイント（2件）\n  月次報告書\n  日報\n"
    "今日が期限（1件）\n  　「定例会議の資料」\n"
    "遅れ気味（1件）\n   5%完了 「予算案の検討」";

// Gives each test a temporary folder of its own that holds the schedules, the settings, the
// remembered reminders and the runtime directory, so that neither the user's files nor an earlier
// test can influence a run. The session object exists from SetUp on, but a bus and a server run
// only after StartDesktop; tests of usage errors do without them.
class NotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
    // folder's real name is known only after the call.
    std::string templ = (fs::temp_directory_path() / "hibinote-notify-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_strDir = templ;
    fs::create_directory(m_strDir + "/runtime");
    // The XDG base directory specification requires that only the owner has access to the runtime
    // directory.
    fs::permissions(m_strDir + "/runtime", fs::perms::owner_all);
    m_strReview = m_strDir + "/review.scd";
    CSceduleDoc doc;
    test::FillReviewSchedule(doc);
    ASSERT_TRUE(doc.Save(m_strReview).Ok());
    m_pDesktop = std::make_unique<test::CDesktopSession>(m_strDir);
  }
  // The session goes first, because it was given the folder to work in; the folder is removed once
  // nothing of the session is left to use it.
  void TearDown() override {
    m_pDesktop.reset();
    fs::remove_all(m_strDir);
  }

  // Starting returns an empty string on success, so a failed assertion prints what went wrong.
  // Without a server the bus runs alone, for the case where nobody takes notifications.
  void StartDesktop(bool withServer = true) {
    ASSERT_EQ(m_pDesktop->StartBus(), "");
    if (withServer) {
      ASSERT_EQ(m_pDesktop->StartServer(), "");
    }
  }

  // A schedule with one item due on the day given, nothing else to say.
  std::string DueOn(const char* name, const char* title, CDate due) {
    CSceduleDoc doc;
    doc.AddItem(test::ReviewItem(title, due, "10", 1, AddDaysTo(due, 3), {2026, 12, 1}));
    const std::string path = m_strDir + "/" + name;
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a string.
    EXPECT_TRUE(doc.Save(path).Ok());
    return path;
  }

  // Prepares a run of the notify command without starting it, so that a test can also launch it on
  // another thread. The entries of the caller come before those of the fixture, and in the case
  // without a bus the list therefore has two entries for the bus address.
  test::CCliProcess Process(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), {HIBINOTE_CLI_PATH, "notify"});
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_pDesktop->Address());
    env.push_back("XDG_STATE_HOME=" + m_strDir + "/state");
    env.push_back("XDG_RUNTIME_DIR=" + m_strDir + "/runtime");
    return {args, m_strDir, m_strDir + "/cli-", env};
  }
  // Runs the command to its end, with input as its standard input. Where the command waits for the
  // notification to be closed, this call would wait as well, so most tests pass --no-wait.
  test::CCliRun Notify(std::vector<std::string> args, const std::string& input = "",
                       std::vector<std::string> env = {}) {
    return test::RunProgram(Process(std::move(args), std::move(env)), input);
  }

  // The notifications seen once the next one arrives: a run that should
  // show nothing is followed by one that shows, and the count tells.
  std::vector<CNotifyCall> NotifiesAfter(size_t count) { return m_pDesktop->Notifies(count); }

  std::string m_strDir;
  std::string m_strReview;
  std::unique_ptr<test::CDesktopSession> m_pDesktop;
};

TEST_F(NotifyTest, EachScheduleIsShownOnceADayUntilForced) {
  StartDesktop();
  const std::string bytes = test::ReadRaw(m_strReview);
  const std::string soon = DueOn("soon.scd", "見積書", {2026, 12, 20});
  // Named twice, once through a link: shown once.
  fs::create_symlink(m_strReview, m_strDir + "/link.scd");
  test::CCliRun run =
      Notify({"--no-wait", "--today", "2026-12-20", m_strReview, soon, m_strDir + "/link.scd"});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(run.m_strErr, "");
  std::vector<CNotifyCall> calls = NotifiesAfter(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].m_strApp, "ヒビノテ");
  EXPECT_FALSE(calls[0].m_strIcon.empty());
  EXPECT_EQ(calls[0].m_strSummary, "review.scd");
  EXPECT_EQ(calls[0].m_strBody, kReviewBody);
  EXPECT_EQ(calls[0].m_nUrgency, 2) << "something is overdue";
  EXPECT_TRUE(calls[0].m_actions.empty()) << "no one waits to serve a click";
  EXPECT_EQ(calls[1].m_strSummary, "soon.scd");
  EXPECT_EQ(calls[1].m_strBody, "今日が期限（1件）\n  　「見積書」");
  EXPECT_EQ(calls[1].m_nUrgency, 1);
  // The open-time review would delete the completed item and add history:
  // only opening the schedule does that.
  EXPECT_TRUE(test::HasBytes(m_strReview, bytes));

  // Once a day: nothing again, whichever name the file goes by.
  run = Notify({"--no-wait", "--today", "2026-12-20", m_strDir + "/./review.scd", soon});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  run = Notify({"--no-wait", "--today", "2026-12-20", "--force", soon});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  calls = NotifiesAfter(3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].m_strSummary, "soon.scd");
  // The next day it is shown again.
  run = Notify({"--no-wait", "--today", "2026-12-21", m_strReview});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  calls = NotifiesAfter(4);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].m_strSummary, "review.scd");
  EXPECT_EQ(test::ReadRaw(m_strDir + "/state/hibinote/reminders"),
            "2026-12-21\tshown\t" + fs::canonical(m_strReview).string() + std::string(1, '\0'));
}

// A file that could not be read gets its error once that day, but that is
// not its reminder: once it can be read (a share mounted later that
// morning), the reminder comes, once.
TEST_F(NotifyTest, AnErrorShownDoesNotUseUpTheDaysReminder) {
  StartDesktop();
  const std::string late = m_strDir + "/late.scd";
  struct CCase {
    const char* m_pszName;
    std::string m_strBytes;  // what stands there first; empty: nothing
  };
  const CCase cases[] = {
      {"missing", ""},
      {"damaged", std::string("\x05\x00\xFF\xFF\x00\x00", 6)},
  };
  size_t seen = 0;
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    fs::remove(late);
    fs::remove_all(m_strDir + "/state");
    if (!c.m_strBytes.empty()) test::WriteRaw(late, c.m_strBytes);
    EXPECT_EQ(Notify({"--no-wait", "--today", "2026-12-20", late}).m_nExit, 1);
    EXPECT_EQ(Notify({"--no-wait", "--today", "2026-12-20", late}).m_nExit, 1) << "the error once a day";
    fs::copy_file(m_strReview, late, fs::copy_options::overwrite_existing);
    test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20", late});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    run = Notify({"--no-wait", "--today", "2026-12-20", late});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    // The next run shows the review schedule: the count tells what came before.
    run = Notify({"--no-wait", "--today", "2026-12-20", "--force", m_strReview});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    const std::vector<CNotifyCall> calls = NotifiesAfter(seen + 3);
    ASSERT_EQ(calls.size(), seen + 3);
    EXPECT_EQ(calls[seen].m_strSummary, "late.scd");
    EXPECT_NE(calls[seen].m_strBody, kReviewBody) << "first the error";
    EXPECT_EQ(calls[seen + 1].m_strSummary, "late.scd");
    EXPECT_EQ(calls[seen + 1].m_strBody, kReviewBody) << "then the day's reminder, once";
    EXPECT_EQ(calls[seen + 2].m_strSummary, "review.scd");
    seen = calls.size();
  }
}

// Whatever its name holds, a schedule is remembered; a state file of the
// older form is read as it was meant.
TEST_F(NotifyTest, AnyNameIsRememberedAndOldStateIsRead) {
  StartDesktop();
  const std::string odd = DueOn("line\nbreak\tand\\.scd", "見積書", {2026, 12, 20});
  const std::string marker = DueOn("marker.scd", "印", {2026, 12, 20});
  test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20", odd});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  run = Notify({"--no-wait", "--today", "2026-12-20", odd});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  // As an earlier version wrote it: one line per schedule shown.
  test::WriteRaw(m_strDir + "/state/hibinote/reminders",
                 "2026-12-20\t" + fs::canonical(m_strReview).string() + "\n", 0600);
  run = Notify({"--no-wait", "--today", "2026-12-20", m_strReview});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  // What comes after the first tells that the runs between showed nothing.
  run = Notify({"--no-wait", "--today", "2026-12-20", marker});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  const std::vector<CNotifyCall> calls = NotifiesAfter(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].m_strBody, "今日が期限（1件）\n  　「見積書」");
  EXPECT_EQ(calls[1].m_strSummary, "marker.scd");
}

// A link planted where the state belongs (aimed at /etc/passwd, say): the
// reminders are shown all the same, the link is named, and nothing is
// written through it.
TEST_F(NotifyTest, ALinkInTheStatesPlaceIsNamedAndLeftAlone) {
  StartDesktop();
  const std::string victim = m_strDir + "/passwd";
  const std::string content = "root:x:0:0:root:/root:/bin/bash\nnobody:x:65534:65534::/:/bin/false\n";
  test::WriteRaw(victim, content, 0644);
  const std::string state = m_strDir + "/state/hibinote/reminders";
  fs::create_directories(m_strDir + "/state/hibinote");
  fs::create_symlink(victim, state);
  const test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20", m_strReview});
  EXPECT_EQ(run.m_nExit, 1);
  const std::string named = state + " はシンボリック リンクです。";
  EXPECT_NE(run.m_strErr.find(named), std::string::npos) << run.m_strErr;
  EXPECT_NE(run.m_strErr.find(named, run.m_strErr.find(named) + 1), std::string::npos)
      << "read and write both refused: " << run.m_strErr;
  const std::vector<CNotifyCall> calls = NotifiesAfter(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].m_strBody, kReviewBody);
  EXPECT_TRUE(test::HasBytes(victim, content));
  EXPECT_TRUE(fs::is_symlink(state));
  struct stat st {};
  ASSERT_EQ(::stat(victim.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A silent run must not mark the schedule as shown, or a reminder that becomes due later the same
// day would be lost.
TEST_F(NotifyTest, EmptyDayShowsNothingAndIsNotRemembered) {
  StartDesktop();
  const std::string later = DueOn("later.scd", "来年の計画", {2027, 3, 1});
  test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20", later});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  // Not even the state file is created when there is nothing to remember.
  EXPECT_FALSE(fs::exists(m_strDir + "/state/hibinote/reminders"));
  // On its day the same schedule has something to say, and is the first.
  run = Notify({"--no-wait", "--today", "2027-03-01", later});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  const std::vector<CNotifyCall> calls = NotifiesAfter(1);
  // One call in total proves that the run in December sent nothing.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].m_strBody, "今日が期限（1件）\n  　「来年の計画」");
}

TEST_F(NotifyTest, ProtectedScheduleIsNamedWithNoneOfItsContents) {
  StartDesktop();
  CSceduleDoc doc;
  test::FillReviewSchedule(doc);
  doc.m_strPassword = "SECRET";
  const std::string locked = m_strDir + "/locked.scd";
  ASSERT_TRUE(doc.Save(locked).Ok());

  // Without a password the schedule is still announced and the exit code is 0: being protected is
  // not an error.
  test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20", locked});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  // The schedule was already shown for this day, so --force is needed to get another notification.
  // The password was saved as SECRET and is given in lower case, so the comparison ignores case;
  // the line break that ends the input is not part of it either.
  run = Notify({"--no-wait", "--today", "2026-12-20", "--force", "--password-stdin", locked}, "secret\n");
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  // A wrong password is an error, unlike a missing one: it is reported on stderr and on the
  // desktop and makes the exit code 1.
  run = Notify({"--no-wait", "--today", "2026-12-20", "--force", "--password-stdin", locked}, "wrong\n");
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_NE(run.m_strErr.find(kMsgPasswordError), std::string::npos) << run.m_strErr;
  const std::vector<CNotifyCall> calls = NotifiesAfter(3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].m_strSummary, "locked.scd");
  EXPECT_EQ(calls[0].m_strBody, kReminderProtected);
  EXPECT_EQ(calls[0].m_nUrgency, 1) << "whether anything is overdue is not told either";
  EXPECT_EQ(calls[1].m_strBody, kReviewBody) << "with the password, the reminders";
  EXPECT_EQ(calls[2].m_strBody, kMsgPasswordError);
  EXPECT_TRUE(calls[2].m_actions.empty());
}

TEST_F(NotifyTest, UnreadableSchedulesAreNamedOnStderrAndOnTheDesktopAndExitOne) {
  StartDesktop();
  const std::string missing = m_strDir + "/missing.scd";
  const std::string damaged = m_strDir + "/damaged.scd";
  // The length is passed explicitly because the data contains zero bytes; without it the string
  // would end at the first of them.
  test::WriteRaw(damaged, std::string("\x05\x00\xFF\xFF\x00\x00", 6));
  const test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20", missing, damaged, m_strReview});
  // One failed schedule is enough for exit code 1, even though the readable one after it is shown.
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_NE(run.m_strErr.find(missing + "\nこのファイルは見つかりません。"), std::string::npos)
      << run.m_strErr;
  EXPECT_NE(run.m_strErr.find(kMsgBadFormat), std::string::npos) << run.m_strErr;
  const std::vector<CNotifyCall> calls = NotifiesAfter(3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].m_strSummary, "missing.scd");
  // rfind with position 0 can match only at the start, so this checks that the body begins with
  // the path and the message, whatever follows.
  EXPECT_EQ(calls[0].m_strBody.rfind(missing + "\nこのファイルは見つかりません。", 0), 0u)
      << calls[0].m_strBody;
  EXPECT_EQ(calls[1].m_strSummary, "damaged.scd");
  EXPECT_EQ(calls[1].m_strBody, kMsgBadFormat);
  EXPECT_EQ(calls[2].m_strBody, kReviewBody) << "the others are shown all the same";

  // Later that day the notification is not repeated, but the error is
  // still said and counted.
  const test::CCliRun again = Notify({"--no-wait", "--today", "2026-12-20", missing});
  // The failed schedule is remembered for the day like a shown one, which silences the desktop but
  // neither stderr nor the exit code.
  EXPECT_EQ(again.m_nExit, 1);
  EXPECT_NE(again.m_strErr.find("このファイルは見つかりません。"), std::string::npos) << again.m_strErr;
  // Forced and waiting: nothing to open, so no action and no wait.
  EXPECT_EQ(Notify({"--today", "2026-12-20", "--force", missing}).m_nExit, 1);
  EXPECT_EQ(Notify({"--no-wait", "--today", "2026-12-20", "--force", m_strReview}).m_nExit, 0);
  const std::vector<CNotifyCall> after = NotifiesAfter(5);
  // Three calls from the first run, none from the repeated one, and one from each of the two
  // forced runs make five.
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[3].m_strSummary, "missing.scd");
  EXPECT_TRUE(after[3].m_actions.empty());
  EXPECT_EQ(after[4].m_strSummary, "review.scd");
}

TEST_F(NotifyTest, WithoutFilesTheWindowProgramsRecentFilesAndTimeSetting) {
  StartDesktop();
  const std::string soon = DueOn("soon.scd", "見積書", {2026, 12, 20});
  // As the window program writes it (HOME and XDG_CONFIG_HOME are the test's folder).
  test::WriteRaw(m_strDir + "/hibinote.ini", "[Time Setting]\nTime=1\n[Recent File List]\nFile1=" +
                                                 m_strReview + "\nFile2=" + soon + "\n");
  // No file is named, so the schedules come from the recent file list of the settings, File1
  // before File2.
  const test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20"});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  const std::vector<CNotifyCall> calls = NotifiesAfter(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].m_strSummary, "review.scd");
  // The deadline's time appears because of Time=1 in the settings; the body that other tests
  // expect for the same schedule has no time in it.
  EXPECT_NE(calls[0].m_strBody.find("  PM  3:30迄  「定例会議の資料」"), std::string::npos)
      << calls[0].m_strBody;
  EXPECT_EQ(calls[1].m_strSummary, "soon.scd");

  // No settings file and no files: nothing to do, said once.
  fs::remove(m_strDir + "/hibinote.ini");
  const test::CCliRun none = Notify({"--no-wait", "--today", "2026-12-20"});
  // Having nothing to do is not a failure: the exit code is 0 and the reason goes to stderr.
  EXPECT_EQ(none.m_nExit, 0);
  EXPECT_NE(none.m_strErr.find("no recent files"), std::string::npos) << none.m_strErr;
}

TEST_F(NotifyTest, TitlesReachAMarkupServerAsTextNotMarkup) {
  StartDesktop();
  // The title has angle brackets, an ampersand and double quotes. The first two arrive as
  // entities, so a server that reads the body as markup displays them literally; the quotes arrive
  // unchanged, as they have no special meaning between tags.
  const std::string tricky = DueOn("tricky.scd", "<b>至急</b> & <a href=\"x\">見積</a>", {2026, 12, 20});
  const test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20", tricky});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  const std::vector<CNotifyCall> calls = NotifiesAfter(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].m_strBody,
            "今日が期限（1件）\n  　「&lt;b&gt;至急&lt;/b&gt; &amp; &lt;a href=\"x\"&gt;見積&lt;/a&gt;」");
}

TEST_F(NotifyTest, NoSessionBusOrNoServerIsSaidAndNothingIsRemembered) {
  enum class EDesktop { NoBus, NoServer, HungServer };
  struct CCase {
    const char* m_pszName;
    EDesktop m_eDesktop;
    const char* m_pszSays;
  };
  const CCase cases[] = {
      {"no session bus", EDesktop::NoBus, "cannot connect to the session bus"},
      {"a bus without a notification server", EDesktop::NoServer,
       "no notification server on the session bus"},
      {"a server that does not answer", EDesktop::HungServer,
       "no notification server on the session bus (no answer within 5 seconds)"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    // Each case gets a new session, so that a server started or paused for one case does not carry
    // over into the next.
    m_pDesktop = std::make_unique<test::CDesktopSession>(m_strDir);
    std::vector<std::string> env;
    if (c.m_eDesktop == EDesktop::NoBus) {
      // The address names a socket that nothing has created, so connecting fails at once.
      env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_strDir + "/no-bus");
    } else {
      StartDesktop(c.m_eDesktop == EDesktop::HungServer);
      // The server has to be running before it is paused: it is then present on the bus but gives
      // no answer, and the command gives up after its own time limit of five seconds.
      if (c.m_eDesktop == EDesktop::HungServer) m_pDesktop->PauseServer();
    }
    const test::CCliRun run = Notify({"--no-wait", "--today", "2026-12-20", m_strReview}, "", env);
    EXPECT_EQ(run.m_nExit, 1);
    EXPECT_NE(run.m_strErr.find(std::string("hibinote-cli: notify: ") + c.m_pszSays), std::string::npos)
        << run.m_strErr;
    // Marking the schedule as shown here would suppress the reminder for the rest of the day,
    // although nobody has seen it.
    EXPECT_FALSE(fs::exists(m_strDir + "/state/hibinote/reminders"))
        << "to be shown when the desktop is there";
  }
}

TEST_F(NotifyTest, UsageErrorsNeedNoDesktop) {
  struct CCase {
    std::vector<std::string> m_args;
    const char* m_pszSays;
  };
  // The day is checked against the calendar and not just for its form, so 30 February is refused.
  // No x.scd is created, yet the expected complaint is about the options, so these are checked
  // before any schedule is read.
  const CCase cases[] = {
      {{"--today", "2026-02-30", "x.scd"}, "'2026-02-30' is not a day"},
      {{"--today"}, "option '--today' needs a value"},
      {{"--later", "x.scd"}, "unknown option '--later'"},
      {{"--force", "--force", "x.scd"}, "given twice"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszSays);
    const test::CCliRun run = Notify(c.m_args);
    // Exit code 2 stands for wrong usage, which keeps it apart from the 1 of a schedule or desktop
    // that failed.
    EXPECT_EQ(run.m_nExit, 2);
    EXPECT_NE(run.m_strErr.find(c.m_pszSays), std::string::npos) << run.m_strErr;
    EXPECT_NE(run.m_strErr.find("usage: hibinote-cli"), std::string::npos);
  }
}

// The command waits for the click; it ends as soon as the notification
// is closed, or the server leaves the bus.
TEST_F(NotifyTest, WaitsUntilTheNotificationIsClosedOrTheServerIsGone) {
  StartDesktop();
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "closed" : "server gone");
    test::CCliRun run;
    // Without --no-wait the command does not return until the notification is gone, so it runs on
    // its own thread while this one acts as the user. The thread writes run, which may be read
    // only after the join.
    std::thread notify([&] {
      run = test::RunProgram(Process({"--force", "--today", "2026-12-20", m_strReview}));
    });
    // The session counts calls across both rounds, so the second round waits for the second call.
    // It needs --force, because the schedule was shown for that day in the first.
    const size_t seen = close ? 1 : 2;
    const std::vector<CNotifyCall> calls = NotifiesAfter(seen);
    // EXPECT rather than ASSERT: returning early would destroy a thread that has not been joined,
    // which ends the whole test program. The check for an empty list below protects back() for the
    // same reason.
    EXPECT_EQ(calls.size(), seen);
    if (!calls.empty()) {
      // Actions travel as pairs of a key and a label. In the notification specification the key
      // "default" stands for a click on the notification itself.
      EXPECT_EQ(calls.back().m_actions, (std::vector<std::string>{"default", "開く"}));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A recorded call need not be on display yet, and closing too early would find nothing to
    // close. The limit of 20 seconds keeps a failure from hanging the test here.
    while (m_pDesktop->Displayed() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    if (close) {
      EXPECT_TRUE(m_pDesktop->CloseAll());
    } else {
      m_pDesktop->StopServer();
    }
    notify.join();
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  }
}

}  // namespace
}  // namespace hibinote
