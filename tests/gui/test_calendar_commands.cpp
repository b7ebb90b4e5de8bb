// The ファイル menu's calendar commands as a user meets them: export the
// open schedule, edit it, export again (the UIDs stay); import a calendar
// into a new window with its notices in a dialog; a refused calendar
// shows why. The interchange tool is the real one beside hibinote-cli.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "dialogs/report_text_dlg.h"
#include "gui_wait.h"
#include "model/cp932.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "resources/commands.h"

namespace hibinote {
namespace {

// Triggers the real menu actions with the path question answered by a hook, then checks the files
// written, the document in the window and the text of the report dialog. The fixture sets
// environment variables, a fixed clock and a scripted message box, and this must happen before the
// application is started. Exports are compared through a map from title to UID, so neither the
// order of the to-dos nor their other fields matter. Handlers for report dialogs are registered
// before the command that shows them.
QString U(const char* s) { return QString::fromUtf8(s); }

// A file that can't be opened reads as empty. A missing export thus yields an empty map from
// UidsByTitle and fails the size check.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// SUMMARY -> UID of each to-do of a calendar this program wrote.
std::map<QString, QString> UidsByTitle(const QByteArray& ics) {
  std::map<QString, QString> uids;
  // Long calendar lines are folded as CR LF plus a space. They are joined first, or a folded title
  // or UID would be cut short by the pattern.
  const QString text = QString::fromUtf8(ics).replace("\r\n ", "");
  // The UID has to follow BEGIN:VTODO directly. The lazy group then skips whole lines up to the
  // first SUMMARY, so BEGIN:VTODO, UID:a, DUE:..., SUMMARY:b gives b -> a.
  const QRegularExpression todo(
      "BEGIN:VTODO\\r\\nUID:([^\\r]*)\\r\\n(?:[^\\r]*\\r\\n)*?SUMMARY:([^\\r]*)\\r\\n");
  for (auto it = todo.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // Two to-dos with the same title would share one entry, the later one winning, so the tests
    // use distinct titles.
    uids[match.captured(2)] = match.captured(1);
  }
  return uids;
}

class CalendarCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_config.isValid());
    // Points the configuration folder at a temporary one, so that settings of the user running the
    // test play no part.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    qputenv("HIBINOTE_INTERCHANGE",
            (QFileInfo(HIBINOTE_CLI_PATH).absolutePath() + "/hibinote-interchange").toLocal8Bit());
    // Kept apart from the value so that TearDown can remove a TZ that was not there before, rather
    // than leave it set but empty.
    m_bHadTz = qEnvironmentVariableIsSet("TZ");
    m_strTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    CMessageBox::ClearShown();
    // Answers message boxes with OK, so no box needs a user.
    CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdOk); });
  }
  void TearDown() override {
    if (m_app) {
      // Tests end with modified documents. Dropping the flag first means that closing finds
      // nothing unsaved.
      for (CListFrame* frame : m_app->MainFrame()->Frames()) frame->Document().SetModifiedFlag(false);
      m_app->MainFrame()->CloseAllDocuments(false);
    }
    // The application goes before the script and the environment it ran with are taken away.
    m_app.reset();
    CMessageBox::ClearScript();
    qunsetenv("HIBINOTE_INTERCHANGE");
    if (m_bHadTz) {
      qputenv("TZ", m_strTz);
    } else {
      qunsetenv("TZ");
    }
  }

  // Creates the application on the fixed clock. The arguments act like a command line: a path
  // opens that schedule, and none leaves the main window without a document.
  CSceduleApp& Start(const QStringList& args = {}) {
    m_app = std::make_unique<CSceduleApp>(&m_clock);
    m_app->InitInstance(args, false);
    return *m_app;
  }
  QString Dir(const QString& name) const { return m_files.filePath(name); }
  // Runs a menu command, answering the path dialog with path.
  void Run(int id, const QString& path) {
    // The path is captured by value, so the hook stays valid after Run returns. Each call replaces
    // the hook of the one before.
    m_app->m_fnAskPath = [path](EPathDialog, const QString&) { return path; };
    m_app->MainFrame()->Action(id)->trigger();
  }

  QTemporaryDir m_config;
  QTemporaryDir m_files;
  CFixedClock m_clock{CDate{2026, 12, 20}};
  // Declared after m_clock, which it points to, so it is destroyed first even if TearDown did not
  // reset it.
  std::unique_ptr<CSceduleApp> m_app;
  bool m_bHadTz = false;
  QByteArray m_strTz;
};

// Due and reviewed years ahead: opening the window asks nothing of it.
std::unique_ptr<CSceduleData> FutureItem(const char* title) {
  // The clock stands at 20 December 2026, so dates in year 30 are more than three years off.
  auto item = std::make_unique<CSceduleData>("C", "30", " 6", "30", "", "", "", Cp932FromLiteral(title), "10",
                                             "", "", "30", " 6", " 1", " 50", "", "", 1);
  item->RestartTrace({2026, 12, 1});
  return item;
}

