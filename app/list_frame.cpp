#include "list_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "app/doc_undo_command.h"
#include "app/document_commands.h"
#include "app/find_bar.h"
#include "app/main_frame.h"
#include "app/split_box.h"
#include "app/schedule_app.h"
#include "dialogs/qt_text.h"
#include "model/cp932.h"
#include "model/doc_merge.h"
#include "model/doc_recorder.h"
#include "model/item_identity.h"
#include "model/recovery_copy.h"
#include "model/schedule_doc.h"
#include "resources/app_strings.h"
#include "resources/commands.h"
#include "view/list_view.h"

namespace hibinote {

namespace {

constexpr int kMaxPanes = 2;
constexpr int kMinPane = 10;
// A change is in the recovery copy this soon at the latest.
constexpr int kRecoveryDelayMs = 2000;
// A writer's rename and its folder's sync come as several events.
constexpr int kFollowDelayMs = 200;

QString FileName(const std::string& path) { return QFileInfo(QFile::decodeName(path.c_str())).fileName(); }

// Where a view shows the document: the focus row's item and the first
// item in sight, with the offset of the scroll place from it.
struct CViewPlace {
  std::string m_strFocus;
  std::string m_strTop;
  int m_nOffset = 0;
  int m_nScrollX = 0;
};

CViewPlace PlaceOf(CListView* view, const CSceduleDoc& doc) {
  CViewPlace place;
  place.m_nScrollX = view->horizontalScrollBar()->value();
  const int focus = view->FocusRow();
  if (focus >= 0) place.m_strFocus = doc.Item(focus).m_strUid;
  const int scroll = view->verticalScrollBar()->value();
  const CListLayout layout = view->Layout();
  for (int row = 0; row < doc.ItemCount(); ++row) {
    if (layout.RowTop(row) + layout.RowPitch() > scroll) {
      place.m_strTop = doc.Item(row).m_strUid;
      place.m_nOffset = scroll - layout.RowTop(row);
      break;
    }
  }
  if (place.m_strTop.empty()) place.m_nOffset = scroll;
  return place;
}

int RowOf(const CSceduleDoc& doc, const std::string& uid) {
  if (uid.empty()) return -1;
  for (int row = 0; row < doc.ItemCount(); ++row) {
    if (doc.Item(row).m_strUid == uid) return row;
  }
  return -1;
}

void Restore(CListView* view, const CSceduleDoc& doc, const CViewPlace& place) {
  view->UpdateScrollRanges();
  const int focus = RowOf(doc, place.m_strFocus);
  if (focus >= 0) view->SetFocusRow(focus, false);
  const int top = RowOf(doc, place.m_strTop);
  view->verticalScrollBar()->setValue(top >= 0 ? view->Layout().RowTop(top) + place.m_nOffset
                                               : place.m_nOffset);
  view->horizontalScrollBar()->setValue(place.m_nScrollX);
}

}  // namespace

CListFrame::CListFrame(std::unique_ptr<CSceduleDoc> doc, CSceduleApp* app, QString title, QWidget* parent)
    : QWidget(parent),
      m_pDoc(std::move(doc)),
      m_pApp(app),
      m_pCommands(new CDocumentCommands(this, &app->Settings(), &app->Clock())),
      m_strTitle(std::move(title)),
      m_pUndoStack(new QUndoStack(this)) {
  connect(m_pCommands, &CDocumentCommands::changed, this, [this] {
    UpdateAllViews();
    Q_EMIT documentChanged();
  });
  connect(this, &CListFrame::documentChanged, this, [this] {
    m_bCopyCurrent = false;
    OnModifiedChanged();
  });
  connect(m_pUndoStack, &QUndoStack::indexChanged, this, &CListFrame::OnHistoryMoved);
  // A document that starts modified (an import) has no saved state to go back to.
  if (m_pDoc->IsModified()) m_pUndoStack->resetClean();
  setObjectName("listFrame");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pFindBar = new CFindBar(this);
  layout->addWidget(m_pFindBar);
  connect(m_pFindBar, &CFindBar::findTextChanged, this, &CListFrame::OnFindTextChanged);
  connect(m_pFindBar, &CFindBar::findRequested, this, &CListFrame::FindAgain);
  connect(m_pFindBar, &CFindBar::closeRequested, this, &CListFrame::CloseFind);
  Rebuild(1, 1);
  setWindowTitle(m_strTitle + "[*]");
  m_recoveryTimer.setSingleShot(true);
  m_recoveryTimer.setInterval(kRecoveryDelayMs);
  connect(&m_recoveryTimer, &QTimer::timeout, this, &CListFrame::WriteRecoveryCopy);
  m_followTimer.setSingleShot(true);
  m_followTimer.setInterval(kFollowDelayMs);
  connect(&m_followTimer, &QTimer::timeout, this, &CListFrame::CheckFileOnDisk);
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_followTimer.start(); });
  connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_followTimer.start(); });
}

