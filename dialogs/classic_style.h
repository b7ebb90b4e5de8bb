#pragma once
// The classic three-dimensional control look for template dialogs: raised
// two-pixel bevels on buttons, sunken two-pixel fields, a narrow drop-down
// arrow, etched group frames with the title on the line, embossed disabled
// text. Everything else comes from the application's style.
//
// Widget styles do not pass to children, so the builder sets it on every
// control it makes.

#include <QProxyStyle>

namespace hibinote {

class CClassicStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // One shared instance, owned by the application object.
  static CClassicStyle* Instance();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

 private:
  CClassicStyle();
};

}  // namespace hibinote
