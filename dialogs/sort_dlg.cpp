/*
 * Opens the template's dialog and, on OK, turns the two checked radio buttons into m_choice before
 * the base class finishes, so the caller finds the choice ready.
 */
#include "sort_dlg.h"

namespace hibinote {

CSortDlg::CSortDlg(QWidget* parent, const CTemplateOptions& options)
    : CTemplateDialog(*FindDialogTemplate(IDD_SORT), parent, options) {}

void CSortDlg::OnOK() {
  m_choice =
      SortChoiceFromButtons(CheckedRadioIndex(IDC_SORT_PRIORITY), CheckedRadioIndex(IDC_SORT_ASCENDING));
  CTemplateDialog::OnOK();
}

}  // namespace hibinote
