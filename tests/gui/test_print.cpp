// Printing end to end: `hibinote --print-pdf` into PDF pages, looked at
// through poppler's tools; the print command, the preview and its page count.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "gui_wait.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "resources/commands.h"
#include "view/list_printer.h"
#include "view/list_view.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Titles count from zero in three digits, so 120 items run from item000 to item119. With up to
// 1000 items no title is the start of another, and a search in a page's text finds exactly the row
// it names.
void AddItems(CSceduleDoc& doc, int count) {
  for (int i = 0; i < count; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strPriority = "A";
    item->m_strYear = "27";
    item->m_strMonth = " 1";
    item->m_strDay = " 5";
    item->m_strProgress = "10";
    item->m_strPerson = "me";
    char title[16];
    std::snprintf(title, sizeof title, "item%03d", i);
    item->m_strTitle = title;
    doc.AddItem(std::move(item));
  }
}

// What a run of the program leaves behind. The exit code starts at -1, which is none of the codes
// the tests expect.
struct CRun {
  int m_nExit = -1;
  QString m_strErr;
};

class PrintTest : public test::CAppFixture {
 protected:
  // PrintCommandTest calls this before StartApp, so the variable already points at the test's own
  // folder when the application starts.
  void SetUp() override {
    CAppFixture::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    // The settings and the files of a test share one folder here.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
  }

