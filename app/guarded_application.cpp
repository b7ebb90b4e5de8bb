#include "app/guarded_application.h"

#include "dialogs/message_box.h"
#include "dialogs/qt_text.h"
#include "resources/app_strings.h"
#include "resources/file_messages.h"

namespace hibinote {

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); }, m_pSettings);
}

void CGuardedApplication::ReportOutOfMemory(const CProgramSettings* settings) {
  // The box handles events itself; running out again meanwhile shows no second box.
  static bool reporting = false;
  if (reporting) return;
  reporting = true;
  try {
    CMessageBox::Show(QApplication::activeWindow(), U(kMsgOutOfMemory), U(kAppTitle), EMsgIcon::Exclamation,
                      EMsgButtons::Ok, settings);
  } catch (const std::bad_alloc&) {
    // Not even the box fits: the program still runs on.
  }
  reporting = false;
}

}  // namespace hibinote
