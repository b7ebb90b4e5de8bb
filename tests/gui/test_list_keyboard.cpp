// The list without a mouse: the focus row, its outline, Space and Enter,
// the page keys, and the accelerators that must keep working beside them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/input_dlg.h"
#include "dialogs/message_box.h"
#include "gui_wait.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "resources/commands.h"
#include "view/list_view.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

constexpr int kItems = 40;

class ListKeyboardTest : public test::CAppFixture {
 protected:
  ListKeyboardTest() { m_nAnswer = kIdNo; }
  void SetUp() override {
    CAppFixture::SetUp();
    StartApp();
    m_app->MainFrame()->resize(900, 600);
    NewDocument();
    m_frame->parentWidget()->showMaximized();
    for (int i = 0; i < kItems; ++i) {
      auto item = std::make_unique<CSceduleData>();
      item->m_strTitle = "item " + std::to_string(i);
      item->m_strPriority = "A";
      item->m_strYear = "27";
      item->m_strMonth = " 1";
      item->m_strDay = " 1";
      item->m_strProgress = "10";
      Doc().AddItem(std::move(item));
    }
    m_frame->UpdateAllViews();
    m_app->MainFrame()->UpdateCommandUI();
    m_app->MainFrame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->MainFrame()));
    View()->setFocus();
    HIBINOTE_WAIT_TRUE(View()->hasFocus());
    QApplication::processEvents();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(View(), key, modifiers);
  }
  int ScrollY() { return View()->verticalScrollBar()->value(); }
  // Row i's band lies wholly inside the window.
  bool RowShown(int i) {
    const CListLayout layout = View()->Layout();
    return layout.RowTop(i) >= ScrollY() && layout.RowTop(i + 1) <= ScrollY() + View()->viewport()->height();
  }
  std::vector<int> Selected() {
    std::vector<int> rows;
    for (int i = 0; i < Doc().ItemCount(); ++i) {
      if (Doc().IsSelected(i)) rows.push_back(i);
    }
    return rows;
  }
};

TEST_F(ListKeyboardTest, ArrowsHomeAndEndMoveTheFocusRowAndKeepItShown) {
  EXPECT_EQ(View()->FocusRow(), 0);
  Key(Qt::Key_Up);  // already at the top
  EXPECT_EQ(View()->FocusRow(), 0);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(View()->FocusRow(), 2);
  EXPECT_EQ(ScrollY(), 0);
  // Down past the window's last row scrolls just far enough.
  for (int i = 0; i < kItems; ++i) {
    Key(Qt::Key_Down);
    ASSERT_TRUE(RowShown(View()->FocusRow())) << View()->FocusRow();
  }
  EXPECT_EQ(View()->FocusRow(), kItems - 1);
  EXPECT_GT(ScrollY(), 0);
  EXPECT_EQ(ScrollY() + View()->viewport()->height(), View()->Layout().RowTop(kItems));
  Key(Qt::Key_Home);
  EXPECT_EQ(View()->FocusRow(), 0);
  EXPECT_EQ(ScrollY(), 0);  // the header shows again
  Key(Qt::Key_End);
  EXPECT_EQ(View()->FocusRow(), kItems - 1);
  EXPECT_TRUE(RowShown(kItems - 1));
  // Up from the bottom scrolls back up once the row leaves the window.
  for (int i = kItems - 1; i > 0; --i) {
    Key(Qt::Key_Up, Qt::KeypadModifier);
    ASSERT_TRUE(RowShown(View()->FocusRow())) << View()->FocusRow();
  }
  EXPECT_EQ(ScrollY(), 0);
  EXPECT_TRUE(Selected().empty());  // moving never selects
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ListKeyboardTest, PageKeysScrollAWindowOfRowsAndMoveTheFocusAlong) {
  const int pitch = View()->Layout().RowPitch();
  const int page = View()->viewport()->height() / pitch - 1;
  ASSERT_GT(page, 2);
  ASSERT_LT(2 * page, kItems);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(View()->FocusRow(), page);
  EXPECT_EQ(ScrollY(), page * pitch);
  EXPECT_TRUE(RowShown(page));
  Key(Qt::Key_PageDown);
  EXPECT_EQ(View()->FocusRow(), 2 * page);
  EXPECT_TRUE(RowShown(2 * page));
  // At the end the focus stops on the last row.
  for (int i = 0; i < kItems / page + 1; ++i) Key(Qt::Key_PageDown);
  EXPECT_EQ(View()->FocusRow(), kItems - 1);
  EXPECT_TRUE(RowShown(kItems - 1));
  Key(Qt::Key_PageUp);
  EXPECT_EQ(View()->FocusRow(), kItems - 1 - page);
  EXPECT_TRUE(RowShown(kItems - 1 - page));
  for (int i = 0; i < kItems / page + 1; ++i) Key(Qt::Key_PageUp);
  EXPECT_EQ(View()->FocusRow(), 0);
  EXPECT_EQ(ScrollY(), 0);
}

