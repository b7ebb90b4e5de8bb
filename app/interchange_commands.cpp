/*
 * Exports a schedule as a calendar or CSV file and imports a calendar, leaving the conversion to a
 * separate tool. Export saves the window's document to a temporary copy for the tool to read;
 * import lets the tool write a temporary schedule, loads it and hands it to the application as an
 * untitled document. Both wait in RunTool until the tool ends, and show its text as a report if it
 * did not start or its exit code is not 0. The temporary folder is deleted with its QTemporaryDir,
 * so that object must outlive every use of the files.
 */
#include "app/interchange_commands.h"

#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "dialogs/report_text_dlg.h"
#include "model/cp932.h"
#include "model/file_io.h"
#include "model/item_identity.h"
#include "model/schedule_doc.h"
#include "resources/app_strings.h"

namespace hibinote {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// As hibinote-cli limits the tool: a calendar from elsewhere is data with
// bounded cost, here too.
constexpr rlim_t kToolCpuSeconds = 60;
// 2048 << 20 is 2147483648 bytes, or 2 GiB. The shift is done in rlim_t because the result is one
// more than a 32-bit int holds.
constexpr rlim_t kToolMemoryBytes = rlim_t{2048} << 20;

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// The environment variable wins without a look at the file. If neither candidate is executable,
// the first path is returned anyway, so that starting it fails and RunTool can report the error.
QString CInterchangeCommands::ToolPath() {
  const QString fromEnvironment = qEnvironmentVariable("HIBINOTE_INTERCHANGE");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  const QString folder = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {folder + "/hibinote-interchange", folder + "/cli/hibinote-interchange"}) {
    if (QFileInfo(candidate).isExecutable()) return candidate;
  }
  return folder + "/hibinote-interchange";
}

CInterchangeCommands::CToolRun CInterchangeCommands::RunTool(const QStringList& args,
                                                             const QByteArray& input) {
  CToolRun run;
  QProcess process;
  process.setProgram(ToolPath());
  process.setArguments(args);  // a list: no shell sees the names
  // Runs in the child between fork and exec, so the limits bind the tool and not this program.
  // Keep it to plain system calls: allocating or locking there can hang the child.
  process.setChildProcessModifier([] {
    const rlimit cpu{kToolCpuSeconds, kToolCpuSeconds + 1};
    const rlimit memory{kToolMemoryBytes, kToolMemoryBytes};
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_AS, &memory);
  });
  QApplication::setOverrideCursor(Qt::WaitCursor);
  process.start(QIODevice::ReadWrite);
  run.m_bStarted = process.waitForStarted();
  if (run.m_bStarted) {
    process.write(input);
    // Gives the tool the end of its input. A tool reading to the end would otherwise wait for
    // more, while the next line waits for the tool without a time limit.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // A tool ended by a signal, as when it uses up its processor time, has no exit code of its
    // own; -1 makes the callers' test for 0 treat it as a failure.
    run.m_nExit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.m_strOut = QString::fromUtf8(process.readAllStandardOutput());
    run.m_strErr = QString::fromUtf8(process.readAllStandardError());
  } else {
    run.m_strErr = U(kInterchangeMissing).replace("%1", process.errorString());
  }
  QApplication::restoreOverrideCursor();
  return run;
}

void CInterchangeCommands::ShowReport(const QString& title, const QString& text) {
  CReportTextDlg dialog(m_pParent, title, text.trimmed());
  dialog.exec();
}

