#pragma once
// A document window: owns one schedule document and shows it in a
// splitter of up to 2 x 2 list panes, all views of the same document.

#include <QFileSystemWatcher>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/edit_marker.h"
#include "model/file_stamp.h"
#include "model/find_text.h"

class QSplitter;
class QToolButton;
class QUndoStack;

namespace hibinote {

class CDocumentCommands;
class CFindBar;
class CListView;
class CSceduleApp;
class CSceduleDoc;

class CListFrame : public QWidget {
  Q_OBJECT

 public:
  CListFrame(std::unique_ptr<CSceduleDoc> doc, CSceduleApp* app, QString title, QWidget* parent = nullptr);
  ~CListFrame() override;

  CSceduleDoc& Document() const { return *m_pDoc; }
  CDocumentCommands* Commands() const { return m_pCommands; }
  CSceduleApp* App() const { return m_pApp; }
  QString Title() const { return m_strTitle; }
  void SetTitle(const QString& title);

  // Asks every pane to redraw (after a command changed the document).
  void UpdateAllViews();
  void Split(int rows, int cols);
  // A split box dropped at globalPos: the window splits there.
  void SplitAt(Qt::Orientation orientation, const QPoint& globalPos);
  int Rows() const;
  int Cols() const;
  CListView* View(int row, int col) const;
  std::vector<CListView*> Views() const;
  CListView* ActiveView() const;
  // F6 / Shift+F6: focus the next or previous pane.
  void NextPane(bool forward);

  // The schedule file as this window loaded or last saved it: saving over
  // a file that changed since merges with it. Setting it watches the file.
  const CFileStamp& FileStamp() const { return m_fileStamp; }
  void SetFileStamp(const CFileStamp& stamp);
  // The version loaded or last saved, which a save over a changed file
  // merges against; null for a document that has no file yet.
  const CSceduleDoc* Base() const { return m_pBase.get(); }
  void SetBase(std::unique_ptr<CSceduleDoc> base);

  // Writes the recovery copy now when the document is modified and the
  // copy is not current; false when it could not be written.
  bool WriteRecoveryCopy();
  // Removes the recovery copy (saved, closed without saving, or recovered elsewhere).
  void DropRecoveryCopy();
  const std::string& RecoveryPath() const { return m_strRecoveryPath; }

  // Looks whether the file on disk changed: an unmodified window reloads
  // it, a modified one says so in the status bar.
  void CheckFileOnDisk();
  // Replaces the document by the file, keeping the selection, the focus
  // row and the scroll place by item UID; false when it could not be read.
  bool ReloadFromDisk();

  // ---- undo ----
  // The document's history, one entry per command; it ends with the window.
  QUndoStack* UndoStack() const { return m_pUndoStack; }
  // Runs a change of the document and keeps it in the history under the
  // name of command id (resources kUndoNames); nothing is kept when the
  // document came out as it was. True when kept.
  bool RecordChange(uint16_t id, const std::function<void()>& run);
  // A save wrote the document: the history's present state is the saved one.
  void DocumentSaved();
  // The one place that follows the document's modified state: called
  // whenever it may have changed (a command, undo, redo, a save, a
  // reload). It shows in the title's [*], holds the mark that keeps a
  // sync off the file, and keeps the recovery copy (due within a few
  // seconds of a change, removed when the document is no longer modified).
  void OnModifiedChanged();

  // ---- find ----
  CFindBar* FindBar() const { return m_pFindBar; }
  bool IsFindOpen() const;
  // Ctrl+F: opens the bar (or goes back to its field) for the active pane.
  void OpenFind();
  // F3 / Shift+F3, Enter / Shift+Enter: the next or previous match.
  void FindAgain(bool forward);
  // Esc: the bar closes, the pane gets the keyboard, its focus row stays.
  void CloseFind();

 Q_SIGNALS:
  void titleChanged();
  // The document or its selection changed (commands re-enable).
  void documentChanged();
  // A command posted by a pane (mouse), to run through the main window.
  void commandRequested(int id);
  // A short note for the status bar (the find's wrap and misses).
  void statusNote(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CListView* MakeView();
  void Rebuild(int rows, int cols);
  void OnSplitterMoved();
  void OnHistoryMoved();
  void OnFindTextChanged(const QString& text);
  void ShowFound(const CItemFinder::CFound& found, const QString& text, bool forward);
  CListView* FindView() const;

  std::unique_ptr<CSceduleDoc> m_pDoc;
  CSceduleApp* m_pApp;
  CDocumentCommands* m_pCommands;
  QString m_strTitle;
  QSplitter* m_pRows = nullptr;
  std::vector<std::vector<CListView*>> m_views;
  void WatchFile();

  CFileStamp m_fileStamp;
  CFileStamp m_noticedStamp;  // the change on disk last named in the status bar
  std::unique_ptr<CSceduleDoc> m_pBase;
  CEditMarker m_editMarker;
  QFileSystemWatcher m_watcher;
  QTimer m_followTimer;  // gathers the watcher's bursts into one look
  QTimer m_recoveryTimer;
  std::string m_strRecoveryPath;
  bool m_bCopyCurrent = false;  // the recovery copy holds the document as it is
  QUndoStack* m_pUndoStack;
  CFindBar* m_pFindBar = nullptr;
  CItemFinder m_finder;
  QPointer<CListView> m_pFindView;  // the pane the bar finds in
  bool m_bPatternValid = true;      // the text is one CP932 can hold
};

}  // namespace hibinote
