/*
 * Presents the drawn list to assistive technology as a table, with the headings as a row above the
 * items. Qt obtains the table through the factory that Install registers, and without it
 * NotifyListAccessible finds no CListAccessible to update. Cells are made when first asked for and
 * kept by child index, (row + 1) * kColumns + column, until the row count changes or the table
 * goes. Texts, places and selection are read live from the view and its document. A snapshot of
 * count, selection and focus row serves only to let Update work out which events to send.
 */
#include "view/list_accessible.h"

#include <QScrollBar>

#include "dialogs/qt_text.h"
#include "model/row_class.h"
#include "model/schedule_doc.h"
#include "resources/accessible_strings.h"
#include "resources/app_strings.h"
#include "view/list_cell_accessible.h"
#include "view/list_view.h"

namespace hibinote {

namespace {

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* ListFactory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<CListView*>(object)) return new CListAccessible(view);
  return nullptr;
}

// While a sink is set it receives the events in place of Qt, and NotifyListAccessible works even
// when accessibility is not active.
CListAccessible::FEventSink g_fnSink = nullptr;

// More changed rows than this are told as one change of the selection.
constexpr int kSelectionEventLimit = 32;

}  // namespace

// Takes the snapshot at once, so that the first Update tells only what changed after the table was
// made.
CListAccessible::CListAccessible(CListView* view) : QAccessibleWidget(view, QAccessible::Table) {
  const CSceduleDoc& doc = *view->GetDocument();
  m_nCount = Rows(*view);
  m_selected.resize(static_cast<size_t>(m_nCount));
  for (int i = 0; i < m_nCount; ++i) m_selected[static_cast<size_t>(i)] = doc.IsSelected(i);
  m_nFocusRow = view->FocusRow();
}

// The cells are registered with Qt, which would keep them, and their ids, after the table is gone.
CListAccessible::~CListAccessible() { DropCells(); }

void CListAccessible::Install() {
  // The static initialiser runs once, so repeated calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(ListFactory);
    return true;
  }();
  (void)installed;
}

void CListAccessible::SetEventSink(FEventSink sink) { g_fnSink = sink; }

void CListAccessible::Send(QAccessibleEvent& event) {
  if (g_fnSink != nullptr) {
    g_fnSink(&event);
  } else {
    QAccessible::updateAccessibility(&event);
  }
}

// Locking or unlocking a view that has items therefore looks to Update like a change of the row
// count, and drops the cells.
int CListAccessible::Rows(const CListView& view) {
  // A view locked by a refused password shows nothing, and tells nothing.
  return view.m_bLocked ? 0 : view.GetDocument()->ItemCount();
}

CListView* CListAccessible::View() const { return static_cast<CListView*>(widget()); }

// Row -1 asks for a heading. Column 0 has no text of its own, so column 1 is entry 0 of both the
// headings and the row's texts.
QString CListAccessible::CellText(const CListView& view, int row, int column) {
  if (column <= 0 || column >= kColumns) return QString();
  if (row < 0) return U(kListHeadings[column - 1]);
  const CSceduleDoc& doc = *view.GetDocument();
  if (row >= Rows(view)) return QString();
  const bool timeInDeadline = view.Context().m_class.m_bTimeInDeadline;
  return FromCp932(CListLayout::RowCellTexts(doc.Item(row), doc.m_strDateSep,
                                             timeInDeadline)[static_cast<size_t>(column - 1)]);
}

// Puts into words the class ClassifyRow gives the row; a normal row gets an empty text. The
// enumerator's value is the index into kRowClassWords, so the two must keep the same order.
QString CListAccessible::RowClassWord(const CListView& view, int row) {
  const CSceduleDoc& doc = *view.GetDocument();
  if (row < 0 || row >= Rows(view)) return QString();
  const ERowClass cls = ClassifyRow(doc.Item(row), view.Context().m_class);
  return cls == ERowClass::Normal ? QString() : U(kRowClassWords[static_cast<int>(cls)]);
}

