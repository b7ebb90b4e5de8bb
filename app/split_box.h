#pragma once
// The small box on a scroll bar that splits a document window. A click
// splits in half or joins again; dragging it shows where the split will
// be and drops the split there.

#include <QPoint>
#include <QToolButton>

class QRubberBand;

namespace hibinote {

class CSplitBox : public QToolButton {
  Q_OBJECT

 public:
  // Qt::Vertical splits into rows (the box on the vertical scroll bar).
  CSplitBox(Qt::Orientation orientation, QWidget* parent);

  Qt::Orientation Orientation() const { return m_eOrientation; }

 Q_SIGNALS:
  // A drag ended at this point, in global coordinates.
  void dropped(QPoint globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowTracker(const QPoint& globalPos);

  Qt::Orientation m_eOrientation;
  QPoint m_pressPos;
  bool m_bDragging = false;
  QRubberBand* m_pTracker = nullptr;  // the line that follows the drag
};

}  // namespace hibinote
