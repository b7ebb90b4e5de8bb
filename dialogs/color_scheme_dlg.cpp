/*
 * Edits a working table of ten colours: a radio button picks the entry, the change command opens
 * CColorSelectDlg on it, and an accepted choice goes back into the table and the sample frames.
 * Entry i of m_crColors belongs to kColorUses[i], so both must keep the same order.
 */
#include "dialogs/color_scheme_dlg.h"

#include <QFrame>
#include <QRadioButton>
#include <algorithm>

#include "dialogs/color_select_dlg.h"
#include "dialogs/message_box.h"
#include "dialogs/qt_text.h"
#include "resources/app_strings.h"
#include "resources/settings_templates.h"

namespace hibinote {

CColorSchemeDlg::CColorSchemeDlg(const CProgramSettings* settings, QWidget* parent)
    : CTemplateDialog(templates::kColorScheme, parent), m_pSettings(settings) {
  for (const CColorUse& use : kColorUses) {
    // Without this the frame would not paint the Window colour that ShowSamples gives it.
    if (QFrame* sample = Frame(use.m_nSample)) sample->setAutoFillBackground(true);
  }
}

CColorSchemeDlg::~CColorSchemeDlg() = default;

void CColorSchemeDlg::setVisible(bool visible) {
  // Samples are filled on showing, not in the constructor, because the caller sets m_crColors in
  // between.
  if (visible && !isVisible()) ShowSamples();
  CTemplateDialog::setVisible(visible);
}

void CColorSchemeDlg::ShowSamples() {
  for (size_t i = 0; i < m_crColors.size(); ++i) {
    QFrame* sample = Frame(kColorUses[i].m_nSample);
    if (sample == nullptr) continue;
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, ColorFromValue(m_crColors[i]));
    sample->setPalette(palette);
  }
  update();
}

void CColorSchemeDlg::OnCommand(int id) {
  if (id == IDC_CLR_CHANGE) {
    OnColorChange();
    return;
  }
  CTemplateDialog::OnCommand(id);
}

void CColorSchemeDlg::OnColorChange() {
  // The uses in ascending order of their radio buttons' ids.
  std::array<size_t, 10> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only the indices are sorted, so chosen still indexes m_crColors.
  std::sort(order.begin(), order.end(),
            [](size_t a, size_t b) { return kColorUses[a].m_nRadio < kColorUses[b].m_nRadio; });
  int chosen = -1;
  for (size_t index : order) {
    const QRadioButton* radio = RadioButton(kColorUses[index].m_nRadio);
    if (radio != nullptr && radio->isChecked()) {
      chosen = static_cast<int>(index);
      break;
    }
  }
  if (chosen < 0) {
    CMessageBox::Show(this, U(kMsgNoColorChosen), U(kCaptionOperationError), EMsgIcon::Stop, EMsgButtons::Ok,
                      m_pSettings);
  } else {
    CColorSelectDlg palette(this);
    palette.m_crSelected = m_crColors[static_cast<size_t>(chosen)];
    // The palette dialog changes its own copy, so anything but IDOK leaves the table entry alone.
    if (palette.exec() == IDOK) m_crColors[static_cast<size_t>(chosen)] = palette.m_crSelected;
  }
  ShowSamples();
}

}  // namespace hibinote
