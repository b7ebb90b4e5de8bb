/*
 * Builds the main window around a multiple-document area and turns menu, toolbar and key input
 * into calls on the application or the active document's frame. One map from command id to QAction
 * ties it together: CreateActions fills it, the menus and toolbar borrow their actions from it,
 * and a triggered action calls OnCommand with its id, except the recent files, which go straight
 * to the application. Activating, adding or destroying a document window leads to
 * OnSubWindowActivated, which swaps the menu set if needed, then refreshes the title and the
 * enabled states. Those states and the window list are also worked out again as a menu opens.
 */
#include "main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <span>

#include "dialogs/qt_text.h"
#include "app/about_dlg.h"
#include "app/document_commands.h"
#include "app/interchange_commands.h"
#include "app/lock_indicators.h"
#include "app/list_frame.h"
#include "app/schedule_app.h"
#include "model/schedule_doc.h"
#include "resources/app_strings.h"
#include "resources/commands.h"
#include "view/list_view.h"

namespace hibinote {

// The order matters: menus and toolbar look up actions that CreateActions must already have made.
// CreateActions also reads the application's recent files, so the settings have to be loaded
// before this window is constructed.
CMainFrame::CMainFrame(CSceduleApp* app) : m_pApp(app), m_pMdiArea(new QMdiArea(this)) {
  setObjectName("mainFrame");
  setWindowTitle(U(kAppTitle));
  m_pMdiArea->setObjectName("mdiArea");
  m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_pMdiArea);
  CreateActions();
  BuildMenuBar(false);
  CreateToolBar();
  CreateStatusBar();
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
  UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

// Null for an id that CreateActions did not register. Much of this class uses the result
// unchecked, so an id named in a menu or toolbar table, or in the code below, must have its action
// made there.
QAction* CMainFrame::Action(int id) const {
  const auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateActions() {
  auto make = [this](int id, const QString& text) {
    // A command listed in both menu tables gets a single action, so its enabled and checked state
    // and its shortcuts survive a change of menu bar.
    if (QAction* existing = Action(id)) return existing;
    auto* action = new QAction(text, this);
    action->setObjectName(QString("cmd_%1").arg(id));
    action->setData(id);
    const char* prompt = CommandPrompt(static_cast<uint16_t>(id));
    // A blank tip keeps the message pane empty for commands without a prompt.
    action->setStatusTip(prompt != nullptr ? U(prompt) : QString(" "));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
    return action;
  };
  for (std::span<const CMenuEntry> table :
       {std::span<const CMenuEntry>(kMenuNoDocument), std::span<const CMenuEntry>(kMenuDocument)}) {
    for (const CMenuEntry& entry : table) {
      if (entry.m_eKind != EMenuKind::Command) continue;
      QAction* action = make(entry.m_nId, U(entry.m_pszText));
      QString tip = U(entry.m_pszText).section('\t', 0, 0);
      // Leaves the bare name for the tip: "Open(&O)...\tCtrl+O" is first cut at the tab, then
      // loses "(&O)" and the trailing dots, giving "Open".
      tip.remove(QRegularExpression("\\(&.\\)|&|\\.\\.\\.$"));
      action->setToolTip(tip);
    }
  }
  // These get an action without text so that a key can be attached to them below. If a menu table
  // has already made one, make returns it unchanged.
  make(ID_NEXT_PANE, QString());
  make(ID_PREV_PANE, QString());
  make(ID_CONTEXT_HELP, QString());
  // Shortcuts: one table, active in all windows.
  std::map<int, QList<QKeySequence>> keys;
  // Keys are gathered by id first because setShortcuts replaces the whole list: setting them one
  // by one would leave a command with only its last key.
  for (const CAccelerator& accel : kAccelerators) keys[accel.m_nId].append(QKeySequence(accel.m_pszKey));
  for (auto& [id, list] : keys) {
    if (QAction* action = Action(id)) {
      action->setShortcuts(list);
      action->setShortcutContext(Qt::ApplicationShortcut);
      addAction(action);  // so keys work when the action is in no visible menu
    }
  }
  // The toolbar's mark later follows its visibility signal (see CreateToolBar); the status bar's
  // is set in OnCommand.
  Action(ID_VIEW_TOOLBAR)->setCheckable(true);
  Action(ID_VIEW_STATUS_BAR)->setCheckable(true);
  Action(ID_VIEW_TOOLBAR)->setChecked(true);
  Action(ID_VIEW_STATUS_BAR)->setChecked(true);

  m_pRecentEmpty = new QAction(U(kMenuRecentEmpty), this);
  m_pRecentEmpty->setObjectName("cmd_recent_empty");
  m_pRecentEmpty->setEnabled(false);
  // Each entry passes its index to the application instead of going through OnCommand. The ids run
  // on from ID_FILE_MRU_FILE1, and m_pRecent has four slots, so a larger kRecentFileCount needs a
  // larger array and a wider skipped range in UpdateCommandUI.
  for (int i = 0; i < kRecentFileCount; ++i) {
    auto* action = new QAction(this);
    action->setObjectName(QString("cmd_%1").arg(ID_FILE_MRU_FILE1 + i));
    action->setStatusTip(U(CommandPrompt(static_cast<uint16_t>(ID_FILE_MRU_FILE1 + i))));
    connect(action, &QAction::triggered, this, [this, i] { m_pApp->OnOpenRecentFile(i); });
    m_pRecent[i] = action;
    m_actions[ID_FILE_MRU_FILE1 + i] = action;
  }
  UpdateRecentMenu();
}

// Fills one menu and calls itself for each submenu. The cursor is shared by reference: a call
// returns with it on the EndPopup that closes its menu, and the caller's own ++ steps over that.
// Each Popup in a table therefore needs its EndPopup; without it the cursor would stop at end and
// the caller would step beyond.
void CMainFrame::AddEntries(QMenu* menu, const CMenuEntry*& entry, const CMenuEntry* end) {
  for (; entry != end; ++entry) {
    switch (entry->m_eKind) {
      case EMenuKind::Command: {
        QAction* action = Action(entry->m_nId);
        menu->addAction(action);
        // The menu shows the key its text names (Ctrl+D for delete), or
        // none: a bare tab keeps the menu from adding the shortcut itself.
        QString text = U(entry->m_pszText);
        if (!text.contains('\t')) text += '\t';
        action->setText(text);
        break;
      }
      case EMenuKind::Separator: menu->addSeparator(); break;
      case EMenuKind::Popup: {
        QMenu* sub = menu->addMenu(U(entry->m_pszText));
        // Moves off the Popup entry itself; otherwise the nested call would meet the same entry
        // again and never stop.
        ++entry;
        AddEntries(sub, entry, end);
        break;
      }
      case EMenuKind::EndPopup: return;
      case EMenuKind::RecentFiles:
        menu->addAction(m_pRecentEmpty);
        for (QAction* action : m_pRecent) menu->addAction(action);
        break;
      case EMenuKind::WindowList: {
        // FillWindowMenu finds this separator by its object name and replaces whatever follows it,
        // so the window list must be the last thing in its menu.
        QAction* marker = menu->addSeparator();
        marker->setObjectName("windowListStart");
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowMenu(menu); });
        break;
      }
    }
  }
}

