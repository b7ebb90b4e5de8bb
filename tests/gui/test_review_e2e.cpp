// Opening a schedule with one item of each kind under a fixed today: the
// user answers every notice, the document saves itself, and the saved file
// is read back through the command-line tool. What hibinote-cli agenda
// lists before the opening is exactly what the notices showed. A save that
// fails during the review is reported and leaves the document modified.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../cli_run.h"
#include "../review_fixture.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/input_dlg.h"
#include "dialogs/message_box.h"
#include "gui_wait.h"
#include "modal_sequence.h"
#include "model/cp932.h"
#include "model/file_io.h"
#include "model/schedule_doc.h"
#include "resources/dialog_templates.h"
#include "view/list_view.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

using Json = nlohmann::ordered_json;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::vector<std::string> Lines(CTemplateDialog* dialog, int listId) {
  std::vector<std::string> lines;
  QListWidget* list = dialog->ListBox(listId);
  for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  return lines;
}

void Choose(CTemplateDialog* dlg, int id, const char* text) {
  QComboBox* combo = dlg->DropList(id);
  const int index = combo->findText(U(text));
  ASSERT_GE(index, 0) << text;
  combo->setCurrentIndex(index);
  Q_EMIT combo->activated(index);
}

class ReviewEndToEnd : public test::CAppFixture {
 protected:
  void SetUp() override {
    CAppFixture::SetUp();
    m_strFile = m_files.filePath("review.scd").toStdString();
    CSceduleDoc doc;
    test::FillReviewSchedule(doc);
    ASSERT_TRUE(doc.Save(m_strFile).Ok());
    // The deletion message: OK; the memo question: keep it; closing: no.
    CMessageBox::SetScript([](const CMessageRequest& request) {
      return static_cast<int>(
          request.m_eButtons == EMsgButtons::YesNoCancel && request.m_strCaption == U("確認") ? kIdYes
          : request.m_eButtons == EMsgButtons::Ok                                             ? kIdOk
                                                                                              : kIdNo);
    });
    StartApp();
    m_app->MainFrame()->resize(1000, 700);
    m_app->MainFrame()->show();
  }

  Json Cli(const std::vector<std::string>& args) {
    const test::CCliRun run = test::RunCli(HIBINOTE_CLI_PATH, args, m_files.path().toStdString());
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    return Json::parse(run.m_strOut, nullptr, false);
  }

  // Opens the file as the file menu does and waits for the review's end.
  CListFrame* OpenAndReview() {
    CListFrame* frame = m_app->OpenDocumentFile(QString::fromStdString(m_strFile));
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return nullptr;
    frame->parentWidget()->showMaximized();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame->Document().m_bFirstDraw == 0 && m_answers->AllAnswered(); }, 10000));
    QApplication::processEvents();
    return frame;
  }

  QTemporaryDir m_files;
  std::string m_strFile;
  std::unique_ptr<test::CModalSequence> m_answers;
};

