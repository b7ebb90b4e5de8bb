#pragma once
// The main window: menus, toolbar, status bar and accelerators around the
// multiple-document area. Every command arrives here by its fixed id.

#include <QMainWindow>
#include <map>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace hibinote {

class CListFrame;
class CSceduleApp;
struct CMenuEntry;
struct CWindowPlacement;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CSceduleApp* app);
  ~CMainFrame() override;

  QAction* Action(int id) const;
  QMdiArea* MdiArea() const { return m_pMdiArea; }
  QToolBar* ToolBar() const { return m_pToolBar; }
  CListFrame* ActiveFrame() const;
  std::vector<CListFrame*> Frames() const;
  CListFrame* FindFrame(const QString& absolutePath) const;
  void Activate(CListFrame* frame);
  void AddFrame(CListFrame* frame);
  void PlaceWindow(const CWindowPlacement& placement);

  void OnCommand(int id);
  // Enables every command by the current state; called whenever it changes.
  void UpdateCommandUI();
  void UpdateRecentMenu();
  // A line in the status bar about what happened without a command (a
  // file reloaded, changed on disk, merged, exported).
  void ShowNote(const QString& text);
  // Closes every document with its save prompt; false when one stayed open.
  bool CloseAllDocuments(bool quitAfter);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateActions();
  void BuildMenuBar(bool documentMenu);
  void AddEntries(QMenu* menu, const CMenuEntry*& entry, const CMenuEntry* end);
  void FillWindowMenu(QMenu* menu);
  void CreateToolBar();
  void CreateStatusBar();
  void OnSubWindowActivated(QMdiSubWindow* window);
  void ShowHelp();
  void UpdateTitle();
  void UpdateIndicators();
  // Enables undo or redo for the frame's history and names its command in
  // the prompt; true when enabled.
  bool UpdateUndoAction(CListFrame* frame, int id);

  CSceduleApp* m_pApp;
  QMdiArea* m_pMdiArea;
  QToolBar* m_pToolBar = nullptr;
  QLabel* m_pReady = nullptr;
  QLabel* m_pIndicators[4] = {};
  std::map<int, QAction*> m_actions;
  QAction* m_pRecentEmpty = nullptr;
  QAction* m_pRecent[4] = {};
  QWidget* m_pHelp = nullptr;
  bool m_bDocumentMenu = false;
  QString m_strTitle;  // what UpdateTitle set; the title is kept at it
  bool m_bClosing = false;
};

}  // namespace hibinote