// Replaces the bar's menus with those for no document or for an open one. The command actions
// belong to the main window, not to the menus, so they outlive the old menus.
void CMainFrame::BuildMenuBar(bool documentMenu) {
  m_bDocumentMenu = documentMenu;
  // The bar itself stays: a maximised document window keeps its restore,
  // minimise and close controls in its corners, and a new bar would not
  // have them.
  QMenuBar* bar = menuBar();
  // Deleted later, not at once: a command such as New, chosen from one of these menus, reaches
  // this code while that menu's action is still being carried out. Submenus are children of their
  // menu and go with it.
  for (QMenu* menu : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) menu->deleteLater();
  bar->clear();
  const CMenuEntry* begin = documentMenu ? std::begin(kMenuDocument) : std::begin(kMenuNoDocument);
  const CMenuEntry* end = documentMenu ? std::end(kMenuDocument) : std::end(kMenuNoDocument);
  for (const CMenuEntry* entry = begin; entry != end; ++entry) {
    // Entries outside a popup are passed over at this level. After AddEntries the cursor rests on
    // the closing EndPopup, and the loop's ++ moves to the next menu.
    if (entry->m_eKind != EMenuKind::Popup) continue;
    QMenu* menu = bar->addMenu(U(entry->m_pszText));
    ++entry;
    AddEntries(menu, entry, end);
  }
  // Submenus are included. Old menus awaiting deletion are found as well, and the unique
  // connection keeps them from being connected a second time.
  for (QMenu* menu : bar->findChildren<QMenu*>()) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI, Qt::UniqueConnection);
  }
}