TEST_F(ListKeyboardTest, SpaceTogglesTheFocusRowByTheClickRules) {
  m_frame->Split(2, 1);
  View()->setFocus();
  HIBINOTE_WAIT_TRUE(View()->hasFocus());
  QSignalSpy changed(View(), &CListView::selectionChanged);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Down);
  Key(Qt::Key_Space);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  EXPECT_EQ(Doc().m_nSelCount, 1);
  EXPECT_EQ(FindSelectedItem(Doc()), 3);
  EXPECT_EQ(changed.count(), 1);  // the other pane redraws on this
  Key(Qt::Key_Space);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Doc().m_nSelCount, 0);
  // After select all cleared the flags, selecting raises m_nSelLast again,
  // so the commands find the row.
  SelectAllOrNone(Doc());
  SelectAllOrNone(Doc());
  EXPECT_EQ(Doc().m_nSelLast, 0);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Space);
  EXPECT_EQ(Doc().m_nSelLast, 5);
  EXPECT_EQ(FindSelectedItem(Doc()), 5);
  // The other pane keeps its own focus row; the selection is shared.
  EXPECT_EQ(m_frame->View(1, 0)->FocusRow(), 0);
  EXPECT_TRUE(Doc().IsSelected(5));
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ListKeyboardTest, EnterOpensTheFocusRowAloneInTheItemDialog) {
  ToggleSelection(Doc(), 1);
  ToggleSelection(Doc(), 7);
  QSignalSpy posted(m_frame, &CListFrame::commandRequested);
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Down);
  std::vector<CSceduleData*> edited;
  std::vector<int> selectedWhileOpen;
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CInputDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    edited = dialog->m_pItemList;
    selectedWhileOpen = Selected();
    dialog->reject();
  });
  Key(Qt::Key_Return);
  EXPECT_EQ(Selected(), std::vector<int>{5});  // at once, before the command runs
  HIBINOTE_WAIT_EQ(posted.count(), 1);
  EXPECT_EQ(posted.at(0).at(0).toInt(), ID_UPDATE);
  HIBINOTE_WAIT_EQ(edited.size(), size_t{1});
  EXPECT_EQ(edited[0], &Doc().Item(5));
  EXPECT_EQ(selectedWhileOpen, std::vector<int>{5});
  EXPECT_FALSE(Doc().IsModified());

  // The keypad's Enter does the same.
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CInputDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    edited = dialog->m_pItemList;
    dialog->reject();
  });
  Key(Qt::Key_Up);
  edited.clear();
  Key(Qt::Key_Enter, Qt::KeypadModifier);
  HIBINOTE_WAIT_EQ(edited.size(), size_t{1});
  EXPECT_EQ(edited[0], &Doc().Item(4));
  // A held key's repeats open nothing more (the frame no longer runs what
  // the view posts, so a fault shows as a count, not a dialog).
  QObject::disconnect(View(), &CListView::commandPosted, m_frame, nullptr);
  QSignalSpy viewPosted(View(), &CListView::commandPosted);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
  QApplication::sendEvent(View(), &repeat);
  QApplication::processEvents();
  EXPECT_EQ(viewPosted.count(), 0);
}

TEST_F(ListKeyboardTest, ClickSetsTheFocusRowAndKeepsItsOwnRule) {
  const CListLayout layout = View()->Layout();
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, QPoint(300, layout.RowTop(4) + 5));
  EXPECT_EQ(View()->FocusRow(), 4);
  EXPECT_EQ(Selected(), std::vector<int>{4});  // the click still toggles
  Key(Qt::Key_Down);
  Key(Qt::Key_Space);
  EXPECT_EQ(Selected(), (std::vector<int>{4, 5}));
  // A click in the header changes neither.
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, QPoint(300, 60));
  EXPECT_EQ(View()->FocusRow(), 5);
  EXPECT_EQ(Selected(), (std::vector<int>{4, 5}));
}

TEST_F(ListKeyboardTest, AcceleratorsStillReachTheirCommandsFromTheList) {
  Key(Qt::Key_L, Qt::ControlModifier);  // select all
  EXPECT_EQ(Doc().m_nSelCount, kItems);
  Key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Doc().m_nSelCount, 0);
  Key(Qt::Key_Space);
  Key(Qt::Key_Delete);  // asks first; the answer is no
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, QString::fromUtf8("確認"));
  EXPECT_EQ(Doc().ItemCount(), kItems);
  m_nAnswer = kIdYes;
  Key(Qt::Key_Delete);
  EXPECT_EQ(Doc().ItemCount(), kItems - 1);
  EXPECT_TRUE(View()->hasFocus());
}

