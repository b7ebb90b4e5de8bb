#pragma once
// The window program's application object: memory that runs out while an
// event is handled is reported in a message box and the program runs on,
// the event counted as not handled, instead of ending in an abort.

#include <QApplication>
#include <new>

namespace hibinote {

struct CProgramSettings;

class CGuardedApplication : public QApplication {
 public:
  CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  // The beep setting for the out-of-memory box (may stay null: no beep).
  void SetSettings(const CProgramSettings* settings) { m_pSettings = settings; }

  bool notify(QObject* receiver, QEvent* event) override;

  // Runs deliver(); a std::bad_alloc from it is reported and gives false.
  template <typename F>
  static bool DeliverGuarded(F&& deliver, const CProgramSettings* settings) {
    try {
      return deliver();
    } catch (const std::bad_alloc&) {
      ReportOutOfMemory(settings);
      return false;
    }
  }
  static void ReportOutOfMemory(const CProgramSettings* settings);

 private:
  const CProgramSettings* m_pSettings = nullptr;
};

}  // namespace hibinote