// Runs each time the menu opens. The entries hold plain window pointers, so the ones from the last
// opening are thrown away rather than reused after a window may have closed.
void CMainFrame::FillWindowMenu(QMenu* menu) {
  bool afterMarker = false;
  for (QAction* action : menu->actions()) {
    if (afterMarker) {
      menu->removeAction(action);
      action->deleteLater();
    }
    // Set after the removal test, so the marker itself stays for the next opening.
    if (action->objectName() == "windowListStart") afterMarker = true;
  }
  int n = 0;
  QMdiSubWindow* active = m_pMdiArea->activeSubWindow();
  for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
    ++n;
    // The number doubles as the access key: the third window reads "&3" and its title. From the
    // tenth on, only the first digit is the key.
    QAction* action = menu->addAction(QString("&%1 %2").arg(n).arg(window->windowTitle()));
    action->setCheckable(true);
    action->setChecked(window == active);
    action->setStatusTip(U(kPromptActivateWindow));
    connect(action, &QAction::triggered, this, [this, window] { m_pMdiArea->setActiveSubWindow(window); });
  }
}

void CMainFrame::CreateToolBar() {
  m_pToolBar = new QToolBar(this);
  m_pToolBar->setObjectName(QString("toolbar_%1").arg(ID_VIEW_TOOLBAR));
  m_pToolBar->setMovable(false);
  m_pToolBar->setIconSize(QSize(kToolbarImageSize, kToolbarImageSize));
  for (const CToolbarButton& entry : kToolbarButtons) {
    const uint16_t id = entry.m_nId;
    // Id 0 in the table stands for a separator.
    if (id == 0) {
      m_pToolBar->addSeparator();
      continue;
    }
    QAction* action = Action(id);
    action->setIcon(QIcon(QString(":/images/%1.svg").arg(QLatin1String(entry.m_pszImage))));
    m_pToolBar->addAction(action);
    if (QWidget* button = m_pToolBar->widgetForAction(action)) {
      button->setFixedSize(kToolbarButtonSize, kToolbarButtonSize);
      button->setObjectName(QString("tool_%1").arg(id));
      // A screen reader says the command's name, without its key.
      button->setAccessibleName(action->toolTip());
    }
  }
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  // The menu's check mark follows the toolbar's real visibility, so it also changes when the
  // toolbar is hidden by something other than the menu command.
  connect(m_pToolBar, &QToolBar::visibilityChanged, Action(ID_VIEW_TOOLBAR), &QAction::setChecked);
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QString("statusbar_%1").arg(ID_VIEW_STATUS_BAR));
  m_pReady = new QLabel(U(kPromptIdle), bar);
  m_pReady->setObjectName("messagePane");
  // An ordinary widget, so Qt hides it while a temporary message is shown and brings it back
  // afterwards. The indicators are permanent widgets and stay visible beside a message.
  bar->addWidget(m_pReady, 1);
  // The lock indicators show their text only while the lock is on; where
  // the platform cannot tell, they stay empty.
  for (size_t i = 0; i < std::size(kIndicators); ++i) {
    auto* pane = new QLabel(bar);
    pane->setObjectName(QString("indicator_%1").arg(kIndicators[i]));
    // Room for the text is reserved even while the pane is empty, so the panes do not shift as
    // locks go on and off.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(kIndicators[i]) + 8);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(pane);
    m_pIndicators[i] = pane;
  }
  if (ReadLockStates()) {
    // The locks change outside the program too; a light poll follows them.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
    timer->start(250);
    UpdateIndicators();
  }
}

