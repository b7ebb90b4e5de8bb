/*
 * Answers a screen reader's questions about one cell or column header of the list. Each answer
 * starts from the guarded view pointer and takes texts and rectangles from CListAccessible and the
 * selection from the document. Text, rectangle and state check isValid first, because a reader may
 * still hold a cell after its row or the view is gone.
 */
#include "view/list_cell_accessible.h"

#include <QWidget>
#include <QWindow>

#include "model/schedule_doc.h"
#include "view/list_accessible.h"
#include "view/list_view.h"

namespace hibinote {

CListCellAccessible::CListCellAccessible(CListView* view, int row, int column)
    : m_pView(view), m_nRow(row), m_nColumn(column) {}

// The headers have row -1 and so get 0 to 6. Row 2, column 3 gives (2 + 1) * 7 + 3 = 24.
int CListCellAccessible::Index() const { return (m_nRow + 1) * CListAccessible::kColumns + m_nColumn; }

// Row -1 is below even a row count of 0, so the headers stay valid while the list is empty or
// locked.
bool CListCellAccessible::isValid() const {
  return !m_pView.isNull() && m_nRow < CListAccessible::Rows(*m_pView);
}

QWindow* CListCellAccessible::window() const {
  if (m_pView.isNull()) return nullptr;
  return m_pView->window()->windowHandle();
}

void* CListCellAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}

QAccessibleInterface* CListCellAccessible::parent() const {
  return m_pView.isNull() ? nullptr : QAccessible::queryAccessibleInterface(m_pView.data());
}

QString CListCellAccessible::text(QAccessible::Text t) const {
  if (!isValid()) return QString();
  switch (t) {
    case QAccessible::Name: return CListAccessible::CellText(*m_pView, m_nRow, m_nColumn);
    case QAccessible::Description: return CListAccessible::RowClassWord(*m_pView, m_nRow);
    default: return QString();
  }
}

QRect CListCellAccessible::rect() const {
  if (!isValid()) return QRect();
  return CListAccessible::CellRect(*m_pView, m_nRow, m_nColumn);
}

QAccessible::Role CListCellAccessible::role() const {
  if (m_nRow < 0) return QAccessible::ColumnHeader;
  return m_nColumn == 0 ? QAccessible::CheckBox : QAccessible::Cell;
}

QAccessible::State CListCellAccessible::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  // Mapped to the screen because rect() is in global coordinates too.
  const QRect shown(m_pView->viewport()->mapToGlobal(QPoint(0, 0)), m_pView->viewport()->size());
  if (!shown.intersects(rect())) state.offscreen = true;
  if (m_nRow < 0) return state;
  state.selectable = true;
  state.focusable = true;
  state.selected = m_pView->GetDocument()->IsSelected(m_nRow);
  if (m_nColumn == 0) {
    // The row mark is the row's selection box.
    state.checkable = true;
    state.checked = state.selected;
  }
  // One cell per row carries the focus, so the reader does not find seven focused cells.
  if (m_pView->ShowsFocusRow() && m_nRow == m_pView->FocusRow() &&
      m_nColumn == CListAccessible::kFocusColumn) {
    state.focused = true;
  }
  return state;
}

bool CListCellAccessible::isSelected() const {
  return isValid() && m_nRow >= 0 && m_pView->GetDocument()->IsSelected(m_nRow);
}

QList<QAccessibleInterface*> CListCellAccessible::columnHeaderCells() const {
  QAccessibleInterface* table = parent();
  if (table == nullptr || m_nRow < 0) return {};
  // A header's child index equals its column, as Index() gives for row -1.
  return {table->child(m_nColumn)};
}

}  // namespace hibinote
