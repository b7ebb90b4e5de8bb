// The open-time review's dialogs driven by control id: the checkpoint
// review and its run, the overdue notice with its re-plan, and the two
// line notices. Pictures of each go to HIBINOTE_SCREENSHOT_DIR (or
// HIBINOTE_SHOTS) when it is set.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/check_point_dlg.h"
#include "dialogs/check_point_review_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/message_box.h"
#include "dialogs/notice_list_dlg.h"
#include "dialogs/overdue_dlg.h"
#include "dialogs/picture_widget.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/program_settings.h"
#include "model/review.h"
#include "model/text_number.h"
#include "modal_sequence.h"

namespace hibinote {
namespace {

// Drives the review dialogs as a user would and compares the schedule items before and after.
// Because exec blocks until a dialog closes, each test first queues one callback for every dialog
// it expects, in order of appearance, then starts the outermost one; each callback checks its
// dialog and presses the button that ends it or opens the next. Message boxes take another path: a
// script answers them and a shared log keeps what they showed. A fixed clock and items dated
// around it make the results independent of the real day.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
// The model holds CP932 bytes while widgets hold Unicode, so expected item values go through this
// and expected widget text through U. Plain digits and letters are the same bytes in both and are
// compared as bare literals.
std::string B(const char* utf8) { return Cp932FromLiteral(utf8); }

// Today for the dialogs given this clock. Item below sets a deadline of 26/12/15, five days past,
// and a checkpoint on 26/12/20, today itself.
const CFixedClock kClock{CDate{2026, 12, 20}};

// The second variable counts only when the first is unset or empty; with neither set, nothing is
// drawn or written.
void Shot(QWidget* widget, const char* name) {
  QString dir = qEnvironmentVariable("HIBINOTE_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = qEnvironmentVariable("HIBINOTE_SHOTS");
  if (!dir.isEmpty()) widget->grab().save(dir + "/" + name + ".png");
}

// The user picks an entry of a drop-down list.
void Choose(CTemplateDialog* dlg, int id, const char* text) {
  // An ASSERT leaves only this function, not the test that called it, so the caller goes on after
  // a failure here.
  QComboBox* combo = dlg->DropList(id);
  ASSERT_NE(combo, nullptr) << id;
  const int index = combo->findText(U(text));
  ASSERT_GE(index, 0) << text;
  combo->setCurrentIndex(index);
  // QComboBox sends activated for a user's choice only, not for setCurrentIndex, so it is sent by
  // hand to reach code that listens for it.
  Q_EMIT combo->activated(index);
}

// Goes through QAbstractButton::click, which does nothing on a disabled button, so a control that
// is wrongly disabled shows up as a missing effect later in the test.
void Click(CTemplateDialog* dlg, int id) {
  ASSERT_NE(dlg->Button(id), nullptr) << id;
  dlg->Button(id)->click();
}

// Mode 0 is the daily review; the tests use 1 for an item whose checkpoint date can be edited. The
// plan is stored as given, without padding, which the run test relies on.
std::unique_ptr<CSceduleData> Item(const char* title, const char* plan, int16_t mode) {
  auto item = std::make_unique<CSceduleData>("A", "26", "12", "15", "", "", "", B(title), "40", "", "", "26",
                                             "12", "20", plan, "", "", mode);
  item->RestartTrace({2026, 12, 1});
  item->AddTracePoint();  // the checkpoint notice's point
  return item;
}

TEST(CheckPointReviewDialog, ShowsTheItemAndDisablesADailyDate) {
  struct Case {
    const char* plan;
    const char* shown;
    int16_t mode;
  };
  // The dialog pads the plan to three characters: " 5" shows as "  5" and "10" as " 10", while
  // "100" already fills the width.
  for (const Case& c : {Case{" 5", "  5", 1}, Case{"10", " 10", 0}, Case{"100", "100", 1}}) {
    SCOPED_TRACE(c.plan);
    auto item = Item("見積書送付", c.plan, c.mode);
    CCheckPointReviewDlg dlg(&kClock);
    CCheckPointReviewFields fields = LoadCheckPointReview(*item);
    // Set up before Review is called, since that call returns only after this callback has pressed
    // OK.
    test::CModalSequence answers({[&](QDialog*) {
      EXPECT_EQ(dlg.windowTitle(), U("チェックポイントのレビュー"));
      EXPECT_EQ(dlg.Edit(IDC_TITLE)->text(), U("見積書送付"));
      EXPECT_TRUE(dlg.Edit(IDC_TITLE)->isReadOnly());
      EXPECT_EQ(dlg.GetText(IDC_CHECK_PLAN), U(c.shown));
      EXPECT_FALSE(dlg.IsControlEnabled(IDC_CHECK_PLAN));
      EXPECT_EQ(dlg.GetText(IDC_REVIEW_NEXT_PLAN), U(c.shown));
      EXPECT_EQ(dlg.GetText(IDC_REVIEW_PROGRESS), U("40"));
      EXPECT_EQ(dlg.GetText(IDC_CHECK_DAY), U("20"));
      // Daily mode swaps the controls: the date fields go off and the tomorrow control comes on.
      // Otherwise it is the other way round.
      const bool daily = c.mode == 0;
      for (int id : {IDC_CHECK_YEAR, IDC_CHECK_MONTH, IDC_CHECK_DAY, IDC_CHECK_YEAR_LABEL}) {
        EXPECT_EQ(dlg.IsControlEnabled(id), !daily) << id;
      }
      EXPECT_EQ(dlg.IsControlEnabled(IDC_TOMORROW), daily);
      // The year list is the item dialog's: 94 up to ten years ahead.
      QComboBox* years = dlg.DropList(IDC_CHECK_YEAR);
      EXPECT_EQ(years->itemText(0), U("94"));
      // The clock's 2026 plus ten years, in two digits.
      EXPECT_EQ(years->itemText(years->count() - 1), U("36"));
      if (c.mode == 0) Shot(&dlg, "review_147_daily");
      Click(&dlg, IDOK);
    }});
    const CCheckPointAnswer answer = dlg.Review(fields);
    EXPECT_EQ(answer.m_nResult, kReviewOk);
    // No choice was made in the dialog, so OK alone must not count as a change.
    EXPECT_FALSE(answer.m_bChanged);
    EXPECT_TRUE(answers.AllAnswered());
  }
}

// One run over four items through the notice: OK untouched stores
// nothing; a choice stores; the flag then stays set, so the next OK stores
// that item's own values (the plan in the three-character form); 中止 ends
// the run.
TEST(CheckPointNotice, ReviewRunCarriesTheChangeFlag) {
  // Declared before the notice, which holds plain pointers into it, so the items outlive the
  // dialog.
  std::vector<std::unique_ptr<CSceduleData>> owned;
  CCheckPointDlg notice(&kClock);
  for (const char* title : {"一", "二", "三", "四"}) {
    owned.push_back(Item(title, "50", 1));
    notice.m_pListItems.push_back(owned.back().get());
  }
  // Copies by value, taken before the run, so that untouched items can be compared in full.
  const std::vector<CSceduleData> before = {*owned[0], *owned[1], *owned[2], *owned[3]};
  // Five answers: the notice itself, then one review for each of the four items.
  test::CModalSequence answers({
      [&](QDialog*) {
        EXPECT_EQ(notice.windowTitle(), U("チェックポイント"));
        QListWidget* list = notice.ListBox(IDC_CHECK_POINT_LIST);
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(1)->text(), U("二"));
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::MultiSelection);
        Shot(&notice, "notice_146");
        // Nothing is selected in the list, yet the run goes over all four items.
        Click(&notice, IDOK);  // レビュー
      },
      [](QDialog* d) { Click(static_cast<CTemplateDialog*>(d), IDOK); },
      [](QDialog* d) {
        auto* review = static_cast<CTemplateDialog*>(d);
        // These two choices set the change flag that carries over to the third item.
        Choose(review, IDC_REVIEW_PROGRESS, "完");
        Choose(review, IDC_REVIEW_NEXT_PLAN, "100");
        Shot(review, "review_147");
        Click(review, IDOK);
      },
      [](QDialog* d) { Click(static_cast<CTemplateDialog*>(d), IDOK); },
      [](QDialog* d) { Click(static_cast<CTemplateDialog*>(d), IDC_STOP); },
  });
  // Ending the run early on the fourth item still gives the OK result.
  EXPECT_EQ(notice.exec(), kReviewOk);
  EXPECT_TRUE(answers.AllAnswered());
  EXPECT_EQ(*owned[0], before[0]);
  EXPECT_EQ(owned[1]->m_strProgress, B("完"));
  EXPECT_EQ(owned[1]->m_pTraceActual().back(), B("完"));
  EXPECT_EQ(owned[1]->m_strCheckPlan, "100");
  EXPECT_EQ(owned[1]->m_strCheckDay, "20");  // the next checkpoint stays today's
  // The stored "50" became " 50" although nobody touched this review. That padding is the visible
  // trace of a store, and the first item, passed before the flag was set, still has its "50".
  EXPECT_EQ(owned[2]->m_strCheckPlan, " 50");
  EXPECT_EQ(owned[2]->m_strProgress, "40");
  // The flag is set here too, but 中止 stores nothing for the item it is pressed on.
  EXPECT_EQ(*owned[3], before[3]);
}

TEST(CheckPointNotice, IgnoreAndOkWithoutAChoiceReturnTwoAndOne) {
  // One item serves both rounds, since neither may alter it.
  auto item = Item("一", "50", 1);
  const CSceduleData before = *item;
  for (const int button : {IDCANCEL, IDOK}) {
    CCheckPointDlg notice(&kClock);
    notice.m_pListItems = {item.get()};
    // The second answer is used only in the OK round, where the review opens. The cancel round
    // ends at the notice, so this test does not ask whether all answers were used.
    test::CModalSequence answers({
        [&](QDialog*) { Click(&notice, button); },
        [](QDialog* d) { Click(static_cast<CTemplateDialog*>(d), IDOK); },
    });
    EXPECT_EQ(notice.exec(), button == IDOK ? kReviewOk : kReviewCancel);
    EXPECT_EQ(*item, before);
  }
}

class OverdueNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log of shown boxes is shared between tests, and the tests below count its entries from
    // zero.
    CMessageBox::ClearShown();
    // Reads the member at the moment a box appears, so a test can change the answer after SetUp
    // has run.
    CMessageBox::SetScript([this](const CMessageRequest&) { return m_nMemoAnswer; });
    for (const char* title : {"一", "二", "三"}) {
      auto item = Item(title, "50", 1);
      item->m_strMemo = B("メモ");
      m_owned.push_back(std::move(item));
    }
    // Only the first item is daily and has an application, which lets the re-plan test see that
    // the item dialog shows the item's own values.
    m_owned[0]->m_nReviewMode = 0;
    m_owned[0]->m_strAppPath = "/usr/bin/env";
    m_owned[0]->m_strAppParam = "--version";
    for (auto& item : m_owned) m_notice.m_pListItems.push_back(item.get());
  }
  // The script holds a pointer to this fixture and must not outlive it.
  void TearDown() override { CMessageBox::ClearScript(); }

  // The answer to the memo question unless a test changes it; No empties the memo.
  int m_nMemoAnswer = kIdNo;
  CProgramSettings m_settings;
  // Takes the address of m_settings, which therefore has to be declared first.
  COverdueDlg m_notice{&m_settings, &kClock};
  std::vector<std::unique_ptr<CSceduleData>> m_owned;
};