void CInterchangeCommands::Export(CListFrame& frame, bool calendar) {
  CSceduleDoc& doc = frame.Document();
  // Only the last suffix is dropped: "team.plan.scd" suggests "team.plan.ics" for a calendar.
  const QString base =
      doc.GetPathName().empty()
          ? frame.Title()
          : QFileInfo(QFile::decodeName(QByteArray::fromStdString(doc.GetPathName()))).completeBaseName();
  const QString path = m_app.AskPath(calendar ? EPathDialog::ExportCalendar : EPathDialog::ExportCsv,
                                     base + (calendar ? ".ics" : ".csv"));
  if (path.isEmpty()) return;
  // Writing a calendar over the schedule itself would lose it: refused
  // before any question whether to replace the file.
  const QString own = QFile::decodeName(QByteArray::fromStdString(doc.GetPathName()));
  // Canonical paths see through links and "..", so another name for the same file is caught too.
  // They are empty for a missing file, hence the test that the target exists.
  if (!own.isEmpty() && QFileInfo(path).exists() &&
      QFileInfo(path).canonicalFilePath() == QFileInfo(own).canonicalFilePath()) {
    CMessageBox::Show(m_pParent, U(kExportOntoSchedule).replace("%1", path), U(kExportFailedTitle),
                      EMsgIcon::Exclamation, EMsgButtons::Ok, &m_app.Settings());
    return;
  }
  if (QFileInfo(path).exists() &&
      CMessageBox::Show(m_pParent, U(kAskExportOverwrite).replace("%1", path), U(kAppTitle),
                        EMsgIcon::Exclamation, EMsgButtons::YesNo, &m_app.Settings()) != kIdYes) {
    return;
  }

  // The document as the window holds it, with the UIDs its next save keeps.
  EnsureItemUids(doc);
  QTemporaryDir folder;
  const QString copy = folder.path() + "/schedule.scd";
  std::string bytes;
  // The order matters: each step needs the one before it, and the first failure skips the rest.
  // The identity data is saved for the copy's path, so it accompanies the copy and not the user's
  // file.
  if (!folder.isValid() || doc.SaveToBytes(bytes) != EFileError::None ||
      !WriteFileAtomically(LocalPath(copy), bytes).Ok() || !SaveItemIdentity(LocalPath(copy), doc).Ok()) {
    ShowReport(U(kExportFailedTitle),
               QString::fromStdString(FormatFileMessage(EFileError::WriteFault, LocalPath(copy))));
    return;
  }
  QStringList args = {"export", calendar ? "--ics" : "--csv"};
  QByteArray input;
  if (!doc.m_strPassword.empty()) {
    // The window is open, so its password was given; the copy asks for it again.
    args << "--password-stdin";
    // Sent through standard input because arguments show in the system's process list. The tool
    // gets UTF-8, while the document keeps the password in CP932.
    input = QByteArray::fromStdString(Cp932ToUtf8Lossy(doc.m_strPassword)) + "\n";
  }
  // "--" ends the options, so a name may start with '-'; -o comes before it.
  args << "-o" << path << "--" << copy;
  const CToolRun run = RunTool(args, input);
  if (!run.m_bStarted || run.m_nExit != 0) {
    ShowReport(U(kExportFailedTitle), run.m_strErr.isEmpty() ? run.m_strOut : run.m_strErr);
  } else {
    // Error text from a run that ended with 0 is only a warning: the export still counts as done.
    // The copy's temporary path is replaced by the window's title, which the user knows.
    if (!run.m_strErr.isEmpty()) {
      QString warning = run.m_strErr;
      ShowReport(U(kExportWarningTitle), warning.replace(copy, frame.Title()));
    }
    if (CMainFrame* main = m_app.MainFrame()) main->ShowNote(U(kNoteExported).replace("%1", path));
  }
}

void CInterchangeCommands::Import() {
  const QString path = m_app.AskPath(EPathDialog::ImportCalendar, QString());
  if (path.isEmpty()) return;
  QTemporaryDir folder;
  const QString made = folder.path() + "/imported.scd";
  const CToolRun run = RunTool({"import", "--ics", "--", path, made}, QByteArray());
  if (!run.m_bStarted || run.m_nExit != 0) {
    ShowReport(U(kImportRefusedTitle), run.m_strErr.isEmpty() ? run.m_strOut : run.m_strErr);
    return;
  }
  // Loaded completely before the application sees it, so a failed load leaves no half-filled
  // window behind.
  auto doc = std::make_unique<CSceduleDoc>();
  const CFileResult loaded = doc->Load(LocalPath(made));
  if (!loaded.Ok()) {
    m_app.ReportFileError(loaded, made);
    return;
  }
  // A new schedule: the user saves it where it belongs.
  doc->SetPathName(std::string());
  // The contents so far exist only in the temporary folder, which goes when this method returns,
  // so the schedule has to count as unsaved.
  doc->SetModifiedFlag(true);
  CListFrame* frame = m_app.AddUntitledDocument(std::move(doc));
  QString report = run.m_strOut;
  if (frame != nullptr) report.replace(made, frame->Title());
  ShowReport(U(kImportedTitle), report);
}

}  // namespace hibinote
