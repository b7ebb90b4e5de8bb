/*
 * Makes a small tool button double as a drag handle. A press stores its global position, a move
 * with the left button held compares against it, and past the platform's drag distance m_bDragging
 * takes over until the left button is released. Before that point events go on to QToolButton, so
 * a short press still clicks; afterwards they end here and the release emits dropped.
 */
#include "app/split_box.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>

namespace hibinote {

CSplitBox::CSplitBox(Qt::Orientation orientation, QWidget* parent)
    : QToolButton(parent), m_eOrientation(orientation) {
  setAutoRaise(false);
  if (orientation == Qt::Vertical) {
    setFixedSize(16, 8);
    setCursor(Qt::SplitVCursor);
  } else {
    setFixedSize(8, 16);
    setCursor(Qt::SplitHCursor);
  }
}

void CSplitBox::mousePressEvent(QMouseEvent* event) {
  m_pressPos = event->globalPosition().toPoint();
  m_bDragging = false;
  QToolButton::mousePressEvent(event);
}

void CSplitBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->globalPosition().toPoint();
  if (!m_bDragging && (event->buttons() & Qt::LeftButton) != 0 &&
      (at - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
    m_bDragging = true;
    // Releases the pressed look, because from here on QToolButton gets no more moves to update it.
    setDown(false);
  }
  if (m_bDragging) {
    ShowTracker(at);
    return;
  }
  QToolButton::mouseMoveEvent(event);
}

void CSplitBox::mouseReleaseEvent(QMouseEvent* event) {
  // Another button let go in mid-drag goes to the base class and the drag continues.
  if (!m_bDragging || event->button() != Qt::LeftButton) {
    QToolButton::mouseReleaseEvent(event);
    return;
  }
  m_bDragging = false;
  setDown(false);
  if (m_pTracker != nullptr) m_pTracker->hide();
  event->accept();
  Q_EMIT dropped(event->globalPosition().toPoint());
}

void CSplitBox::ShowTracker(const QPoint& globalPos) {
  // The line spans the window the box splits: the scroll area's parent.
  QWidget* area = parentWidget() != nullptr ? parentWidget()->window() : window();
  // Created at the first drag and then reused; area owns it as its Qt parent.
  if (m_pTracker == nullptr) m_pTracker = new QRubberBand(QRubberBand::Line, area);
  const QPoint local = area->mapFromGlobal(globalPos);
  if (m_eOrientation == Qt::Vertical) {
    m_pTracker->setGeometry(0, local.y(), area->width(), 2);
  } else {
    m_pTracker->setGeometry(local.x(), 0, 2, area->height());
  }
  m_pTracker->show();
  m_pTracker->raise();
}

}  // namespace hibinote
