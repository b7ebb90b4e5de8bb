#pragma once
// The previous/next push button drawn from four images named after its
// caption: caption + "U" normal, "D" pressed, "F" focused, "X" disabled.
// The first state that applies, in the order pressed, focused, disabled,
// picks the image; otherwise the normal one. The button takes the images'
// size, 36 x 28 pixels.

#include <QPushButton>
#include <QSize>
#include <QString>
#include <array>
#include <memory>

class QSvgRenderer;

namespace hibinote {

class CArrowButton : public QPushButton {
  Q_OBJECT

 public:
  enum class EImage { Normal, Pressed, Focused, Disabled };
  static constexpr QSize kImageSize{36, 28};

  explicit CArrowButton(QWidget* parent = nullptr);
  ~CArrowButton() override;

  // Sets the caption, loads ":/images/<caption><U|D|F|X>.svg" and resizes the
  // button to the images. False when any image is missing.
  bool LoadImages(const QString& caption);

  static EImage ChooseImage(bool pressed, bool focused, bool enabled);
  // The resource name of an image: "BWD_1" and kFocused give "BWD_1F".
  QString ImageName(EImage image) const;
  // The image the button shows in its present state.
  EImage CurrentImage() const;

  QSize sizeHint() const override { return kImageSize; }
  QSize minimumSizeHint() const override { return kImageSize; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<std::unique_ptr<QSvgRenderer>, 4> m_images;
};

}  // namespace hibinote