void CMainFrame::UpdateIndicators() {
  const std::optional<CLockStates> states = ReadLockStates();
  for (size_t i = 0; i < std::size(kIndicators); ++i) {
    // Pane and state are matched by index alone: kIndicators must keep the order of CLockStates
    // and have no more than its four entries.
    m_pIndicators[i]->setText(states && (*states)[i] ? QString(kIndicators[i]) : QString());
  }
}

void CMainFrame::PlaceWindow(const CWindowPlacement& placement) {
  if (placement.m_bMaximize != 0) {
    showMaximized();
    return;
  }
  // The stored place is kept where the screen has room for it, and the
  // window made to fit: at a large scale the stored pixels are more than
  // the screen holds, and nothing may lie beyond its edge.
  QScreen* screen = QGuiApplication::screenAt(QPoint(placement.m_nX, placement.m_nY));
  // No screen contains the stored corner, for example after a monitor was unplugged.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
  int width = placement.m_nWidth;
  int height = placement.m_nHeight;
  int x = placement.m_nX;
  int y = placement.m_nY;
  if (!room.isEmpty()) {
    // The size is cut to the screen before the position is clamped; otherwise the upper bound
    // could fall below the lower one, which std::clamp does not allow. With a screen from 0 to
    // 1920, a window 750 wide stored at x 1500 moves to 1920 - 750 = 1170.
    width = std::min(width, room.width());
    height = std::min(height, room.height());
    x = std::clamp(x, room.left(), room.left() + room.width() - width);
    y = std::clamp(y, room.top(), room.top() + room.height() - height);
  }
  move(x, y);
  resize(width, height);
  show();
  // The stored size is the outer one, frame included.
  const QSize extra = frameGeometry().size() - size();
  // resize sets the size without the frame, which can be measured only after show(). For a stored
  // 750 by 500 and a frame adding 10 by 40, the content becomes 740 by 460.
  if (!extra.isEmpty()) resize(width - extra.width(), height - extra.height());
}

CListFrame* CMainFrame::ActiveFrame() const {
  QMdiSubWindow* window = m_pMdiArea->activeSubWindow();
  // Qt reports no active subwindow while a window outside the area, such as a dialog, is active.
  // The current one is then still the document that commands and the title refer to.
  if (window == nullptr && !m_pMdiArea->subWindowList().isEmpty()) {
    window = m_pMdiArea->currentSubWindow();
  }
  return window != nullptr ? qobject_cast<CListFrame*>(window->widget()) : nullptr;
}

std::vector<CListFrame*> CMainFrame::Frames() const {
  std::vector<CListFrame*> frames;
  for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
    if (auto* frame = qobject_cast<CListFrame*>(window->widget())) frames.push_back(frame);
  }
  return frames;
}

// Compares path strings only, so a link or relative path must be made canonical by the caller, as
// OpenDocumentFile does. Untitled documents have an empty path and never match.
CListFrame* CMainFrame::FindFrame(const QString& absolutePath) const {
  for (CListFrame* frame : Frames()) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(frame->Document().GetPathName()));
    if (!path.isEmpty() && path == absolutePath) return frame;
  }
  return nullptr;
}

void CMainFrame::Activate(CListFrame* frame) {
  for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
    if (window->widget() == frame) m_pMdiArea->setActiveSubWindow(window);
  }
}

