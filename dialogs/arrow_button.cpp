/*
 * Draws a push button from four SVG images, one for each state. LoadImages sets the caption,
 * derives the resource paths from it and fills the renderers; each paint then picks a state from
 * the button's current flags and renders the matching image. The enum order ties the suffix table
 * and the renderer array together, so all three must change together.
 */
#include "dialogs/arrow_button.h"

#include <QPainter>
#include <QSvgRenderer>

#include "dialogs/picture_widget.h"

namespace hibinote {

namespace {

constexpr char kSuffixes[] = {'U', 'D', 'F', 'X'};  // in EImage order

}  // namespace

CArrowButton::CArrowButton(QWidget* parent) : QPushButton(parent) {}

// Defined here because destroying the unique_ptr members needs the complete QSvgRenderer type,
// which the header only declares.
CArrowButton::~CArrowButton() = default;

bool CArrowButton::LoadImages(const QString& caption) {
  EnsureImageResources();
  // Must come before the loop: ImageName builds each name from text().
  setText(caption);
  bool all = true;
  for (size_t i = 0; i < m_images.size(); ++i) {
    const QString path = QStringLiteral(":/images/%1.svg").arg(ImageName(static_cast<EImage>(i)));
    auto renderer = std::make_unique<QSvgRenderer>(path);
    if (renderer->isValid()) {
      m_images[i] = std::move(renderer);
    } else {
      // Drops a renderer left from an earlier caption, so that a missing image is not replaced by
      // the old one.
      m_images[i].reset();
      all = false;
    }
  }
  resize(kImageSize);
  update();
  return all;
}

CArrowButton::EImage CArrowButton::ChooseImage(bool pressed, bool focused, bool enabled) {
  if (pressed) return EImage::Pressed;
  if (focused) return EImage::Focused;
  if (!enabled) return EImage::Disabled;
  return EImage::Normal;
}

QString CArrowButton::ImageName(EImage image) const {
  return text() + QLatin1Char(kSuffixes[static_cast<size_t>(image)]);
}

CArrowButton::EImage CArrowButton::CurrentImage() const {
  return ChooseImage(isDown(), hasFocus(), isEnabled());
}

void CArrowButton::paintEvent(QPaintEvent*) {
  const auto& renderer = m_images[static_cast<size_t>(CurrentImage())];
  // A state whose image failed to load paints nothing.
  if (!renderer) return;
  QPainter painter(this);
  renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(kImageSize)));
}

}  // namespace hibinote