TEST_F(ListKeyboardTest, FocusRowFollowsTheItemsAndALockedOrEmptyViewIgnoresKeys) {
  Key(Qt::Key_End);
  EXPECT_EQ(View()->FocusRow(), kItems - 1);
  // Deleting the last rows leaves the focus on the new last row.
  for (int i = kItems - 1; i >= 30; --i) ToggleSelection(Doc(), i);
  DeleteSelectedItems(Doc());
  m_frame->UpdateAllViews();
  EXPECT_EQ(View()->FocusRow(), 29);
  Key(Qt::Key_Space);
  EXPECT_EQ(Selected(), std::vector<int>{29});

  View()->m_bLocked = 1;
  Key(Qt::Key_Up);
  Key(Qt::Key_Space);
  Key(Qt::Key_Return);
  EXPECT_EQ(View()->FocusRow(), 29);
  EXPECT_EQ(Selected(), std::vector<int>{29});
  View()->m_bLocked = 0;

  ClearSelection(Doc());
  SelectAllOrNone(Doc());
  DeleteSelectedItems(Doc());
  m_frame->UpdateAllViews();
  ASSERT_EQ(Doc().ItemCount(), 0);
  EXPECT_EQ(View()->FocusRow(), -1);
  QSignalSpy posted(m_frame, &CListFrame::commandRequested);
  for (Qt::Key key :
       {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Return}) {
    Key(key);
  }
  QApplication::processEvents();
  EXPECT_EQ(posted.count(), 0);
  EXPECT_EQ(Doc().m_nSelCount, 0);
}

// The outline inverts every other pixel of the row's band edge: black dots
// on the white background, light dots on the navy selection bar, and
// nothing while another window has the focus.
TEST_F(ListKeyboardTest, FocusRectIsADottedOutlineShownWhileTheListHasTheFocus) {
  ToggleSelection(Doc(), 1);
  Key(Qt::Key_Down);  // focus on the selected row 1: top 122, bottom 141
  const auto grab = [this] {
    return View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  QImage focused = grab();
  ASSERT_FALSE(focused.isNull());
  if (const QByteArray keep = qgetenv("HIBINOTE_KEEP_PNG"); !keep.isEmpty()) {
    focused.save(QString::fromLocal8Bit(keep) + "/focus_selected.png");
  }
  const QRgb navy = qRgb(0, 0, 128);
  const QRgb inverted = qRgb(255, 255, 127);
  // Top edge: dots where x + y is even, bar colour between them.
  EXPECT_EQ(focused.pixel(40, 122), inverted);
  EXPECT_EQ(focused.pixel(41, 122), navy);
  EXPECT_EQ(focused.pixel(40, 140), inverted);  // bottom edge, y = 141 - 1
  EXPECT_EQ(focused.pixel(39, 140), navy);
  EXPECT_EQ(focused.pixel(38, 124), inverted);  // left edge
  EXPECT_EQ(focused.pixel(38, 125), navy);
  EXPECT_EQ(focused.pixel(45, 130), navy);                 // inside stays the bar
  EXPECT_EQ(focused.pixel(40, 121), qRgb(255, 255, 255));  // outside it, nothing

  Key(Qt::Key_Up);  // row 0, not selected: dark dots on white
  QImage plain = grab();
  EXPECT_EQ(plain.pixel(40, 96), qRgb(0, 0, 0));
  EXPECT_EQ(plain.pixel(41, 96), qRgb(255, 255, 255));
  EXPECT_EQ(plain.pixel(40, 122), navy);  // row 1 has lost its outline
  if (const QByteArray keep = qgetenv("HIBINOTE_KEEP_PNG"); !keep.isEmpty()) {
    plain.save(QString::fromLocal8Bit(keep) + "/focus_plain.png");
  }

  // Another window takes the focus: no outline.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  HIBINOTE_WAIT_TRUE(!View()->hasFocus());
  const QImage unfocused = grab();
  EXPECT_EQ(unfocused.pixel(40, 96), qRgb(255, 255, 255));
  // Only the outline's pixels differ from the focused picture.
  int differing = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == unfocused.pixel(x, y)) continue;
      ++differing;
      EXPECT_TRUE(y == 96 || y == 114 || x == 38) << x << "," << y;
    }
  }
  EXPECT_GE(differing, plain.width() - 40);
}

// What the window shows after the keys moved the outline and scrolled, each
// time only the changed bands repainted, is what a full drawing shows: no
// outline is left behind and none is missing.
TEST_F(ListKeyboardTest, ScreenAfterEachKeyIsAFreshDrawing) {
  QWidget* top = View()->window();
  const QRect area(View()->viewport()->mapTo(top, QPoint(0, 0)), View()->viewport()->size());
  const auto screen = [&] {
    QApplication::processEvents();
    return top->screen()
        ->grabWindow(top->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const auto fresh = [this] {
    return View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_FALSE(screen().isNull());
  ASSERT_EQ(screen().size(), fresh().size());
  const Qt::Key keys[] = {Qt::Key_Down,     Qt::Key_Down,     Qt::Key_Space,  Qt::Key_PageDown, Qt::Key_Up,
                          Qt::Key_Space,    Qt::Key_End,      Qt::Key_PageUp, Qt::Key_Down,     Qt::Key_Home,
                          Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Space,  Qt::Key_Up};
  int step = 0;
  for (Qt::Key key : keys) {
    Key(key);
    const QImage shown = screen();
    EXPECT_TRUE(shown == fresh()) << "after key " << step << " (" << key << ")";
    ++step;
  }
  // A click moves the outline too.
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_TRUE(screen() == fresh());
}

}  // namespace
}  // namespace hibinote
