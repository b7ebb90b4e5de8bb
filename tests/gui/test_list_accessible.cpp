// The list as a screen reader meets it: a table whose cells say what each
// row shows, whose states follow the selection and the focus row, and
// whose events follow the keys and the mouse.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/find_bar.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "gui_wait.h"
#include "model/cp932.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "resources/commands.h"
#include "screenshot.h"
#include "view/list_accessible.h"
#include "view/list_cell_accessible.h"
#include "view/list_view.h"

namespace hibinote {
namespace {

// Drives the list view with key presses, clicks and document changes, and checks what Qt's
// accessibility layer tells about it. Events come through the list's sink to RecordEvent, which
// appends them to the vector behind g_events, the fixture's own log; a test clears the log, acts,
// then reads it by kind through Seen. Texts and states are asked for directly, through List, Table
// and Cell. kRows both fills the document and holds the expected texts, so a row number in a test
// is an index into it.
struct CSeenEvent {
  QAccessible::Event m_eType;
  int m_nRow = -2;  // -2: not a cell
  int m_nColumn = -2;
  // Says that the selected state was among those that changed, not its new value, so it is true
  // for selecting and for unselecting.
  bool m_bSelected = false;  // a state change of the selected state
};

// Points at the log of the running test, because RecordEvent is a free function with no fixture at
// hand. Null between tests, when events are dropped.
std::vector<CSeenEvent>* g_events = nullptr;

// Row and column are copied at once, since the cell's interface may be gone or invalid by the time
// a test looks at the log.
void RecordEvent(QAccessibleEvent* event) {
  if (g_events == nullptr) return;
  CSeenEvent seen{event->type()};
  // An event about the list itself gives null here and keeps -2 for row and column.
  if (auto* cell = dynamic_cast<CListCellAccessible*>(event->accessibleInterface())) {
    seen.m_nRow = cell->Row();
    seen.m_nColumn = cell->Column();
  }
  if (event->type() == QAccessible::StateChanged) {
    // The cast relies on the type test above: Qt carries StateChanged events in this class.
    seen.m_bSelected = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().selected;
  }
  g_events->push_back(seen);
}

// The first eight fields are put into an item by SetUp; the last three are what the list should
// make of them.
struct CRowCase {
  const char* m_pszTitle;
  const char* m_pszYear;
  const char* m_pszMonth;
  const char* m_pszDay;
  const char* m_pszProgress;
  const char* m_pszMemo;
  const char* m_pszPerson;
  const char* m_pszPriority;
  // What the reader hears.
  const char* m_pszDeadline;
  // An asterisk if the item has a memo, a single blank if it has none.
  const char* m_pszMemoMark;
  // The row's class in words, empty if it has none. Row 0 is one day late, row 1 is due today. Row
  // 2 is due in 4 days, within the 7, and has progress 0, so it is a follow-up; row 3 is 16 days
  // off and already at 10, so it has no class.
  const char* m_pszClass;
};

// Today is 2026-12-20; follow-up looks 7 days ahead at progress 0.
constexpr CRowCase kRows[] = {
    {"報告書の提出", "26", "12", "19", "10", "", "山田", "A", "26.12.19", " ", "期限超過"},
    {"会議の準備", "26", "12", "20", "50", "資料", "佐藤", "B", "26.12.20", "*", "本日期限"},
    {"見積り", "26", "12", "24", " 0", "", "", "C", "26.12.24", " ", "フォローアップ"},
    {"来年の計画", "27", " 1", " 5", "10", "", "鈴木", "D", "27. 1. 5", " ", ""},
    // Done items are never coloured, however late.
    {"済んだ仕事", "26", "12", " 1", "完", "", "", "E", "26.12. 1", " ", ""},
};
// Also the index of the first row past the end, which is where a newly added item lands.
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// Gives each test its own application on a fixed date, with the five rows loaded, the keyboard
// focus on the list and an empty event log.
class ListAccessibleTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Must come before the application is created, so that a lookup of the XDG configuration
    // directory finds the temporary one instead of the user's.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    CMessageBox::ClearShown();
    // Answers each message box request with No, so that a test does not stall on a question.
    CMessageBox::SetScript([](const CMessageRequest&) { return kIdNo; });
    g_events = &m_events;
    CListAccessible::SetEventSink(RecordEvent);
    m_app = std::make_unique<CSceduleApp>(&m_clock);
    m_app->InitInstance({}, false);
    m_app->MainFrame()->resize(900, 600);
    m_frame = m_app->OnFileNew();
    Doc().m_bFirstDraw = 0;
    Doc().m_strFollowUp = "TRUE";
    Doc().m_strFollowDays = " 7";
    Doc().m_strFollowProgress = " 0";
    Doc().m_strSubTitle = Cp932FromLiteral("仕事");
    m_frame->parentWidget()->showMaximized();
    for (const CRowCase& row : kRows) {
      auto item = std::make_unique<CSceduleData>();
      // Items hold their text in CP932 while the literals here are UTF-8. Fields that are plain
      // ASCII, such as the dates, need no conversion.
      item->m_strTitle = Cp932FromLiteral(row.m_pszTitle);
      item->m_strYear = row.m_pszYear;
      item->m_strMonth = row.m_pszMonth;
      item->m_strDay = row.m_pszDay;
      // With the time shown, these three fields add " PM  3:05" to the deadline. The second blank
      // before the 3 is the padding of the hour itself.
      item->m_strAmPm = "PM";
      item->m_strHour = " 3";
      item->m_strMinute = "05";
      item->m_strProgress = Cp932FromLiteral(row.m_pszProgress);
      item->m_strMemo = Cp932FromLiteral(row.m_pszMemo);
      item->m_strPerson = Cp932FromLiteral(row.m_pszPerson);
      item->m_strPriority = row.m_pszPriority;
      Doc().AddItem(std::move(item));
    }
    // The items went straight into the document, so the views have to be told.
    m_frame->UpdateAllViews();
    m_app->MainFrame()->activateWindow();
    // A widget has the keyboard focus only in an active window, so this wait comes before the
    // focus is set.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->MainFrame()));
    View()->setFocus();
    HIBINOTE_WAIT_TRUE(View()->hasFocus());
    QApplication::processEvents();
    // Drops what start-up, filling the list and taking the focus have told, so a test sees only
    // its own events.
    m_events.clear();
  }
  void TearDown() override {
    // Clears the mark left by AddItem, so that closing has no unsaved changes to deal with. It has
    // to come first, while the frame and its document still exist.
    Doc().SetModifiedFlag(false);
    m_app->MainFrame()->CloseAllDocuments(false);
    // The application goes while the message script, the sink and the log are still in place, so
    // late questions and events still have somewhere to go.
    m_app.reset();
    CMessageBox::ClearScript();
    CListAccessible::SetEventSink(nullptr);
    // The log dies with the fixture, so the pointer must not outlive this call.
    g_events = nullptr;
  }