CListFrame::~CListFrame() {
  // The history, a child, is emptied after the document is gone: it has
  // nothing to tell this window then.
  disconnect(m_pUndoStack, nullptr, this, nullptr);
  // Ended by a signal, the copy stays for the next start; closed any
  // other way, the user has decided.
  if (!m_pApp->IsEndingBySignal()) DropRecoveryCopy();
}

bool CListFrame::WriteRecoveryCopy() {
  m_recoveryTimer.stop();
  if (!m_pDoc->IsModified() || m_bCopyCurrent) return true;
  CRecoverySession* session = m_pApp->Recovery();
  if (session == nullptr) return false;
  if (m_strRecoveryPath.empty()) m_strRecoveryPath = session->NewCopyPath();
  const CRecoveryCopy copy = MakeRecoveryCopy(*m_pDoc, m_pBase.get(), m_strTitle.toStdString());
  if (!WriteRecoveryFile(m_strRecoveryPath, FormatRecoveryCopy(copy)).Ok()) return false;
  m_bCopyCurrent = true;
  return true;
}

void CListFrame::DropRecoveryCopy() {
  if (m_strRecoveryPath.empty()) return;
  RemoveRecoveryCopy(m_strRecoveryPath);
  m_strRecoveryPath.clear();
  m_bCopyCurrent = false;
}

void CListFrame::SetFileStamp(const CFileStamp& stamp) {
  m_fileStamp = stamp;
  WatchFile();
}

void CListFrame::SetBase(std::unique_ptr<CSceduleDoc> base) { m_pBase = std::move(base); }

void CListFrame::WatchFile() {
  const QString path = QFile::decodeName(m_pDoc->GetPathName().c_str());
  // A writer that replaces the file by a rename ends the file's watch:
  // the folder is watched too, and the file is watched again.
  const QString folder = QFileInfo(path).absolutePath();
  if (path.isEmpty()) return;
  const QStringList files = m_watcher.files();
  if (!files.isEmpty() && files != QStringList{path}) m_watcher.removePaths(files);
  if (!m_watcher.files().contains(path) && QFileInfo::exists(path)) m_watcher.addPath(path);
  const QStringList folders = m_watcher.directories();
  if (folders != QStringList{folder}) {
    if (!folders.isEmpty()) m_watcher.removePaths(folders);
    m_watcher.addPath(folder);
  }
}