TEST_F(ReviewEndToEnd, AnswerEveryNoticeThenCompareTheSavedFile) {
  const Json agenda = Cli({"agenda", "--json", "--today", "2026-12-20", m_strFile});
  ASSERT_TRUE(agenda.is_object());

  std::vector<std::string> overdue, checkpoint, dueToday, followUp;
  m_answers = std::make_unique<test::CModalSequence>(std::vector<test::CModalSequence::CStep>{
      [&](QDialog* d) {  // 139: re-plan every overdue item
        auto* notice = static_cast<CTemplateDialog*>(d);
        EXPECT_EQ(notice->Template().m_nId, IDD_OVERDUE);
        overdue = Lines(notice, IDC_OVERDUE_LIST);
        notice->Button(IDC_SELECT_ALL)->click();
        notice->Button(IDC_REPLAN)->click();
      },
      [&](QDialog* d) {  // the item dialog: a new deadline
        auto* input = static_cast<CInputDlg*>(d);
        Choose(input, IDC_DAY, "28");
        input->Button(IDOK)->click();
      },
      [&](QDialog* d) {  // 146: review both
        auto* notice = static_cast<CTemplateDialog*>(d);
        EXPECT_EQ(notice->Template().m_nId, IDD_CHECK_POINT);
        checkpoint = Lines(notice, IDC_CHECK_POINT_LIST);
        notice->Button(IDOK)->click();
      },
      [&](QDialog* d) {  // 147 for 月次報告書: progress, next checkpoint and plan
        auto* review = static_cast<CTemplateDialog*>(d);
        Choose(review, IDC_REVIEW_PROGRESS, "50");
        Choose(review, IDC_CHECK_DAY, "27");
        Choose(review, IDC_REVIEW_NEXT_PLAN, " 80");
        review->Button(IDOK)->click();
      },
      [&](QDialog* d) {  // 147 for 日報: OK as loaded, stored since the flag is set
        static_cast<CTemplateDialog*>(d)->Button(IDOK)->click();
      },
      [&](QDialog* d) {  // 122
        auto* notice = static_cast<CTemplateDialog*>(d);
        EXPECT_EQ(notice->Template().m_nId, IDD_DUE_TODAY);
        dueToday = Lines(notice, IDC_DUE_TODAY_LIST);
        notice->Button(IDOK)->click();
      },
      [&](QDialog* d) {  // 125
        auto* notice = static_cast<CTemplateDialog*>(d);
        EXPECT_EQ(notice->Template().m_nId, IDD_FOLLOW_UP);
        followUp = Lines(notice, IDC_FOLLOW_UP_LIST);
        notice->Button(IDOK)->click();
      },
  });
  m_app->Settings().m_bBeep = 1;
  CListFrame* frame = OpenAndReview();
  ASSERT_NE(frame, nullptr);
  if (!qEnvironmentVariable("HIBINOTE_SHOTS").isEmpty()) {
    m_app->MainFrame()->grab().save(qEnvironmentVariable("HIBINOTE_SHOTS") + "/review_after.png");
  }
  // The information beep before the deletion message and before the
  // due-today notice, the question's before the memo question.
  EXPECT_EQ(CMessageBox::BeepCount(), 3);

  // The deletion message came first, then the memo question.
  ASSERT_GE(CMessageBox::Shown().size(), 2u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText,
            U("進捗度「完」の項目を削除しました。\n終了時は、ファイルを保存してから終了してください。"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("ヒビノテ"));
  EXPECT_EQ(CMessageBox::Shown()[1].m_strText, U("メモが設定されています。そのままメモを残しますか？"));
  EXPECT_EQ(CMessageBox::Shown().size(), 2u) << "the save reports nothing";
  EXPECT_FALSE(frame->Document().IsModified());

  // What agenda listed beforehand is what the notices showed.
  EXPECT_EQ(agenda["autoDelete"], Json({"完了した作業"}));
  EXPECT_EQ(agenda["overdue"], Json(overdue));
  EXPECT_EQ(agenda["checkpoint"], Json(checkpoint));
  EXPECT_EQ(agenda["dueToday"], Json(dueToday));
  EXPECT_EQ(agenda["followUp"], Json(followUp));
  EXPECT_EQ(overdue, std::vector<std::string>{"企画書を提出する"});
  EXPECT_EQ(checkpoint, (std::vector<std::string>{"月次報告書", "日報"}));

  // The saved file, through the tool.
  const Json dump = Cli({"dump", m_strFile});
  ASSERT_TRUE(dump.is_object());
  const Json& items = dump["items"];
  ASSERT_EQ(items.size(), 6u);
  std::vector<std::string> titles;
  for (const Json& item : items) titles.push_back(item["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"企画書を提出する", "定例会議の資料", "予算案の検討",
                                              "月次報告書", "日報", "来年の計画"}));
  const Json& replanned = items[0];
  EXPECT_EQ(replanned["day"], "28");
  EXPECT_EQ(replanned["memo"], "先方に確認済み");
  EXPECT_EQ(replanned["trace"].size(), 1u);
  const Json& monthly = items[3];
  EXPECT_EQ(monthly["progress"], "50");
  EXPECT_EQ(monthly["checkDay"], "27");
  EXPECT_EQ(monthly["checkPlan"], " 80");
  ASSERT_EQ(monthly["trace"].size(), 2u);
  EXPECT_EQ(monthly["trace"][1],
            Json({{"year", "26"}, {"month", "12"}, {"day", "20"}, {"plan", "50"}, {"actual", "50"}}));
  const Json& daily = items[4];
  EXPECT_EQ(daily["checkDay"], "20");  // a daily item's checkpoint is today
  EXPECT_EQ(daily["checkPlan"], " 50");
  ASSERT_EQ(daily["trace"].size(), 2u);
  EXPECT_EQ(daily["trace"][1]["actual"], "60");

  // Opened again the same day: nothing is overdue, both reviewed items
  // are traced today.
  const Json again = Cli({"agenda", "--json", "--today", "2026-12-20", m_strFile});
  EXPECT_EQ(again["overdue"], Json::array());
  EXPECT_EQ(again["checkpoint"], Json::array());
  EXPECT_EQ(again["dueToday"], agenda["dueToday"]);
}

