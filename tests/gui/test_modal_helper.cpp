// The modal helper itself: a test that waits for a dialog must fail, not
// hang, when the dialog never comes or is left open.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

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

TEST(ModalHelper, AnsweredDialogPassesItsResult) {
  QDialog dialog;
  test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->done(7); });
  EXPECT_EQ(dialog.exec(), 7);
}

}  // namespace
}  // namespace hibinote
