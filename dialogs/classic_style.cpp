/*
 * Paints buttons, line edits, check and radio indicators, combo boxes and group boxes by hand, and
 * passes what it does not handle to a Fusion base style. Geometry and painting depend on each
 * other: subControlRect, subElementRect and pixelMetric report the border and indicator sizes that
 * the draw methods paint, so a size changed on one side must change on the other. Bevel and text
 * colours come from the palette in the style option. The one shared instance keeps no state
 * between calls.
 */
#include "dialogs/classic_style.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace hibinote {

namespace {

// Two pixels because DrawBevel paints two one-pixel rings; fills, arrow and text rectangles are
// inset by this much to stay off the border.
constexpr int kFieldFrame = 2;        // sunken field border
constexpr int kComboArrowWidth = 16;  // the drop-down button, as wide as a scroll bar

// Two one-pixel rings: outer top-left / bottom-right, inner top-left / bottom-right.
void DrawBevel(QPainter* painter, const QRect& rect, const QColor& outerTopLeft,
               const QColor& outerBottomRight, const QColor& innerTopLeft, const QColor& innerBottomRight) {
  // Top and left edges go first, so the bottom-right colour wins in the top-right and bottom-left
  // corners. QRect::bottom() and right() are the last row and column inside the rectangle, so
  // nothing is painted beyond it.
  auto ring = [painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter->fillRect(r.left(), r.top(), r.width(), 1, topLeft);
    painter->fillRect(r.left(), r.top(), 1, r.height(), topLeft);
    painter->fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
    painter->fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
  };
  ring(rect, outerTopLeft, outerBottomRight);
  ring(rect.adjusted(1, 1, -1, -1), innerTopLeft, innerBottomRight);
}

void DrawRaised(QPainter* painter, const QRect& rect, const QPalette& palette) {
  DrawBevel(painter, rect, palette.color(QPalette::Light), palette.color(QPalette::Shadow),
            palette.color(QPalette::Midlight), palette.color(QPalette::Dark));
}

void DrawSunken(QPainter* painter, const QRect& rect, const QPalette& palette) {
  DrawBevel(painter, rect, palette.color(QPalette::Dark), palette.color(QPalette::Light),
            palette.color(QPalette::Shadow), palette.color(QPalette::Midlight));
}

// A pressed button: a dark ring inside a black one.
void DrawPressed(QPainter* painter, const QRect& rect, const QPalette& palette) {
  DrawBevel(painter, rect, palette.color(QPalette::Shadow), palette.color(QPalette::Shadow),
            palette.color(QPalette::Dark), palette.color(QPalette::Dark));
}

// Paints a triangle of four rows, 7, 5, 3 and 1 pixels wide, centred in rect. For an area 16 wide
// starting at x = 82, x is 82 + 9 / 2 = 86, and the rows start at 86, 87, 88 and 89.
void DrawDownArrow(QPainter* painter, const QRect& rect, const QColor& color) {
  const int width = 7;
  const int x = rect.left() + (rect.width() - width) / 2;
  const int y = rect.top() + (rect.height() - 4) / 2;
  for (int row = 0; row < 4; ++row) painter->fillRect(x + row, y + row, width - 2 * row, 1, color);
}

}  // namespace

// The QPointer turns null when the application object deletes the style, so a later call makes a
// new instance instead of returning a dangling pointer. Call it once the QApplication exists, or
// the style gets no owner.
CClassicStyle* CClassicStyle::Instance() {
  static QPointer<CClassicStyle> instance;
  if (instance.isNull()) {
    instance = new CClassicStyle;
    instance->setParent(qApp);
  }
  return instance.data();
}

