#pragma once
// The commands of the item and settings menus on one document window:
// their enabling by the selection, and add, update, delete, start
// application, select all, the memo, chart, forecast, sort and card
// dialogs, the list font, and the find bar's commands. Each change of the
// document is one entry of the window's undo history.

#include <QObject>
#include <functional>

#include "app/app_launcher.h"
#include "dialogs/message_box.h"

namespace hibinote {

class CClock;
class CListFrame;
class CSceduleDoc;
struct CProgramSettings;

class CDocumentCommands : public QObject {
  Q_OBJECT

 public:
  // settings and clock belong to the application and outlive the frame.
  CDocumentCommands(CListFrame* frame, const CProgramSettings* settings, const CClock* clock);

  bool IsEnabled(int id) const;
  // Runs a command of the tables; false when it is not one of them.
  bool OnCommand(int id);

  void OnAdd();
  void OnUpdate();
  void OnDelete();
  void OnExecute();
  void OnSelectAll();
  void OnFont();
  void OnOptions();
  void OnColors();
  void OnMemoSet();
  void OnMemoView();
  void OnProgressChart();
  void OnPredict();
  void OnSort();
  void OnCard();

  CAppLauncher m_launcher;

 Q_SIGNALS:
  // The document or its selection changed: redraw and re-enable.
  void changed();

 private:
  CSceduleDoc& Doc() const;
  // Runs the model side of a command as one entry of the undo history.
  void Record(uint16_t id, const std::function<void()>& run);
  int Message(const QString& text, const char* caption, EMsgIcon icon, EMsgButtons buttons) const;

  CListFrame* m_pFrame;
  const CProgramSettings* m_pSettings;
  const CClock* m_pClock;
};

}  // namespace hibinote