TEST_F(ReviewEndToEnd, DeletingTheOnlyItemLeavesAnEmptyListAndSavesIt) {
  CSceduleDoc doc;
  doc.m_strAutoDelete = "TRUE";
  doc.AddItem(test::ReviewItem("完了した作業", {2026, 12, 10}, "完", 1, {2026, 12, 20}, {2026, 12, 10}));
  ASSERT_TRUE(doc.Save(m_strFile).Ok());
  // A done item whose checkpoint is today is deleted before it could be
  // listed: no notice opens.
  m_answers = std::make_unique<test::CModalSequence>(std::vector<test::CModalSequence::CStep>{});
  CListFrame* frame = OpenAndReview();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Document().ItemCount(), 0);
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Information);
  EXPECT_FALSE(frame->Document().IsModified());
  EXPECT_EQ(Cli({"dump", m_strFile})["items"], Json::array());
  // The list shows its empty-list text.
  std::vector<CDrawOp> ops;
  CListView* view = frame->View(0, 0);
  view->Layout().Build(frame->Document(), view->Context(), 0, 4000, ops);
  EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const CDrawOp& op) {
    return op.m_eKind == CDrawOp::EKind::Text && op.m_strText == Cp932FromLiteral("処理項目なし。");
  }));
}

TEST_F(ReviewEndToEnd, AFailedReviewSaveIsReportedAndKeepsTheDocumentModified) {
  const std::string before = test::SlurpFile(m_strFile);
  // The file cannot be written (as a read-only file or folder refuses it).
  CFileOps refusing = CFileOps::Posix();
  refusing.m_fnWrite = [](int, const void*, size_t) -> ssize_t {
    errno = EACCES;
    return -1;
  };
  m_app->m_pFileOps = &refusing;
  const auto ignore = [](QDialog* d) { static_cast<CTemplateDialog*>(d)->Button(IDCANCEL)->click(); };
  const auto acknowledge = [](QDialog* d) { static_cast<CTemplateDialog*>(d)->Button(IDOK)->click(); };
  m_answers = std::make_unique<test::CModalSequence>(
      std::vector<test::CModalSequence::CStep>{ignore, ignore, acknowledge, acknowledge});
  CListFrame* frame = OpenAndReview();
  ASSERT_NE(frame, nullptr);
  m_app->m_pFileOps = nullptr;
  HIBINOTE_WAIT_EQ(CMessageBox::Shown().size(), 2u);
  const QString path = QString::fromStdString(m_strFile);
  EXPECT_TRUE(CMessageBox::Shown()[1].m_strText.contains(path))
      << CMessageBox::Shown()[1].m_strText.toStdString();
  EXPECT_EQ(CMessageBox::Shown()[1].m_eIcon, EMsgIcon::Exclamation);
  EXPECT_TRUE(frame->Document().IsModified()) << "closing must still ask";
  EXPECT_EQ(test::SlurpFile(m_strFile), before);
  // Nothing is lost: the review's changes are still in the document, and
  // an ordinary save now writes them.
  EXPECT_EQ(frame->Document().ItemCount(), 6);
  EXPECT_EQ(frame->Document().Item(3).TraceCount(), 2u);
  EXPECT_TRUE(m_app->SaveDocument(frame, false));
  EXPECT_EQ(Cli({"dump", m_strFile})["items"].size(), 6u);
}

}  // namespace
}  // namespace hibinote
