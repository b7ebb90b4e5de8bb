#pragma once
// Requests from outside the window: files handed over by a later start of
// the program, and the request to end. They are carried out in the order
// they came, each once no dialog is open, so none cuts into a dialog;
// the request to end does not wait for one: the open modal windows are
// closed as their cancel would close them, then the program ends.

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

namespace hibinote {

class CSceduleApp;

class CShellOpener : public QObject {
  Q_OBJECT

 public:
  explicit CShellOpener(CSceduleApp* app, QObject* parent = nullptr);

  // Opens path as a document window, or activates its window when it is
  // open; empty only brings the main window to the front.
  void Open(const QString& path);
  // Closes the open modal windows (and those that open in their place) as
  // their cancel would, then every window as the close box does: modified
  // documents are offered for saving first.
  void Quit();
  // The program has started (splash, settings, the command line's file):
  // requests that came meanwhile are carried out now. Until then they
  // wait, since one carried out inside the start-up would be undone by
  // the rest of it (a quit during the splash left a closed window behind).
  void Start();

 private:
  void RunPending();
  void RaiseMainWindow();
  // Cancels every modal window that is open; true when none is left.
  static bool CancelModals();

  CSceduleApp* m_pApp;
  std::deque<QString> m_pending;  // a null string stands for the request to end
  QTimer m_retry;
  bool m_bRunning = false;
  bool m_bStarted = false;
  bool m_bEnding = false;     // the request to end has come
  int m_nStartLoopLevel = 0;  // the event loop's depth outside any dialog
};

}  // namespace hibinote