TEST_F(OverdueNoticeTest, SelectAllTwiceAndNothingSelected) {
  test::CModalSequence answers({[&](QDialog*) {
    EXPECT_EQ(m_notice.windowTitle(), U("期限ですよ"));
    QListWidget* list = m_notice.ListBox(IDC_OVERDUE_LIST);
    ASSERT_EQ(list->count(), 3);
    Shot(&m_notice, "notice_139");
    // Pressed with no row selected: the notice shows an error and stays open.
    Click(&m_notice, IDC_REPLAN);
    ASSERT_EQ(CMessageBox::Shown().size(), 1u);
    EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("更新する項目が選択されていません．"));
    EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("操作エラー"));
    EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Stop);
    EXPECT_TRUE(m_notice.isVisible());
    // One row is selected beforehand to tell selecting all from inverting: inverting would leave
    // two rows, not three. The second press finds all selected and clears them.
    list->item(1)->setSelected(true);
    Click(&m_notice, IDC_SELECT_ALL);
    EXPECT_EQ(list->selectedItems().size(), 3);
    Click(&m_notice, IDC_SELECT_ALL);
    EXPECT_EQ(list->selectedItems().size(), 0);
    Click(&m_notice, IDCANCEL);  // 無視
  }});
  EXPECT_EQ(m_notice.exec(), kReviewCancel);
  EXPECT_TRUE(answers.AllAnswered());
}