  CSceduleDoc& Doc() { return m_frame->Document(); }
  CListView* View() { return m_frame->View(0, 0); }
  // Asks Qt each time instead of keeping the pointer. Qt keeps one interface per object, so
  // repeated calls give the same one while the view lives.
  QAccessibleInterface* List() { return QAccessible::queryAccessibleInterface(View()); }
  QAccessibleTableInterface* Table() { return List()->tableInterface(); }
  QAccessibleInterface* Cell(int row, int column) { return Table()->cellAt(row, column); }
  // Only for cells that exist: Cell gives null outside the table and while the list is locked.
  QString Name(int row, int column) { return Cell(row, column)->text(QAccessible::Name); }
  void Key(Qt::Key key) { QTest::keyClick(View(), key); }
  // The events of a kind, as (row, column) pairs.
  std::vector<std::pair<int, int>> Seen(QAccessible::Event type) {
    // Keeps the order and any repeats. An event that is not about a cell appears as (-2, -2).
    std::vector<std::pair<int, int>> cells;
    for (const CSeenEvent& e : m_events) {
      if (e.m_eType == type) cells.emplace_back(e.m_nRow, e.m_nColumn);
    }
    return cells;
  }

  QTemporaryDir m_config;
  // The application is given this clock's address, so the clock is declared before m_app and
  // destroyed after it.
  CFixedClock m_clock{CDate{2026, 12, 20}};
  std::unique_ptr<CSceduleApp> m_app;
  CListFrame* m_frame = nullptr;
  std::vector<CSeenEvent> m_events;
};