  // Joins the name to the folder without creating or checking anything, so "no/such/dir/x.pdf"
  // gives a path that cannot be opened for writing.
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  // Saves a schedule and returns its path. The name is made from the count and the password,
  // "s120.scd" or "s3PW.scd", so a protected file never replaces the plain one of the same length.
  // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value;
  // the path comes back even when the save failed.
  QString Schedule(int items, const std::string& password = {}) {
    CSceduleDoc doc;
    AddItems(doc, items);
    doc.m_strPassword = password;
    const QString path = Path(QString("s%1%2.scd").arg(items).arg(QString::fromStdString(password)));
    EXPECT_TRUE(doc.Save(path.toStdString()).Ok());
    return path;
  }
  // Runs the program as a child process with its own copy of the environment. The arguments follow
  // --print-pdf in the given order, the PDF's path first, and the input is what the program can
  // read as a typed password.
  CRun PrintPdf(const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", m_dir.path());
    env.remove("QT_QPA_PLATFORM");  // it needs no display of its own
    env.remove("DISPLAY");
    process.setProcessEnvironment(env);
    process.start(HIBINOTE_APP_PATH, QStringList{"--print-pdf"} + args);
    EXPECT_TRUE(process.waitForStarted(10000));
    process.write(input);
    // After the bytes are written the child sees the end of its input. A run that asks for a
    // password and is given none then gets an empty read instead of waiting until the time limit.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return CRun{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
  }
  // Pages needs pdfinfo, PageText needs pdftotext and the pixel checks need pdftoppm. Tests that
  // look into a PDF skip themselves when one of the three is not found.
  static bool HavePoppler() {
    return !QStandardPaths::findExecutable("pdfinfo").isEmpty() &&
           !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty();
  }
  // Returns standard output alone and does not look at the tool's exit code, so a tool that fails
  // without output gives an empty string.
  static QString Tool(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  // Reads the number from pdfinfo's "Pages:" line. Without such a line the result is -1, which no
  // expected page count equals.
  static int Pages(const QString& pdf) {
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(Tool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
  // The same number for -f and -l limits the output to one page, and the final "-" sends the text
  // to standard output, where Tool picks it up.
  static QString PageText(const QString& pdf, int page) {
    return Tool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  }
  // Dark pixels inside a rectangle of the image.
  static int Ink(const QImage& image, const QRect& rect) {
    // The rectangle must lie inside the image. QRect's right and bottom are its last column and
    // row, hence the <= in both loops: QRect(177, 171, 20, 30) covers x 177 to 196 and y 171 to
    // 200, 600 pixels.
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    }
    return dark;
  }

  // Each test gets a new folder, and it is deleted with its contents when the fixture is
  // destroyed.
  QTemporaryDir m_dir;
};

// 120 items at 300 dpi on A4: 79 rows on the first page, the other 41 on
// the second; the first row's priority letter starts at (177, 171).
TEST_F(PrintTest, PrintPdfGivesThePagesAndRowsOfTheLayout) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils not installed (scripts/setup.sh)";
  const QString pdf = Path("list.pdf");
  const CRun run = PrintPdf({pdf, Schedule(120)});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr.toStdString();
  EXPECT_EQ(Pages(pdf), 2);
  const QString page1 = PageText(pdf, 1);
  const QString page2 = PageText(pdf, 2);
  // Rows count from zero, so the 79 rows of the first page end with item078 and the second page
  // starts with item079. Checking both sides of the break catches a row that is lost or printed
  // twice.
  EXPECT_TRUE(page1.contains("item000"));
  EXPECT_TRUE(page1.contains("item078"));
  EXPECT_FALSE(page1.contains("item079"));
  EXPECT_TRUE(page2.contains("item079"));
  EXPECT_TRUE(page2.contains("item119"));
  EXPECT_TRUE(page2.contains(U("処理事項")));  // every page has its headings
  EXPECT_TRUE(page1.contains(U("スケジュール一覧")));

  const QString png = Path("page");
  Tool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", pdf, png});
  // pdftoppm adds the page number to the name it is given, and the padding of that number can
  // differ, so both page-1.png and page-01.png are tried. An image that could not be loaded is
  // null.
  QImage image(png + "-1.png");
  if (image.isNull()) image.load(png + "-01.png");
  ASSERT_FALSE(image.isNull());
  // A4 is 210 by 297 mm: 210 / 25.4 × 300 is 2480.3 and 297 / 25.4 × 300 is 3507.9. The height may
  // be off by one through rounding.
  EXPECT_EQ(image.width(), 2480);
  EXPECT_NEAR(image.height(), 3508, 1);
  if (qEnvironmentVariableIsSet("HIBINOTE_SHOTS"))
    image.save(qEnvironmentVariable("HIBINOTE_SHOTS") + "/print_page1.png");
  // The priority "A" of rows 0 and 1, 41 pixels apart, and nothing left of
  // it or between the headings and the first row.
  EXPECT_GT(Ink(image, QRect(177, 171, 20, 30)), 20);
  // The second row starts at 171 + 41 = 212. More than 20 dark pixels out of the box's 600 are
  // enough to tell a letter from blank paper.
  EXPECT_GT(Ink(image, QRect(177, 212, 20, 30)), 20);
  EXPECT_EQ(Ink(image, QRect(100, 171, 76, 70)), 0);
  // This band covers y 141 to 169: below the box checked for the headings, which ends at 138, and
  // above the first row at 171.
  EXPECT_EQ(Ink(image, QRect(100, 141, 400, 29)), 0);
  // The headings' line at 109 and the title line at 75.
  EXPECT_GT(Ink(image, QRect(140, 109, 90, 30)), 50);
  EXPECT_GT(Ink(image, QRect(141, 75, 200, 30)), 50);
  EXPECT_EQ(Ink(image, QRect(0, 0, 2480, 74)), 0);
  // The 79th row starts at 3369, above the bottom at 3408; below it and in
  // the left margin nothing is drawn: no header fill, grid or row marks.
  EXPECT_GT(Ink(image, QRect(177, 3369, 20, 30)), 20);
  // The 79th row is at 171 + 78 × 41 = 3369. An 80th would start at 3410, past the bottom at 3408,
  // so it belongs to the next page and everything from 3410 down must be blank.
  EXPECT_EQ(Ink(image, QRect(0, 3410, 2480, image.height() - 3410)), 0);
  EXPECT_EQ(Ink(image, QRect(0, 0, 99, image.height())), 0);
}

TEST_F(PrintTest, PrintPdfResolutionEmptyDamagedAndProtected) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils not installed (scripts/setup.sh)";
  // 150 dpi: font 14 high, rows 26 apart, 58 to a page.
  CRun run = PrintPdf({Path("150.pdf"), Schedule(120), "--dpi", "150"});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr.toStdString();
  // 120 rows at 58 to a page fill two pages and leave 4 rows for a third.
  EXPECT_EQ(Pages(Path("150.pdf")), 3);
  // An empty schedule prints one empty page.
  run = PrintPdf({Path("empty.pdf"), Schedule(0)});
  ASSERT_EQ(run.m_nExit, 0);
  EXPECT_EQ(Pages(Path("empty.pdf")), 1);
  // pdftotext ends a page with a form feed even when the page has no text; trimmed removes it as
  // white space.
  EXPECT_TRUE(PageText(Path("empty.pdf"), 1).trimmed().isEmpty());