// The item dialog shows the item's mode and application as they are and
// takes them back; No empties the memo; 中止 on the second of three keeps
// the first change and leaves the rest.
TEST_F(OverdueNoticeTest, ReplanStopsOnTheSecondOfThree) {
  // Three answers for three selected items: the notice and two item dialogs. The third item's
  // dialog must not open once the second is stopped.
  test::CModalSequence answers({
      [&](QDialog*) {
        Click(&m_notice, IDC_SELECT_ALL);
        Click(&m_notice, IDC_REPLAN);
      },
      [](QDialog* d) {
        auto* input = static_cast<CInputDlg*>(d);
        EXPECT_TRUE(input->IsControlEnabled(IDC_STOP));
        EXPECT_TRUE(input->RadioButton(IDC_REVIEW_DAILY)->isChecked());
        EXPECT_EQ(input->Edit(IDC_APP_PATH)->text(), U("/usr/bin/env"));
        EXPECT_TRUE(input->CheckBox(IDC_APP_ENABLE)->isChecked());
        EXPECT_EQ(input->GetText(IDC_TITLE), U("一"));
        Choose(input, IDC_DAY, "31");
        Choose(input, IDC_PRIORITY, "C");
        input->Edit(IDC_APP_PARAM)->setText(U("--help"));
        // OK raises the memo question, which the script answers with No, so no entry for it
        // appears in this sequence.
        Click(input, IDOK);
      },
      [](QDialog* d) { Click(static_cast<CTemplateDialog*>(d), IDC_STOP); },
  });
  // One stored change is enough for this result, even though the run was stopped afterwards.
  EXPECT_EQ(m_notice.exec(), kReviewReplanned);
  EXPECT_TRUE(answers.AllAnswered());
  // Just one question: the second item also has a memo, but stopping its dialog does not ask about
  // it.
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("メモが設定されています。そのままメモを残しますか？"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("確認"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eButtons, EMsgButtons::YesNoCancel);
  const CSceduleData& first = *m_owned[0];
  EXPECT_EQ(first.m_strDay, "31");
  EXPECT_EQ(first.m_strPriority, "C");
  EXPECT_EQ(first.m_strMemo, "");
  EXPECT_EQ(first.m_nReviewMode, 0);
  EXPECT_EQ(first.m_strAppPath, "/usr/bin/env");
  EXPECT_EQ(first.m_strAppParam, "--help");
  EXPECT_EQ(first.TraceCount(), 2u);
  EXPECT_EQ(m_owned[1]->m_strDay, "15");
  EXPECT_EQ(m_owned[2]->m_strDay, "15");
  EXPECT_EQ(m_owned[2]->m_strMemo, B("メモ"));
}

TEST_F(OverdueNoticeTest, CancelOnTheMemoQuestionLeavesTheItem) {
  m_nMemoAnswer = kIdCancel;
  // The full copy shows that the day 31 chosen in the dialog never reaches the item, not even in
  // part.
  const CSceduleData before = *m_owned[1];
  test::CModalSequence answers({
      [&](QDialog*) {
        m_notice.ListBox(IDC_OVERDUE_LIST)->item(1)->setSelected(true);
        Click(&m_notice, IDC_REPLAN);
      },
      [](QDialog* d) {
        Choose(static_cast<CTemplateDialog*>(d), IDC_DAY, "31");
        Click(static_cast<CTemplateDialog*>(d), IDOK);
      },
  });
  // No item was changed, so the notice reports a cancel and not a re-plan.
  EXPECT_EQ(m_notice.exec(), kReviewCancel);
  EXPECT_EQ(*m_owned[1], before);
}

TEST(LineNotices, ShowTheLinesInTheGivenOrder) {
  struct Case {
    int id;
    int list;
    const char* caption;
    const char* shot;
  };
  for (const Case& c : {Case{IDD_DUE_TODAY, IDC_DUE_TODAY_LIST, "期限ですよ！", "notice_122"},
                        Case{IDD_FOLLOW_UP, IDC_FOLLOW_UP_LIST, "フォローアップ！！", "notice_125"}}) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<CNoticeListDlg> notice;
    if (c.id == IDD_DUE_TODAY) {
      notice = std::make_unique<CDueTodayDlg>();
    } else {
      notice = std::make_unique<CFollowUpDlg>();
    }
    // Given as 50, 0 and 10 percent and expected as 0, 10 and 50. The leading space in " 0%" sorts
    // before any digit, which keeps text order in step with the numbers.
    notice->m_pListItems =
        SortedNoticeLines({B("50%完了 「b」"), B(" 0%完了 「見積書送付」"), B("10%完了 「a」")});
    test::CModalSequence answers({[&](QDialog*) {
      EXPECT_EQ(notice->windowTitle(), U(c.caption));
      QListWidget* list = notice->ListBox(c.list);
      ASSERT_EQ(list->count(), 3);
      EXPECT_EQ(list->item(0)->text(), U(" 0%完了 「見積書送付」"));
      EXPECT_EQ(list->item(2)->text(), U("50%完了 「b」"));
      EXPECT_EQ(notice->Button(IDOK)->text(), U("了解"));
      Shot(notice.get(), c.shot);
      Click(notice.get(), IDOK);
    }});
    EXPECT_EQ(notice->exec(), kReviewOk);
  }
}

TEST(NoticeIcons, EachNoticeShowsItsPicture) {
  for (const int id : {IDD_DUE_TODAY, IDD_FOLLOW_UP, IDD_OVERDUE, IDD_CHECK_POINT}) {
    SCOPED_TRACE(id);
    // The template id alone builds the dialog, so the picture is checked without running a notice
    // or giving it items.
    CTemplateDialog notice(id);
    // Relies on the picture being the first control of each of these four templates; the cast
    // gives null for a control of another class.
    auto* icon = qobject_cast<CPictureWidget*>(notice.ControlAt(0));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->IsLoaded()) << icon->ResourcePath().toStdString();
  }
}

}  // namespace
}  // namespace hibinote