// Works in canvas coordinates first, then takes off the scroll position and maps to the screen.
// Row -1 is the heading.
QRect CListAccessible::CellRect(const CListView& view, int row, int column) {
  const CListLayout layout = view.Layout();
  const std::array<int, 6> lines = layout.ColumnLines();
  const int left = column == 0 ? 0 : lines[static_cast<size_t>(column - 1)] + 3;
  const int right = column == kColumns - 1 ? kCanvasWidth : lines[static_cast<size_t>(column)];
  const int top = row < 0 ? 57 : layout.RowTop(row);
  const int bottom = row < 0 ? layout.HeaderBottom() : layout.RowTop(row + 1) - 7;
  const QPoint scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
  // QRect counts its bottom right corner as inside, hence the two minus ones. With column lines at
  // 40 and 100, the column between them covers x from 43 to 99.
  const QRect canvas(QPoint(left, top), QPoint(right - 1, bottom - 1));
  const QRect local = canvas.translated(-scroll);
  return QRect(view.viewport()->mapToGlobal(local.topLeft()), local.size());
}

// The table interface is a second base class, so its pointer must be adjusted by the cast before
// it becomes a void pointer.
void* CListAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// A name or description set on the widget itself takes precedence over the ones made up here.
QString CListAccessible::text(QAccessible::Text t) const {
  const CListView& view = *View();
  if (t == QAccessible::Name && view.accessibleName().isEmpty()) {
    // The title line as drawn: the document's subtitle and today.
    const QString subtitle = FromCp932(view.GetDocument()->m_strSubTitle).trimmed();
    return subtitle.isEmpty() ? view.m_strToday : subtitle + QLatin1Char(' ') + view.m_strToday;
  }
  if (t == QAccessible::Description && view.accessibleDescription().isEmpty() && Rows(view) == 0) {
    return U(kEmptyList);
  }
  return QAccessibleWidget::text(t);
}

QAccessible::State CListAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.multiSelectable = true;  // each click or Space adds or drops one row
  return state;
}

int CListAccessible::rowCount() const { return Rows(*View()); }

// The one extra row is the headings, so an empty or locked list still has kColumns children.
int CListAccessible::childCount() const { return kColumns * (rowCount() + 1); }

QAccessibleInterface* CListAccessible::Cell(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  const auto found = m_cells.find(index);
  if (found != m_cells.end()) return QAccessible::accessibleInterface(found->second);
  // Undoes the index formula: indexes below kColumns give row -1, the headings, and index kColumns
  // gives row 0, column 0. Registering hands the cell to Qt, so the map keeps only its id.
  auto* cell = new CListCellAccessible(View(), index / kColumns - 1, index % kColumns);
  m_cells[index] = QAccessible::registerAccessibleInterface(cell);
  return cell;
}

QAccessibleInterface* CListAccessible::child(int index) const { return Cell(index); }

int CListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // Cells are this table's only children.
  const auto* cell = dynamic_cast<const CListCellAccessible*>(child);
  // A cell of another list has an index too, but it would point to the wrong child here.
  if (cell == nullptr || cell->table() != this) return -1;
  return cell->Index();
}

QAccessibleInterface* CListAccessible::cellAt(int row, int column) const {
  // Heading cells cannot be had this way, as row -1 is refused; they are reached through child.
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return nullptr;
  return Cell((row + 1) * kColumns + column);
}

QAccessibleInterface* CListAccessible::childAt(int x, int y) const {
  const CListView& view = *View();
  const QPoint local = view.viewport()->mapFromGlobal(QPoint(x, y));
  if (!view.viewport()->rect().contains(local)) return nullptr;
  const int row = view.HitTest(local);
  if (row < 0) return nullptr;
  // CellRect leaves gaps beside the column lines and below each row, so a point within a row may
  // still belong to no cell.
  for (int column = 0; column < kColumns; ++column) {
    if (CellRect(view, row, column).contains(x, y)) return cellAt(row, column);
  }
  return nullptr;
}

// The focus belongs to a whole row; its cell in kFocusColumn stands for it, here and in the
// events.
QAccessibleInterface* CListAccessible::focusChild() const {
  const CListView& view = *View();
  if (!view.ShowsFocusRow() || view.FocusRow() < 0) return nullptr;
  return cellAt(view.FocusRow(), kFocusColumn);
}

int CListAccessible::selectedRowCount() const { return static_cast<int>(selectedRows().size()); }

QList<int> CListAccessible::selectedRows() const {
  QList<int> rows;
  const CSceduleDoc& doc = *View()->GetDocument();
  for (int i = 0; i < Rows(*View()); ++i) {
    if (doc.IsSelected(i)) rows.append(i);
  }
  return rows;
}

