#include "dialogs/password_dlg.h"

#include <QLineEdit>

#include "dialogs/qt_text.h"
#include "model/cp932.h"
#include "resources/settings_templates.h"

namespace hibinote {

CPasswordDlg::CPasswordDlg(QWidget* parent) : CTemplateDialog(templates::kPassword, parent) {}

CPasswordDlg::~CPasswordDlg() = default;

void CPasswordDlg::setVisible(bool visible) {
  if (visible && !isVisible()) OnInitDialog();
  CTemplateDialog::setVisible(visible);
}

void CPasswordDlg::OnInitDialog() {
  // The label of the entry being asked for is enabled, the other greyed.
  EnableControl(IDC_PWD_FIRST_LABEL, m_nEntryMode == 0);
  EnableControl(IDC_PWD_AGAIN_LABEL, m_nEntryMode == 1);
  // A screen reader names the entry by the enabled label.
  if (QLineEdit* edit = Edit(IDC_PWD_ENTRY)) {
    edit->setAccessibleName(GetText(m_nEntryMode == 0 ? IDC_PWD_FIRST_LABEL : IDC_PWD_AGAIN_LABEL));
  }
  SetText(IDC_PWD_ENTRY, FromCp932(m_strEntry));
  if (QLineEdit* edit = Edit(IDC_PWD_ENTRY)) edit->setFocus();
}

void CPasswordDlg::OnOK() {
  // The field takes only what CP932 holds, so the conversion succeeds.
  const CCodecResult entry = Utf8ToCp932(GetText(IDC_PWD_ENTRY).toStdString());
  m_strEntry = entry.m_bOk ? entry.m_strText : std::string();
  CTemplateDialog::OnOK();
}

}  // namespace hibinote
