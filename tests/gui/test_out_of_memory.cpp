// Limits the window program meets: memory that runs out while an event is
// handled (a message box, and the program runs on) and a file-size limit
// (the save fails with its message instead of the signal ending it).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>
#include <new>

#include "gui_wait.h"

#include "app/guarded_application.h"
#include "dialogs/message_box.h"
#include "dialogs/qt_text.h"
#include "resources/app_strings.h"
#include "resources/file_messages.h"

namespace hibinote {
namespace {

// Runs out of memory on every user event.
class CGreedyObject : public QObject {
 public:
  int m_nEvents = 0;
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    ++m_nEvents;
    throw std::bad_alloc();
  }
};

TEST(OutOfMemory, EventThatRunsOutShowsAMessageAndTheProgramRunsOn) {
  ASSERT_NE(dynamic_cast<CGuardedApplication*>(QCoreApplication::instance()), nullptr);
  CMessageBox::ClearShown();
  CMessageBox::SetScript([](const CMessageRequest&) { return kIdOk; });
  CGreedyObject greedy;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&greedy, &event));
    EXPECT_EQ(greedy.m_nEvents, round);
    ASSERT_EQ(CMessageBox::Shown().size(), static_cast<size_t>(round));
    const CMessageRequest& shown = CMessageBox::Shown().back();
    EXPECT_EQ(shown.m_strText, U(kMsgOutOfMemory));
    EXPECT_EQ(shown.m_strCaption, U(kAppTitle));
    EXPECT_EQ(shown.m_eIcon, EMsgIcon::Exclamation);
    EXPECT_EQ(shown.m_eButtons, EMsgButtons::Ok);
  }
  // Posted events still run: the program goes on.
  bool later = false;
  QMetaObject::invokeMethod(
      &greedy, [&later] { later = true; }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_TRUE(later);
  CMessageBox::ClearScript();
  CMessageBox::ClearShown();
}

// The signals a running process ignores, from the system's own account.
uint64_t IgnoredSignals(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigIgn:")) return line.mid(7).trimmed().toULongLong(nullptr, 16);
  }
  return 0;
}

TEST(ProcessLimits, WindowProgramIgnoresTheFileSizeSignal) {
  if (!QFile::exists("/proc/self/status")) GTEST_SKIP() << "no /proc";
  QTemporaryDir config;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", config.path());
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(HIBINOTE_APP_PATH, {});
  ASSERT_TRUE(program.waitForStarted(5000));
  const uint64_t bit = uint64_t{1} << (SIGXFSZ - 1);
  // Set first thing in main.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (IgnoredSignals(program.processId()) & bit) != 0; }, 5000))
      << "SIGXFSZ is not ignored";
  program.kill();
  program.waitForFinished(5000);
}

}  // namespace
}  // namespace hibinote
