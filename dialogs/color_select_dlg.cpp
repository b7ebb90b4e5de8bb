/*
 * Shows a grid of fixed colours as buttons and keeps the last one clicked in m_crSelected.
 * PaletteOptions hooks into the template builder to make the colour buttons; their clicks come
 * back through OnCommand, which looks the id up in kPalette and refreshes the sample. The sample
 * is also refreshed on showing, after the caller has set m_crSelected.
 */
#include "dialogs/color_select_dlg.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "dialogs/qt_text.h"
#include "resources/settings_templates.h"

namespace hibinote {

namespace {

// A palette button: its colour fills the inside; its text is not drawn.
class CColorButton : public QAbstractButton {
 public:
  CColorButton(const QString& text, uint32_t color, QWidget* parent)
      : QAbstractButton(parent), m_color(ColorFromValue(color)) {
    setText(text);
    // The text is never painted, so the tool tip is where the user can read it.
    setToolTip(text);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    painter.fillRect(inside, m_color);
    if (hasFocus()) {
      QPen pen(Qt::black, 1, Qt::DotLine);
      painter.setPen(pen);
      painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
  }

 private:
  QColor m_color;
};

const CPaletteColor* PaletteEntry(int id) {
  for (const CPaletteColor& entry : kPalette) {
    if (entry.m_nId == id) return &entry;
  }
  return nullptr;
}

CTemplateOptions PaletteOptions() {
  CTemplateOptions options;
  options.m_fnMakeOwnerDraw = [](const CControlTemplate& ctl, QWidget* parent) -> QAbstractButton* {
    const CPaletteColor* entry = PaletteEntry(ctl.m_nId);
    // A null result makes the builder fall back to an ordinary push button.
    if (entry == nullptr) return nullptr;
    return new CColorButton(U(entry->m_pszText), entry->m_crColor, parent);
  };
  return options;
}

}  // namespace

// Unpacks red, green and blue from the low byte upwards and ignores the top byte: 0x00FF8000 gives
// red 0, green 128, blue 255.
QColor ColorFromValue(uint32_t value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

CColorSelectDlg::CColorSelectDlg(QWidget* parent)
    : CTemplateDialog(templates::kColorSelect, parent, PaletteOptions()) {
  // The grid's black frames lie over the buttons; they take no clicks.
  for (int i = 0; i < ControlCount(); ++i) {
    const CControlTemplate& ctl = Template().m_controls[static_cast<size_t>(i)];
    // The base constructor has lowered the frames under the buttons, so the black ones are brought
    // back up here. They stay transparent to the mouse.
    if (ctl.m_eKind == ECtlKind::Frame && (ctl.m_nStyle & kCsBlackFrame) != 0) ControlAt(i)->raise();
  }
  if (QFrame* sample = Frame(IDC_CLR_SELECTED)) sample->setAutoFillBackground(true);
}

CColorSelectDlg::~CColorSelectDlg() = default;

void CColorSelectDlg::setVisible(bool visible) {
  if (visible && !isVisible()) ShowSelected();
  CTemplateDialog::setVisible(visible);
}

void CColorSelectDlg::ShowSelected() {
  QFrame* sample = Frame(IDC_CLR_SELECTED);
  if (sample == nullptr) return;
  QPalette palette = sample->palette();
  palette.setColor(QPalette::Window, ColorFromValue(m_crSelected));
  sample->setPalette(palette);
  sample->update();
}

void CColorSelectDlg::OnCommand(int id) {
  if (const CPaletteColor* entry = PaletteEntry(id)) {
    m_crSelected = entry->m_crColor;
    ShowSelected();
    return;
  }
  CTemplateDialog::OnCommand(id);
}

}  // namespace hibinote
