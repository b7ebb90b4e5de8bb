#pragma once
// The commands of the item and settings menus on one document window:
// their enabling by the selection, and add, update, delete, start
// application, select all and the list font.

#include <QObject>

#include "app/app_launcher.h"
#include "dialogs/message_box.h"

namespace hibinote {

class CListFrame;
class CSceduleApp;
class CSceduleDoc;

class CDocumentCommands : public QObject {
  Q_OBJECT

 public:
  CDocumentCommands(CListFrame* frame, CSceduleApp* app);

  bool IsEnabled(int id) const;
  // Runs a command of the tables; false when it is not one of them.
  bool OnCommand(int id);

  void OnAdd();
  void OnUpdate();
  void OnDelete();
  void OnExecute();
  void OnSelectAll();
  void OnFont();

  CAppLauncher m_launcher;

 Q_SIGNALS:
  // The document or its selection changed: redraw and re-enable.
  void changed();

 private:
  CSceduleDoc& Doc() const;
  int Message(const QString& text, const char* caption, EMsgIcon icon, EMsgButtons buttons) const;

  CListFrame* m_pFrame;
  CSceduleApp* m_pApp;
};

}  // namespace hibinote