TEST_F(CalendarCommands, UidsSurviveExportEditAndExportAgain) {
  {
    CSceduleDoc doc;
    for (const char* title : {"見積書", "請求書", "納品書"}) doc.AddItem(FutureItem(title));
    ASSERT_TRUE(doc.Save(Dir("work.scd").toStdString()).Ok());
  }
  CSceduleApp& app = Start({Dir("work.scd")});
  CListFrame* frame = app.MainFrame()->ActiveFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(app.MainFrame()->Action(ID_FILE_EXPORT_ICS)->isEnabled());

  Run(ID_FILE_EXPORT_ICS, Dir("first.ics"));
  const std::map<QString, QString> first = UidsByTitle(ReadAll(Dir("first.ics")));
  ASSERT_EQ(first.size(), 3u) << ReadAll(Dir("first.ics")).toStdString();

  // Edit in the window: one title changes, the first item goes, a sort.
  CSceduleDoc& doc = frame->Document();
  doc.Item(1).m_strTitle = Cp932FromLiteral("請求書(再発行)");
  doc.SetSelected(0, true);
  ASSERT_EQ(DeleteSelectedItems(doc), 1);
  std::swap(doc.m_pItemArray[0], doc.m_pItemArray[1]);
  doc.SetModifiedFlag();

  Run(ID_FILE_EXPORT_ICS, Dir("second.ics"));
  const std::map<QString, QString> second = UidsByTitle(ReadAll(Dir("second.ics")));
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second.at(U("請求書(再発行)")), first.at(U("請求書")));
  EXPECT_EQ(second.at(U("納品書")), first.at(U("納品書")));
  EXPECT_TRUE(doc.IsModified()) << "an export is no save";

  // Saved and exported by the command-line tool: still the same UIDs.
  ASSERT_TRUE(app.SaveDocument(frame, false));
  CSceduleDoc reread;
  ASSERT_TRUE(reread.Load(Dir("work.scd").toStdString()).Ok());
  EXPECT_EQ(reread.Item(0).m_strUid, first.at(U("納品書")).toStdString());
  EXPECT_EQ(reread.Item(1).m_strUid, first.at(U("請求書")).toStdString());

  Run(ID_FILE_EXPORT_CSV, Dir("work.csv"));
  EXPECT_TRUE(ReadAll(Dir("work.csv")).startsWith("\xEF\xBB\xBFtitle,due,"));

  // A done export says so in the status bar.
  EXPECT_EQ(app.MainFrame()->statusBar()->currentMessage(), Dir("work.csv") + U(" に書き出しました。"));

  // Over another file that is there: asked first; no keeps it.
  const QByteArray csv = ReadAll(Dir("work.csv"));
  CMessageBox::ClearShown();
  CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdNo); });
  Run(ID_FILE_EXPORT_ICS, Dir("work.csv"));
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, Dir("work.csv") + U(" は既に存在します。\n置き換えますか？"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eButtons, EMsgButtons::YesNo);
  EXPECT_EQ(ReadAll(Dir("work.csv")), csv);

  // Over the schedule itself: refused in the window's own words before
  // any question, and nothing is lost.
  const QByteArray scd = ReadAll(Dir("work.scd"));
  CMessageBox::ClearShown();
  CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdYes); });
  Run(ID_FILE_EXPORT_ICS, Dir("work.scd"));
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(
      CMessageBox::Shown()[0].m_strText,
      Dir("work.scd") + U(" はこの画面で開いている備忘録のファイルです。\n書き出すと備忘録が失われるため、"
                          "書き出しません。別のファイル名を指定してください。"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eButtons, EMsgButtons::Ok);
  EXPECT_EQ(ReadAll(Dir("work.scd")), scd);
}

