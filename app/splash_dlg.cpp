/*
 * Shows the start-up window for a set interval: showing it starts a timer, whose first event
 * releases the picture and closes the dialog with IDOK.
 */
#include "app/splash_dlg.h"

#include <QTimerEvent>

#include "app/version_picture.h"
#include "dialogs/picture_widget.h"

namespace hibinote {

CSplashDlg::CSplashDlg(QWidget* parent) : CTemplateDialog(IDD_SPLASH, parent) {
  m_pPicture = AttachVersionPicture(Control(IDC_PICTURE));
}

void CSplashDlg::showEvent(QShowEvent* event) {
  CTemplateDialog::showEvent(event);
  // The check keeps a repeated show event from starting a second timer.
  if (m_nTimerId == 0) m_nTimerId = startTimer(m_nInterval);
}

void CSplashDlg::timerEvent(QTimerEvent*) {
  // Whichever timer fired, the first one ends the window.
  if (m_nTimerId != 0) {
    killTimer(m_nTimerId);
    m_nTimerId = 0;
  }
  if (m_pPicture != nullptr) m_pPicture->Release();
  done(IDOK);
}

}  // namespace hibinote
