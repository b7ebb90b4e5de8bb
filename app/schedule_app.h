#pragma once
// The application object: program settings, start-up, the file commands
// (new, open, save, save as, close, recent files) and the exit command.

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QPrinter;

#include "model/calendar.h"
#include "model/file_error.h"
#include "model/program_settings.h"
#include "model/recovery_copy.h"

namespace hibinote {

class CIniFile;

class CListFrame;
class CMainFrame;
class CSceduleDoc;
struct CFileOps;

// Where the main window goes and how it starts.
struct CWindowPlacement {
  int m_bMaximize = 0;
  int m_nX = 112;
  int m_nY = 100;
  int m_nWidth = 750;
  int m_nHeight = 500;
};

// The file dialogs the program asks a path with: a schedule to open or to
// save as, a calendar to import, a calendar or CSV file to export to.
enum class EPathDialog { Open, SaveAs, ImportCalendar, ExportCalendar, ExportCsv };

class CSceduleApp : public QObject {
  Q_OBJECT

 public:
  // clock: the source of "today"; null uses the system clock.
  explicit CSceduleApp(const CClock* clock = nullptr, QObject* parent = nullptr);
  ~CSceduleApp() override;

  // The start-up sequence; args are the command-line arguments after the
  // program name, taken together as one file name.
  bool InitInstance(const QStringList& args, bool showSplash = true);
  // At program end: the recent-file list and the preview page count.
  void ExitInstance();

  CProgramSettings& Settings() { return m_settings; }
  const CClock& Clock() const { return *m_pClock; }
  CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
  const CWindowPlacement& Placement() const { return m_placement; }
  QStringList RecentFiles() const { return m_recentFiles; }
  int PreviewPages() const { return m_nPreviewPages; }
  void SetPreviewPages(int pages) { m_nPreviewPages = pages; }
  // The one printer of the program, shared by print, preview and set-up.
  QPrinter& Printer();
  // Command 57606: the platform's page and printer set-up dialog.
  void OnFilePrintSetup();

  // $XDG_CONFIG_HOME/hibinote.ini, else ~/.config/hibinote.ini.
  static QString SettingsPath();

  // File commands.
  CListFrame* OnFileNew();
  void OnFileOpen();
  CListFrame* OpenDocumentFile(const QString& path);
  void OnOpenRecentFile(int index);
  bool SaveDocument(CListFrame* frame, bool saveAs);
  // The save prompt of a modified document: true when it may close.
  bool SaveModified(CListFrame* frame);
  // Command 32800: writes the settings, then closes every document.
  bool OnAppExit();

  // The lock and folder of this program's recovery copies; null when the
  // state folder cannot hold them.
  CRecoverySession* Recovery() { return m_recovery.IsOpen() ? &m_recovery : nullptr; }
  // An end signal: every modified document's recovery copy is written at
  // once, and from here on windows close without asking and nothing saves
  // over the user's files.
  void EndBySignal();
  bool IsEndingBySignal() const { return m_bEndingBySignal; }
  // The recovery copies left over by a program that ended unsaved, in one
  // dialog; recovered documents open modified under their own paths.
  void OfferRecovery();

  // Shows the message of a failed open or save.
  void ReportFileError(const CFileResult& result, const QString& path);

  // Asks for a path with the file dialog of that kind; empty when cancelled.
  QString AskPath(EPathDialog kind, const QString& suggestion);
  // A document made elsewhere (an imported calendar) in a new, untitled window.
  CListFrame* AddUntitledDocument(std::unique_ptr<CSceduleDoc> doc);

  // Tests replace the file dialogs and the file writes.
  std::function<QString(EPathDialog, const QString& suggestion)> m_fnAskPath;
  const CFileOps* m_pFileOps = nullptr;

 private:
  void ReadSettings();
  void WriteExitSettings();
  // Loads the settings file, applies edit and saves it; a failure is shown.
  void UpdateSettingsFile(const std::function<void(CIniFile&)>& edit);
  void AddRecentFile(const QString& path);
  CListFrame* AddDocument(std::unique_ptr<CSceduleDoc> doc, const QString& title);
  // The file changed on disk since the window loaded it: the window's
  // version becomes the merge of both, asking only about fields changed
  // on both sides; false when the user cancelled (nothing changed).
  bool MergeWithFile(CListFrame* frame, const std::string& target, const QString& path);
  bool RecoverCopy(const std::string& copyPath);

  CSystemClock m_systemClock;
  const CClock* m_pClock;
  CProgramSettings m_settings;
  CWindowPlacement m_placement;
  QStringList m_recentFiles;
  int m_nPreviewPages = 0;
  int m_nUntitledCount = 0;
  std::unique_ptr<CMainFrame> m_pMainFrame;
  std::unique_ptr<QPrinter> m_pPrinter;
  CRecoverySession m_recovery;
  bool m_bEndingBySignal = false;
  QTimer* m_pModifiedPoll = nullptr;
};

}  // namespace hibinote