  QFile damaged(Path("damaged.scd"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("\x01.\xff\xff");
  // Closing writes the buffered bytes out before a child process opens the file by name.
  damaged.close();
  // The first argument is the PDF's path in every case, which the loop relies on. Exit code 0
  // means printed, 1 a file, password or output that failed, and 2 a command line that was not
  // accepted. Several cases share x.pdf; none of them may create it, so they do not disturb each
  // other. The schedules are saved while this table is built, before the first run.
  const struct {
    const char* name;
    QStringList args;
    QByteArray input;
    int exit;
    const char* message;
  } cases[] = {
      {"damaged", {Path("d.pdf"), Path("damaged.scd")}, {}, 1, "予期しないファイル フォーマットです。"},
      {"missing", {Path("m.pdf"), Path("none.scd")}, {}, 1, "このファイルは見つかりません。"},
      {"no password given", {Path("p0.pdf"), Schedule(3, "PW")}, {}, 1, "パスワード入力エラー"},
      {"wrong password", {Path("p1.pdf"), Schedule(3, "PW")}, "PX\n", 1, "パスワード入力エラー"},
      {"password, lower case", {Path("p2.pdf"), Schedule(3, "PW")}, "pw\n", 0, ""},
      {"unwritable output",
       {Path("no/such/dir/x.pdf"), Schedule(3)},
       {},
       1,
       "印刷処理を開始できませんでした。"},
      {"bad resolution", {Path("x.pdf"), Schedule(3), "--dpi", "abc"}, {}, 2, "--dpi"},
      {"resolution too high", {Path("x.pdf"), Schedule(3), "--dpi", "1200"}, {}, 2, "--dpi"},
      {"no file", {Path("x.pdf")}, {}, 2, "usage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run = PrintPdf(c.args, c.input);
    EXPECT_EQ(run.m_nExit, c.exit);
    // The empty message of the successful case is contained in any text, so there this line checks
    // nothing.
    EXPECT_TRUE(run.m_strErr.contains(U(c.message))) << run.m_strErr.toStdString();
    // The PDF exists exactly when the run succeeded: a failed run must not leave a file behind.
    EXPECT_EQ(QFile::exists(c.args[0]), c.exit == 0);
  }
}

// The time of day is printed as the settings file has the program show it.
TEST_F(PrintTest, PrintPdfFollowsTheTimeOfDaySetting) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils not installed (scripts/setup.sh)";
  CSceduleDoc doc;
  AddItems(doc, 1);
  doc.Item(0).m_strAmPm = "PM";
  doc.Item(0).m_strHour = " 3";
  doc.Item(0).m_strMinute = "30";
  const QString path = Path("timed.scd");
  ASSERT_TRUE(doc.Save(path.toStdString()).Ok());
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    // The file lies in the folder PrintPdf passes as XDG_CONFIG_HOME. Opening it for writing
    // empties it, so each round has one setting alone, and it is closed before the child starts
    // and reads it.
    QFile ini(Path("hibinote.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(on ? "[Time Setting]\nTime=1\n" : "[Time Setting]\nTime=0\n");
    ini.close();
    const QString pdf = Path(on ? "on.pdf" : "off.pdf");
    ASSERT_EQ(PrintPdf({pdf, path}).m_nExit, 0);
    // Comparing with the setting checks both directions: the time appears when it is on and is
    // absent when it is off.
    EXPECT_EQ(PageText(pdf, 1).contains("PM"), on);
    EXPECT_EQ(PageText(pdf, 1).contains("3:30"), on);
  }
}

// The pages a printer's page holds for n items at the printer's resolution.
int ExpectedPages(const QPrinter& printer, int items) {
  // Lays out an equal list without a printer and counts the pages. The same job object serves the
  // whole loop because it carries the position from one page to the next; the drawing operations
  // are dropped.
  CSceduleDoc doc;
  AddItems(doc, items);
  CPrintJob job;
  job.Reset();
  job.Begin(PrinterUnitFactor(printer.resolution()), -14);
  const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
  int pages = 0;
  while (job.ContinuePrinting()) {
    std::vector<CDrawOp> ops;
    job.PrintPage(++pages, CPageRect{0, 0, paint.width(), paint.height()}, doc, CListContext{}, ops);
  }
  return pages;
}

class PrintCommandTest : public PrintTest {
 protected:
  // The settings folder has to be set before the application starts, and the document has to exist
  // before items go into it. The items are added to the document directly, so the views are told
  // afterwards.
  void SetUp() override {
    PrintTest::SetUp();
    StartApp();
    NewDocument();
    AddItems(Doc(), 120);
    m_frame->UpdateAllViews();
    QApplication::processEvents();
  }
};

TEST_F(PrintCommandTest, PrintCommandPrintsThroughThePrintDialog) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils not installed (scripts/setup.sh)";
  EXPECT_TRUE(m_app->MainFrame()->Action(ID_FILE_PRINT)->isEnabled());
  EXPECT_TRUE(m_app->MainFrame()->Action(ID_FILE_PRINT_SETUP)->isEnabled());
  // This is a reference to the application's own printer, so the format and file name set here are
  // the ones the print command uses.
  QPrinter& printer = m_app->Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path("command.pdf"));
  bool asked = false;
  // The handler is set up before the command, because OnCommand does not return until the dialog
  // is closed. An ASSERT inside it leaves the handler alone, so the flag is checked again outside.
  test::WhenModal([&asked](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    asked = true;
    dialog->accept();
  });
  m_app->MainFrame()->OnCommand(ID_FILE_PRINT);
  EXPECT_TRUE(asked);
  ASSERT_TRUE(QFile::exists(Path("command.pdf")));
  EXPECT_EQ(Pages(Path("command.pdf")), ExpectedPages(printer, 120));
  EXPECT_EQ(m_frame->View(0, 0)->m_bPrinting, 1);
  EXPECT_TRUE(CMessageBox::Shown().empty());

  // Cancelling the print dialog prints nothing.
  QFile::remove(Path("command.pdf"));
  // The first print's file has just been removed, so a file found below could only come from the
  // cancelled command.
  test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  m_app->MainFrame()->OnCommand(ID_FILE_PRINT);
  EXPECT_FALSE(QFile::exists(Path("command.pdf")));
}

TEST_F(PrintCommandTest, PrinterSetUpOpensThePageDialog) {
  bool shown = false;
  test::WhenModal([&shown](QWidget* modal) {
    shown = qobject_cast<QPageSetupDialog*>(modal) != nullptr;
    // An EXPECT rather than an ASSERT: the handler must go on to reject the dialog, or the command
    // would not return.
    EXPECT_TRUE(shown) << modal->metaObject()->className();
    static_cast<QDialog*>(modal)->reject();
  });
  m_app->MainFrame()->OnCommand(ID_FILE_PRINT_SETUP);
  EXPECT_TRUE(shown);
}

// The preview shows the pages side by side as the settings file says, and
// keeps the user's last choice for the program's end.
TEST_F(PrintCommandTest, PreviewShowsThePagesAndKeepsTheChoice) {
  QPrinter& printer = m_app->Printer();
  EXPECT_EQ(m_app->PreviewPages(), 0);
  EXPECT_EQ(printer.resolution(), kPrintResolution);
  const int expected = ExpectedPages(printer, 120);
  ASSERT_GE(expected, 2);
  // The order matters. The first run finds single pages and chooses facing pages, which count as
  // 2; the second must open with that choice and goes back to single pages, which count as 1.
  const struct {
    QPrintPreviewWidget::ViewMode shown;
    QPrintPreviewWidget::ViewMode chosen;
    int pages;
  } runs[] = {
      {QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::FacingPagesView, 2},
      {QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::SinglePageView, 1},
  };
  for (const auto& r : runs) {
    int pageCount = -1;
    // Neither run expects this view, so a handler that stops early cannot pass for a right answer.
    QPrintPreviewWidget::ViewMode shown = QPrintPreviewWidget::AllPagesView;
    test::WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
      ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
      auto* preview = dialog->findChild<QPrintPreviewWidget*>();
      ASSERT_NE(preview, nullptr);
      pageCount = preview->pageCount();
      shown = preview->viewMode();
      preview->setViewMode(r.chosen);
      if (qEnvironmentVariableIsSet("HIBINOTE_SHOTS")) {
        dialog->resize(1000, 760);
        QApplication::processEvents();
        dialog->grab().save(qEnvironmentVariable("HIBINOTE_SHOTS") + QString("/preview_%1.png").arg(r.pages));
      }
      // Closing the preview by rejecting it still keeps the chosen view, as the check of
      // PreviewPages shows.
      dialog->reject();
    });
    m_app->MainFrame()->OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(pageCount, expected);
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(m_app->PreviewPages(), r.pages);
  }
  // At the program's end the count goes into the settings file.
  m_app->ExitInstance();
  QFile ini(CSceduleApp::SettingsPath());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("PreviewPages=1"));
}

