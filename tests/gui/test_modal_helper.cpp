// The modal helper itself: a test that waits for a dialog must fail, not
// hang, when the dialog never comes or is left open.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>

#include "gui_wait.h"
#include "modal_helper.h"

namespace hibinote {
namespace {

TEST(ModalHelper, NoDialogWithinTheDeadlineFails) {
  EXPECT_NONFATAL_FAILURE(
      {
        test::WhenModal([](QWidget*) {}, 50);
        QTest::qWait(300);
      },
      "no modal widget appeared within 50 ms");
}

TEST(ModalHelper, DialogLeftOpenIsReportedAndClosed) {
  EXPECT_NONFATAL_FAILURE(
      {
        QDialog dialog;
        test::WhenModal([](QWidget*) {}, 50);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);  // returns instead of hanging
      },
      "a modal QDialog was left open");
}

// What the code queued, and what that queues in turn, has run when the
// loop is idle: a test asserting that nothing came may then trust it.
TEST(ModalHelper, IdleMeansEverythingQueuedHasRun) {
  QObject receiver;
  int ran = 0;
  QTimer::singleShot(0, &receiver, [&ran, &receiver] {
    ++ran;
    QMetaObject::invokeMethod(
        &receiver,
        [&ran, &receiver] {
          ++ran;
          QTimer::singleShot(0, &receiver, [&ran] { ++ran; });
        },
        Qt::QueuedConnection);
  });
  auto* doomed = new QObject;
  bool deleted = false;
  QObject::connect(doomed, &QObject::destroyed, [&deleted] { deleted = true; });
  doomed->deleteLater();
  test::ProcessUntilIdle();
  EXPECT_EQ(ran, 3);
  EXPECT_TRUE(deleted);
}

TEST(ModalHelper, AnsweredDialogPassesItsResult) {
  QDialog dialog;
  test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->done(7); });
  EXPECT_EQ(dialog.exec(), 7);
}

}  // namespace
}  // namespace hibinote
