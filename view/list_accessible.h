#pragma once
// The schedule list for a screen reader: a table with one row per item and
// the columns of the heading, the row-mark box first. Cell texts are the
// row's own texts (CListLayout::RowCellTexts), a row's colour class is said
// in words in its description, selected rows are in the selected state and
// the keyboard's focus row is the focused row. Installed for every CListView
// through a QAccessible factory.

#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>
#include <vector>

namespace hibinote {

class CListView;

class CListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  // The row-mark box, then the six columns of the heading.
  static constexpr int kColumns = 7;
  // The column a row's focus is given to: the title, the item's name.
  static constexpr int kFocusColumn = kColumns - 1;

  explicit CListAccessible(CListView* view);
  ~CListAccessible() override;

  // Installs the factory once; every later CListView gets this interface.
  static void Install();

  CListView* View() const;

  // The rows the table has: the items, none while the view is locked.
  static int Rows(const CListView& view);
  // What a cell tells, shared with CListCellAccessible. Row -1 is the
  // heading; column 0 is the row-mark box, which shows no text.
  static QString CellText(const CListView& view, int row, int column);
  // The row's colour class in words; empty for a normal row.
  static QString RowClassWord(const CListView& view, int row);
  // The cell's band on the screen, in global coordinates.
  static QRect CellRect(const CListView& view, int row, int column);

  // QAccessibleInterface
  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override { return kColumns; }
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  // The selection changes only by the list's own keys and mouse.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  // Where the events go: the toolkit's bridge to the reader unless a test
  // listens (the offscreen platform has no bridge). Null restores the bridge.
  using FEventSink = void (*)(QAccessibleEvent* event);
  static void SetEventSink(FEventSink sink);

  // Compares the list with what the reader was last told and sends the
  // events for the difference: rows added or removed, rows selected or
  // unselected, the focus row moved. focusIn sends the focus row again.
  void Update(bool focusIn);

 private:
  QAccessibleInterface* Cell(int index) const;  // 0 … kColumns-1 are the column headers
  void DropCells();
  void SendFocus(int row);
  static void Send(QAccessibleEvent& event);

  mutable std::map<int, QAccessible::Id> m_cells;
  std::vector<bool> m_selected;  // as last told
  int m_nCount = 0;
  int m_nFocusRow = -1;
};

// After the view changed what it shows: the events for a listening reader.
// Does nothing while no reader listens.
void NotifyListAccessible(CListView& view, bool focusIn = false);

}  // namespace hibinote
