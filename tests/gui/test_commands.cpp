// The document commands on a window: enabling by the selection, delete,
// select all, start application, the mouse and the list font.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QMdiArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "gui_wait.h"
#include "app/document_commands.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "dialogs/message_box.h"
#include "app/schedule_app.h"
#include "dialogs/font_dlg.h"
#include "dialogs/input_dlg.h"
#include "model/cp932.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "resources/dialog_templates.h"
#include "resources/commands.h"
#include "view/list_view.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Runs commands on a maximized window whose document has eight items, rows 0 to 7, none of them
// selected. Commands go through the main frame, as they would from the menu, and message boxes are
// answered by m_nAnswer without a user.
class CommandTest : public test::CAppFixture {
 protected:
  // Boxes are answered with yes unless a test says otherwise. Google Test builds a new fixture for
  // each test, so an answer changed in one does not reach the next.
  CommandTest() { m_nAnswer = kIdYes; }
  void SetUp() override {
    // The base class has to be set up first, since StartApp and NewDocument build on it; after
    // them m_app and m_frame can be used.
    CAppFixture::SetUp();
    StartApp();
    m_app->MainFrame()->resize(1000, 800);
    NewDocument();
    m_frame->parentWidget()->showMaximized();
    for (int i = 0; i < 8; ++i) {
      auto item = std::make_unique<CSceduleData>();
      item->m_strTitle = "item " + std::to_string(i);
      item->m_strYear = "27";
      item->m_strMonth = " 1";
      item->m_strDay = " 1";
      item->m_strProgress = "10";
      Doc().AddItem(std::move(item));
    }
    // The items were added directly to the document, so the views and the command states have to
    // be brought up to date by hand.
    m_frame->UpdateAllViews();
    m_app->MainFrame()->UpdateCommandUI();
    // Lets the pending resize and layout events run, so that later mouse positions meet the final
    // geometry.
    QApplication::processEvents();
  }
  // Refreshes the command states before reading one, because changing the selection through the
  // document does not go through the user interface.
  bool Enabled(int id) {
    m_app->MainFrame()->UpdateCommandUI();
    return m_app->MainFrame()->Action(id)->isEnabled();
  }
  void Run(int id) { m_app->MainFrame()->OnCommand(id); }
  // A point in the view's window at canvas y.
  QPoint At(int canvasY) { return {300, canvasY - View()->verticalScrollBar()->value()}; }
  // Reads the flag of each row instead of trusting the counter, so tests can hold the flags and
  // m_nSelCount against each other.
  std::vector<int> Selected() {
    std::vector<int> rows;
    for (int i = 0; i < Doc().ItemCount(); ++i) {
      if (Doc().IsSelected(i)) rows.push_back(i);
    }
    return rows;
  }
};

