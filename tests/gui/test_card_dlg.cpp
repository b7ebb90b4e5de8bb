// The card view and its command: every item from the first, the arrows,
// the deadline with and without the time of day, "完" before "％", and the
// ruling lines.

#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

#include "dialogs/arrow_button.h"
#include "dialogs/card_dlg.h"
#include "model/cp932.h"
#include "model/program_settings.h"
#include "resources/commands.h"
#include "screenshot.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

// Drives CCardDlg, which shows the items of a CSceduleDoc one at a time, first directly and then
// through the ID_CARD command. The direct tests fill a document with Card(), build the dialog on
// it and show it, then read the controls back after clicks on the arrows. The second constructor
// argument decides whether the deadline carries the time of day. The command test works on the
// fixture's document, so it can also check what the document keeps once the dialog has closed.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Only title, progress and memo vary. The deadline, person and priority are fixed, and the
// expected texts below rest on them: these values read back as "95/12/24" or "95.12.24  PM  3:30",
// with the hour blank-padded to two characters.
std::unique_ptr<CSceduleData> Card(const char* title, const char* progress, const char* memo) {
  auto item = std::make_unique<CSceduleData>();
  item->m_strTitle = Cp932FromLiteral(title);
  item->m_strPriority = "B";
  item->m_strYear = "95";
  item->m_strMonth = "12";
  item->m_strDay = "24";
  item->m_strAmPm = "PM";
  item->m_strHour = " 3";
  item->m_strMinute = "30";
  item->m_strProgress = Cp932FromLiteral(progress);
  item->m_strPerson = Cp932FromLiteral("山田");
  item->m_strMemo = Cp932FromLiteral(memo);
  return item;
}

TEST(CardDlg, OneItem) {
  CSceduleDoc doc;
  doc.AddItem(Card("報告書の作成", "完", ""));
  // Set before the dialog is built on the document. The browsing test leaves the separator alone
  // and expects points instead of slashes.
  doc.m_strDateSep = "/";
  CCardDlg dlg(&doc, false);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), U("処理事項（カード表示）"));
  // With one item there is nowhere to move: both arrows are off.
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_PREV));
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_NEXT));
  EXPECT_EQ(dlg.ArrowButton(IDC_NEXT)->CurrentImage(), CArrowButton::EImage::Disabled);
  EXPECT_EQ(dlg.GetText(IDC_CARD_DEADLINE), U("95/12/24"));
  EXPECT_EQ(dlg.GetText(IDC_PROGRESS), U("完"));
  EXPECT_EQ(dlg.GetText(IDC_MEMO), QString());
  // "完" sits before the "％" label.
  const QLabel* progress = dlg.Label(IDC_PROGRESS);
  const QLabel* percent = nullptr;
  // The label is looked up by its text, since no ID is used for it here.
  for (int i = 0; i < dlg.ControlCount(); ++i) {
    auto* label = qobject_cast<QLabel*>(dlg.ControlAt(i));
    if (label != nullptr && label->text() == U("％")) percent = label;
  }
  ASSERT_NE(percent, nullptr);
  // Both positions are relative to the parent, and right() is the last pixel column inside the
  // rectangle, so the strict comparison means the two labels do not overlap.
  EXPECT_LT(progress->geometry().right(), percent->x());
  // A click on an arrow that is off must leave the index, both arrows and the title as they were.
  dlg.ArrowButton(IDC_NEXT)->click();
  EXPECT_EQ(dlg.CurrentIndex(), 0);
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_NEXT));
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_PREV));
  EXPECT_EQ(dlg.GetText(IDC_TITLE), U("報告書の作成"));
}

// A title longer than its field shows its beginning, as the list does.
TEST(CardDlg, ALongTitleShowsItsBeginning) {
  CSceduleDoc doc;
  doc.AddItem(Card("見積書を送付し顧客対応と資料作成を終えて来期の計画と予算案を提出する", " 5", ""));
  doc.AddItem(Card("二件目の処理事項も長い題名で欄に収まらない場合に始めが見えること", "10", ""));
  CCardDlg dlg(&doc, false);
  dlg.show();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QLineEdit* title = qobject_cast<QLineEdit*>(dlg.Control(IDC_TITLE));
    ASSERT_NE(title, nullptr);
    // Makes sure the title really is too long; with a text that fits, the cursor check would prove
    // nothing about what is visible.
    ASSERT_GT(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    // A QLineEdit scrolls to keep its cursor in view, and setText() leaves the cursor at the end,
    // so position 0 stands for the beginning being shown.
    EXPECT_EQ(title->cursorPosition(), 0);
    if (i == 0) test::SaveScreenshot(&dlg, QStringLiteral("card_long_title"));
    dlg.ArrowButton(IDC_NEXT)->click();
  }
}