// Wraps the frame in a subwindow, connects its signals, then places and activates it. Closing the
// subwindow destroys it together with the frame, so pointers to either must not be kept beyond
// that.
void CMainFrame::AddFrame(CListFrame* frame) {
  QMdiSubWindow* window = m_pMdiArea->addSubWindow(frame);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowIcon(QIcon(":/images/app_icon.svg"));
  // The window menu's prompts, in the order the menu lists its entries:
  // restore, move, size, minimise, maximise, stay on top, close.
  if (QMenu* menu = window->systemMenu()) {
    const auto& tips = kSystemMenuPrompts;
    size_t next = 0;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || next >= std::size(tips)) continue;
      action->setStatusTip(U(tips[next++]));
    }
  }
  // Three quarters of the area, but at least 300 by 200: an area of 1200 by 800 gives 900 by 600.
  // The cascade below needs this height.
  window->resize(std::max(300, m_pMdiArea->width() * 3 / 4), std::max(200, m_pMdiArea->height() * 3 / 4));
  connect(frame, &CListFrame::documentChanged, this, &CMainFrame::UpdateCommandUI);
  connect(frame, &CListFrame::statusNote, this, [this](const QString& text) {
    if (text.isEmpty()) {
      statusBar()->clearMessage();
    } else {
      statusBar()->showMessage(text);
    }
  });
  connect(frame, &CListFrame::commandRequested, this, [this, window](int id) {
    // OnCommand works on the active frame, so the window that sent the request has to become
    // active first.
    m_pMdiArea->setActiveSubWindow(window);
    OnCommand(id);
  });
  connect(frame, &CListFrame::titleChanged, this, [this, window, frame] {
    window->setWindowTitle(frame->windowTitle());
    window->setWindowModified(frame->isWindowModified());
    UpdateTitle();
  });
  connect(window, &QObject::destroyed, this, [this] {
    // Queued because destroyed is emitted from within the window's destructor. By the time the
    // call runs, the area has dropped the window, and closing the last document brings back the
    // menus for no document.
    QMetaObject::invokeMethod(
        this, [this] { OnSubWindowActivated(m_pMdiArea->activeSubWindow()); }, Qt::QueuedConnection);
  });
  if (m_pApp->Settings().m_bMaximizeChild != 0) {
    window->showMaximized();
  } else {
    // Cascade: each new window one title bar below and right of the last.
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    const int count = static_cast<int>(m_pMdiArea->subWindowList().size()) - 1;
    // The number of steps before the cascade returns to the corner, at least 1 so that the
    // remainder below is defined. With 200 pixels to spare and a step of 28 it is 7: the third
    // window (count 2) lands at 56, 56 and the eighth (count 7) at 0, 0.
    const int fit = std::max(1, (m_pMdiArea->height() - window->height()) / step);
    window->move((count % fit) * step, (count % fit) * step);
    window->show();
  }
  m_pMdiArea->setActiveSubWindow(window);
  // Called directly so that menus and title fit the new document even if no activation signal
  // arrives.
  OnSubWindowActivated(window);
  if (CListView* view = frame->View(0, 0)) view->setFocus();
}

// Ignores its argument and asks the area instead. The bar is rebuilt only on going from no
// document to some or back, not on a switch between documents.
void CMainFrame::OnSubWindowActivated(QMdiSubWindow*) {
  const bool hasDocument = !m_pMdiArea->subWindowList().isEmpty();
  if (hasDocument != m_bDocumentMenu) BuildMenuBar(hasDocument);
  UpdateTitle();
  UpdateCommandUI();
}

void CMainFrame::UpdateTitle() {
  CListFrame* frame = ActiveFrame();
  // "[*]" shows as "*" while the active document has unsaved changes.
  m_strTitle = frame != nullptr ? U(kAppTitle) + " - " + frame->Title() + "[*]" : U(kAppTitle);
  // m_strTitle must be assigned before this call: the title change reaches changeEvent, which puts
  // back whatever m_strTitle holds.
  setWindowTitle(m_strTitle);
  setWindowModified(frame != nullptr && frame->isWindowModified());
}

