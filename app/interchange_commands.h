#pragma once
// The ファイル menu's calendar commands: export the active schedule to
// iCalendar or CSV, import a calendar into a new schedule window. Both go
// through hibinote-interchange, started with an argument list under the
// same CPU-time and address-space limits as hibinote-cli gives it; its
// notices and refusals are shown in a dialog the user can read and copy.
//
// Export hands the tool a copy of the document as it is in the window
// (saved or not) with the items' identities, so the calendar carries the
// same UIDs as the next save will keep.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace hibinote {

class CListFrame;
class CSceduleApp;

class CInterchangeCommands {
 public:
  CInterchangeCommands(CSceduleApp& app, QWidget* parent) : m_app(app), m_pParent(parent) {}

  void Export(CListFrame& frame, bool calendar);
  void Import();

  // $HIBINOTE_INTERCHANGE, else beside the program, else in the cli/
  // folder beside it (as the build lays the programs out).
  static QString ToolPath();

 private:
  struct CToolRun {
    bool m_bStarted = false;
    int m_nExit = -1;
    QString m_strOut;
    QString m_strErr;
  };
  CToolRun RunTool(const QStringList& args, const QByteArray& input);
  void ShowReport(const QString& title, const QString& text);

  CSceduleApp& m_app;
  QWidget* m_pParent;
};

}  // namespace hibinote
