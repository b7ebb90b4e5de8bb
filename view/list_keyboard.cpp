// The list without a mouse: a focus row that the arrow and page keys move,
// Space toggles and Enter opens, as the mouse buttons do. The selection
// itself changes only through the document's selection rules.

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "resources/commands.h"
#include "view/list_accessible.h"
#include "view/list_view.h"

namespace hibinote {

int CListView::FocusRow() const {
  const int count = m_pDoc->ItemCount();
  return count == 0 ? -1 : std::clamp(m_nFocusRow, 0, count - 1);
}

void CListView::SetFocusRow(int row, bool scrollIntoView) {
  const int count = m_pDoc->ItemCount();
  if (count == 0) return;
  const int old = FocusRow();
  m_nFocusRow = std::clamp(row, 0, count - 1);
  // Scroll first: the bands are then repainted where they finally are.
  if (scrollIntoView) EnsureRowVisible(m_nFocusRow);
  if (old != m_nFocusRow) UpdateRowBand(old);
  UpdateRowBand(m_nFocusRow);
  NotifyListAccessible(*this);
}

void CListView::SetFind(const CFoldedText* pattern, bool target) {
  m_pHighlight = pattern;
  m_bFindTarget = target;
  viewport()->update();
}

void CListView::EnsureRowVisible(int row) {
  const CListLayout layout = Layout();
  QScrollBar* bar = verticalScrollBar();
  // The first row shows with the header above it where the window allows.
  if (row == 0) bar->setValue(0);
  const int top = layout.RowTop(row);
  const int bottom = layout.RowTop(row + 1);
  const int height = viewport()->height();
  if (top < bar->value()) {
    bar->setValue(top);
  } else if (bottom > bar->value() + height) {
    // A window lower than a row shows the row's top.
    bar->setValue(std::min(top, bottom - height));
  }
}

void CListView::UpdateRowBand(int row) {
  if (row < 0) return;
  const CListLayout layout = Layout();
  const int top = layout.RowTop(row) - verticalScrollBar()->value();
  viewport()->update(QRect(0, top, viewport()->width(), layout.RowPitch()));
}

void CListView::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (m_bLocked) {
    event->ignore();
    return;
  }
  if (modifiers != Qt::NoModifier) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const CListLayout layout = Layout();
  const int current = FocusRow();
  // A page is the rows the window shows, less one kept for context.
  const int page = std::max(1, viewport()->height() / layout.RowPitch() - 1);
  QScrollBar* bar = verticalScrollBar();
  switch (event->key()) {
    case Qt::Key_Up: SetFocusRow(current - 1, true); break;
    case Qt::Key_Down: SetFocusRow(current + 1, true); break;
    case Qt::Key_PageUp:
      bar->setValue(bar->value() - page * layout.RowPitch());
      SetFocusRow(current - page, true);
      break;
    case Qt::Key_PageDown:
      bar->setValue(bar->value() + page * layout.RowPitch());
      SetFocusRow(current + page, true);
      break;
    case Qt::Key_Home:
      bar->setValue(0);
      SetFocusRow(0, true);
      break;
    case Qt::Key_End: SetFocusRow(m_pDoc->ItemCount() - 1, true); break;
    case Qt::Key_Space:
      // A left click on the focus row.
      if (current >= 0) {
        EnsureRowVisible(current);
        ToggleSelection(*m_pDoc, current);
        UpdateRowBand(current);
        Q_EMIT selectionChanged();
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A right click on the focus row: it alone is selected and opened.
      // A held key opens it once.
      if (current >= 0 && !event->isAutoRepeat()) {
        EnsureRowVisible(current);
        SelectOnly(*m_pDoc, current);
        Q_EMIT selectionChanged();
        viewport()->repaint();
        PostCommand(ID_UPDATE);
      }
      break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  event->accept();
}

void CListView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  UpdateRowBand(FocusRow());
  Q_EMIT focused();
  // After the toolkit has told the reader of the list's own focus.
  QMetaObject::invokeMethod(
      this, [this] { NotifyListAccessible(*this, true); }, Qt::QueuedConnection);
}

void CListView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  UpdateRowBand(FocusRow());
}

void CListView::PaintFocusRect(QPainter& painter, const CDrawOp& op) {
  // Every other pixel of the outline inverted, counted on the canvas so
  // that the dots line up across partial repaints and scrolling.
  const QRect clip = painter.clipBoundingRect().toAlignedRect();
  const int x1 = std::max(op.m_nX1, clip.left());
  const int x2 = std::min(op.m_nX2, clip.right() + 1);
  const int y1 = std::max(op.m_nY1, clip.top());
  const int y2 = std::min(op.m_nY2, clip.bottom() + 1);
  QPolygon dots;
  const auto dot = [&](int x, int y) {
    if ((x + y) % 2 == 0) dots << QPoint(x, y);
  };
  for (int x = x1; x < x2; ++x) {
    if (op.m_nY1 >= y1 && op.m_nY1 < y2) dot(x, op.m_nY1);
    if (op.m_nY2 - 1 >= y1 && op.m_nY2 - 1 < y2) dot(x, op.m_nY2 - 1);
  }
  for (int y = std::max(y1, op.m_nY1 + 1); y < std::min(y2, op.m_nY2 - 1); ++y) {
    if (op.m_nX1 >= x1 && op.m_nX1 < x2) dot(op.m_nX1, y);
    if (op.m_nX2 - 1 >= x1 && op.m_nX2 - 1 < x2) dot(op.m_nX2 - 1, y);
  }
  if (dots.isEmpty()) return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 0));
  painter.drawPoints(dots);
  painter.restore();
}

}  // namespace hibinote
