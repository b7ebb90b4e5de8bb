// The completion forecast dialog and its command: the model's text for the
// item and today, the same text the command-line tool prints.

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <memory>

#include "dialogs/predict_dlg.h"
#include "model/cp932.h"
#include "model/predict.h"
#include "resources/commands.h"
#include "screenshot.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::unique_ptr<CSceduleData> TracedItem() {
  auto item = std::make_unique<CSceduleData>("A", "27", " 1", "31", "", "", "", "t", "10", "", "me", "26",
                                             "12", "19", " 50", "", "", 1);
  item->SetTraceLists({"26", "26"}, {"12", "12"}, {"17", "19"}, {"0", " 50"}, {"0", "10"});
  return item;
}

const char kForecast[] =
    "現在の進捗度：10 % 完了\n\n平均の進捗度：3.33 %／日\n\n"
    "現状の進捗具合での予測完了日\n     27 年 1 月 17 日 \n\n"
    "現在設定されている期限\n     27 年  1 月 31 日 \n\n"
    "期限に間に合わせるためには 2.14%/日の割合で作業を進めてください。";

TEST(PredictDlg, ShowsTheForecastText) {
  const auto item = TracedItem();
  CPredictDlg dlg(item.get(), {2026, 12, 20});
  EXPECT_EQ(dlg.windowTitle(), U("作業完了日の予測"));
  EXPECT_EQ(dlg.Text(), U(kForecast));
  dlg.show();
  test::SaveScreenshot(&dlg, QStringLiteral("predict"));
  // Every line of the text fits above the OK button.
  const QLabel* label = dlg.Label(IDC_PREDICT_TEXT);
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  EXPECT_GE(dlg.Control(IDOK)->y(), label->geometry().bottom());
  EXPECT_LE(dlg.Control(IDOK)->geometry().bottom(), dlg.height());
  CPredictDlg none(nullptr, {2026, 12, 20});
  EXPECT_EQ(none.Text(), QString());
}

class PredictCommandTest : public test::CCommandFixture {};

// The dialog, opened by its command, and hibinote-cli predict show the
// same text for the same item and today.
TEST_F(PredictCommandTest, SameTextAsTheCommandLineAndDeselects) {
  Doc().AddItem(TracedItem());
  SelectOnly(Doc(), 0);
  QString shown;
  Run(ID_PREDICT, [&shown](QWidget* modal) {
    auto* dlg = qobject_cast<CPredictDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    shown = dlg->Text();
    dlg->accept();
  });
  EXPECT_EQ(shown, U(kForecast));
  EXPECT_FALSE(Doc().IsSelected(0));
  EXPECT_EQ(Doc().m_nSelCount, 0);
  EXPECT_FALSE(Doc().IsModified());

  const QString path = m_config.filePath(QStringLiteral("predict.scd"));
  ASSERT_TRUE(Doc().Save(path.toStdString()).Ok());
  QProcess cli;
  cli.start(QStringLiteral(HIBINOTE_CLI_PATH), {QStringLiteral("predict"), path, QStringLiteral("0"),
                                                QStringLiteral("--now"), QStringLiteral("2026-12-20 09:30")});
  ASSERT_TRUE(cli.waitForFinished(10000));
  EXPECT_EQ(cli.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()), shown + QLatin1Char('\n'));
}

}  // namespace
}  // namespace hibinote
