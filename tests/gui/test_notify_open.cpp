// The "開く" of a reminder: clicked on a real notification server (asked
// over the bus, as its own click does), it starts the window program on
// the schedule, which hands it to the running one, here this process.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "../desktop_session.h"
#include "../review_fixture.h"
#include "app/instance_channel.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "app/shell_opener.h"
#include "dialogs/message_box.h"
#include "gui_wait.h"
#include "model/schedule_doc.h"

namespace hibinote {
namespace {

TEST(NotifyOpen, DefaultActionOpensTheScheduleInTheRunningWindow) {
  QTemporaryDir runtime;
  QTemporaryDir config;
  QTemporaryDir files;
  ASSERT_TRUE(runtime.isValid() && config.isValid() && files.isValid());
  test::CDesktopSession desktop(files.path().toStdString());
  ASSERT_EQ(desktop.StartBus(), "");
  ASSERT_EQ(desktop.StartServer(), "");

  // Due on the reminder's day; on the window's day (its clock, 2026-12-20)
  // the schedule has nothing to show, so it opens without a notice.
  const QString file = QDir(QFileInfo(files.path()).canonicalFilePath()).filePath("plan.scd");
  CSceduleDoc doc;
  doc.AddItem(test::ReviewItem("見積書", {2027, 1, 5}, "10", 1, {2027, 1, 8}, {2026, 12, 1}));
  ASSERT_TRUE(doc.Save(file.toStdString()).Ok());

  CMessageBox::ClearShown();
  CFixedClock clock{CDate{2026, 12, 20}};
  CSceduleApp app(&clock);
  CShellOpener shell(&app);
  CInstanceChannel channel(CInstanceChannel::SocketPath(runtime.path(), CInstanceChannel::DisplayKey()));
  ASSERT_EQ(channel.Start(QString()), CInstanceChannel::EStart::Serving);
  QObject::connect(&channel, &CInstanceChannel::openRequested, &shell, &CShellOpener::Open);
  ASSERT_TRUE(app.InitInstance({}, false));
  shell.Start();
  CMainFrame* main = app.MainFrame();

  QProcess notify;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(desktop.Address()));
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("XDG_CONFIG_HOME", config.path());
  env.insert("XDG_STATE_HOME", config.path() + "/state");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // The window program is found on the path (in an installation, beside the tool).
  env.insert("PATH", QFileInfo(HIBINOTE_APP_PATH).absolutePath() + ":" + env.value("PATH"));
  notify.setProcessEnvironment(env);
  notify.setProcessChannelMode(QProcess::ForwardedChannels);
  notify.start(HIBINOTE_CLI_PATH, {"notify", "--today", "2027-01-05", file});

  HIBINOTE_WAIT_TRUE(desktop.Notifies(0, std::chrono::milliseconds(0)).size() == 1 &&
                     desktop.Displayed() == 1);
  EXPECT_EQ(desktop.Notifies()[0].m_strSummary, "plan.scd");
  EXPECT_EQ(main->Frames().size(), 0u) << "nothing opens before the click";
  ASSERT_TRUE(desktop.ActOnFirst());
  HIBINOTE_WAIT_EQ(main->Frames().size(), size_t{1});
  EXPECT_EQ(QString::fromStdString(main->ActiveFrame()->Document().GetPathName()), file);
  // Acted on, the notification lets the command end.
  HIBINOTE_WAIT_TRUE(notify.state() == QProcess::NotRunning);
  EXPECT_EQ(notify.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(notify.exitCode(), 0);
  EXPECT_TRUE(CMessageBox::Shown().empty());
  main->CloseAllDocuments(false);
}

}  // namespace
}  // namespace hibinote