// QProxyStyle takes ownership of the style passed to it. Naming Fusion keeps the fallback drawing
// the same whatever style the application runs with.
CClassicStyle::CClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void CClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
  // The option is read before the switch, so it must not be null, even for elements that end up
  // with the base style.
  const QPalette& palette = option->palette;
  const bool enabled = (option->state & State_Enabled) != 0;
  switch (element) {
    // A line width of zero, or an option of another type, means no border, and the fill then
    // covers the whole rectangle. SE_LineEditContents makes the same test.
    case PE_PanelLineEdit: {
      const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
      const bool framed = frame != nullptr && frame->lineWidth > 0;
      painter->fillRect(
          framed ? option->rect.adjusted(kFieldFrame, kFieldFrame, -kFieldFrame, -kFieldFrame) : option->rect,
          palette.brush(enabled ? QPalette::Base : QPalette::Window));
      if (framed) DrawSunken(painter, option->rect, palette);
      return;
    }
    case PE_FrameLineEdit:
    case PE_Frame: DrawSunken(painter, option->rect, palette); return;
    case PE_FrameFocusRect: {
      painter->save();
      // Dash lengths count in pen widths, so this gives one pixel on and one off. Width 0 makes
      // the pen cosmetic: one pixel wide at any scale.
      QPen pen(palette.color(QPalette::WindowText), 0, Qt::CustomDashLine);
      pen.setDashPattern({1.0, 1.0});
      painter->setPen(pen);
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      painter->restore();
      return;
    }
    case PE_IndicatorCheckBox: {
      // Must match PM_IndicatorWidth and PM_IndicatorHeight in pixelMetric, which tell layouts how
      // much room the box takes.
      const QRect box(option->rect.topLeft(), QSize(13, 13));
      const bool pressed = (option->state & State_Sunken) != 0;
      painter->fillRect(box.adjusted(2, 2, -2, -2),
                        palette.brush(enabled && !pressed ? QPalette::Base : QPalette::Window));
      DrawSunken(painter, box, palette);
      if ((option->state & (State_On | State_NoChange)) != 0) {
        // A partly checked box gets the same tick as a checked one, but in the grey that disabled
        // boxes use.
        const QColor mark = enabled && (option->state & State_NoChange) == 0 ? palette.color(QPalette::Text)
                                                                             : palette.color(QPalette::Dark);
        // The classic tick: seven three-pixel columns.
        static const int kTops[] = {5, 6, 7, 6, 5, 4, 3};
        // Column i starts at kTops[i] and is three pixels tall: i = 2 covers rows 7 to 9, the low
        // point, and i = 6 covers rows 3 to 5, the end of the long stroke. The tick stays clear of
        // the box's two-pixel border.
        for (int i = 0; i < 7; ++i) painter->fillRect(box.left() + 3 + i, box.top() + kTops[i], 1, 3, mark);
      }
      return;
    }
    case PE_IndicatorRadioButton: {
      const QRect r(option->rect.topLeft(), QSize(12, 12));
      const bool pressed = (option->state & State_Sunken) != 0;
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing, true);
      painter->setPen(Qt::NoPen);
      painter->setBrush(palette.brush(enabled && !pressed ? QPalette::Base : QPalette::Window));
      painter->drawEllipse(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
      auto arc = [painter](const QRectF& rf, const QColor& color, int start) {
        painter->setPen(QPen(color, 1.0));
        painter->setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. Start
        // 45 with a span of 180 runs over the top to the lower left, the shaded half; start 225
        // covers the lower-right half.
        painter->drawArc(rf, start * 16, 180 * 16);
      };
      const QRectF outer = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
      const QRectF inner = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
      arc(outer, palette.color(QPalette::Dark), 45);
      arc(outer, palette.color(QPalette::Light), 225);
      arc(inner, palette.color(QPalette::Shadow), 45);
      arc(inner, palette.color(QPalette::Midlight), 225);
      if ((option->state & State_On) != 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? palette.color(QPalette::Text) : palette.color(QPalette::Dark));
        painter->drawEllipse(QRectF(r).adjusted(4, 4, -4, -4));
      }
      painter->restore();
      return;
    }
    default: break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CClassicStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  switch (element) {
    // The default ring takes one pixel on each side, and the bevel goes inside what is left: a 75
    // x 23 default button gets a 73 x 21 bevel.
    case CE_PushButtonBevel: {
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      if (button == nullptr) break;
      QRect r = option->rect;
      const QPalette& palette = option->palette;
      painter->fillRect(r, palette.brush(QPalette::Button));
      const bool isDefault = (button->features & QStyleOptionButton::DefaultButton) != 0;
      if (isDefault) {
        // The default button carries an extra black ring.
        painter->setPen(palette.color(QPalette::Shadow));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
      }
      if ((option->state & (State_Sunken | State_On)) != 0) {
        // The black ring is already painted, so one Dark ring inside it completes the same picture
        // that DrawPressed gives other buttons.
        if (isDefault) {
          painter->setPen(palette.color(QPalette::Dark));
          painter->drawRect(r.adjusted(0, 0, -1, -1));
        } else {
          DrawPressed(painter, r, palette);
        }
      } else {
        DrawRaised(painter, r, palette);
      }
      return;
    }
    case CE_PushButtonLabel: {
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      if (button == nullptr) break;
      QStyleOptionButton shifted = *button;
      // Pressed, the label moves one pixel down and right.
      if ((option->state & (State_Sunken | State_On)) != 0) shifted.rect.translate(1, 1);
      shifted.state &= ~(State_Sunken | State_On | State_HasFocus);
      painter->save();
      painter->setPen(option->palette.color(QPalette::ButtonText));
      // Going through the overridden drawItemText gives a disabled caption its embossed look.
      drawItemText(painter, shifted.rect, Qt::AlignCenter | Qt::TextShowMnemonic, option->palette,
                   (option->state & State_Enabled) != 0, button->text, QPalette::ButtonText);
      painter->restore();
      return;
    }
    case CE_ComboBoxLabel: {
      const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      // An editable combo box shows its text in its own line edit, so its label is left to the
      // base style.
      if (combo == nullptr || combo->editable) break;
      const QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
      const bool enabled = (option->state & State_Enabled) != 0;
      const bool focused = (option->state & State_HasFocus) != 0;
      painter->save();
      if (focused && enabled) {
        // The focused selection shows highlighted, inside a focus ring.
        painter->fillRect(field, option->palette.brush(QPalette::Highlight));
        QStyleOptionFocusRect focus;
        // Copies the common members, such as state and palette, while focus keeps its own option
        // type. The copied rectangle is that of the combo box, so it is replaced next.
        focus.QStyleOption::operator=(*option);
        focus.rect = field;
        // PE_FrameFocusRect draws with WindowText, so the selection's text colour goes into that
        // role to stay visible on the highlight.
        focus.palette.setColor(QPalette::WindowText, option->palette.color(QPalette::HighlightedText));
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
      }
      painter->setPen(option->palette.color(enabled ? QPalette::Active : QPalette::Disabled,
                                            focused && enabled ? QPalette::HighlightedText : QPalette::Text));
      painter->drawText(field.adjusted(2, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        combo->currentText);
      painter->restore();
      return;
    }
    default: break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void CClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
  const QPalette& palette = option->palette;
  const bool enabled = (option->state & State_Enabled) != 0;
  switch (control) {
    case CC_ComboBox: {
      const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      if (combo == nullptr) break;
      const QRect r = option->rect;
      painter->fillRect(r.adjusted(kFieldFrame, kFieldFrame, -kFieldFrame, -kFieldFrame),
                        palette.brush(enabled ? QPalette::Base : QPalette::Window));
      DrawSunken(painter, r, palette);
      const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
      painter->fillRect(arrow, palette.brush(QPalette::Button));
      // State_Sunken alone does not say which part is held down, so the arrow must also be the
      // active sub-control.
      const bool pressed =
          (option->state & State_Sunken) != 0 && (option->activeSubControls & SC_ComboBoxArrow) != 0;
      if (pressed) {
        painter->setPen(palette.color(QPalette::Dark));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(arrow.adjusted(0, 0, -1, -1));
      } else {
        DrawRaised(painter, arrow, palette);
      }
      const QRect glyph = pressed ? arrow.translated(1, 1) : arrow;
      if (enabled) {
        DrawDownArrow(painter, glyph, palette.color(QPalette::ButtonText));
      } else {
        // The light arrow goes first, one pixel off, and the dark one then covers part of it,
        // which gives the embossed disabled look.
        DrawDownArrow(painter, glyph.translated(1, 1), palette.color(QPalette::Light));
        DrawDownArrow(painter, glyph, palette.color(QPalette::Dark));
      }
      return;
    }
    case CC_GroupBox: {
      const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
      if (group == nullptr) break;
      const QFontMetrics& metrics = option->fontMetrics;
      const QRect r = option->rect;
      const int top = r.top() + metrics.height() / 2;
      // Etched: a shadow rectangle with a light one one pixel down and right.
      painter->save();
      painter->setBrush(Qt::NoBrush);
      painter->setPen(palette.color(QPalette::Dark));
      // With r 100 x 50 at the origin and a font height of 16, top is 8. This outline spans x 0 to
      // 98 and y 8 to 48, the light one x 1 to 99 and y 9 to 49, so the pair just fills r.
      painter->drawRect(QRect(r.left(), top, r.width() - 2, r.bottom() - top - 1));
      painter->setPen(palette.color(QPalette::Light));
      painter->drawRect(QRect(r.left() + 1, top + 1, r.width() - 2, r.bottom() - top - 1));
      painter->restore();
      if (!group->text.isEmpty()) {
        const QRect label = subControlRect(CC_GroupBox, group, SC_GroupBoxLabel, widget);
        // Clears the stretch of frame line behind the title, so it must come after the frame and
        // before the text.
        painter->fillRect(label, palette.brush(QPalette::Window));
        painter->save();
        painter->setPen(palette.color(QPalette::WindowText));
        drawItemText(painter, label, Qt::AlignCenter | Qt::TextShowMnemonic, palette, enabled, group->text,
                     QPalette::WindowText);
        painter->restore();
      }
      return;
    }
    default: break;
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect CClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                    const QWidget* widget) const {
  if (control == CC_ComboBox) {
    const QRect r = option->rect;
    // The arrow takes at most half the width: a field of 100 pixels gives it the full 16, a field
    // of 20 gives it 10.
    const int arrowWidth = std::min(kComboArrowWidth, std::max(0, r.width() / 2));
    // The + 1 is there because right() is the last column inside. In a 100 x 22 field at the
    // origin the arrow covers x 82 to 97 and y 2 to 19, leaving the two border pixels free.
    const QRect arrow(r.right() - kFieldFrame - arrowWidth + 1, r.top() + kFieldFrame, arrowWidth,
                      r.height() - 2 * kFieldFrame);
    switch (sub) {
      case SC_ComboBoxArrow: return arrow;
      case SC_ComboBoxEditField:
        // Keeps one pixel clear of the border and of the arrow: in the same 100 x 22 field it
        // covers x 3 to 80 and y 3 to 18. The clamps keep tiny fields from getting negative sizes.
        return QRect(r.left() + kFieldFrame + 1, r.top() + kFieldFrame + 1,
                     std::max(0, arrow.left() - r.left() - kFieldFrame - 2),
                     std::max(0, r.height() - 2 * kFieldFrame - 2));
      case SC_ComboBoxFrame:
      case SC_ComboBoxListBoxPopup: return r;
      default: break;
    }
  }
  if (control == CC_GroupBox) {
    if (const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
      const QFontMetrics& metrics = option->fontMetrics;
      const QRect r = option->rect;
      switch (sub) {
        case SC_GroupBoxLabel: {
          // The title sits on the top line, one character in, with a blank's gap around it.
          const int gap = metrics.horizontalAdvance(QLatin1Char(' ')) / 2 + 1;
          // A blank 4 pixels wide gives a gap of 3, so the label is 6 pixels wider than its text.
          // drawComplexControl clears exactly this rectangle.
          const int width = metrics.horizontalAdvance(group->text) + 2 * gap;
          return QRect(r.left() + metrics.averageCharWidth(), r.top(), width, metrics.height());
        }
        case SC_GroupBoxFrame: return r;
        case SC_GroupBoxContents: return r.adjusted(2, metrics.height(), -2, -2);
        default: break;
      }
    }
  }
  return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect CClassicStyle::subElementRect(SubElement element, const QStyleOption* option,
                                    const QWidget* widget) const {
  switch (element) {
    case SE_LineEditContents: {
      const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
      const int inset = frame != nullptr && frame->lineWidth > 0 ? kFieldFrame : 0;
      return option->rect.adjusted(inset, inset, -inset, -inset);
    }
    // The default ring and the two-pixel bevel take up three pixels, so the contents start at 3
    // and the focus ring one pixel further in.
    case SE_PushButtonFocusRect: return option->rect.adjusted(4, 4, -4, -4);
    case SE_PushButtonContents: return option->rect.adjusted(3, 3, -3, -3);
    default: break;
  }
  return QProxyStyle::subElementRect(element, option, widget);
}

int CClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_DefaultFrameWidth: return kFieldFrame;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical: return 0;  // the label code shifts pressed buttons itself
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: return 13;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return 12;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 4;
    default: break;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

int CClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
  switch (hint) {
    case SH_ComboBox_Popup: return 0;  // a list under the field, not a menu over it
    case SH_UnderlineShortcut: return 1;
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;  // buttons carry their text alone
    case SH_Menu_AllowActiveAndDisabled: return 1;  // a greyed item is highlighted too, and its prompt shows
    default: break;
  }
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void CClassicStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                 bool enabled, const QString& text, QPalette::ColorRole textRole) const {
  // Enabled text takes the base path, which honours textRole; the embossed path ignores that role
  // and uses Light and Dark.
  if (enabled || text.isEmpty()) {
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    return;
  }
  // Disabled text is embossed: light one pixel down and right, shadow on top.
  painter->save();
  painter->setPen(palette.color(QPalette::Light));
  // The light copy has to be drawn first, or it would cover the dark letters.
  painter->drawText(rect.translated(1, 1), flags, text);
  painter->setPen(palette.color(QPalette::Dark));
  painter->drawText(rect, flags, text);
  painter->restore();
}

}  // namespace hibinote
