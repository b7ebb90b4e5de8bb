/*
 * Builds the dialog from its template, then attaches the version picture to IDC_PICTURE.
 */
#include "app/about_dlg.h"

#include "app/version_picture.h"

namespace hibinote {

CAboutDlg::CAboutDlg(QWidget* parent) : CTemplateDialog(IDD_ABOUTBOX, parent) {
  m_pPicture = AttachVersionPicture(Control(IDC_PICTURE));
}

}  // namespace hibinote
