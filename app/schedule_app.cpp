#include "schedule_app.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>

#include "dialogs/qt_text.h"
#include "app/list_frame.h"
#include "model/file_stamp.h"
#include "app/main_frame.h"
#include "dialogs/message_box.h"
#include "app/splash_dlg.h"
#include "dialogs/classic_palette.h"
#include "dialogs/classic_style.h"
#include "dialogs/merge_conflict_dlg.h"
#include "dialogs/recovery_dlg.h"
#include "model/doc_merge.h"
#include "model/file_io.h"
#include "model/ini_file.h"
#include "model/item_identity.h"
#include "model/schedule_doc.h"
#include "resources/app_strings.h"
#include "resources/commands.h"
#include "view/list_printer.h"
#include "view/list_view.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and would not
// link from inside one.
static void InitResources() { Q_INIT_RESOURCE(hibinote); }

namespace hibinote {

namespace {

constexpr char kSecWindow[] = "Window Locate";
constexpr char kSecSound[] = "Sound Setting";
constexpr const char* kSecTime = kTimeSettingSection;
constexpr char kSecMdi[] = "Mdi Setting";
constexpr const char* kSecRecent = kRecentFileSection;
constexpr char kSecSettings[] = "Settings";

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Open documents are told apart by the file they are, so a link to an open
// file finds its window instead of opening a second copy.
QString CanonicalPath(const QString& path) {
  const QFileInfo info(path);
  // canonicalFilePath is empty for a file that does not exist, such as a new Save As target; the
  // absolute path then stands in.
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Brings any non-zero number in the settings file to 1, so a hand-written 5 is stored as 1.
int16_t Flag(int value) { return value != 0 ? 1 : 0; }

// How often the windows' modified state is looked at: a change made
// without a command (the open-time review) reaches its recovery copy too.
constexpr int kModifiedPollMs = 2000;

// How many times a save merges a file that keeps changing under it.
constexpr int kMaxMergeRounds = 8;

QString FromLocal(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// A field's value as the conflict dialog shows it.
QString ItemFieldText(const CSceduleData* item, EItemField field) {
  if (item == nullptr) return QString();
  const auto join = [](std::initializer_list<const std::string*> parts) {
    QStringList texts;
    for (const std::string* part : parts) texts << FromCp932(*part).trimmed();
    return texts.join(' ').trimmed();
  };
  const CSceduleData& i = *item;
  switch (field) {
    case EItemField::Priority: return FromCp932(i.m_strPriority);
    case EItemField::Deadline:
      return join({&i.m_strYear, &i.m_strMonth, &i.m_strDay, &i.m_strAmPm, &i.m_strHour, &i.m_strMinute});
    case EItemField::Title: return FromCp932(i.m_strTitle);
    case EItemField::Progress: return FromCp932(i.m_strProgress);
    case EItemField::Memo: return FromCp932(i.m_strMemo).replace("\r\n", " / ");
    case EItemField::Person: return FromCp932(i.m_strPerson);
    case EItemField::CheckPoint: return join({&i.m_strCheckYear, &i.m_strCheckMonth, &i.m_strCheckDay});
    case EItemField::CheckPlan: return FromCp932(i.m_strCheckPlan);
    case EItemField::Application: return join({&i.m_strAppPath, &i.m_strAppParam});
    case EItemField::ReviewMode: return QString::number(i.m_nReviewMode);
    case EItemField::History: return QString::number(i.TraceCount());
  }
  return QString();
}

QString DocFieldText(const CSceduleDoc& doc, EDocField field) {
  switch (field) {
    case EDocField::DateSeparator: return FromCp932(doc.m_strDateSep);
    case EDocField::FollowUp:
      return FromCp932(doc.m_strFollowUp) + " " + FromCp932(doc.m_strFollowDays).trimmed() + " " +
             FromCp932(doc.m_strFollowProgress).trimmed();
    case EDocField::AutoDelete: return FromCp932(doc.m_strAutoDelete);
    case EDocField::Colors: {
      QStringList colors;
      for (uint32_t color : doc.m_pColorArray) colors << QString("%1").arg(color, 6, 16, QChar('0'));
      return colors.join(' ');
    }
    case EDocField::Reserved: return FromCp932(doc.m_strReserved);
    case EDocField::ListFont:
      return FromCp932(doc.m_pListFont.m_strFaceName) + " " + QString::number(doc.m_pListFont.m_nHeight);
    case EDocField::SubTitle: return FromCp932(doc.m_strSubTitle);
    case EDocField::Password: return U(kConflictHidden);
  }
  return QString();
}

}  // namespace

CSceduleApp::CSceduleApp(const CClock* clock, QObject* parent)
    : QObject(parent), m_pClock(clock != nullptr ? clock : &m_systemClock) {
  InitResources();
}

// Defined here because the unique_ptr members need the complete CMainFrame and QPrinter, which the
// header only declares.
CSceduleApp::~CSceduleApp() = default;

QString CSceduleApp::SettingsPath() {
  QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  // An unset variable gives an empty string and a relative path is ignored; both fall back to the
  // home directory.
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.config";
  return base + "/hibinote.ini";
}

void CSceduleApp::ReadSettings() {
  // A settings file that cannot be read leaves the defaults in force; the
  // file itself is left alone (see UpdateSettingsFile).
  CIniFile ini;
  if (const CFileResult loaded = ini.Load(LocalPath(SettingsPath())); !loaded.Ok()) {
    qWarning("%s", FormatFileMessage(loaded.m_eError, SettingsPath().toStdString()).c_str());
  }
  m_recentFiles.clear();
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const std::string file = ini.GetString(kSecRecent, "File" + std::to_string(i));
    // Empty slots are skipped, so File1 and File3 without File2 become the first two entries of
    // the list.
    if (!file.empty()) m_recentFiles.append(QString::fromStdString(file));
  }
  m_nPreviewPages = ini.GetInt(kSecSettings, "PreviewPages", 0);
  m_settings.m_bTimeInDeadline = Flag(ini.GetInt(kSecTime, "Time", 0));
  m_settings.m_bBeep = Flag(ini.GetInt(kSecSound, "Beep", 0));
  m_settings.m_bMaximizeChild = Flag(ini.GetInt(kSecMdi, "Max", 0));
  m_placement = CWindowPlacement{};
  m_placement.m_bMaximize = ini.GetInt(kSecWindow, "Maximize", 0);
  // For a maximized start the stored position and size are not read; m_placement keeps the
  // defaults of CWindowPlacement.
  if (m_placement.m_bMaximize == 0) {
    m_placement.m_nX = ini.GetInt(kSecWindow, "x", 112);
    m_placement.m_nY = ini.GetInt(kSecWindow, "y", 100);
    m_placement.m_nWidth = ini.GetInt(kSecWindow, "width", 750);
    m_placement.m_nHeight = ini.GetInt(kSecWindow, "height", 500);
  }
}

bool CSceduleApp::InitInstance(const QStringList& args, bool showSplash) {
  // Dialogs and message boxes on light grey with black text.
  QApplication::setPalette(ClassicDialogPalette());
  // Message boxes, the toolkit's dialogs and the menus look like the
  // program's own dialogs; menus show no toolbar pictures.
  QApplication::setStyle(CClassicStyle::Instance());
  QApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
  QApplication::setWindowIcon(QIcon(":/images/app_icon.svg"));

  ReadSettings();
  if (!m_recovery.IsOpen()) {
    const std::string folder = RecoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (!m_recovery.Open(folder))
      qWarning("%s", U(kRecoveryNotWritten).replace("%1", FromLocal(folder)).toLocal8Bit().constData());
  }
  m_pMainFrame = std::make_unique<CMainFrame>(this);
  m_pMainFrame->PlaceWindow(m_placement);
  m_pMainFrame->repaint();
  if (showSplash) {
    CSplashDlg splash(m_pMainFrame.get());
    splash.exec();
  }
  // Before the command line's file: when it names a recovered document,
  // the recovered window is the one that opens.
  OfferRecovery();
  // The whole command line is one file name, blanks and quotes included.
  const QString path = args.join(' ');
  if (!path.isEmpty()) OpenDocumentFile(path);
  if (m_pModifiedPoll == nullptr) {
    m_pModifiedPoll = new QTimer(this);
    connect(m_pModifiedPoll, &QTimer::timeout, this, [this] {
      if (!m_pMainFrame) return;
      for (CListFrame* frame : m_pMainFrame->Frames()) frame->OnModifiedChanged();
    });
    m_pModifiedPoll->start(kModifiedPollMs);
  }
  return true;
}

void CSceduleApp::EndBySignal() {
  m_bEndingBySignal = true;
  if (!m_pMainFrame) return;
  for (CListFrame* frame : m_pMainFrame->Frames()) {
    frame->OnModifiedChanged();
    frame->WriteRecoveryCopy();
  }
}

void CSceduleApp::OfferRecovery() {
  if (!m_recovery.IsOpen()) return;
  const std::vector<std::string> paths = LeftOverRecoveryCopies(m_recovery.Folder());
  if (paths.empty()) return;
  std::vector<CRecoveryEntry> entries;
  for (const std::string& path : paths) {
    CRecoveryCopy copy;
    std::string text;
    QString name = FromLocal(path);
    if (ReadSideFile(path, text).Ok() && ParseRecoveryCopy(text, copy)) {
      name = copy.m_strPath.empty() ? QString::fromStdString(copy.m_strTitle) : FromLocal(copy.m_strPath);
    }
    entries.push_back({name, QFileInfo(FromLocal(path)).lastModified()});
  }
  CRecoveryDlg dialog(m_pMainFrame.get(), entries);
  dialog.exec();
  for (size_t i = 0; i < paths.size(); ++i) {
    switch (dialog.Choices()[i]) {
      case ERecoveryChoice::Recover: RecoverCopy(paths[i]); break;
      case ERecoveryChoice::Discard: RemoveRecoveryCopy(paths[i]); break;
      case ERecoveryChoice::Later: break;
    }
  }
}

bool CSceduleApp::RecoverCopy(const std::string& copyPath) {
  CRecoveryCopy copy;
  std::string text;
  auto doc = std::make_unique<CSceduleDoc>();
  if (!ReadSideFile(copyPath, text).Ok() || !ParseRecoveryCopy(text, copy) ||
      !LoadRecoveryDocument(copy.m_strSchedule, copy.m_strIdentity, *doc)) {
    CMessageBox::Show(m_pMainFrame.get(), U(kRecoveryDamaged).replace("%1", FromLocal(copyPath)),
                      U(kAppTitle), EMsgIcon::Exclamation, EMsgButtons::Ok, &m_settings);
    return false;
  }
  const QString path = FromLocal(copy.m_strPath);
  if (!path.isEmpty()) {
    if (CListFrame* open = m_pMainFrame->FindFrame(path)) {
      // Open already (a second copy of one file): the first stays.
      m_pMainFrame->Activate(open);
      return false;
    }
  }
  doc->SetPathName(copy.m_strPath);
  doc->SetModifiedFlag(true);
  const QString title =
      path.isEmpty() ? U(kDocBaseName) + QString::number(++m_nUntitledCount) : QFileInfo(path).fileName();
  CListFrame* frame = AddDocument(std::move(doc), title);
  if (frame == nullptr) return false;
  // The password has been asked, as opening the file asks it. A refused
  // one closes the window: the copy stays for another start.
  if (frame->View(0, 0) != nullptr && frame->View(0, 0)->m_bLocked != 0) return false;
  // As it was: the open-time review ran when the file was first opened,
  // and its trace points must not be added twice.
  frame->Document().m_bFirstDraw = 0;
  if (!copy.m_strBase.empty()) {
    auto base = std::make_unique<CSceduleDoc>();
    if (LoadRecoveryDocument(copy.m_strBase, copy.m_strBaseIdentity, *base)) frame->SetBase(std::move(base));
  }
  // The file is not known as this window last saw it: the first save
  // merges with it, against the version the window had loaded.
  frame->SetFileStamp(CFileStamp{});
  frame->OnModifiedChanged();
  // The copy now belongs to this program; the old one goes once the new is written.
  if (frame->WriteRecoveryCopy()) RemoveRecoveryCopy(copyPath);
  if (!path.isEmpty()) AddRecentFile(path);
  return true;
}

void CSceduleApp::ExitInstance() {
  UpdateSettingsFile([this](CIniFile& ini) {
    for (int i = 1; i <= kRecentFileCount; ++i) {
      const std::string key = "File" + std::to_string(i);
      if (i <= m_recentFiles.size()) {
        ini.SetString(kSecRecent, key, m_recentFiles[i - 1].toStdString());
      } else {
        // Slots past the end of the list are removed, or files dropped from the list would come
        // back at the next start. With one recent file, File1 is written and the later keys go.
        ini.RemoveKey(kSecRecent, key);
      }
    }
    // Zero means no page count is set, so a value already in the file stays as it is.
    if (m_nPreviewPages != 0) ini.SetInt(kSecSettings, "PreviewPages", m_nPreviewPages);
  });
}

void CSceduleApp::WriteExitSettings() {
  UpdateSettingsFile([this](CIniFile& ini) {
    // Needs the main window to be there still, as position, size and maximized state are taken
    // from it directly.
    const QRect outer = m_pMainFrame->frameGeometry();
    ini.SetInt(kSecWindow, "x", outer.left());
    ini.SetInt(kSecWindow, "y", outer.top());
    ini.SetInt(kSecWindow, "width", outer.width());
    ini.SetInt(kSecWindow, "height", outer.height());
    ini.SetInt(kSecWindow, "Maximize", m_pMainFrame->isMaximized() ? 1 : 0);
    ini.SetInt(kSecSound, "Beep", m_settings.m_bBeep);
    ini.SetInt(kSecTime, "Time", m_settings.m_bTimeInDeadline);
    ini.SetInt(kSecMdi, "Max", m_settings.m_bMaximizeChild);
  });
}

// Loads the file afresh, lets edit change its own keys and saves the whole. WriteExitSettings and
// ExitInstance can therefore each write their part without undoing the other's.
void CSceduleApp::UpdateSettingsFile(const std::function<void(CIniFile&)>& edit) {
  // Lines of other programs' sections are kept, so a file that cannot be
  // read is not replaced: writing only our keys would lose the rest.
  const QString qpath = SettingsPath();
  const std::string path = LocalPath(qpath);
  CIniFile ini;
  const auto report = [&](const char* what, const CFileResult& result) {
    const QString text = U(what).replace("%1", qpath) + "\n" +
                         QString::fromStdString(FormatFileMessage(result.m_eError, path));
    CMessageBox::Show(m_pMainFrame.get(), text, U(kAppTitle), EMsgIcon::Exclamation, EMsgButtons::Ok,
                      &m_settings);
  };
  if (const CFileResult loaded = ini.Load(path); !loaded.Ok()) {
    report(kSettingsNotRead, loaded);
    return;
  }
  edit(ini);
  // The configuration directory may not exist yet, and saving into it would then fail.
  QDir().mkpath(QFileInfo(qpath).absolutePath());
  if (const CFileResult saved = ini.Save(path); !saved.Ok()) report(kSettingsNotWritten, saved);
}

bool CSceduleApp::OnAppExit() {
  // The settings are already written at this point, so they are kept even when the user cancels a
  // save prompt and the program stays open; the result is then false.
  WriteExitSettings();
  return m_pMainFrame->CloseAllDocuments(true);
}

// The document moves into its frame, so callers must set its path before calling and reach it
// through the frame afterwards.
CListFrame* CSceduleApp::AddDocument(std::unique_ptr<CSceduleDoc> doc, const QString& title) {
  auto* frame = new CListFrame(std::move(doc), this, title);
  m_pMainFrame->AddFrame(frame);
  return frame;
}

CListFrame* CSceduleApp::OnFileNew() {
  auto doc = std::make_unique<CSceduleDoc>();
  // The counter goes up before use and is shared with AddUntitledDocument, so the first title ends
  // in 1 and no number is given twice in one run.
  return AddDocument(std::move(doc), U(kDocBaseName) + QString::number(++m_nUntitledCount));
}

CListFrame* CSceduleApp::AddUntitledDocument(std::unique_ptr<CSceduleDoc> doc) {
  return AddDocument(std::move(doc), U(kDocBaseName) + QString::number(++m_nUntitledCount));
}

QString CSceduleApp::AskPath(EPathDialog kind, const QString& suggestion) {
  if (m_fnAskPath) return m_fnAskPath(kind, suggestion);
  const char* filter = kFilterScd;
  const char* title = kSaveAsTitle;
  const char* suffix = kDefaultExtension;
  switch (kind) {
    case EPathDialog::Open: title = kOpenTitle; break;
    case EPathDialog::SaveAs: break;
    case EPathDialog::ImportCalendar: filter = kFilterIcs, title = kImportTitle, suffix = "ics"; break;
    case EPathDialog::ExportCalendar: filter = kFilterIcs, title = kExportIcsTitle, suffix = "ics"; break;
    case EPathDialog::ExportCsv: filter = kFilterCsv, title = kExportCsvTitle, suffix = "csv"; break;
  }
  const QString filters = U(filter) + ";;" + U(kFilterAll);
  if (kind == EPathDialog::Open || kind == EPathDialog::ImportCalendar) {
    return QFileDialog::getOpenFileName(m_pMainFrame.get(), U(title), suggestion, filters);
  }
  QFileDialog dialog(m_pMainFrame.get(), U(title), suggestion, filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // An export asks itself, once it knows the file is not the schedule.
  if (kind == EPathDialog::ExportCalendar || kind == EPathDialog::ExportCsv) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  }
  dialog.setDefaultSuffix(suffix);
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
             ? dialog.selectedFiles().first()
             : QString();
}

void CSceduleApp::OnFileOpen() {
  const QString path = AskPath(EPathDialog::Open, QString());
  if (!path.isEmpty()) OpenDocumentFile(path);
}

void CSceduleApp::ReportFileError(const CFileResult& result, const QString& path) {
  const QString text = QString::fromStdString(FormatFileMessage(result.m_eError, path.toStdString()));
  CMessageBox::Show(m_pMainFrame.get(), text, U(kAppTitle), EMsgIcon::Exclamation, EMsgButtons::Ok,
                    &m_settings);
}

CListFrame* CSceduleApp::OpenDocumentFile(const QString& path) {
  const QString canonical = CanonicalPath(path);
  if (CListFrame* open = m_pMainFrame->FindFrame(canonical)) {
    m_pMainFrame->Activate(open);
    return open;
  }
  auto doc = std::make_unique<CSceduleDoc>();
  // The file's stamp before it is read: a change during the load makes
  // the first save ask, rather than go unseen.
  const CFileStamp stamp = CFileStamp::Of(LocalPath(path));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const CFileResult result = doc->Load(LocalPath(path));
  QApplication::restoreOverrideCursor();
  if (!result.Ok()) {
    ReportFileError(result, path);
    return nullptr;
  }
  doc->SetPathName(LocalPath(canonical));
  AddRecentFile(canonical);
  auto base = CopyDocument(*doc);
  CListFrame* frame = AddDocument(std::move(doc), QFileInfo(path).fileName());
  if (frame != nullptr) {
    frame->SetBase(std::move(base));
    frame->SetFileStamp(stamp);
  }
  return frame;
}

void CSceduleApp::OnOpenRecentFile(int index) {
  if (index < 0 || index >= m_recentFiles.size()) return;
  // A copy, because OpenDocumentFile reorders m_recentFiles through AddRecentFile.
  const QString path = m_recentFiles[index];
  // Both conditions are needed: a file that exists but fails to load keeps its place in the list.
  if (OpenDocumentFile(path) == nullptr && !QFileInfo::exists(path)) {
    // A file that is gone leaves the list, as the user would expect.
    m_recentFiles.removeAll(path);
    m_pMainFrame->UpdateRecentMenu();
  }
}

void CSceduleApp::AddRecentFile(const QString& path) {
  // Removing first keeps entries unique and moves a known file to the front: A, B, C becomes C, A,
  // B when C is opened again.
  m_recentFiles.removeAll(path);
  m_recentFiles.prepend(path);
  while (m_recentFiles.size() > kRecentFileCount) m_recentFiles.removeLast();
  if (m_pMainFrame) m_pMainFrame->UpdateRecentMenu();
}

bool CSceduleApp::SaveDocument(CListFrame* frame, bool saveAs) {
  // Ending by a signal, nothing is written over the user's files; the
  // recovery copies hold the changes.
  if (m_bEndingBySignal) return false;
  CSceduleDoc& doc = frame->Document();
  QString path = QFile::decodeName(QByteArray::fromStdString(doc.GetPathName()));
  if (path.isEmpty() || saveAs) {
    const QString suggestion = path.isEmpty() ? frame->Title() + "." + kDefaultExtension : path;
    path = AskPath(EPathDialog::SaveAs, suggestion);
    if (path.isEmpty()) return false;
  }
  // Another program (a sync, an editor) may have changed the file since it
  // was opened here: both versions are merged before it is written over,
  // by a save as onto the same file too.
  const std::string target = LocalPath(CanonicalPath(path));
  bool merged = false;
  // The file may change again while the merge's questions are open: it is
  // merged again, a bounded number of times against a writer that never stops.
  if (target == doc.GetPathName()) {
    for (int round = 0; round < kMaxMergeRounds; ++round) {
      const CFileStamp now = CFileStamp::Of(target);
      if (!now.m_bKnown || now.SameAs(frame->FileStamp())) break;
      if (!MergeWithFile(frame, target, path)) return false;
      merged = true;
    }
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const CFileResult result =
      m_pFileOps != nullptr ? doc.Save(LocalPath(path), *m_pFileOps) : doc.Save(LocalPath(path));
  QApplication::restoreOverrideCursor();
  if (!result.Ok()) {
    ReportFileError(result, path);
    return false;
  }
  if (!doc.IdentityResult().Ok()) {
    // The schedule is saved; only its items' UIDs may change at the next load.
    const CFileResult& identity = doc.IdentityResult();
    const QString text =
        U(kIdentityNotSaved).replace("%1", QFile::decodeName(QByteArray::fromStdString(identity.m_strPath))) +
        "\n" + QString::fromStdString(FormatFileMessage(identity.m_eError, identity.m_strPath));
    CMessageBox::Show(m_pMainFrame.get(), text, U(kAppTitle), EMsgIcon::Exclamation, EMsgButtons::Ok,
                      &m_settings);
  }
  const QString canonical = CanonicalPath(path);
  doc.SetPathName(LocalPath(canonical));
  frame->SetBase(CopyDocument(doc));
  frame->SetFileStamp(CFileStamp::Of(doc.GetPathName()));
  frame->DocumentSaved();
  frame->SetTitle(QFileInfo(path).fileName());
  AddRecentFile(canonical);
  m_pMainFrame->UpdateCommandUI();
  if (merged) m_pMainFrame->ShowNote(U(kNoteMerged).replace("%1", QFileInfo(path).fileName()));
  return true;
}

bool CSceduleApp::MergeWithFile(CListFrame* frame, const std::string& target, const QString& path) {
  CSceduleDoc& doc = frame->Document();
  const CFileStamp stamp = CFileStamp::Of(target);
  CSceduleDoc theirs;
  if (const CFileResult loaded = theirs.Load(target); !loaded.Ok()) {
    // A file that cannot be read cannot be merged: the user decides
    // whether to write over it.
    ReportFileError(loaded, path);
    const int answer =
        CMessageBox::Show(m_pMainFrame.get(), U(kAskOverwriteChanged).replace("%1", path), U(kAppTitle),
                          EMsgIcon::Exclamation, EMsgButtons::YesNo, &m_settings);
    if (answer != kIdYes) return false;
    // This state of the file is the one the user chose to write over.
    frame->SetFileStamp(stamp);
    return true;
  }
  // Without an identity file to go by (missing or damaged), the load gave
  // every item a fresh UID and the merge would keep each item twice: the
  // version this window loaded knows them.
  if (frame->Base() != nullptr) MatchLostIdentities(*frame->Base(), target, theirs);
  const CSceduleDoc none;
  CDocMerge merge = MergeDocuments(frame->Base() != nullptr ? *frame->Base() : none, doc, theirs);
  if (!merge.m_conflicts.empty()) {
    std::vector<CConflictRow> rows;
    for (const CDocConflict& conflict : merge.m_conflicts) {
      if (conflict.m_bSetting) {
        const auto index = static_cast<size_t>(conflict.m_eDocField);
        rows.push_back({U(kConflictSettings), U(kDocFieldNames[index]),
                        DocFieldText(theirs, conflict.m_eDocField), DocFieldText(doc, conflict.m_eDocField)});
        continue;
      }
      const CSceduleData* mine = FindItemByUid(doc, conflict.m_strUid);
      const CSceduleData* their = FindItemByUid(theirs, conflict.m_strUid);
      const auto index = static_cast<size_t>(conflict.m_eItemField);
      rows.push_back({mine != nullptr ? FromCp932(mine->m_strTitle) : QString(), U(kItemFieldNames[index]),
                      ItemFieldText(their, conflict.m_eItemField),
                      ItemFieldText(mine, conflict.m_eItemField)});
    }
    CMergeConflictDlg dialog(m_pMainFrame.get(), QFileInfo(path).fileName(), rows);
    dialog.exec();
    if (dialog.Choice() == EConflictChoice::Cancel) return false;
    if (dialog.Choice() == EConflictChoice::TakeTheirs) {
      for (const CDocConflict& conflict : merge.m_conflicts) TakeTheirs(*merge.m_pMerged, theirs, conflict);
    }
  }
  // The window now holds the other writer's changes too: the file as read
  // is what it was merged against.
  // One command of the history: undo gives back the window's version.
  frame->RecordChange(kUndoMerge, [&] { TakeContent(doc, std::move(*merge.m_pMerged)); });
  doc.SetModifiedFlag(true);
  frame->SetBase(CopyDocument(theirs));
  frame->SetFileStamp(stamp);
  frame->UpdateAllViews();
  Q_EMIT frame->documentChanged();
  return true;
}

bool CSceduleApp::SaveModified(CListFrame* frame) {
  const CSceduleDoc& doc = frame->Document();
  if (!doc.IsModified()) return true;
  // Ended by a signal: closed without a question, the recovery copy kept.
  if (m_bEndingBySignal) return true;
  // A window whose password was refused shows nothing and saves nothing
  // (a recovered copy stays where it was).
  if (frame->View(0, 0) != nullptr && frame->View(0, 0)->m_bLocked != 0) return true;
  const QString path = doc.GetPathName().empty()
                           ? U(kUntitled)
                           : QFile::decodeName(QByteArray::fromStdString(doc.GetPathName()));
  const int answer =
      CMessageBox::Show(m_pMainFrame.get(), U(kAskSaveChanges).replace("%1", path), U(kAppTitle),
                        EMsgIcon::Exclamation, EMsgButtons::YesNoCancel, &m_settings);
  if (answer == kIdCancel) return false;
  if (answer == kIdNo) {
    frame->DropRecoveryCopy();
    return true;
  }
  return SaveDocument(frame, false);
}

// Created at first use and then kept, so choices made in the page set-up dialog hold for later
// printing; A4 is only the starting size.
QPrinter& CSceduleApp::Printer() {
  if (!m_pPrinter) {
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pPrinter->setResolution(kPrintResolution);
    m_pPrinter->setPageSize(QPageSize(QPageSize::A4));
  }
  return *m_pPrinter;
}

void CSceduleApp::OnFilePrintSetup() {
  QPageSetupDialog dialog(&Printer(), m_pMainFrame.get());
  dialog.exec();
}

}  // namespace hibinote
