// The find bar above the list: typing moves the focus row to a match,
// F3 / Shift+F3, Enter / Shift+Enter and the buttons go on from there and
// round the list with a note in the status bar, the matches are marked in
// the titles while the bar is open, and Esc leaves the row on the match.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "app/find_bar.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "gui_wait.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "resources/commands.h"
#include "screenshot.h"
#include "tests/gui/command_fixture.h"
#include "view/list_layout.h"
#include "view/list_view.h"

namespace hibinote {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct CRow {
  const char* m_pszTitle;
  const char* m_pszMemo;
  const char* m_pszPerson;
};

constexpr CRow kRows[] = {
    {"報告書の提出", "", "山田"},                  // 0
    {"ｱﾝｹｰﾄ集計", "", ""},                         // 1
    {"会議の準備", "議事録はサーバーに置く", ""},  // 2: memo
    {"ＡＢＣ社 見積り", "", ""},                   // 3
    {"来年の計画", "", "ｽｽﾞｷ"},                    // 4: person
    {"アンケートの送付", "", ""},                  // 5
    {"abc社への連絡", "", ""},                     // 6
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

class FindBarTest : public test::CAppFixture {
 public:
  void SetUp() override {
    CAppFixture::SetUp();
    StartApp();
    m_app->MainFrame()->resize(1000, 700);
    m_app->MainFrame()->show();
    NewDocument();
    for (const CRow& row : kRows) {
      auto item = std::make_unique<CSceduleData>();
      item->m_strTitle = Cp932FromLiteral(row.m_pszTitle);
      item->m_strMemo = Cp932FromLiteral(row.m_pszMemo);
      item->m_strPerson = Cp932FromLiteral(row.m_pszPerson);
      item->m_strYear = "27";
      item->m_strMonth = " 1";
      item->m_strDay = "10";
      item->m_strProgress = "10";
      Doc().AddItem(std::move(item));
    }
    m_frame->parentWidget()->showMaximized();
    m_frame->UpdateAllViews();
    m_app->MainFrame()->UpdateCommandUI();
    QApplication::setActiveWindow(m_app->MainFrame());
    View()->setFocus();
    HIBINOTE_WAIT_TRUE(View()->hasFocus());
  }
  CFindBar* Bar() { return m_frame->FindBar(); }
  QLineEdit* Edit() { return Bar()->Edit(); }
  QString Note() { return m_app->MainFrame()->statusBar()->currentMessage(); }
  void Run(int id) { m_app->MainFrame()->OnCommand(id); }
  // Types into the field as the keyboard would, one character at a time.
  void Type(const QString& text) {
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(Edit(), &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(Edit(), &release);
    }
  }
  void OpenByKeys() {
    QTest::keyClick(View(), Qt::Key_F, Qt::ControlModifier);
    HIBINOTE_WAIT_TRUE(Bar()->isVisible() && Edit()->hasFocus());
  }
  // Whether the find's yellow shows in the list where row's title is.
  bool HighlightShown(int row) {
    QApplication::processEvents();
    const QImage image = View()->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const int top = View()->Layout().RowTop(row) - View()->verticalScrollBar()->value();
    const QColor yellow(255, 255, 0);
    for (int y = top; y < top + View()->Layout().H(); ++y) {
      for (int x = View()->Layout().ColumnLines()[5]; x < 1000 && x < View()->viewport()->width(); ++x) {
        if (image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) == yellow) return true;
      }
    }
    return false;
  }
};

TEST_F(FindBarTest, TypingMovesTheFocusRowToTheMatchWidthAndCaseAside) {
  struct CStep {
    const char* m_pszTyped;  // added to the field
    int m_nRow;              // the focus row after it; -1: not found, the row stays
  };
  // Each keystroke searches from the row that matched so far.
  const CStep steps[] = {
      {"ア", 1},  // ｱﾝｹｰﾄ: half-width katakana
      {"ンケート", 1},
      {"の", 5},  // アンケートの: on to the next that holds it all
      {"x", -1},
  };
  OpenByKeys();
  EXPECT_EQ(Bar()->accessibleName(), U("検索バー"));
  int row = View()->FocusRow();
  for (const CStep& step : steps) {
    SCOPED_TRACE(step.m_pszTyped);
    Type(U(step.m_pszTyped));
    if (step.m_nRow >= 0) row = step.m_nRow;
    EXPECT_EQ(View()->FocusRow(), row);
    EXPECT_EQ(Bar()->IsNotFound(), step.m_nRow < 0);
    EXPECT_EQ(Note(), step.m_nRow < 0 ? U("「アンケートのx」は見つかりません。") : QString());
  }
  // A new text from the start: memo-only, person-only and case matches.
  struct CCase {
    const char* m_pszText;
    int m_nRow;
  };
  for (const CCase& c : {CCase{"サーバー", 2}, CCase{"すずき", -1}, CCase{"スズキ", 4}, CCase{"abc", 6},
                         CCase{"ａｂｃ社", 6}, CCase{"ABC", 6}}) {
    SCOPED_TRACE(c.m_pszText);
    View()->SetFocusRow(5, false);
    Edit()->clear();
    Type(U(c.m_pszText));
    EXPECT_EQ(View()->FocusRow(), c.m_nRow < 0 ? 5 : c.m_nRow);
    EXPECT_EQ(Bar()->IsNotFound(), c.m_nRow < 0);
  }
}

TEST_F(FindBarTest, NextAndPreviousGoRoundTheListWithANote) {
  OpenByKeys();
  Type(U("ABC"));  // ＡＢＣ社 and abc社
  ASSERT_EQ(View()->FocusRow(), 3);
  struct CStep {
    const char* m_pszHow;
    std::function<void(FindBarTest&)> m_fnGo;
    int m_nRow;
    const char* m_pszNote;
  };
  const CStep steps[] = {
      {"F3", [](FindBarTest& t) { QTest::keyClick(t.Edit(), Qt::Key_F3); }, 6, ""},
      {"Enter", [](FindBarTest& t) { QTest::keyClick(t.Edit(), Qt::Key_Return); }, 3,
       "末尾まで検索しました。先頭から続けます。"},
      {"Shift+Enter", [](FindBarTest& t) { QTest::keyClick(t.Edit(), Qt::Key_Return, Qt::ShiftModifier); }, 6,
       "先頭まで検索しました。末尾から続けます。"},
      {"Shift+F3", [](FindBarTest& t) { QTest::keyClick(t.Edit(), Qt::Key_F3, Qt::ShiftModifier); }, 3, ""},
      {"the previous button",
       [](FindBarTest& t) {
         QTest::mouseClick(t.Bar()->findChild<QPushButton*>("findPrev"), Qt::LeftButton);
       },
       6, "先頭まで検索しました。末尾から続けます。"},
      {"the next button",
       [](FindBarTest& t) {
         QTest::mouseClick(t.Bar()->findChild<QPushButton*>("findNext"), Qt::LeftButton);
       },
       3, "末尾まで検索しました。先頭から続けます。"},
      {"the menu's command", [](FindBarTest& t) { t.Run(ID_EDIT_REPEAT); }, 6, ""},
  };
  for (const CStep& step : steps) {
    SCOPED_TRACE(step.m_pszHow);
    step.m_fnGo(*this);
    HIBINOTE_WAIT_EQ(View()->FocusRow(), step.m_nRow);
    EXPECT_EQ(Note(), U(step.m_pszNote));
  }
  // The only match is found again, round the list.
  Edit()->clear();
  Type(U("議事録"));
  ASSERT_EQ(View()->FocusRow(), 2);
  QTest::keyClick(Edit(), Qt::Key_F3);
  EXPECT_EQ(View()->FocusRow(), 2);
  EXPECT_EQ(Note(), U("末尾まで検索しました。先頭から続けます。"));
}

TEST_F(FindBarTest, EscClosesLeavingTheRowOnTheMatchAndTheMarksGo) {
  View()->SetFocusRow(0, false);
  OpenByKeys();
  EXPECT_FALSE(HighlightShown(5));
  Type(U("ｱﾝｹｰﾄ"));
  ASSERT_EQ(View()->FocusRow(), 1);
  // Both titles that hold it are marked, whatever their width.
  EXPECT_TRUE(HighlightShown(1));
  EXPECT_TRUE(HighlightShown(5));
  EXPECT_FALSE(HighlightShown(0));
  test::SaveScreenshot(m_app->MainFrame(), QStringLiteral("find_bar_open"));
  QTest::keyClick(Edit(), Qt::Key_F3);
  ASSERT_EQ(View()->FocusRow(), 5);
  QTest::keyClick(Edit(), Qt::Key_F3);
  ASSERT_EQ(Note(), U("末尾まで検索しました。先頭から続けます。"));
  ASSERT_EQ(View()->FocusRow(), 1);
  QTest::keyClick(Edit(), Qt::Key_F3);
  ASSERT_EQ(View()->FocusRow(), 5);
  QTest::keyClick(Edit(), Qt::Key_Escape);
  HIBINOTE_WAIT_TRUE(!Bar()->isVisible());
  EXPECT_EQ(Note(), QString());  // the bar's notes go with it
  HIBINOTE_WAIT_TRUE(View()->hasFocus());
  EXPECT_EQ(View()->FocusRow(), 5);
  EXPECT_FALSE(HighlightShown(5));
  // The list's own keys go on from the match.
  QTest::keyClick(View(), Qt::Key_Up);
  EXPECT_EQ(View()->FocusRow(), 4);
  // Opened again, the bar keeps its text, selected to be typed over.
  OpenByKeys();
  EXPECT_EQ(Edit()->selectedText(), U("ｱﾝｹｰﾄ"));
  EXPECT_TRUE(HighlightShown(5));
  // The close button, by mouse.
  QTest::mouseClick(Bar()->findChild<QToolButton*>("findClose"), Qt::LeftButton);
  HIBINOTE_WAIT_TRUE(!Bar()->isVisible());
  EXPECT_TRUE(View()->hasFocus());
}

TEST_F(FindBarTest, ThePaneTheUserWorksInIsTheOneFoundIn) {
  m_frame->Split(2, 1);
  CListView* top = m_frame->View(0, 0);
  CListView* bottom = m_frame->View(1, 0);
  top->setFocus();
  HIBINOTE_WAIT_TRUE(top->hasFocus());
  OpenByKeys();
  Type(U("abc"));
  EXPECT_EQ(top->FocusRow(), 3);
  EXPECT_TRUE(top->IsFindTarget());
  // A click in the other pane: the next match is found there.
  bottom->setFocus();
  HIBINOTE_WAIT_TRUE(bottom->hasFocus());
  EXPECT_TRUE(bottom->IsFindTarget());
  EXPECT_FALSE(top->IsFindTarget());
  QTest::keyClick(bottom, Qt::Key_F3);
  EXPECT_EQ(bottom->FocusRow(), 3);
  QTest::keyClick(bottom, Qt::Key_F3);
  EXPECT_EQ(bottom->FocusRow(), 6);
  EXPECT_EQ(top->FocusRow(), 3);
  // Joined again, the remaining pane is the one found in.
  m_frame->Split(1, 1);
  EXPECT_TRUE(m_frame->View(0, 0)->IsFindTarget());
}

TEST_F(FindBarTest, TheBarsWidgetsAreNamedAndReachedByTab) {
  OpenByKeys();
  EXPECT_EQ(Edit()->accessibleName(), U("検索"));
  EXPECT_EQ(Bar()->findChild<QLabel*>("findLabel")->buddy(), Edit());
  EXPECT_EQ(Bar()->findChild<QPushButton*>("findNext")->accessibleName(), U("次へ"));
  EXPECT_EQ(Bar()->findChild<QPushButton*>("findPrev")->accessibleName(), U("前へ"));
  EXPECT_EQ(Bar()->findChild<QToolButton*>("findClose")->accessibleName(), U("検索バーを閉じる"));
  // Tab goes from the field through the buttons.
  std::vector<QString> order;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget()->objectName());
  }
  EXPECT_EQ(order, (std::vector<QString>{"findNext", "findPrev", "findClose"}));
  // Esc from a button closes too.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  HIBINOTE_WAIT_TRUE(!Bar()->isVisible());
}