TEST_F(CommandTest, EnablingFollowsTheSelection) {
  // The three flags tell whether the command is enabled with no row, one row and two rows
  // selected.
  struct Case {
    int id;
    bool none, one, two;
  };
  const Case cases[] = {
      {ID_ADD, true, true, true},
      {ID_UPDATE, false, true, true},
      {ID_DELETE, false, true, true},
      {ID_EXECUTE, false, true, false},
      {ID_SELECT_ALL, true, true, true},
      {ID_FONT, true, true, true},
      {ID_MEMO_SET, false, true, false},
      {ID_MEMO_VIEW, false, true, false},
      {ID_PROGRESS_CHART, false, true, true},
      {ID_PREDICT, false, true, false},
      {ID_SORT, true, true, true},
      {ID_CARD, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SelectAllOrNone(Doc());
    // SelectAllOrNone switches between all and nothing. With no row selected, the first call
    // selects all eight and this second one clears them again, so the case starts from zero
    // selected rows.
    if (Doc().m_nSelCount != 0) SelectAllOrNone(Doc());
    EXPECT_EQ(Enabled(c.id), c.none);
    // The selection grows step by step, from row 2 alone to rows 2 and 5, and each step is
    // compared with its own column of the table.
    ToggleSelection(Doc(), 2);
    EXPECT_EQ(Enabled(c.id), c.one);
    ToggleSelection(Doc(), 5);
    EXPECT_EQ(Enabled(c.id), c.two);
    ClearSelection(Doc());
  }
  // Deleting everything leaves select all disabled.
  SelectAllOrNone(Doc());
  // The confirmation is answered with yes, as set in the fixture's constructor, so all eight
  // selected rows go.
  Run(ID_DELETE);
  EXPECT_EQ(Doc().ItemCount(), 0);
  EXPECT_FALSE(Enabled(ID_SELECT_ALL));
  EXPECT_FALSE(Enabled(ID_DELETE));
}

TEST_F(CommandTest, DeleteAsksAndRemovesTheSelection) {
  ToggleSelection(Doc(), 7);
  m_nAnswer = kIdNo;
  Run(ID_DELETE);
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("項目を消去します。よろしいですか？"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("確認"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Question);
  EXPECT_EQ(Doc().ItemCount(), 8);
  // A refused deletion keeps the selection, which is why the same command can simply be sent again
  // below.
  EXPECT_EQ(Selected(), std::vector<int>{7});
  EXPECT_FALSE(Doc().IsModified());

  m_nAnswer = kIdYes;
  Run(ID_DELETE);  // the row at m_nSelLast
  EXPECT_EQ(Doc().ItemCount(), 7);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(Doc().IsModified());

  Run(ID_SELECT_ALL);
  // Seven rows are left. Select all takes them all the first time and, as they are then all
  // selected, clears them the second time.
  EXPECT_EQ(Doc().m_nSelCount, 7);
  Run(ID_SELECT_ALL);
  EXPECT_EQ(Doc().m_nSelCount, 0);
}

TEST_F(CommandTest, AddIsRefusedAtTheFormatsLimitAndBoxesBeepWhenAsked) {
  // Has to be set before the command: a recorded box notes whether it beeped, and the beeps are
  // counted as well.
  m_app->Settings().m_bBeep = 1;
  while (Doc().CanAddItem()) Doc().AddItem(std::make_unique<CSceduleData>());
  // Filling the document up to its limit must not count as a change, so that the last check sees
  // only the refused command.
  Doc().SetModifiedFlag(false);
  Run(ID_ADD);  // no dialog opens: the test would wait on it otherwise
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_TRUE(CMessageBox::Shown()[0].m_strText.contains("5459"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Exclamation);
  EXPECT_TRUE(CMessageBox::Shown()[0].m_bBeeped);
  EXPECT_EQ(CMessageBox::BeepCount(), 1);
  EXPECT_EQ(Doc().ItemCount(), CSceduleDoc::kMaxItems);
  EXPECT_FALSE(Doc().IsModified());
}

// OK is pressed on the dialog's own button: accept() alone would skip the
// write-back, and the document must follow what the items really hold.
TEST_F(CommandTest, UpdateMarksModifiedOnlyWhenSomethingChanged) {
  // Pairs what the user does with the expected flag. Confirming without a change and cancelling
  // after one both leave the document unmodified; only a confirmed change marks it.
  struct Case {
    bool change;
    bool ok;
    bool modified;
  };
  for (const Case& c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.change << c.ok);
    // The second case writes "50" into this item, so the starting value is restored for each
    // round.
    Doc().Item(1).m_strProgress = " 5";
    Doc().Item(1).m_strPriority = "A";  // OK's checks pass
    // A full copy, so that an unmodified round can be checked on all the fields the comparison
    // covers and not on the progress alone.
    const CSceduleData before = Doc().Item(1);
    Doc().SetModifiedFlag(false);
    ToggleSelection(Doc(), 1);
    ToggleSelection(Doc(), 4);
    test::WhenModal([c](QWidget* modal) {
      auto* dialog = qobject_cast<CInputDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      // Both selected items, rows 1 and 4, are handed to the one dialog.
      ASSERT_EQ(dialog->m_pItemList.size(), 2u);
      if (c.change) {
        QComboBox* progress = dialog->DropList(IDC_PROGRESS);
        progress->setCurrentIndex(progress->findText("50"));
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand to let the dialog notice the change.
        Q_EMIT progress->activated(progress->currentIndex());
      }
      dialog->PushButton(c.ok ? IDOK : IDCANCEL)->click();
    });
    Run(ID_UPDATE);
    EXPECT_EQ(Doc().IsModified(), c.modified);
    EXPECT_EQ(Doc().Item(1).m_strProgress, c.change && c.ok ? "50" : " 5");
    if (!c.modified) {
      EXPECT_EQ(Doc().Item(1), before);
    }
    // The command clears the selection whether it was confirmed or cancelled, so the next round
    // starts with no row selected.
    EXPECT_EQ(Doc().m_nSelCount, 0);
    EXPECT_TRUE(Selected().empty());
  }
}

TEST_F(CommandTest, StartApplication) {
  std::vector<std::pair<QString, QStringList>> started;
  // Replaces the step that starts a program by one that records the call and reports success, so
  // no process is created. The lambda refers to the local list, which therefore has to outlive the
  // commands run below.
  m_frame->Commands()->m_launcher.m_fnStartProgram = [&](const QString& program, const QStringList& args) {
    started.emplace_back(program, args);
    return true;
  };
  // An empty message means that the program is expected to start; otherwise the text is the one
  // the box must show.
  struct Case {
    const char* name;
    std::string path;
    std::string params;
    QString message;  // empty: started
  };
  const Case cases[] = {
      {"no path", "", "", U("この処理事項にはアプリケーションが関連付けられていません。")},
      {"executable", "/bin/echo", "-n \"two words\" x", QString()},
      {"missing", "/no/such/program", "",
       U("/no/such/program\nこのファイルは見つかりません。\nパスを確認してください。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records are emptied for each case, so the counts of one below belong to this case
    // alone.
    CMessageBox::ClearShown();
    started.clear();
    Doc().Item(3).m_strAppPath = c.path;
    Doc().Item(3).m_strAppParam = c.params;
    // Running the command clears the selection, so the row has to be selected again for each case.
    SelectOnly(Doc(), 3);
    Run(ID_EXECUTE);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(CMessageBox::Shown().empty());
      ASSERT_EQ(started.size(), 1u);
      EXPECT_EQ(started[0].first, "/bin/echo");
      // The parameter string is split at blanks, while quotes keep a part together and are dropped
      // themselves: -n "two words" x gives three arguments.
      EXPECT_EQ(started[0].second, (QStringList{"-n", "two words", "x"}));
    } else {
      ASSERT_EQ(CMessageBox::Shown().size(), 1u);
      EXPECT_EQ(CMessageBox::Shown()[0].m_strText, c.message);
      EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("ヒビノテ"));
      EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Exclamation);
      EXPECT_TRUE(started.empty());
    }
    EXPECT_TRUE(Selected().empty());  // deselected either way
    EXPECT_FALSE(Doc().IsModified());
  }
}

TEST_F(CommandTest, ClicksSelectRowsByTheHitTest) {
  struct Case {
    int y;
    int row;  // -1: nothing happens
  };
  // The values sit on the edges of rows: 96 still misses the list and 97 hits row 0, 121 is its
  // last line and 122 belongs to row 1. At 310 the eight rows have ended, so nothing is selected.
  for (const Case& c :
       {Case{90, -1}, Case{96, -1}, Case{97, 0}, Case{121, 0}, Case{122, 1}, Case{300, 7}, Case{310, -1}}) {
    SCOPED_TRACE(c.y);
    // A click toggles its row. The points 97 and 121 both lie in row 0, so without this the second
    // of them would deselect it again.
    ClearSelection(Doc());
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, At(c.y));
    EXPECT_EQ(Selected(), c.row < 0 ? std::vector<int>{} : std::vector<int>{c.row});
  }
  // Clicking again deselects; a scrolled view hits by canvas position.
  ClearSelection(Doc());
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, At(150));
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, At(150));
  EXPECT_EQ(Doc().m_nSelCount, 0);

  // Another font height moves the rows: h = 24 puts row 1 at 142.
  Doc().m_pListFont.m_nHeight = -24;
  // Rebuilds the font after its height was changed. The height is stored as a negative number, as
  // the font command does too, so -24 stands for h = 24.
  Doc().m_pListFont.MakeFont();
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, At(143));
  EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(CommandTest, DoubleAndRightClicksSelectAloneAndPostTheirCommand) {
  // Two other rows are selected first, to show that the double click drops them and leaves row 3
  // alone.
  ToggleSelection(Doc(), 1);
  ToggleSelection(Doc(), 7);
  QSignalSpy posted(m_frame, &CListFrame::commandRequested);
  // The position is worked out with a layout for h = 14, and the 5 added pixels move it from the
  // edge into the row.
  const QPoint row3 = At(CListLayout(14).RowTop(3) + 5);
  QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, row3);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  EXPECT_EQ(Doc().m_nSelLast, 3);
  // The command is posted and not run inside the mouse event, so the test has to let the event
  // loop run until the signal arrives.
  HIBINOTE_WAIT_EQ(posted.count(), 1);
  EXPECT_EQ(posted.at(0).at(0).toInt(), ID_EXECUTE);
  // The posted execute ran on row 3, which has no application.
  HIBINOTE_WAIT_EQ(CMessageBox::Shown().size(), size_t{1});
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText,
            U("この処理事項にはアプリケーションが関連付けられていません。"));

  // The right click opens the item dialog on row 5 alone.
  ToggleSelection(Doc(), 0);
  ToggleSelection(Doc(), 6);
  std::vector<CSceduleData*> edited;
  // Set up before the mouse is pressed, because the dialog opens later, from the posted command,
  // while the test is waiting below.
  test::WhenModal([&edited](QWidget* modal) {
    auto* dialog = qobject_cast<CInputDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    edited = dialog->m_pItemList;
    dialog->reject();
  });
  QTest::mousePress(View()->viewport(), Qt::RightButton, {}, At(CListLayout(14).RowTop(5) + 5));
  // The selection changes on the press itself. It is checked here, before the posted update runs,
  // since that command clears it afterwards.
  EXPECT_EQ(Selected(), std::vector<int>{5});
  QTest::mouseRelease(View()->viewport(), Qt::RightButton, {}, At(CListLayout(14).RowTop(5) + 5));
  HIBINOTE_WAIT_EQ(posted.count(), 2);
  EXPECT_EQ(posted.at(1).at(0).toInt(), ID_UPDATE);
  HIBINOTE_WAIT_EQ(edited.size(), size_t{1});
  // Comparing addresses shows that the dialog gets pointers to the document's own items and not to
  // copies.
  EXPECT_EQ(edited[0], &Doc().Item(5));
  EXPECT_TRUE(Selected().empty());  // the update clears the selection afterwards
  ToggleSelection(Doc(), 5);

  // A locked view ignores the mouse.
  View()->m_bLocked = 1;
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, At(100));
  EXPECT_EQ(Selected(), std::vector<int>{5});
}