bool CListAccessible::isRowSelected(int row) const {
  const CSceduleDoc& doc = *View()->GetDocument();
  // The range is checked first, so the document is not asked about a row it lacks or a locked view
  // hides.
  return row >= 0 && row < Rows(*View()) && doc.IsSelected(row);
}

int CListAccessible::selectedCellCount() const { return selectedRowCount() * kColumns; }

QList<QAccessibleInterface*> CListAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (int row : selectedRows()) {
    for (int column = 0; column < kColumns; ++column) cells.append(cellAt(row, column));
  }
  return cells;
}

QString CListAccessible::columnDescription(int column) const { return CellText(*View(), -1, column); }

QString CListAccessible::rowDescription(int row) const { return RowClassWord(*View(), row); }

// Interface pointers handed out earlier are invalid after this. The map must be emptied too, or
// Cell would look up ids that no longer exist.
void CListAccessible::DropCells() {
  for (const auto& [index, id] : m_cells) QAccessible::deleteAccessibleInterface(id);
  m_cells.clear();
}

void CListAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
  // Rows were added, removed or reordered: cells are made afresh on demand.
  DropCells();
}

void CListAccessible::SendFocus(int row) {
  QAccessibleInterface* cell = cellAt(row, kFocusColumn);
  if (cell == nullptr) return;
  QAccessibleEvent event(cell, QAccessible::Focus);
  Send(event);
}

// Compares the view with the snapshot and sends the differences: row count first, then selection,
// then focus. The order matters, because a new count throws away the cells that the later events
// refer to.
void CListAccessible::Update(bool focusIn) {
  CListView& view = *View();
  const CSceduleDoc& doc = *view.GetDocument();
  const int count = Rows(view);
  if (count != m_nCount) {
    m_nCount = count;
    // With the selection taken over anew, the loop below finds no difference, and a reset is not
    // followed by an event for each selected row.
    m_selected.assign(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) m_selected[static_cast<size_t>(i)] = doc.IsSelected(i);
    // A sink keeps the event from Qt, and so from modelChange; dropping the cells here covers that
    // case as well.
    DropCells();
    QAccessibleTableModelChangeEvent event(&view, QAccessibleTableModelChangeEvent::ModelReset);
    Send(event);
    m_nFocusRow = -1;  // told again below
  }

  std::vector<int> changed;
  for (int i = 0; i < count; ++i) {
    const bool selected = doc.IsSelected(i);
    if (m_selected[static_cast<size_t>(i)] == selected) continue;
    m_selected[static_cast<size_t>(i)] = selected;
    changed.push_back(i);
  }
  // 32 changed rows are still told one by one, with two events each; 33 become a single event for
  // the whole view.
  if (static_cast<int>(changed.size()) > kSelectionEventLimit) {
    QAccessibleEvent event(&view, QAccessible::SelectionWithin);
    Send(event);
  } else {
    for (int row : changed) {
      QAccessibleInterface* cell = cellAt(row, kFocusColumn);
      QAccessibleEvent event(cell, m_selected[static_cast<size_t>(row)] ? QAccessible::SelectionAdd
                                                                        : QAccessible::SelectionRemove);
      Send(event);
      QAccessible::State selectedState;
      // In a state change event the set bits name what changed, not the new value, so this is true
      // for deselected rows too.
      selectedState.selected = true;
      QAccessibleStateChangeEvent stateEvent(cell, selectedState);
      Send(stateEvent);
    }
  }

  const int focusRow = view.FocusRow();
  // Gaining the focus tells the row again even if it is the same one. The row is noted even while
  // it is not shown, and a later call with focusIn tells it then.
  if (focusRow != m_nFocusRow || focusIn) {
    m_nFocusRow = focusRow;
    if (view.ShowsFocusRow() && focusRow >= 0) SendFocus(focusRow);
  }
}

void NotifyListAccessible(CListView& view, bool focusIn) {
  if (!QAccessible::isActive() && g_fnSink == nullptr) return;
  // The query may create the table just now. Its snapshot is then current, so Update has nothing
  // to send but the focus, and that only with focusIn.
  auto* list = dynamic_cast<CListAccessible*>(QAccessible::queryAccessibleInterface(&view));
  if (list != nullptr) list->Update(focusIn);
}

}  // namespace hibinote