TEST_F(FindBarTest, TheMenuHoldsFindAndItsPromptsAndKeysComeFromTheTables) {
  CMainFrame* main = m_app->MainFrame();
  EXPECT_EQ(main->Action(ID_EDIT_FIND)->shortcut(), QKeySequence("Ctrl+F"));
  EXPECT_EQ(main->Action(ID_EDIT_REPEAT)->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(main->Action(ID_EDIT_FIND_PREV)->shortcut(), QKeySequence("Shift+F3"));
  EXPECT_EQ(main->Action(ID_EDIT_UNDO)->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_TRUE(main->Action(ID_EDIT_REDO)->shortcuts().contains(QKeySequence("Ctrl+Y")));
  EXPECT_TRUE(main->Action(ID_EDIT_REDO)->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));
  EXPECT_EQ(main->Action(ID_EDIT_FIND)->statusTip(), U("題名・メモ・責任者の文字で処理事項を検索します。"));
  // F3 with the bar closed opens it; a text already there is searched.
  QTest::keyClick(View(), Qt::Key_F3);
  HIBINOTE_WAIT_TRUE(Bar()->isVisible());
  Type(U("計画"));
  EXPECT_EQ(View()->FocusRow(), 4);
  m_frame->CloseFind();
  View()->SetFocusRow(0, false);
  QTest::keyClick(View(), Qt::Key_F3);
  HIBINOTE_WAIT_TRUE(Bar()->isVisible());
  EXPECT_EQ(View()->FocusRow(), 4);
}

}  // namespace
}  // namespace hibinote