TEST_F(ListAccessibleTest, TheListIsATableWithTheHeadingsColumns) {
  QAccessibleInterface* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::Table);
  EXPECT_TRUE(list->state().multiSelectable);
  EXPECT_TRUE(list->state().focused);
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(Table()->rowCount(), kRowCount);
  EXPECT_EQ(Table()->columnCount(), 7);
  // The headings count as a row of children of their own: 7 * (5 + 1) = 42.
  EXPECT_EQ(list->childCount(), 7 * (kRowCount + 1));
  // The title line as drawn.
  EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("仕事 ") + View()->m_strToday);
  // Column 0 holds the row mark and has no heading text.
  const QStringList headings = {"", "優先度", "期限", "進捗", "ﾒﾓ", "責任者", "処理事項"};
  for (int column = 0; column < 7; ++column) {
    QAccessibleInterface* header = list->child(column);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(header->text(QAccessible::Name), headings[column]);
    EXPECT_EQ(Table()->columnDescription(column), headings[column]);
    // Every cell knows its header, and the table finds the cell again.
    const QList<QAccessibleInterface*> cellHeaders =
        Cell(2, column)->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(cellHeaders.size(), 1);
    EXPECT_EQ(cellHeaders[0], header);
    // Children run row by row with the headings first, so row 2 starts at 7 * 3 = 21 and its title
    // is child 27.
    EXPECT_EQ(list->indexOfChild(Cell(2, column)), 7 * 3 + column);
    EXPECT_EQ(Cell(2, column)->parent(), list);
  }
  EXPECT_EQ(Cell(kRowCount, 0), nullptr);
  EXPECT_EQ(Cell(0, 7), nullptr);
}

TEST_F(ListAccessibleTest, CellsSayWhatTheRowShowsAndTheClassInWords) {
  for (const bool timeInDeadline : {false, true}) {
    // Nothing is repainted after the switch, so the names have to be built from the setting at the
    // moment they are asked for.
    m_app->Settings().m_bTimeInDeadline = timeInDeadline ? 1 : 0;
    for (int row = 0; row < kRowCount; ++row) {
      SCOPED_TRACE(::testing::Message() << "row " << row << " time " << timeInDeadline);
      const CRowCase& c = kRows[row];
      QString deadline = QString::fromUtf8(c.m_pszDeadline);
      if (timeInDeadline) deadline += QStringLiteral(" PM  3:05");
      // The mark column has no text; whether the row is selected is told by its checked state
      // instead.
      EXPECT_EQ(Name(row, 0), QString());
      EXPECT_EQ(Name(row, 1), QString::fromUtf8(c.m_pszPriority));
      EXPECT_EQ(Name(row, 2), deadline);
      EXPECT_EQ(Name(row, 3), QString::fromUtf8(c.m_pszProgress));
      EXPECT_EQ(Name(row, 4), QString::fromUtf8(c.m_pszMemoMark));
      EXPECT_EQ(Name(row, 5), QString::fromUtf8(c.m_pszPerson));
      EXPECT_EQ(Name(row, 6), QString::fromUtf8(c.m_pszTitle));
      EXPECT_EQ(Table()->rowDescription(row), QString::fromUtf8(c.m_pszClass));
      EXPECT_EQ(Cell(row, 6)->text(QAccessible::Description), QString::fromUtf8(c.m_pszClass));
    }
  }
}