// A page range prints those pages alone, each starting where it would in
// the whole job.
TEST_F(PrintCommandTest, PageRangePrintsThosePagesOnly) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils not installed (scripts/setup.sh)";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path("range.pdf"));
  printer.setResolution(kPrintResolution);
  // A4 without margins gives the same page break as the 120-item PDF, after item078.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(2, 2);
  CListPrinter job(m_frame->Document(), m_frame->View(0, 0)->Context());
  job.OnPreparePrinting();
  ASSERT_TRUE(job.Run(printer));
  // The first page is passed over without being drawn, yet its rows still count: the page drawn
  // starts at item079.
  EXPECT_EQ(job.PagesDrawn(), 1);
  EXPECT_EQ(Pages(Path("range.pdf")), 1);
  const QString text = PageText(Path("range.pdf"), 1);
  EXPECT_TRUE(text.contains("item079"));
  EXPECT_FALSE(text.contains("item078"));
}

// A printer that will not open: the job reports that it could not start.
TEST_F(PrintCommandTest, JobThatCannotStart) {
  QPrinter& shared = m_app->Printer();
  shared.setOutputFormat(QPrinter::PdfFormat);
  shared.setOutputFileName(Path("no/such/dir/command.pdf"));
  // The print dialog is accepted, so the failure comes from starting the job and not from a
  // cancelled dialog.
  test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
  m_app->MainFrame()->OnCommand(ID_FILE_PRINT);
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("印刷処理を開始できませんでした。"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("ヒビノテ"));

  // The job run directly, without the command: Run reports the same failure by returning false.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path("no/such/dir/x.pdf"));
  CListPrinter job(m_frame->Document(), m_frame->View(0, 0)->Context());
  job.OnPreparePrinting();
  EXPECT_FALSE(job.Run(printer));
}

}  // namespace
}  // namespace hibinote
