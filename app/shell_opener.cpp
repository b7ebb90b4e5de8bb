#include "shell_opener.h"

#include <QApplication>

#include "app/main_frame.h"
#include "app/scedule_app.h"

namespace hibinote {

namespace {
// How often a waiting request looks whether the dialog has closed.
constexpr int kRetryMs = 200;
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
  RunPending();
}

void CShellOpener::Start() {
  m_bStarted = true;
  RunPending();
}

void CShellOpener::RunPending() {
  if (!m_bStarted) return;  // Start runs what has come
  if (m_bRunning) return;   // an open's own dialogs let the next request in
  if (m_pApp->MainFrame() == nullptr || QApplication::activeModalWidget() != nullptr) {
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
