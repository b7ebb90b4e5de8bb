/*
 * Prints one schedule file to a PDF from the command line. The arguments are checked first, then
 * the document is loaded and its password asked for if it needs one; only then is a printer set up
 * and passed with the list context to CListPrinter. A step that fails writes one message to err
 * and returns at once.
 */
#include "app/print_pdf_command.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "app/schedule_app.h"
#include "dialogs/qt_text.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/file_error.h"
#include "model/ini_file.h"
#include "model/program_settings.h"
#include "model/row_class.h"
#include "model/password.h"
#include "model/schedule_doc.h"
#include "resources/settings_strings.h"
#include "view/list_layout.h"
#include "view/list_printer.h"

namespace hibinote {

namespace {

// The time-of-day setting of the settings file, so the PDF shows the
// deadlines as the window prints them.
bool TimeInDeadline() {
  CIniFile ini;
  // Settings that cannot be loaded count as the option being off, so printing goes on without a
  // message.
  if (!ini.Load(QFile::encodeName(CSceduleApp::SettingsPath()).toStdString()).Ok()) return false;
  return ini.GetInt("Time Setting", "Time", 0) != 0;
}

}  // namespace

int RunPrintPdf(const QStringList& args, std::istream& in, std::ostream& err) {
  QStringList rest = args.mid(1);
  int dpi = kPrintResolution;
  const qsizetype dpiAt = rest.indexOf("--dpi");
  if (dpiAt >= 0) {
    bool ok = false;
    // With --dpi as the last argument there is no value to convert: ok stays false and the command
    // line is refused.
    dpi = dpiAt + 1 < rest.size() ? rest[dpiAt + 1].toInt(&ok) : 0;
    if (!ok || dpi < 72 || dpi > kMaxPrintResolution) {
      err << kPrintPdfBadDpi << '\n';
      return 2;
    }
    // Option and value both go, so --dpi may stand before, between or after the two paths.
    rest.remove(dpiAt, 2);
  }
  if (rest.size() != 2) {
    err << kPrintPdfUsage << '\n';
    return 2;
  }
  const QString out = rest[0];
  const QString file = rest[1];

  CSceduleDoc doc;
  if (const CFileResult loaded = doc.Load(QFile::encodeName(file).toStdString()); !loaded.Ok()) {
    err << FormatFileMessage(loaded.m_eError, file.toStdString()) << '\n';
    return 1;
  }
  // The password line is read only when the document needs one; otherwise standard input is left
  // untouched.
  if (NeedsPassword(doc) && !PasswordAccepted(doc, ReadPasswordLine(in))) {
    err << kMsgPasswordRefused << '\n';
    return 1;
  }

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(out);
  printer.setResolution(dpi);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setDocName(QFileInfo(file).fileName());

  const CSystemClock clock;
  const CDate today = clock.Today();
  CListContext ctx;
  ctx.m_strToday = CListLayout::TodayText(today.m_nYear, today.m_nMonth, today.m_nDay);
  CProgramSettings settings;
  settings.m_bTimeInDeadline = TimeInDeadline() ? 1 : 0;
  ctx.m_class = MakeClassifyContext(doc, today, clock, &settings);
  CListPrinter job(doc, ctx);
  job.OnPreparePrinting();
  if (!job.Run(printer)) {
    err << kMsgPrintNotStarted << '\n';
    return 1;
  }
  if (!QFile::exists(out)) {
    err << U(kPrintPdfNotWritten).replace("%1", out).toStdString() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace hibinote
