#pragma once
// A document window: owns one schedule document and shows it in a
// splitter of up to 2 x 2 list panes, all views of the same document.

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "model/edit_marker.h"
#include "model/file_stamp.h"

class QSplitter;
class QToolButton;

namespace hibinote {

class CDocumentCommands;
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

  // The one place the modified state shows, after every change, save and
  // reload: the title's [*], the mark that keeps a sync off the file, and
  // the recovery copy (due within a few seconds of a change, removed when
  // the document is no longer modified).
  void UpdateModified();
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

 Q_SIGNALS:
  void titleChanged();
  // The document or its selection changed (commands re-enable).
  void documentChanged();
  // A command posted by a pane (mouse), to run through the main window.
  void commandRequested(int id);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CListView* MakeView();
  void Rebuild(int rows, int cols);
  void OnSplitterMoved();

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
};

}  // namespace hibinote