TEST(CardDlg, BrowsesAllItemsWithTheTimeOfDay) {
  CSceduleDoc doc;
  doc.AddItem(Card("一件目", "40", "メモ一行目\r\nメモ二行目"));
  doc.AddItem(Card("二件目", " 5", ""));
  doc.SetSelected(1, true);  // the selection plays no part
  CCardDlg dlg(&doc, true);
  dlg.show();
  EXPECT_EQ(dlg.GetText(IDC_TITLE), U("一件目"));
  EXPECT_EQ(dlg.GetText(IDC_CARD_DEADLINE), U("95.12.24  PM  3:30"));
  // The item holds "\r\n" between the lines, the text read back a single "\n".
  EXPECT_EQ(dlg.GetText(IDC_MEMO), U("メモ一行目\nメモ二行目"));
  EXPECT_EQ(dlg.GetText(IDC_PERSON), U("山田"));
  EXPECT_EQ(dlg.GetText(IDC_PRIORITY), U("B"));
  EXPECT_TRUE(dlg.Edit(IDC_TITLE)->isReadOnly());
  EXPECT_TRUE(dlg.MultiLineEdit(IDC_MEMO)->isReadOnly());
  test::SaveScreenshot(&dlg, QStringLiteral("card"));
  dlg.ArrowButton(IDC_NEXT)->click();
  EXPECT_EQ(dlg.GetText(IDC_TITLE), U("二件目"));
  EXPECT_EQ(dlg.GetText(IDC_PROGRESS), U(" 5"));
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_NEXT));
  EXPECT_TRUE(dlg.IsControlEnabled(IDC_PREV));
  dlg.ArrowButton(IDC_PREV)->click();
  EXPECT_EQ(dlg.CurrentIndex(), 0);
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_PREV));
  dlg.PushButton(IDOK)->click();
  EXPECT_EQ(dlg.result(), kIdOk);
  // Closing with OK also drops the dialog's pointer to the document, although doc itself is still
  // alive here.
  EXPECT_EQ(dlg.m_pDoc, nullptr);
}

// Nine black lines one dialog unit thick rule the card.
TEST(CardDlg, RulingLines) {
  CSceduleDoc doc;
  doc.AddItem(Card("t", "10", ""));
  CCardDlg dlg(&doc, false);
  dlg.show();
  int lines = 0;
  for (int i = 0; i < dlg.ControlCount(); ++i) {
    auto* frame = qobject_cast<QFrame*>(dlg.ControlAt(i));
    // QLabel and the scroll areas, such as the memo's QPlainTextEdit, derive from QFrame too, so
    // the cast alone would count them as lines.
    if (frame == nullptr || qobject_cast<QLabel*>(frame) != nullptr || frame->inherits("QAbstractScrollArea"))
      continue;
    if (!frame->autoFillBackground()) continue;
    ++lines;
  }
  EXPECT_EQ(lines, 9);
  const QImage image = dlg.grab().toImage();
  const QRect top = dlg.MapDialogRect(QRect(0, 15, 225, 1));
  // The mask drops the alpha byte: opaque black is 0xFF000000 and becomes 0.
  EXPECT_EQ(image.pixel(top.center()) & 0xFFFFFF, 0u);
  const QRect right = dlg.MapDialogRect(QRect(170, 45, 1, 90));
  EXPECT_EQ(image.pixel(right.center()) & 0xFFFFFF, 0u);
}

class CardCommandTest : public test::CCommandFixture {};

TEST_F(CardCommandTest, StartsAtTheFirstItemAndLeavesTheSelection) {
  Doc().AddItem(Card("一件目", "10", ""));
  Doc().AddItem(Card("二件目", "20", ""));
  // The second item is selected so that a card starting at the selection would show "二件目" and
  // fail.
  Doc().SetSelected(1, true);
  // Cleared after the items are added, so the last check reflects only what the command did.
  Doc().SetModifiedFlag(false);
  QString title;
  Run(ID_CARD, [&title](QWidget* modal) {
    auto* dlg = qobject_cast<CCardDlg*>(modal);
    // ASSERT leaves only the lambda; title then stays empty and the comparison after Run() fails
    // as well.
    ASSERT_NE(dlg, nullptr);
    title = dlg->GetText(IDC_TITLE);
    dlg->PushButton(IDOK)->click();
  });
  EXPECT_EQ(title, U("一件目"));
  EXPECT_TRUE(Doc().IsSelected(1));
  EXPECT_EQ(Doc().m_nSelCount, 1);
  EXPECT_FALSE(Doc().IsModified());
}

}  // namespace
}  // namespace hibinote