void CListFrame::CheckFileOnDisk() {
  if (m_pDoc->GetPathName().empty()) return;
  WatchFile();
  const CFileStamp now = CFileStamp::Of(m_pDoc->GetPathName());
  // Gone, or as this window knows it: nothing to follow.
  if (!now.m_bKnown || !m_fileStamp.m_bKnown || now.SameAs(m_fileStamp)) return;
  // The window's own dialogs come first; the look is made again after them.
  if (QApplication::activeModalWidget() != nullptr) {
    m_followTimer.start();
    return;
  }
  const QString name = FileName(m_pDoc->GetPathName());
  if (!m_pDoc->IsModified()) {
    if (ReloadFromDisk()) {
      m_pApp->MainFrame()->ShowNote(U(kNoteReloaded).replace("%1", name));
      return;
    }
    // A file that cannot be read (damaged, half written, refused) leaves
    // the window as it was; the user is told that it no longer is the file.
    if (!now.SameAs(m_noticedStamp)) {
      m_noticedStamp = now;
      m_pApp->MainFrame()->ShowNote(U(kNoteNotReloaded).replace("%1", name));
    }
    return;
  }
  if (!now.SameAs(m_noticedStamp)) {
    m_noticedStamp = now;
    // A file that cannot be read cannot be merged: the save will ask
    // whether to write over it instead.
    CSceduleDoc probe;
    size_t items = 0;
    const bool readable = probe.WalkBody(m_pDoc->GetPathName(), items).Ok();
    m_pApp->MainFrame()->ShowNote(
        U(readable ? kNoteChangedOnDisk : kNoteChangedUnreadable).replace("%1", name));
  }
}

bool CListFrame::ReloadFromDisk() {
  const std::string path = m_pDoc->GetPathName();
  const CFileStamp stamp = CFileStamp::Of(path);
  auto fresh = std::make_unique<CSceduleDoc>();
  if (!fresh->Load(path).Ok()) return false;
  // The other writer lost the identity file: the items are known by the
  // window's version, so that the selection and the place follow them.
  MatchLostIdentities(*m_pDoc, path, *fresh);
  std::vector<CViewPlace> places;
  for (CListView* view : Views()) places.push_back(PlaceOf(view, *m_pDoc));
  // One command of the history, so that the other writer's change can be
  // taken back like an edit; the state reloaded is the file's.
  RecordChange(kUndoReload, [&] { TakeContent(*m_pDoc, std::move(*fresh)); });
  m_pDoc->SetModifiedFlag(false);
  m_pUndoStack->setClean();
  OnModifiedChanged();
  m_pBase = CopyDocument(*m_pDoc);
  m_fileStamp = stamp;
  const std::vector<CListView*> views = Views();
  for (size_t i = 0; i < views.size(); ++i) Restore(views[i], *m_pDoc, places[i]);
  UpdateAllViews();
  Q_EMIT documentChanged();
  return true;
}

void CListFrame::OnModifiedChanged() {
  // A change outside the history (a review's deletion, a failed save after
  // it) leaves no state in the history that is the file's.
  if (m_pDoc->IsModified() && m_pUndoStack->isClean()) m_pUndoStack->resetClean();
  const bool modified = m_pDoc->IsModified();
  if (modified != isWindowModified()) {
    setWindowModified(modified);
    Q_EMIT titleChanged();
  }
  if (modified && !m_pDoc->GetPathName().empty()) {
    m_editMarker.Hold(m_pDoc->GetPathName());
  } else {
    m_editMarker.Release();
  }
  if (!modified) {
    m_recoveryTimer.stop();
    DropRecoveryCopy();
  } else if (!m_bCopyCurrent && !m_recoveryTimer.isActive()) {
    // Not restarted by later changes: a long run of edits is kept as it goes.
    m_recoveryTimer.start();
  }
}

bool CListFrame::RecordChange(uint16_t id, const std::function<void()>& run) {
  const CDocRecorder recorder(*m_pDoc);
  run();
  CDocChange change = recorder.Finish(*m_pDoc);
  if (change.IsEmpty()) return false;
  const char* name = UndoName(id);
  m_pUndoStack->push(
      new CDocUndoCommand(m_pDoc.get(), name != nullptr ? U(name) : QString(), std::move(change)));
  return true;
}

void CListFrame::DocumentSaved() {
  m_pUndoStack->setClean();
  OnModifiedChanged();
}