TEST_F(ListAccessibleTest, EachCellLiesWhereItsTextIsDrawn) {
  std::vector<CDrawOp> ops;
  View()->Layout().Build(Doc(), View()->Context(), 0, 4000, ops);
  // The texts of row 1 in drawing order: priority, date, progress, memo, person, title.
  const int top = View()->Layout().RowTop(1);
  std::vector<QPoint> drawn;
  for (const CDrawOp& op : ops) {
    // Text operations that start at the top of row 1 are that row's texts. Row 1 has every field
    // filled, so there are six, and drawn[0] belongs to column 1.
    if (op.m_eKind == CDrawOp::EKind::Text && op.m_nY1 == top) drawn.emplace_back(op.m_nX1, op.m_nY1);
  }
  ASSERT_EQ(drawn.size(), 6u);
  for (int column = 1; column < 7; ++column) {
    SCOPED_TRACE(column);
    // Accessible rectangles are in screen coordinates. The extra pixel each way moves the point
    // off the corner and into the text. Layout positions serve as viewport positions here because
    // the list is not scrolled.
    const QPoint global =
        View()->viewport()->mapToGlobal(drawn[static_cast<size_t>(column - 1)] + QPoint(1, 1));
    EXPECT_TRUE(Cell(1, column)->rect().contains(global));
    EXPECT_EQ(List()->childAt(global.x(), global.y()), Cell(1, column));
  }
  // The row mark's box is column 0.
  const QPoint mark = View()->viewport()->mapToGlobal(QPoint(12, View()->Layout().BitmapOffsetTop(1) + 2));
  EXPECT_EQ(List()->childAt(mark.x(), mark.y()), Cell(1, 0));
  EXPECT_FALSE(Cell(1, 0)->state().offscreen);
  test::SaveScreenshot(View(), QStringLiteral("list_accessible_rows"));
}

TEST_F(ListAccessibleTest, StatesFollowTheSelectionAndTheFocusRow) {
  // Changes the document only, with no redraw: the states below are read from it directly, and the
  // focus row stays at 0.
  ToggleSelection(Doc(), 1);
  ToggleSelection(Doc(), 3);
  for (int row = 0; row < kRowCount; ++row) {
    SCOPED_TRACE(row);
    const bool selected = row == 1 || row == 3;
    EXPECT_EQ(Table()->isRowSelected(row), selected);
    EXPECT_EQ(Cell(row, 6)->state().selected, selected);
    EXPECT_EQ(Cell(row, 6)->tableCellInterface()->isSelected(), selected);
    EXPECT_TRUE(Cell(row, 0)->state().checkable);
    EXPECT_EQ(Cell(row, 0)->state().checked, selected);
    EXPECT_EQ(Cell(row, 6)->state().focused, row == 0);
  }
  EXPECT_EQ(Table()->selectedRows(), (QList<int>{1, 3}));
  // Two selected rows of seven cells each.
  EXPECT_EQ(Table()->selectedCellCount(), 14);
  // The title cell, column 6, stands for the whole focus row.
  EXPECT_EQ(List()->focusChild(), Cell(0, 6));
  // Without the keyboard focus no cell is focused.
  View()->clearFocus();
  EXPECT_FALSE(Cell(0, 6)->state().focused);
  EXPECT_EQ(List()->focusChild(), nullptr);
}