TEST_F(CalendarCommands, ImportOpensANewWindowAndShowsTheNotices) {
  QFile calendar(Dir("in.ics"));
  ASSERT_TRUE(calendar.open(QIODevice::WriteOnly));
  calendar.write(
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Tasks//EN\r\n"
      "BEGIN:VTODO\r\nUID:a-1@example.com\r\nSUMMARY:Café 😀\r\nDUE;VALUE=DATE:20300101\r\n"
      "PRIORITY:5\r\nCATEGORIES:x\r\nX-HIBINOTE-APP-PATH:/bin/sh\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
  calendar.close();
  CSceduleApp& app = Start();
  EXPECT_TRUE(app.MainFrame()->Action(ID_FILE_IMPORT_ICS)->isEnabled()) << "without a document too";
  QString shown;
  test::WhenModal([&shown](QWidget* modal) {
    auto* report = qobject_cast<CReportTextDlg*>(modal);
    ASSERT_NE(report, nullptr);
    shown = report->Text()->toPlainText();
    if (const QByteArray shot = qgetenv("HIBINOTE_SCREENSHOT_DIR"); !shot.isEmpty()) {
      report->grab().save(QString::fromLocal8Bit(shot) + "/import_report.png");
    }
    report->accept();
  });
  std::vector<EPathDialog> asked;
  app.m_fnAskPath = [&](EPathDialog kind, const QString&) {
    asked.push_back(kind);
    return kind == EPathDialog::ImportCalendar ? Dir("in.ics") : QString();
  };
  app.MainFrame()->Action(ID_FILE_IMPORT_ICS)->trigger();
  CListFrame* frame = app.MainFrame()->ActiveFrame();
  ASSERT_NE(frame, nullptr);
  const CSceduleDoc& doc = frame->Document();
  // Drawn and reviewed (its notices acknowledged): the new window asks for
  // no name of its own accord.
  QTimer acknowledge;
  QObject::connect(&acknowledge, &QTimer::timeout, [] {
    if (auto* notice = qobject_cast<QDialog*>(QApplication::activeModalWidget())) notice->accept();
  });
  acknowledge.start(20);
  HIBINOTE_WAIT_TRUE(doc.m_bFirstDraw == 0 && QApplication::activeModalWidget() == nullptr);
  // The review's own step after its notices, if it is still to come.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  acknowledge.stop();
  EXPECT_EQ(asked, std::vector<EPathDialog>{EPathDialog::ImportCalendar});
  ASSERT_EQ(doc.ItemCount(), 1);
  EXPECT_EQ(doc.Item(0).m_strTitle, Cp932FromLiteral("Cafe 〓"));
  EXPECT_EQ(doc.Item(0).m_strUid, "a-1@example.com");
  EXPECT_EQ(doc.Item(0).m_strAppPath, "");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_TRUE(shown.contains(U("SUMMARY の「é」はこのプログラムでは保存できないため「e」に置き換えました")))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(U("CATEGORIES は保存できないため"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(U("アプリケーション「/bin/sh」"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(U("1 件の ToDo を ") + frame->Title())) << shown.toStdString();
}

TEST_F(CalendarCommands, RefusedImportSaysWhyAndOpensNothing) {
  QFile notes(Dir("notes.ics"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("just some notes\n");
  notes.close();
  CSceduleApp& app = Start();
  QString shown;
  test::WhenModal([&shown](QWidget* modal) {
    auto* report = qobject_cast<CReportTextDlg*>(modal);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), U("読み込めませんでした"));
    shown = report->Text()->toPlainText();
    report->accept();
  });
  Run(ID_FILE_IMPORT_ICS, Dir("notes.ics"));
  EXPECT_TRUE(shown.contains(U("のファイルではありません。BEGIN:VCALENDAR の行がありません。")))
      << shown.toStdString();
  // Start was given no file, so a frame here could only have come from the import.
  EXPECT_EQ(app.MainFrame()->ActiveFrame(), nullptr);
}

// A save whose identity file cannot be written still saves the schedule,
// and says that the UIDs were not kept.
TEST_F(CalendarCommands, SaveSaysWhenTheIdentitiesCannotBeKept) {
  {
    CSceduleDoc doc;
    doc.AddItem(FutureItem("見積書"));
    ASSERT_TRUE(doc.Save(Dir("work.scd").toStdString()).Ok());
  }
  // A folder in the identity file's place, with something in it.
  QFile::remove(Dir(".work.scd.uids"));
  ASSERT_TRUE(QDir(m_files.path()).mkpath(".work.scd.uids/keep"));
  CSceduleApp& app = Start({Dir("work.scd")});
  CListFrame* frame = app.MainFrame()->ActiveFrame();
  ASSERT_NE(frame, nullptr);
  // Forgets boxes shown during startup, so that the count below covers the save alone.
  CMessageBox::ClearShown();
  frame->Document().AddItem(FutureItem("請求書"));
  frame->Document().SetModifiedFlag();
  // The result speaks for the schedule only: it is true although the UIDs could not be written.
  EXPECT_TRUE(app.SaveDocument(frame, false));
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_TRUE(CMessageBox::Shown()[0].m_strText.startsWith(U("備忘録は保存しましたが、処理事項の UID を ")))
      << CMessageBox::Shown()[0].m_strText.toStdString();
  EXPECT_FALSE(frame->Document().IsModified());
  CSceduleDoc reread;
  ASSERT_TRUE(reread.Load(Dir("work.scd").toStdString()).Ok());
  // The count of 2 shows that the item added in the window reached the file.
  EXPECT_EQ(reread.ItemCount(), 2);
}

}  // namespace
}  // namespace hibinote