TEST_F(CommandTest, FontCommandAppliesTheChosenFontToEveryPane) {
  // Splits the window into two panes, so the loop over the views below checks more than the active
  // one.
  m_frame->Split(2, 1);
  test::WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<CFontDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The entry is found by the size stored with it, 20 points, and not by its text.
    dialog->SizeBox()->setCurrentIndex(dialog->SizeBox()->findData(20));
    dialog->accept();
  });
  Run(ID_FONT);
  // Does the expected conversion from points to whole pixels. If a point were 4/3 pixels, 20
  // points would be 26.67 and round to 27.
  const int pixels = static_cast<int>(std::lround(20 * CFontDlg::PixelsPerPoint()));
  EXPECT_EQ(Doc().m_pListFont.m_nHeight, -pixels);
  // The point size is kept in tenths of a point, so 20 points are stored as 200.
  EXPECT_EQ(Doc().m_pListFont.m_nPointSize, 200);
  EXPECT_EQ(Doc().m_bFontChanged, 1);
  EXPECT_TRUE(Doc().IsModified());
  for (CListView* view : m_frame->Views()) {
    EXPECT_EQ(view->Layout().H(), pixels);
    EXPECT_EQ(view->ListFont().pixelSize(), pixels);
  }
  // Cancel changes nothing.
  Doc().SetModifiedFlag(false);
  // The handler only rejects the dialog, so neither the modified flag nor the height set above may
  // change.
  test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  Run(ID_FONT);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Doc().m_pListFont.m_nHeight, -pixels);
}

}  // namespace
}  // namespace hibinote