void CMainFrame::ShowNote(const QString& text) { statusBar()->showMessage(text); }

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A maximised document window writes "title - [document]" over the
  // program's title; the title is always the program's name and the
  // document's alone.
  if (event->type() == QEvent::WindowTitleChange && !m_strTitle.isEmpty() && windowTitle() != m_strTitle) {
    // This sends another title change, but then the titles are equal and the exchange ends.
    setWindowTitle(m_strTitle);
  }
}

// The entries stay in the menu and are only hidden or shown, so a changed list needs no new menu
// bar.
void CMainFrame::UpdateRecentMenu() {
  const QStringList files = m_pApp->RecentFiles();
  m_pRecentEmpty->setVisible(files.isEmpty());
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction* action = m_pRecent[i];
    const bool used = i < files.size();
    action->setVisible(used);
    action->setEnabled(used);
    if (used) action->setText(QString("&%1 %2").arg(i + 1).arg(files[i]));
  }
}

// A disabled action ignores its shortcut too, so a state left out of date here blocks the key as
// well as the menu entry.
void CMainFrame::UpdateCommandUI() {
  CListFrame* frame = ActiveFrame();
  const bool hasDoc = frame != nullptr;
  for (auto& [id, action] : m_actions) {
    // UpdateRecentMenu alone decides about these.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4) continue;
    bool enabled;
    switch (id) {
      case ID_FILE_NEW:
      case ID_FILE_OPEN:
      case ID_FILE_IMPORT_ICS:
      case ID_APP_EXIT_SAVE:
      case ID_APP_ABOUT:
      case ID_HELP_INDEX:
      case ID_HELP_USING:
      case ID_CONTEXT_HELP:
      case ID_VIEW_TOOLBAR:
      case ID_VIEW_STATUS_BAR: enabled = true; break;
      case ID_NEXT_PANE:
      case ID_PREV_PANE: enabled = hasDoc && frame->Views().size() > 1; break;
      case ID_EDIT_UNDO:
      case ID_EDIT_REDO: enabled = UpdateUndoAction(frame, id); break;
      default:
        // A command with a rule is judged by the frame's own command handler; one without needs no
        // more than an open document.
        if (DocumentCommandRule(static_cast<uint16_t>(id)) != nullptr) {
          enabled = hasDoc && frame->Commands()->IsEnabled(id);
        } else {
          enabled = hasDoc;
        }
        break;
    }
    action->setEnabled(enabled);
  }
}

bool CMainFrame::UpdateUndoAction(CListFrame* frame, int id) {
  const bool undo = id == ID_EDIT_UNDO;
  const QUndoStack* stack = frame != nullptr ? frame->UndoStack() : nullptr;
  const bool can = stack != nullptr && (undo ? stack->canUndo() : stack->canRedo());
  // The prompt names the command taken back or done again.
  const QString prompt = can ? U(undo ? kPromptUndoCommand : kPromptRedoCommand)
                                   .arg(undo ? stack->undoText() : stack->redoText())
                             : U(CommandPrompt(static_cast<uint16_t>(id)));
  QAction* action = Action(id);
  action->setStatusTip(prompt);
  // The prompt goes to the button, not to the action's tooltip, which stays the plain command
  // name. An action that is not on the toolbar has no button.
  if (QWidget* button = m_pToolBar != nullptr ? m_pToolBar->widgetForAction(action) : nullptr) {
    button->setToolTip(prompt);
  }
  return can;
}

void CMainFrame::ShowHelp() {
  // Built on first use and kept: closing the window only hides it, so the next call shows the same
  // one again.
  if (m_pHelp == nullptr) {
    auto* dialog = new QDialog(this, Qt::Window);
    dialog->setObjectName("helpWindow");
    dialog->setWindowTitle(U(kHelpCaption));
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName("helpBrowser");
    browser->setSource(QUrl("qrc:/help/hibinote_help.html"));
    layout->addWidget(browser);
    dialog->resize(720, 640);
    m_pHelp = dialog;
  }
  m_pHelp->show();
  m_pHelp->raise();
  m_pHelp->activateWindow();
}

