#include "shell_opener.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

#include "app/main_frame.h"
#include "app/schedule_app.h"

namespace hibinote {

namespace {
// How often a waiting request looks whether the dialog has closed.
constexpr int kRetryMs = 200;
// How soon the request to end looks again whether the dialogs it closed
// have returned.
constexpr int kEndingRetryMs = 10;

int LoopLevel() { return QThread::currentThread()->loopLevel(); }
}  // namespace

CShellOpener::CShellOpener(CSceduleApp* app, QObject* parent) : QObject(parent), m_pApp(app) {
  m_retry.setSingleShot(true);
  m_retry.setInterval(kRetryMs);
  connect(&m_retry, &QTimer::timeout, this, &CShellOpener::RunPending);
}

void CShellOpener::Open(const QString& path) {
  // An empty path still raises the window, so it is kept as an empty, not
  // null, string.
  m_pending.push_back(path.isNull() ? QString("") : path);
  RaiseMainWindow();
  RunPending();
}

void CShellOpener::Quit() {
  m_pending.push_back(QString());
  m_bEnding = true;
  m_retry.setInterval(kEndingRetryMs);
  RunPending();
}

void CShellOpener::Start() {
  m_bStarted = true;
  m_nStartLoopLevel = LoopLevel();
  RunPending();
}

bool CShellOpener::CancelModals() {
  // Each cancel hides its window and ends its loop once control gets back
  // there; a window that refuses to close is left, not fought.
  QWidget* refused = nullptr;
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (modal == refused) return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    if (modal->isVisible()) refused = modal;
  }
  return true;
}

void CShellOpener::RunPending() {
  if (m_bEnding && !CancelModals()) {
    m_retry.start();
    return;
  }
  if (!m_bStarted || m_bRunning) {
    // Start runs what has come; an open's own dialogs let the next request
    // in. The request to end keeps closing what opens meanwhile.
    if (m_bEnding && !m_retry.isActive()) m_retry.start();
    return;
  }
  // The windows close only once the closed dialogs' loops have returned,
  // so that no command goes on under a closed window.
  const bool nested = m_bEnding && LoopLevel() > m_nStartLoopLevel;
  if (m_pApp->MainFrame() == nullptr || QApplication::activeModalWidget() != nullptr || nested) {
    if (!m_retry.isActive()) m_retry.start();
    return;
  }
  m_bRunning = true;
  while (!m_pending.empty()) {
    if (QApplication::activeModalWidget() != nullptr) {
      m_retry.start();
      break;
    }
    const QString path = m_pending.front();
    m_pending.pop_front();
    if (path.isNull()) {
      m_pending.clear();
      m_bRunning = false;
      // From here on the close box's own questions are the user's to answer.
      m_bEnding = false;
      m_retry.setInterval(kRetryMs);
      QApplication::closeAllWindows();
      return;
    }
    if (!path.isEmpty()) m_pApp->OpenDocumentFile(path);
    RaiseMainWindow();
  }
  m_bRunning = false;
}

void CShellOpener::RaiseMainWindow() {
  CMainFrame* frame = m_pApp->MainFrame();
  if (frame == nullptr) return;
  frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  frame->show();
  frame->raise();
  frame->activateWindow();
}

}  // namespace hibinote
