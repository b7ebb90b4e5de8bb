/*
 * Draws an SVG resource at a fixed size, or nothing once it is released or if it could not be
 * loaded.
 */
#include "dialogs/picture_widget.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtGlobal>

// Outside any namespace: the macro declares the resource's initialiser.
static void InitHibinoteResources() { Q_INIT_RESOURCE(hibinote); }

namespace hibinote {

void EnsureImageResources() {
  // The static's initialiser runs once, however many widgets are made.
  static const bool done = (InitHibinoteResources(), true);
  (void)done;
}

CPictureWidget::CPictureWidget(const QString& resourcePath, QSize size, QWidget* parent)
    : QWidget(parent), m_strPath(resourcePath), m_size(size) {
  // Must come before the renderer is made, which looks the path up in these resources.
  EnsureImageResources();
  auto renderer = std::make_unique<QSvgRenderer>(resourcePath);
  if (renderer->isValid()) m_pRenderer = std::move(renderer);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(size);
}

CPictureWidget::~CPictureWidget() = default;

void CPictureWidget::Release() {
  m_pRenderer.reset();
  update();
}

void CPictureWidget::paintEvent(QPaintEvent*) {
  if (!m_pRenderer) return;
  QPainter painter(this);
  // Drawn at m_size, not the widget's current size, so resizing does not stretch the picture.
  m_pRenderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(m_size)));
}

}  // namespace hibinote