void CListFrame::OnHistoryMoved() {
  // Back at the saved state the document is unmodified again; anywhere
  // else it differs from the file.
  m_pDoc->SetModifiedFlag(!m_pUndoStack->isClean());
  UpdateAllViews();
  Q_EMIT documentChanged();
}

bool CListFrame::IsFindOpen() const { return m_pFindBar->isVisible(); }

CListView* CListFrame::FindView() const { return m_pFindView != nullptr ? m_pFindView.data() : View(0, 0); }

void CListFrame::OpenFind() {
  if (!IsFindOpen()) {
    m_pFindView = ActiveView();
    for (CListView* view : Views()) view->SetFind(&m_finder.Pattern(), view == m_pFindView);
  }
  m_pFindBar->Open();
}

void CListFrame::CloseFind() {
  if (!IsFindOpen()) return;
  CListView* target = FindView();
  m_pFindBar->hide();
  m_pFindBar->SetNotFound(false);
  for (CListView* view : Views()) view->SetFind(nullptr, false);
  Q_EMIT statusNote(QString());
  // The pane takes the keyboard with its focus row on the last match.
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

void CListFrame::OnFindTextChanged(const QString& text) {
  const CCodecResult coded = Utf8ToCp932(text.toStdString());
  // A character CP932 cannot hold is in no item.
  m_bPatternValid = coded.m_bOk;
  m_finder.SetPattern(coded.m_bOk ? coded.m_strText : std::string());
  for (CListView* view : Views()) view->viewport()->update();
  if (text.isEmpty()) {
    m_pFindBar->SetNotFound(false);
    Q_EMIT statusNote(QString());
    return;
  }
  CListView* view = FindView();
  if (view == nullptr) return;
  // As the text grows, the row that matched so far stays while it still does.
  ShowFound(m_bPatternValid ? m_finder.Find(*m_pDoc, view->FocusRow(), true) : CItemFinder::CFound{}, text,
            true);
}

void CListFrame::FindAgain(bool forward) {
  if (!IsFindOpen()) {
    OpenFind();
    if (m_pFindBar->Edit()->text().isEmpty()) return;
  }
  const QString text = m_pFindBar->Edit()->text();
  CListView* view = FindView();
  if (text.isEmpty() || view == nullptr) return;
  const int from = view->FocusRow() + (forward ? 1 : -1);
  ShowFound(m_bPatternValid ? m_finder.Find(*m_pDoc, from, forward) : CItemFinder::CFound{}, text, forward);
}

void CListFrame::ShowFound(const CItemFinder::CFound& found, const QString& text, bool forward) {
  m_pFindBar->SetNotFound(found.m_nIndex < 0);
  if (found.m_nIndex < 0) {
    Q_EMIT statusNote(U(kFindNotFound).replace("%1", text));
    return;
  }
  FindView()->SetFocusRow(found.m_nIndex, true);
  if (found.m_bWrapped) {
    Q_EMIT statusNote(U(forward ? kFindWrappedToTop : kFindWrappedToBottom));
  } else {
    Q_EMIT statusNote(QString());
  }
}

void CListFrame::SetTitle(const QString& title) {
  m_strTitle = title;
  setWindowTitle(title + "[*]");
  Q_EMIT titleChanged();
}

CListView* CListFrame::MakeView() {
  auto* view = new CListView(m_pDoc.get(), &m_pApp->Settings(), &m_pApp->Clock());
  view->setMinimumSize(kMinPane, kMinPane);
  auto* rowBox = new CSplitBox(Qt::Vertical, view);
  rowBox->setObjectName("splitRows");
  rowBox->setToolTip(U(kSplitRowsTip));
  auto* colBox = new CSplitBox(Qt::Horizontal, view);
  colBox->setObjectName("splitCols");
  colBox->setToolTip(U(kSplitColsTip));
  view->addScrollBarWidget(rowBox, Qt::AlignTop);
  view->addScrollBarWidget(colBox, Qt::AlignLeft);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  connect(view, &CListView::selectionChanged, this, [this, view] {
    for (CListView* other : Views()) {
      if (other != view) other->viewport()->update();
    }
    Q_EMIT documentChanged();
  });
  connect(view, &CListView::commandPosted, this, &CListFrame::commandRequested);
  view->SetChangeRecorder(
      [this](uint16_t name, const std::function<void()>& run) { RecordChange(name, run); });
  if (m_pFindBar != nullptr && IsFindOpen()) view->SetFind(&m_finder.Pattern(), false);
  // The pane the user works in is the one the bar finds in.
  connect(view, &CListView::focused, this, [this, view] {
    if (!IsFindOpen() || view == m_pFindView) return;
    m_pFindView = view;
    for (CListView* other : Views()) other->SetFind(&m_finder.Pattern(), other == view);
  });
  connect(rowBox, &QToolButton::clicked, this, [this] { Split(Rows() == 1 ? 2 : 1, Cols()); });
  connect(colBox, &QToolButton::clicked, this, [this] { Split(Rows(), Cols() == 1 ? 2 : 1); });
  connect(rowBox, &CSplitBox::dropped, this, [this](QPoint at) { SplitAt(Qt::Vertical, at); });
  connect(colBox, &CSplitBox::dropped, this, [this](QPoint at) { SplitAt(Qt::Horizontal, at); });
  return view;
}

void CListFrame::Rebuild(int rows, int cols) {
  // Keep the scroll position of the first pane for the new panes.
  int scrollX = 0;
  int scrollY = 0;
  if (!m_views.empty()) {
    scrollX = m_views[0][0]->horizontalScrollBar()->value();
    scrollY = m_views[0][0]->verticalScrollBar()->value();
  }
  // A direction that keeps its pane count keeps where it is split.
  QList<int> rowSizes;
  QList<int> colSizes;
  if (m_pRows != nullptr) {
    if (m_pRows->count() == rows) rowSizes = m_pRows->sizes();
    const auto* first = static_cast<QSplitter*>(m_pRows->widget(0));
    if (first != nullptr && first->count() == cols) colSizes = first->sizes();
  }
  delete m_pRows;
  m_views.clear();
  m_pRows = new QSplitter(Qt::Vertical, this);
  m_pRows->setObjectName("splitter");
  m_pRows->setChildrenCollapsible(true);
  for (int r = 0; r < rows; ++r) {
    auto* row = new QSplitter(Qt::Horizontal, m_pRows);
    row->setChildrenCollapsible(true);
    std::vector<CListView*> line;
    for (int c = 0; c < cols; ++c) {
      CListView* view = MakeView();
      row->addWidget(view);
      line.push_back(view);
    }
    connect(row, &QSplitter::splitterMoved, this, &CListFrame::OnSplitterMoved);
    m_views.push_back(std::move(line));
  }
  connect(m_pRows, &QSplitter::splitterMoved, this, &CListFrame::OnSplitterMoved);
  layout()->addWidget(m_pRows);
  // New panes have no size before the layout runs, and a splitter shares
  // out its space anew when it is first shown: size and show it first.
  m_pRows->setGeometry(contentsRect());
  m_pRows->show();
  if (!rowSizes.isEmpty()) m_pRows->setSizes(rowSizes);
  if (!colSizes.isEmpty()) {
    for (int r = 0; r < m_pRows->count(); ++r)
      static_cast<QSplitter*>(m_pRows->widget(r))->setSizes(colSizes);
  }
  for (CListView* view : Views()) {
    view->OnInitialUpdate();
    view->horizontalScrollBar()->setValue(scrollX);
    view->verticalScrollBar()->setValue(scrollY);
  }
  // The pane the bar found in may be gone: the first pane takes its place.
  if (m_pFindBar != nullptr && IsFindOpen() && m_pFindView == nullptr) {
    m_pFindView = View(0, 0);
    m_pFindView->SetFind(&m_finder.Pattern(), true);
  }
}

void CListFrame::Split(int rows, int cols) {
  rows = std::clamp(rows, 1, kMaxPanes);
  cols = std::clamp(cols, 1, kMaxPanes);
  // An unchanged count must not rebuild, which would move the focus; SplitAt relies on this when
  // it only shifts an existing handle.
  if (rows == Rows() && cols == Cols()) return;
  Rebuild(rows, cols);
  View(0, 0)->setFocus();
}

void CListFrame::SplitAt(Qt::Orientation orientation, const QPoint& globalPos) {
  const QPoint local = mapFromGlobal(globalPos);
  const bool rows = orientation == Qt::Vertical;
  const int at = rows ? local.y() : local.x();
  const int extent = rows ? height() : width();
  // Dropped at an edge: no room for a second pane.
  if (at < kMinPane || at > extent - kMinPane) return;
  Split(rows ? kMaxPanes : Rows(), rows ? Cols() : kMaxPanes);
  const auto place = [at, extent](QSplitter* splitter) {
    // With a width of 400, a 5 pixel handle and a drop at 150, the panes get 150 and 245.
    splitter->setSizes({at, std::max(0, extent - at - splitter->handleWidth())});
  };
  if (rows) {
    place(m_pRows);
  } else {
    for (int r = 0; r < m_pRows->count(); ++r) place(static_cast<QSplitter*>(m_pRows->widget(r)));
  }
}

void CListFrame::OnSplitterMoved() {
  // Dragging a pane shut joins the window again in that direction.
  int rows = Rows();
  int cols = Cols();
  const QList<int> heights = m_pRows->sizes();
  // A collapsible pane drops to size 0 despite its minimum size; heights of 300 and 0 turn two
  // rows into one.
  if (rows == 2 && (heights.value(0) == 0 || heights.value(1) == 0)) rows = 1;
  const auto* row = static_cast<QSplitter*>(m_pRows->widget(0));
  const QList<int> widths = row->sizes();
  if (cols == 2 && (widths.value(0) == 0 || widths.value(1) == 0)) cols = 1;
  if (rows != Rows() || cols != Cols()) {
    // Queued, because Split deletes the splitter whose signal is still being handled.
    QMetaObject::invokeMethod(
        this, [this, rows, cols] { Split(rows, cols); }, Qt::QueuedConnection);
  }
}

int CListFrame::Rows() const { return static_cast<int>(m_views.size()); }
int CListFrame::Cols() const { return m_views.empty() ? 0 : static_cast<int>(m_views[0].size()); }

CListView* CListFrame::View(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return nullptr;
  return m_views[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

std::vector<CListView*> CListFrame::Views() const {
  std::vector<CListView*> all;
  for (const auto& line : m_views) all.insert(all.end(), line.begin(), line.end());
  return all;
}

CListView* CListFrame::ActiveView() const {
  for (CListView* view : Views()) {
    if (view->hasFocus()) return view;
  }
  return View(0, 0);
}

void CListFrame::NextPane(bool forward) {
  const std::vector<CListView*> all = Views();
  const auto count = static_cast<int>(all.size());
  int current = 0;
  for (int i = 0; i < count; ++i) {
    if (all[static_cast<size_t>(i)]->hasFocus()) current = i;
  }
  // Adding count - 1 steps back without a negative remainder: from pane 0 of 4, (0 + 3) % 4 gives
  // 3.
  const int next = (current + (forward ? 1 : count - 1)) % count;
  all[static_cast<size_t>(next)]->setFocus(Qt::OtherFocusReason);
}

void CListFrame::UpdateAllViews() {
  for (CListView* view : Views()) {
    view->UpdateScrollRanges();
    view->viewport()->update();
  }
}

// A refusal keeps the window open and makes CMainFrame::CloseAllDocuments stop as well.
void CListFrame::closeEvent(QCloseEvent* event) {
  if (m_pApp->SaveModified(this)) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace hibinote