TEST_F(ListAccessibleTest, KeysAndTheMouseTellTheReaderWhereTheUserLands) {
  struct CStep {
    const char* m_pszWhat;
    std::function<void(ListAccessibleTest&)> m_fnAct;
    // The expected cells in order; an empty list means that no such event may come.
    std::vector<std::pair<int, int>> m_focus;
    std::vector<std::pair<int, int>> m_added;
    std::vector<std::pair<int, int>> m_removed;
  };
  // The steps build on each other. Space selects row 1 and later row 0; the click then takes row 1
  // out again, which leaves row 0 alone selected at the end. Reordering or dropping a step changes
  // what the later ones should expect.
  const std::vector<CStep> steps = {
      {"down", [](ListAccessibleTest& t) { t.Key(Qt::Key_Down); }, {{1, 6}}, {}, {}},
      {"space selects", [](ListAccessibleTest& t) { t.Key(Qt::Key_Space); }, {}, {{1, 6}}, {}},
      {"end", [](ListAccessibleTest& t) { t.Key(Qt::Key_End); }, {{4, 6}}, {}, {}},
      {"down at the end", [](ListAccessibleTest& t) { t.Key(Qt::Key_Down); }, {}, {}, {}},
      {"home", [](ListAccessibleTest& t) { t.Key(Qt::Key_Home); }, {{0, 6}}, {}, {}},
      {"space again", [](ListAccessibleTest& t) { t.Key(Qt::Key_Space); }, {}, {{0, 6}}, {}},
      {"click on row 1",
       [](ListAccessibleTest& t) {
         // RowTop counts from the top of the content, so the scroll position is taken off; 3
         // pixels more lands inside the row.
         const QPoint at(300, t.View()->Layout().RowTop(1) + 3 - t.View()->verticalScrollBar()->value());
         QTest::mouseClick(t.View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
       },
       {{1, 6}},
       {},
       {{1, 6}}},
  };
  for (const CStep& step : steps) {
    SCOPED_TRACE(step.m_pszWhat);
    m_events.clear();
    step.m_fnAct(*this);
    EXPECT_EQ(Seen(QAccessible::Focus), step.m_focus);
    EXPECT_EQ(Seen(QAccessible::SelectionAdd), step.m_added);
    EXPECT_EQ(Seen(QAccessible::SelectionRemove), step.m_removed);
    // Each change of the selection also changes the cell's selected state.
    int stateChanges = 0;
    for (const CSeenEvent& e : m_events)
      stateChanges += e.m_eType == QAccessible::StateChanged && e.m_bSelected;
    // The click, for example, adds none and removes one, so exactly one state change is due.
    EXPECT_EQ(stateChanges, static_cast<int>(step.m_added.size() + step.m_removed.size()));
  }
  EXPECT_EQ(Table()->selectedRows(), (QList<int>{0}));
}

TEST_F(ListAccessibleTest, ComingBackToTheListTellsTheFocusRowAgain) {
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  View()->clearFocus();
  m_events.clear();
  View()->setFocus();
  // The test for empty must stay first, as back() on an empty vector is undefined.
  HIBINOTE_WAIT_TRUE(!Seen(QAccessible::Focus).empty() && Seen(QAccessible::Focus).back().first == 2);
  // The row follows the toolkit's focus on the list itself, so it is the last word.
  EXPECT_EQ(m_events.back().m_eType, QAccessible::Focus);
  EXPECT_EQ(m_events.back().m_nRow, 2);
}

// The find bar keeps the keyboard, yet the row it finds is told as the
// focus row is: the reader hears each match as the user types.
TEST_F(ListAccessibleTest, TheRowTheFindBarFindsIsToldAsTheFocusRow) {
  m_frame->OpenFind();
  QLineEdit* edit = m_frame->FindBar()->Edit();
  HIBINOTE_WAIT_TRUE(edit->hasFocus());
  m_events.clear();
  // Sent as text because these characters have no key of their own. The two together occur only in
  // row 3's title.
  for (const QChar ch : QStringLiteral("計画")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
  ASSERT_EQ(View()->FocusRow(), 3);
  ASSERT_FALSE(Seen(QAccessible::Focus).empty());
  EXPECT_EQ(Seen(QAccessible::Focus).back(), std::make_pair(3, 6));
  EXPECT_TRUE(Cell(3, 6)->state().focused);
  EXPECT_FALSE(Cell(0, 6)->state().focused);
  EXPECT_EQ(List()->focusChild(), Cell(3, 6));
  // Esc gives the list the keyboard back, on the same row.
  m_events.clear();
  QTest::keyClick(edit, Qt::Key_Escape);
  HIBINOTE_WAIT_TRUE(View()->hasFocus());
  HIBINOTE_WAIT_TRUE(!Seen(QAccessible::Focus).empty() && Seen(QAccessible::Focus).back().first == 3);
  // Closed, the bar no longer speaks for the list.
  View()->clearFocus();
  EXPECT_FALSE(Cell(3, 6)->state().focused);
}

TEST_F(ListAccessibleTest, AddingAndDeletingRowsResetsTheTable) {
  QAccessibleInterface* old = Cell(4, 6);
  ASSERT_NE(old, nullptr);
  auto item = std::make_unique<CSceduleData>();
  item->m_strTitle = Cp932FromLiteral("追加した項目");
  item->m_strYear = "27";
  item->m_strMonth = " 2";
  item->m_strDay = " 1";
  item->m_strProgress = " 0";
  Doc().AddItem(std::move(item));
  m_frame->UpdateAllViews();
  // The change is told with a later repaint, not inside UpdateAllViews, hence the wait.
  HIBINOTE_WAIT_TRUE(!Seen(QAccessible::TableModelChanged).empty());
  EXPECT_EQ(Table()->rowCount(), kRowCount + 1);
  EXPECT_EQ(Name(kRowCount, 6), QStringLiteral("追加した項目"));
  // A deleted row's cell turns invalid instead of telling another row's texts.
  QAccessibleInterface* last = Cell(kRowCount, 6);
  // The id is kept because the interface may be deleted with the row; looking up an id that is
  // gone gives null, while the old pointer could not be touched.
  const QAccessible::Id lastId = QAccessible::uniqueId(last);
  Doc().RemoveItem(kRowCount);
  m_frame->UpdateAllViews();
  // Keeps the earlier reset, from adding the row, from satisfying the wait below. Clearing after
  // UpdateAllViews loses nothing, since the removal is told only once events are processed.
  m_events.clear();
  HIBINOTE_WAIT_TRUE(!Seen(QAccessible::TableModelChanged).empty());
  EXPECT_EQ(Table()->rowCount(), kRowCount);
  EXPECT_EQ(QAccessible::accessibleInterface(lastId), nullptr);
  EXPECT_EQ(Name(kRowCount - 1, 6), QStringLiteral("済んだ仕事"));
}

TEST_F(ListAccessibleTest, ACommandsSelectionIsToldAtTheNextPaint) {
  // Select all through the document, as the command does: the view hears
  // of it only through the redraw that follows.
  SelectAllOrNone(Doc());
  m_frame->UpdateAllViews();
  HIBINOTE_WAIT_EQ(Seen(QAccessible::SelectionAdd).size(), static_cast<size_t>(kRowCount));
  EXPECT_EQ(Table()->selectedRowCount(), kRowCount);
  // Many rows at once are told as one change of the selection, not row by row.
  for (int i = 0; i < 40; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = "more " + std::to_string(i);
    Doc().AddItem(std::move(item));
  }
  // Starts from nothing selected, so that the next command changes all 45 rows in one go.
  ClearSelection(Doc());
  m_frame->UpdateAllViews();
  HIBINOTE_WAIT_TRUE(!Seen(QAccessible::TableModelChanged).empty());
  // The table reset has been told by now; from here on the log holds the selection change alone.
  m_events.clear();
  SelectAllOrNone(Doc());
  ASSERT_EQ(Table()->selectedRowCount(), kRowCount + 40);
  m_frame->UpdateAllViews();
  HIBINOTE_WAIT_TRUE(!Seen(QAccessible::SelectionWithin).empty());
  EXPECT_TRUE(Seen(QAccessible::SelectionAdd).empty());
  // One event in place of 45. With the five rows above each was told singly, so the switch lies
  // somewhere between those two counts.
  EXPECT_EQ(Seen(QAccessible::SelectionWithin).size(), 1u);
}

TEST_F(ListAccessibleTest, ALockedListTellsNothing) {
  QAccessibleInterface* title = Cell(0, 6);
  ASSERT_EQ(title->text(QAccessible::Name), QStringLiteral("報告書の提出"));
  // A refused password locks the view before its window closes.
  View()->m_bLocked = 1;
  // No repaint comes between the lock and these checks, so the lock must be read on every
  // question, also by the title cell fetched before it.
  EXPECT_EQ(Table()->rowCount(), 0);
  EXPECT_EQ(Cell(0, 6), nullptr);
  EXPECT_FALSE(title->isValid());
  EXPECT_EQ(title->text(QAccessible::Name), QString());
  EXPECT_EQ(Table()->rowDescription(0), QString());
  EXPECT_TRUE(Table()->selectedRows().isEmpty());
  View()->m_bLocked = 0;
}

TEST_F(ListAccessibleTest, AnEmptyListSaysSo) {
  while (Doc().ItemCount() > 0) Doc().RemoveItem(0);
  m_frame->UpdateAllViews();
  EXPECT_EQ(Table()->rowCount(), 0);
  // Only the headings are left: 7 * (0 + 1).
  EXPECT_EQ(List()->childCount(), 7);
  EXPECT_EQ(List()->text(QAccessible::Description), QStringLiteral("処理項目なし。"));
  EXPECT_EQ(List()->focusChild(), nullptr);
  Key(Qt::Key_Down);  // nothing to land on, nothing to tell
  // The log was last cleared in SetUp, so this also covers the removal of the rows.
  EXPECT_TRUE(Seen(QAccessible::Focus).empty());
  test::SaveScreenshot(View(), QStringLiteral("list_accessible_empty"));
}

}  // namespace
}  // namespace hibinote