// Works in stages. Commands that can do without a document come first; then, with a frame at hand,
// its command handler may take the id; what it declines falls to the second switch.
void CMainFrame::OnCommand(int id) {
  CListFrame* frame = ActiveFrame();
  switch (id) {
    case ID_FILE_NEW: m_pApp->OnFileNew(); return;
    case ID_FILE_OPEN: m_pApp->OnFileOpen(); return;
    case ID_APP_EXIT_SAVE: m_pApp->OnAppExit(); return;
    case ID_FILE_PRINT_SETUP: m_pApp->OnFilePrintSetup(); return;
    case ID_FILE_IMPORT_ICS: CInterchangeCommands(*m_pApp, this).Import(); return;
    case ID_APP_ABOUT: {
      CAboutDlg about(this);
      about.exec();
      return;
    }
    case ID_HELP_INDEX:
    case ID_HELP_USING:
    case ID_CONTEXT_HELP: ShowHelp(); return;
    case ID_VIEW_TOOLBAR: m_pToolBar->setVisible(!m_pToolBar->isVisible()); return;
    case ID_VIEW_STATUS_BAR:
      statusBar()->setVisible(!statusBar()->isVisible());
      // The status bar is not connected to its action as the toolbar is, so the mark is set here
      // from the actual visibility.
      Action(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisible());
      return;
    case ID_WINDOW_CASCADE: m_pMdiArea->cascadeSubWindows(); return;
    case ID_WINDOW_TILE_HORZ: m_pMdiArea->tileSubWindows(); return;
    case ID_WINDOW_ARRANGE: {
      // Minimised windows line up along the bottom edge.
      int x = 0;
      for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
        if (!window->isMinimized()) continue;
        // Each minimised window starts where the last one ended: with widths of 160 they stand at
        // 0, 160 and 320.
        window->move(x, m_pMdiArea->viewport()->height() - window->height());
        x += window->width();
      }
      return;
    }
    default: break;
  }
  if (frame == nullptr) return;
  if (frame->Commands()->OnCommand(id)) return;
  switch (id) {
    case ID_FILE_CLOSE:
      if (QMdiSubWindow* window = m_pMdiArea->activeSubWindow()) window->close();
      return;
    case ID_FILE_SAVE: m_pApp->SaveDocument(frame, false); return;
    case ID_FILE_SAVE_AS: m_pApp->SaveDocument(frame, true); return;
    case ID_FILE_EXPORT_ICS: CInterchangeCommands(*m_pApp, this).Export(*frame, true); return;
    case ID_FILE_EXPORT_CSV: CInterchangeCommands(*m_pApp, this).Export(*frame, false); return;
    case ID_FILE_PRINT: frame->ActiveView()->OnFilePrint(m_pApp->Printer()); return;
    case ID_FILE_PRINT_PREVIEW:
      // The value the preview returns is kept for the next preview, and ExitInstance writes it to
      // the settings unless it is 0.
      m_pApp->SetPreviewPages(
          frame->ActiveView()->OnFilePrintPreview(m_pApp->Printer(), m_pApp->PreviewPages()));
      return;
    case ID_EDIT_UNDO: frame->UndoStack()->undo(); return;
    case ID_EDIT_REDO: frame->UndoStack()->redo(); return;
    case ID_NEXT_PANE: frame->NextPane(true); return;
    case ID_PREV_PANE: frame->NextPane(false); return;
    default: return;
  }
}

// Stops at the first window that refuses to close; those closed before it stay closed. Each is
// activated first, so that a save question concerns the document in front.
bool CMainFrame::CloseAllDocuments(bool quitAfter) {
  for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
    m_pMdiArea->setActiveSubWindow(window);
    if (!window->close()) return false;
  }
  if (quitAfter) {
    // Tells closeEvent that the documents are already dealt with, so close() does not start
    // another round.
    m_bClosing = true;
    close();
  }
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Passes false because the window is already closing and must not call close() from here. If a
  // document stays open, the event is ignored and so does the main window.
  if (m_bClosing || CloseAllDocuments(false)) {
    if (m_pHelp != nullptr) m_pHelp->close();
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace hibinote
