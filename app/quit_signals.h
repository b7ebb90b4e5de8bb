#pragma once
// The end signals (SIGTERM, SIGINT, SIGHUP) as a Qt signal, so that the
// program ends as through its close box: documents are offered for saving
// and the recent-file list is written, instead of everything being dropped.

#include <QObject>

class QSocketNotifier;

namespace hibinote {

class CQuitSignals : public QObject {
  Q_OBJECT

 public:
  // One per program; the handlers stay until the program ends.
  explicit CQuitSignals(QObject* parent = nullptr);
  ~CQuitSignals() override;

 Q_SIGNALS:
  void quitRequested();

 private:
  QSocketNotifier* m_pNotifier = nullptr;
};

}  // namespace hibinote
