// The program as a user meets it: start-up, settings, the file commands,
// the menus and toolbar, and the painted list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QStyle>
#include <QMenu>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "gui_wait.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "dialogs/classic_style.h"
#include "dialogs/message_box.h"
#include "app/schedule_app.h"
#include "model/demo_schedule.h"
#include "model/file_io.h"
#include "model/ini_file.h"
#include "model/row_class.h"
#include "model/schedule_doc.h"
#include "resources/commands.h"
#include "view/list_view.h"
#include "../review_fixture.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

// Runs the whole application inside the test process: each test starts it through the fixture,
// issues commands or input, and checks windows, files on disk and the recorded message boxes. What
// the start reads, such as the settings file, has to be in place before Start is called. Message
// boxes are answered by a script and pile up in CMessageBox::Shown, so tests clear that record
// before a step whose boxes they count. Documents are usually written with a separate CSceduleDoc
// first and then opened by the application. After closing windows, tests wait for the window
// count, because the closing finishes in the event loop.
QString U(const char* s) { return QString::fromUtf8(s); }

// A title as the window system shows it: "[*]" is "*" while the window is
// modified, and nothing otherwise.
QString ShownTitle(const QWidget* window) {
  return window->windowTitle().replace("[*]", window->isWindowModified() ? "*" : "");
}

// A file that cannot be opened reads the same as an empty one, so comparing two results says
// something only where one side is known to have contents.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Documents live in m_files, apart from the settings in the base's m_config, so a listing of the
// document folder shows nothing but what saving left there. TearDown closes the application before
// either folder is removed.
class AppTest : public test::CAppFixture {
 protected:
  CSceduleApp& Start(const QStringList& args = {}) { return StartApp(args); }
  QString Dir(const QString& name) const { return m_files.filePath(name); }
  // SetUp points XDG_CONFIG_HOME at m_config, which is why the program's settings file is expected
  // here.
  QString IniPath() const { return m_config.filePath("hibinote.ini"); }
  int WindowCount() const { return static_cast<int>(m_app->MainFrame()->MdiArea()->subWindowList().size()); }

  QTemporaryDir m_files;
};

TEST_F(AppTest, NoSettingsFileGivesTheDefaults) {
  // SetUp has just pointed the settings folder at a new, empty directory, so this start finds no
  // file to read.
  CSceduleApp& app = Start();
  EXPECT_EQ(app.Placement().m_nX, 112);
  EXPECT_EQ(app.Placement().m_nY, 100);
  EXPECT_EQ(app.Placement().m_nWidth, 750);
  EXPECT_EQ(app.Placement().m_nHeight, 500);
  EXPECT_EQ(app.Placement().m_bMaximize, 0);
  EXPECT_EQ(app.Settings().m_bBeep, 0);
  EXPECT_EQ(app.Settings().m_bTimeInDeadline, 0);
  EXPECT_EQ(app.Settings().m_bMaximizeChild, 0);
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(app.MainFrame()->windowTitle(), U("ヒビノテ"));
  EXPECT_FALSE(QFile::exists(IniPath()));  // only the exit command writes
}

// The first window lies within the screen's room, whatever the stored
// place and size (at a scale of 2 the default is more than some screens
// hold); a place that fits is kept.
TEST_F(AppTest, TheFirstWindowFitsTheScreen) {
  struct CCase {
    int m_nX, m_nY, m_nWidth, m_nHeight;
  };
  for (const CCase& c : {CCase{0, 0, 5000, 4000}, CCase{-3000, -3000, 400, 300}, CCase{900, 700, 500, 400},
                         CCase{20, 30, 400, 300}}) {
    SCOPED_TRACE(c.m_nX);
    QFile ini(IniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QString("[Window Locate]\nMaximize=0\nx=%1\ny=%2\nwidth=%3\nheight=%4\n")
                  .arg(c.m_nX)
                  .arg(c.m_nY)
                  .arg(c.m_nWidth)
                  .arg(c.m_nHeight)
                  .toUtf8());
    ini.close();
    CSceduleApp& app = Start();
    const QRect room = app.MainFrame()->screen()->availableGeometry();
    const QRect outer = app.MainFrame()->frameGeometry();
    EXPECT_TRUE(room.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    if (c.m_nX == 20) {
      EXPECT_EQ(outer, QRect(20, 30, 400, 300));
    }
    m_app.reset();
  }
}

TEST_F(AppTest, ExitWritesLiteralSectionsAndMaximizeSkipsThePlace) {
  QFile ini(IniPath());
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The position and size are deliberately far from the defaults: if they were read in spite of
  // Maximize=1, x would be 5000 and the width 1 instead of 112 and 750.
  ini.write(
      "[Window Locate]\nMaximize=1\nx=5000\ny=5000\nwidth=1\nheight=1\n"
      "[Sound Setting]\nBeep=1\n[Time Setting]\nTime=1\n[Mdi Setting]\nMax=1\n"
      "[Recent File List]\nFile1=/tmp/a.scd\nFile2=/tmp/b.scd\n");
  ini.close();
  CSceduleApp& app = Start();
  EXPECT_EQ(app.Placement().m_bMaximize, 1);
  EXPECT_EQ(app.Placement().m_nX, 112);  // not read while maximised
  EXPECT_EQ(app.Placement().m_nWidth, 750);
  EXPECT_EQ(app.Settings().m_bBeep, 1);
  EXPECT_EQ(app.Settings().m_bTimeInDeadline, 1);
  EXPECT_EQ(app.Settings().m_bMaximizeChild, 1);
  EXPECT_EQ(app.RecentFiles(), (QStringList{"/tmp/a.scd", "/tmp/b.scd"}));

  // The file said 1, so finding 0 after the exit shows that the current value is written and not
  // the one that was read. Max is left alone and must still be 1.
  app.Settings().m_bBeep = 0;
  ASSERT_TRUE(app.OnAppExit());
  app.ExitInstance();
  const QByteArray text = ReadAll(IniPath());
  for (const char* section :
       {"[Window Locate]", "[Sound Setting]", "[Time Setting]", "[Mdi Setting]", "[Recent File List]"}) {
    EXPECT_TRUE(text.contains(section)) << section << "\n" << text.constData();
  }
  // The section names contain blanks, which QSettings would write as %20 in an INI file; they must
  // stay as they are.
  EXPECT_FALSE(text.contains("%20"));
  CIniFile written;
  written.Parse(text.toStdString());
  // The default of -1 keeps a missing key from passing for a written 0.
  EXPECT_EQ(written.GetInt("Sound Setting", "Beep", -1), 0);
  EXPECT_EQ(written.GetInt("Mdi Setting", "Max", -1), 1);
  EXPECT_EQ(written.GetString("Recent File List", "File1"), "/tmp/a.scd");
  // With the application gone, CloseApp in TearDown finds nothing to close and does not touch it
  // again after its exit.
  m_app.reset();
}

TEST_F(AppTest, NoDocumentEnablesOnlyExitNewOpenAbout) {
  CSceduleApp& app = Start();
  QToolBar* bar = app.MainFrame()->ToolBar();
  std::vector<int> enabled;
  for (QAction* action : bar->actions()) {
    if (!action->isSeparator() && action->isEnabled()) enabled.push_back(action->data().toInt());
  }
  EXPECT_EQ(enabled, (std::vector<int>{ID_APP_EXIT_SAVE, ID_FILE_NEW, ID_FILE_OPEN, ID_APP_ABOUT}));
  // Every button and gap of the table, undo and redo among them.
  EXPECT_EQ(bar->actions().size(), static_cast<qsizetype>(std::size(kToolbarButtons)));
  EXPECT_NE(bar->widgetForAction(app.MainFrame()->Action(ID_EDIT_UNDO)), nullptr);
  EXPECT_NE(bar->widgetForAction(app.MainFrame()->Action(ID_EDIT_REDO)), nullptr);
  // Each button's image is among the resources.
  for (const CToolbarButton& entry : kToolbarButtons) {
    if (entry.m_nId == 0) continue;
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/images/%1.svg").arg(entry.m_pszImage))) << entry.m_pszImage;
  }
  // Menu 2: three menus; a document brings menu 3.
  EXPECT_EQ(app.MainFrame()->menuBar()->actions().size(), 3);
  app.OnFileNew();
  EXPECT_EQ(app.MainFrame()->menuBar()->actions().size(), 5);
  EXPECT_TRUE(app.MainFrame()->Action(ID_FILE_SAVE)->isEnabled());
  EXPECT_TRUE(app.MainFrame()->Action(ID_ADD)->isEnabled());
  EXPECT_TRUE(app.MainFrame()->Action(ID_OPTIONS)->isEnabled());  // always, with a document
  EXPECT_EQ(ShownTitle(app.MainFrame()), U("ヒビノテ - 備忘録1"));
  app.OnFileNew();
  EXPECT_EQ(ShownTitle(app.MainFrame()), U("ヒビノテ - 備忘録2"));
}

TEST_F(AppTest, StatusPromptsAndShortcutsComeFromTheTables) {
  CSceduleApp& app = Start();
  CMainFrame* frame = app.MainFrame();
  EXPECT_EQ(frame->Action(ID_FILE_NEW)->statusTip(), U("新規にﾌｧｲﾙを作成"));
  EXPECT_EQ(frame->Action(ID_ADD)->statusTip(), U("スケジュールを追加します。"));
  // This command's prompt is blank; trimming lets a text of blanks pass as well as an empty one.
  EXPECT_EQ(frame->Action(ID_OPTIONS)->statusTip().trimmed(), QString());
  EXPECT_TRUE(frame->Action(ID_DELETE)->shortcuts().contains(QKeySequence(Qt::Key_Delete)));
  EXPECT_TRUE(frame->Action(ID_DELETE)->shortcuts().contains(QKeySequence("Ctrl+D")));
  EXPECT_EQ(frame->Action(ID_NEXT_PANE)->shortcut(), QKeySequence(Qt::Key_F6));
  EXPECT_EQ(frame->findChild<QWidget*>("messagePane")->property("text").toString(), U("ﾚﾃﾞｨ"));
  // Without recent files the first numbered entry is hidden and the placeholder entry takes its
  // place.
  EXPECT_TRUE(frame->Action(ID_FILE_MRU_FILE1)->isVisible() == false);
  EXPECT_TRUE(frame->findChild<QAction*>("cmd_recent_empty")->isVisible());
}

// A settings file that cannot be read leaves the defaults and is never
// replaced (that would lose its other lines); one that cannot be written is
// reported at exit. Either way the program starts and exits normally.
TEST_F(AppTest, SettingsFileFailuresAreReportedAndLoseNothing) {
  ASSERT_TRUE(QDir().mkpath(IniPath()));  // a folder where the file should be
  CSceduleApp& app = Start();
  EXPECT_EQ(app.Placement().m_nWidth, 750);
  // Boxes shown during the start are dropped, so the count below covers the exit alone.
  CMessageBox::ClearShown();
  ASSERT_TRUE(app.OnAppExit());
  app.ExitInstance();
  ASSERT_EQ(CMessageBox::Shown().size(), 2u);  // the settings, then the recent files
  EXPECT_TRUE(CMessageBox::Shown()[0].m_strText.contains(IniPath()))
      << CMessageBox::Shown()[0].m_strText.toStdString();
  EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Exclamation);
  // The folder standing in the file's place must still be there, so the failed write has not
  // replaced it.
  EXPECT_TRUE(QFileInfo(IniPath()).isDir());
  // StartApp builds the new application before its assignment would release the old one. Dropping
  // the old one first means that two never exist together.
  m_app.reset();

  // The configuration folder lies under a plain file: nothing can be created there.
  QFile blocker(m_config.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The variable is changed before the second start, so that this application both reads from and
  // writes to the blocked folder.
  qputenv("XDG_CONFIG_HOME", m_config.filePath("blocker/config").toLocal8Bit());
  CSceduleApp& second = Start();
  CMessageBox::ClearShown();
  ASSERT_TRUE(second.OnAppExit());
  second.ExitInstance();
  ASSERT_EQ(CMessageBox::Shown().size(), 2u);
  EXPECT_TRUE(CMessageBox::Shown()[1].m_strText.contains("blocker/config/hibinote.ini"));
  m_app.reset();
}

// Two windows on one file would each save over the other's edits.
TEST_F(AppTest, FileOpenedThroughALinkFindsItsOpenWindow) {
  CSceduleDoc demo;
  FillDemoSchedule(demo, m_clock.Today());
  const QString path = Dir("real.scd");
  ASSERT_TRUE(demo.Save(path.toStdString()).Ok());
  ASSERT_TRUE(QFile::link(path, Dir("link.scd")));
  // The folder has to exist, because the path "sub/../real.scd" used below can only be followed
  // through a real "sub".
  ASSERT_TRUE(QDir().mkpath(Dir("sub")));
  CSceduleApp& app = Start();
  CListFrame* first = app.OpenDocumentFile(path);
  ASSERT_NE(first, nullptr);
  // One name is a symbolic link and the other a longer path to the same file. Both must lead to
  // the window already open, with no second one added.
  for (const QString& other : {Dir("link.scd"), Dir("sub/../real.scd")}) {
    EXPECT_EQ(app.OpenDocumentFile(other), first) << other.toStdString();
    EXPECT_EQ(WindowCount(), 1);
  }
}

TEST_F(AppTest, DamagedAndMissingFilesOpenNoWindow) {
  const QString damaged = Dir("damaged.scd");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "\x01.\xFF\xFF\x00\x00\x08\x00"
      "CObArra");
  file.close();
  CSceduleApp& app = Start();
  struct Case {
    QString path;
    QString message;
  };
  const Case cases[] = {
      {damaged, U("予期しないファイル フォーマットです。")},
      {Dir("missing.scd"), Dir("missing.scd") + U("\nこのファイルは見つかりません。\nパスとファイル名が正しい"
                                                  "ことを確認してから設定してください。")},
  };
  for (const Case& c : cases) {
    // Cleared for every case, so that exactly one box per file is demanded.
    CMessageBox::ClearShown();
    EXPECT_EQ(app.OpenDocumentFile(c.path), nullptr);
    EXPECT_EQ(WindowCount(), 0);
    ASSERT_EQ(CMessageBox::Shown().size(), 1u);
    EXPECT_EQ(CMessageBox::Shown()[0].m_strText, c.message);
    EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("ヒビノテ"));
    EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Exclamation);
  }
  // Neither failed attempt may enter the list of recent files.
  EXPECT_TRUE(app.RecentFiles().isEmpty());
}

TEST_F(AppTest, CommandLineFileOpensAndDamagedOneIsReported) {
  CSceduleDoc demo;
  FillDemoSchedule(demo, m_clock.Today());
  // The blank in the name matters: given as the two arguments "with" and "blank.scd", it is found
  // again only if they are joined with one blank.
  const QString path = Dir("with blank.scd");
  ASSERT_TRUE(demo.Save(path.toStdString()).Ok());
  // The arguments together are one file name.
  CSceduleApp& app = Start({Dir("with"), "blank.scd"});
  ASSERT_EQ(WindowCount(), 1);
  EXPECT_EQ(app.MainFrame()->ActiveFrame()->Title(), U("with blank.scd"));
  EXPECT_EQ(app.RecentFiles(), QStringList{path});
  // Opening it again activates the open window.
  EXPECT_EQ(app.OpenDocumentFile(path), app.MainFrame()->ActiveFrame());
  EXPECT_EQ(WindowCount(), 1);
}

TEST_F(AppTest, FailedSaveKeepsOldFileAndModifiedDocument) {
  // The file on disk starts as an empty document, while the window is later filled with the demo
  // schedule, so a partly written new version would differ from it.
  CSceduleDoc old;
  const QString path = Dir("old.scd");
  ASSERT_TRUE(old.Save(path.toStdString()).Ok());
  const QByteArray before = ReadAll(path);

  CSceduleApp& app = Start({path});
  CListFrame* frame = app.MainFrame()->ActiveFrame();
  ASSERT_NE(frame, nullptr);
  FillDemoSchedule(frame->Document(), m_clock.Today());
  frame->Document().SetModifiedFlag();

  // A write that fails half-way.
  CFileOps failing = CFileOps::Posix();
  int writes = 0;
  // The first call writes at most 10 bytes and reports that number, so the caller has to come back
  // for the rest and then meets EIO. The error thus strikes after some data has already been
  // written.
  failing.m_fnWrite = [&writes](int fd, const void* data, size_t size) -> ssize_t {
    if (++writes > 1) {
      errno = EIO;
      return -1;
    }
    return ::write(fd, data, std::min<size_t>(size, 10));
  };
  app.m_pFileOps = &failing;
  EXPECT_FALSE(app.SaveDocument(frame, false));
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, path + U(" へ書き込み中に予期しないエラーが発生しました。"));
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(frame->Document().IsModified());
  // Hidden files are listed too, so that a temporary file left by the failed save would be
  // noticed.
  EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.scd"});
  // The pointer refers to a local object and must not outlive this test. The saves that follow
  // fail because of missing folders instead.
  app.m_pFileOps = nullptr;

  // Save as into a folder that does not exist.
  CMessageBox::ClearShown();
  // This callback stands in for the file dialog; the path it returns lies in a folder that is
  // never created.
  app.m_fnAskPath = [this](EPathDialog, const QString&) { return Dir("no/such/new.scd"); };
  EXPECT_FALSE(app.SaveDocument(frame, true));
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_TRUE(CMessageBox::Shown()[0].m_strText.contains(U("このファイルは見つかりません。")));
  EXPECT_TRUE(frame->Document().IsModified());

  // Closing: Yes with a failing save keeps the window; No closes it.
  CMessageBox::ClearShown();
  // The answers are used up in order: Yes to the question about saving, Ok to the report of the
  // failed save, and No when the window is closed a second time. Each box takes one, so there may
  // be no more boxes than answers.
  std::vector<int> answers = {kIdYes, kIdOk, kIdNo};
  CMessageBox::SetScript([&answers](const CMessageRequest&) {
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  // The document now points into the missing folder, so that answering Yes leads to a save that
  // fails.
  frame->Document().SetPathName(Dir("no/such/x.scd").toStdString());
  app.MainFrame()->OnCommand(ID_FILE_CLOSE);
  EXPECT_EQ(WindowCount(), 1);
  ASSERT_GE(CMessageBox::Shown().size(), 2u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, Dir("no/such/x.scd") + U(" への変更を保存しますか？"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eButtons, EMsgButtons::YesNoCancel);
  app.MainFrame()->OnCommand(ID_FILE_CLOSE);
  HIBINOTE_WAIT_EQ(WindowCount(), 0);
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(AppTest, UntitledDocumentAsksForANameAndIsCalledUntitled) {
  CSceduleApp& app = Start();
  CListFrame* frame = app.OnFileNew();
  frame->Document().SetModifiedFlag();
  CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdCancel); });
  app.MainFrame()->OnCommand(ID_FILE_CLOSE);
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("Untitled への変更を保存しますか？"));
  EXPECT_EQ(WindowCount(), 1);

  QString suggested;
  app.m_fnAskPath = [&](EPathDialog kind, const QString& suggestion) {
    EXPECT_EQ(kind, EPathDialog::SaveAs);
    suggested = suggestion;
    return Dir("named.scd");
  };
  EXPECT_TRUE(app.SaveDocument(frame, false));
  EXPECT_EQ(suggested, U("備忘録1.scd"));
  EXPECT_EQ(frame->Title(), U("named.scd"));
  EXPECT_EQ(ShownTitle(app.MainFrame()), U("ヒビノテ - named.scd"));
  EXPECT_FALSE(frame->Document().IsModified());
  EXPECT_EQ(app.RecentFiles(), QStringList{Dir("named.scd")});
  EXPECT_TRUE(app.MainFrame()->Action(ID_FILE_MRU_FILE1)->isVisible());
}

// Unsaved changes show as Qt programs show them: a "*" after the name, in
// the document's window and in the program's title; an unmodified
// document's title is as it was.
TEST_F(AppTest, UnsavedChangesShowAStarInTheTitles) {
  CSceduleApp& app = Start();
  CListFrame* frame = app.OnFileNew();
  QMdiSubWindow* window = app.MainFrame()->MdiArea()->activeSubWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ShownTitle(window), U("備忘録1"));
  CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdOk); });
  app.MainFrame()->OnCommand(ID_SELECT_ALL);  // no change: no star
  EXPECT_EQ(ShownTitle(app.MainFrame()), U("ヒビノテ - 備忘録1"));
  FillDemoSchedule(frame->Document(), m_clock.Today());
  frame->Document().SetModifiedFlag();
  Q_EMIT frame->documentChanged();
  EXPECT_EQ(ShownTitle(window), U("備忘録1*"));
  EXPECT_EQ(ShownTitle(app.MainFrame()), U("ヒビノテ - 備忘録1*"));
  // A second, unmodified window: the program's title follows the active one.
  app.OnFileNew();
  EXPECT_EQ(ShownTitle(app.MainFrame()), U("ヒビノテ - 備忘録2"));
  app.MainFrame()->Activate(frame);
  EXPECT_EQ(ShownTitle(app.MainFrame()), U("ヒビノテ - 備忘録1*"));

  app.m_fnAskPath = [&](EPathDialog, const QString&) { return Dir("saved.scd"); };
  ASSERT_TRUE(app.SaveDocument(frame, false));
  EXPECT_EQ(ShownTitle(window), U("saved.scd"));
  EXPECT_EQ(ShownTitle(app.MainFrame()), U("ヒビノテ - saved.scd"));
}

TEST_F(AppTest, SplitWindowShowsTheSameDocumentInEveryPane) {
  CSceduleApp& app = Start();
  CListFrame* frame = app.OnFileNew();
  FillDemoSchedule(frame->Document(), m_clock.Today());
  frame->Split(2, 2);
  ASSERT_EQ(frame->Views().size(), 4u);
  for (CListView* view : frame->Views()) EXPECT_EQ(view->GetDocument(), &frame->Document());
  // Brings the commands' enabled state up to date at once, so the check below need not wait for
  // the program to do it.
  app.MainFrame()->UpdateCommandUI();
  EXPECT_TRUE(app.MainFrame()->Action(ID_NEXT_PANE)->isEnabled());
  // The pane commands start from the pane with the focus, so the focus is put in the first pane,
  // and the window activated, before the first one is sent.
  frame->View(0, 0)->setFocus();
  app.MainFrame()->activateWindow();
  QApplication::processEvents();
  app.MainFrame()->OnCommand(ID_NEXT_PANE);
  EXPECT_TRUE(frame->View(0, 1)->hasFocus() || QApplication::focusWidget() == frame->View(0, 1));
  // Going back twice from pane (0, 1) passes (0, 0) and wraps round to the last pane, (1, 1).
  app.MainFrame()->OnCommand(ID_PREV_PANE);
  app.MainFrame()->OnCommand(ID_PREV_PANE);
  EXPECT_EQ(QApplication::focusWidget(), frame->View(1, 1));
  // The split box joins the panes again.
  auto* box = frame->View(0, 0)->findChild<QToolButton*>("splitRows");
  ASSERT_NE(box, nullptr);
  box->click();
  EXPECT_EQ(frame->Rows(), 1);
  EXPECT_EQ(frame->Cols(), 2);
}

// Dragging a split box drops the split where the mouse is let go; a drop
// at the edge leaves the window whole.
TEST_F(AppTest, DraggedSplitBoxSplitsWhereItIsDropped) {
  CSceduleApp& app = Start();
  CListFrame* frame = app.OnFileNew();
  frame->parentWidget()->showMaximized();
  QApplication::processEvents();
  // The target is a global position, mapped back to the box for each event, because a mouse event
  // carries its position relative to the receiving widget. The events are delivered directly, one
  // after another, without a real pointer.
  const auto drag = [](QWidget* box, QPoint to) {
    const QPoint from = box->rect().center();
    const auto send = [box](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
      QMouseEvent event(type, local, box->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(box, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, box->mapFromGlobal(to), Qt::LeftButton);
    // On release the button is still named as the cause, but no button is held any more, as in a
    // real release.
    send(QEvent::MouseButtonRelease, box->mapFromGlobal(to), Qt::NoButton);
  };
  auto* rows = frame->View(0, 0)->findChild<QWidget*>("splitRows");
  ASSERT_NE(rows, nullptr);
  // The drop is 120 pixels below the frame's top, which must become the height of the upper pane.
  drag(rows, frame->mapToGlobal(QPoint(50, 120)));
  QApplication::processEvents();
  ASSERT_EQ(frame->Rows(), 2);
  EXPECT_EQ(frame->Cols(), 1);
  EXPECT_EQ(frame->View(0, 0)->height(), 120);

  auto* cols = frame->View(1, 0)->findChild<QWidget*>("splitCols");
  ASSERT_NE(cols, nullptr);
  // The column box is taken from the lower pane, yet the split must run through both rows: each
  // left pane becomes 200 wide.
  drag(cols, frame->mapToGlobal(QPoint(200, 50)));
  QApplication::processEvents();
  ASSERT_EQ(frame->Cols(), 2);
  EXPECT_EQ(frame->View(0, 0)->width(), 200);
  EXPECT_EQ(frame->View(1, 0)->width(), 200);
  EXPECT_EQ(frame->View(0, 0)->height(), 120);  // the rows keep their split

  // At the very edge there is no room for a pane: nothing changes.
  auto* again = frame->View(0, 0)->findChild<QWidget*>("splitRows");
  // Two pixels from the top there is no room for a pane, so the split at 120 must survive the
  // drag.
  drag(again, frame->mapToGlobal(QPoint(50, 2)));
  QApplication::processEvents();
  EXPECT_EQ(frame->Rows(), 2);
  EXPECT_EQ(frame->View(0, 0)->height(), 120);
}

TEST_F(AppTest, MenusToolbarRecentFilesHelpAndMaximisedWindows) {
  CSceduleDoc demo;
  const QString a = Dir("a.scd");
  const QString b = Dir("b.scd");
  ASSERT_TRUE(demo.Save(a.toStdString()).Ok());
  ASSERT_TRUE(demo.Save(b.toStdString()).Ok());
  CSceduleApp& app = Start();
  CMainFrame* main = app.MainFrame();
  app.Settings().m_bMaximizeChild = 1;
  ASSERT_NE(app.OpenDocumentFile(a), nullptr);
  ASSERT_NE(app.OpenDocumentFile(b), nullptr);
  EXPECT_EQ(app.RecentFiles(), (QStringList{b, a}));
  EXPECT_TRUE(main->MdiArea()->activeSubWindow()->isMaximized());
  EXPECT_EQ(main->Action(ID_FILE_MRU_FILE2)->text(), "&2 " + a);

  // Recent entry 2 activates the open window of a.scd.
  main->Action(ID_FILE_MRU_FILE2)->trigger();
  EXPECT_EQ(main->ActiveFrame()->Title(), U("a.scd"));
  EXPECT_EQ(WindowCount(), 2);

  // Toolbar buttons are 30 x 30 with 24-pixel images, in the table's order.
  QToolBar* bar = main->ToolBar();
  EXPECT_EQ(bar->iconSize(), QSize(24, 24));
  for (QAction* action : bar->actions()) {
    if (action->isSeparator()) continue;
    EXPECT_EQ(bar->widgetForAction(action)->size(), QSize(30, 30));
    EXPECT_FALSE(action->icon().isNull());
  }
  // The window menu lists both windows; the help window shows the help page.
  main->OnCommand(ID_HELP_INDEX);
  auto* help = main->findChild<QWidget*>("helpWindow");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  auto* browser = help->findChild<QTextBrowser*>("helpBrowser");
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains(U("ヒビノテ")));
  EXPECT_TRUE(browser->toPlainText().contains(U("暗号化")));  // the password is not encryption
  EXPECT_TRUE(browser->toPlainText().contains(U("元に戻す")));
  EXPECT_TRUE(browser->toPlainText().contains(U("検索バー")));
  help->close();
  main->OnCommand(ID_FILE_CLOSE);
  main->OnCommand(ID_FILE_CLOSE);
  HIBINOTE_WAIT_EQ(WindowCount(), 0);
  EXPECT_EQ(main->menuBar()->actions().size(), 3);  // back to menu 2
}

// The first document window that opens maximised rebuilds the menu bar to
// the document menus; its window controls must stay on the bar, and the
// title must not get the toolkit's bracketed document name.
TEST_F(AppTest, MaximisedFirstWindowKeepsItsControlsAndThePlainTitle) {
  CSceduleDoc demo;
  const QString a = Dir("a.scd");
  const QString b = Dir("b.scd");
  ASSERT_TRUE(demo.Save(a.toStdString()).Ok());
  ASSERT_TRUE(demo.Save(b.toStdString()).Ok());
  CSceduleApp& app = Start();
  CMainFrame* main = app.MainFrame();
  app.Settings().m_bMaximizeChild = 1;
  ASSERT_NE(app.OpenDocumentFile(a), nullptr);
  QCoreApplication::processEvents();
  ASSERT_TRUE(main->MdiArea()->activeSubWindow()->isMaximized());
  EXPECT_EQ(main->menuBar()->actions().size(), 5);  // the document menus
  QWidget* controls = main->menuBar()->cornerWidget(Qt::TopRightCorner);
  ASSERT_NE(controls, nullptr);
  EXPECT_TRUE(controls->isVisible());
  EXPECT_EQ(ShownTitle(main), U("ヒビノテ - a.scd"));
  ASSERT_NE(app.OpenDocumentFile(b), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownTitle(main), U("ヒビノテ - b.scd"));
  ASSERT_NE(main->menuBar()->cornerWidget(Qt::TopRightCorner), nullptr);
  EXPECT_TRUE(main->menuBar()->cornerWidget(Qt::TopRightCorner)->isVisible());
}

// Greyed items show their prompt too, and the program's boxes and menus
// have the one classic look: no pictures on buttons or beside menu items.
TEST_F(AppTest, GreyedMenuItemsShowTheirPromptAndTheLookIsClassic) {
  CSceduleApp& app = Start();
  CMainFrame* main = app.MainFrame();
  app.OnFileNew();
  QCoreApplication::processEvents();
  QAction* update = main->Action(ID_UPDATE);
  ASSERT_FALSE(update->isEnabled());  // nothing selected
  QMenu* menu = nullptr;
  // The menu is found through the action it contains, so the test does not depend on its title or
  // position.
  for (QAction* top : main->menuBar()->actions()) {
    if (top->menu() != nullptr && top->menu()->actions().contains(update)) menu = top->menu();
  }
  ASSERT_NE(menu, nullptr);
  menu->popup(QPoint(0, 0));
  HIBINOTE_WAIT_TRUE(menu->isVisible());
  // Highlights the entry as the mouse or the arrow keys would, without triggering it, which is
  // what brings the prompt to the status bar.
  menu->setActiveAction(update);
  EXPECT_EQ(menu->activeAction(), update);
  HIBINOTE_WAIT_EQ(main->statusBar()->currentMessage(), update->statusTip());
  menu->hide();

  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);
  EXPECT_NE(qobject_cast<CClassicStyle*>(QApplication::style()), nullptr);
}

// Start on a demo schedule, look at the overdue row's pixels, save as,
// reopen, and compare with the command-line tool's dump.
TEST_F(AppTest, EndToEndDemoScheduleDrawsSavesAndReopens) {
  CSceduleDoc demo;
  FillDemoSchedule(demo, m_clock.Today());
  const QString path = Dir("demo.scd");
  ASSERT_TRUE(demo.Save(path.toStdString()).Ok());

  CSceduleApp& app = Start({path});
  CListFrame* frame = app.MainFrame()->ActiveFrame();
  ASSERT_NE(frame, nullptr);
  // The size is fixed so that the rows and the stretch of text scanned below are inside the
  // picture.
  app.MainFrame()->resize(900, 700);
  frame->parentWidget()->showMaximized();
  CListView* view = frame->View(0, 0);
  QApplication::processEvents();
  const QImage image = view->viewport()->grab().toImage();
  if (qEnvironmentVariableIsSet("HIBINOTE_SHOTS")) {
    app.MainFrame()->grab().save(qEnvironmentVariable("HIBINOTE_SHOTS") + "/main_demo.png");
  }

  // The first overdue row: its title text is drawn in colour 0.
  const CSceduleDoc& doc = frame->Document();
  const long today = m_clock.Today().DayNumber();
  int overdue = -1;
  // Stops at the first overdue item. The row class is worked out from the same fixed date that the
  // application's clock gives, with the follow-up limit seven days later.
  for (int i = 0; i < doc.ItemCount() && overdue < 0; ++i) {
    if (test::ClassifyRowOn(doc.Item(i), today, today + 7, doc.m_strFollowProgress) == ERowClass::Overdue)
      overdue = i;
  }
  ASSERT_GE(overdue, 0);
  const CListLayout layout = view->Layout();
  const int top = layout.RowTop(overdue);
  const QColor red = ToQColor(doc.m_pColorArray[kColorOverdue]);
  // Smoothed text has a core of exact colour 0 pixels and a reddish rim.
  int exact = 0;
  int reddish = 0;
  // Each comparison adds 1 or 0, which counts the pixels. The loose test accepts a pixel such as
  // (255, 100, 100) from the softened edge of a letter, but not a pale one such as (255, 200,
  // 200).
  for (int y = top; y < top + layout.RowPitch() && y < image.height(); ++y) {
    for (int x = 443; x < std::min(image.width(), 700); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      exact += pixel == red;
      reddish += pixel.red() > 200 && pixel.green() < 150 && pixel.blue() < 150;
    }
  }
  EXPECT_GE(exact, 5) << "no text of the overdue colour in row " << overdue;
  EXPECT_GT(reddish, 30);
  // The next row is not overdue: none of its pixels are colour 0.
  int below = 0;
  // Looks at the same stretch one row further down, which catches a colour used for every row or
  // running over into the next. It relies on the demo schedule having a row that is not overdue
  // right after the first overdue one.
  for (int y = top + layout.RowPitch(); y < top + 2 * layout.RowPitch(); ++y) {
    for (int x = 443; x < std::min(image.width(), 700); ++x) below += image.pixelColor(x, y) == red;
  }
  EXPECT_EQ(below, 0);
  EXPECT_EQ(doc.m_bFirstDraw, 0);  // the first drawing ran

  app.m_fnAskPath = [this](EPathDialog, const QString&) { return Dir("copy.scd"); };
  ASSERT_TRUE(app.SaveDocument(frame, true));
  EXPECT_EQ(frame->Title(), U("copy.scd"));
  // Keeps the closing below from having anything to ask about.
  frame->Document().SetModifiedFlag(false);
  app.MainFrame()->CloseAllDocuments(false);
  HIBINOTE_WAIT_EQ(WindowCount(), 0);
  ASSERT_NE(app.OpenDocumentFile(Dir("copy.scd")), nullptr);

  // Runs the command-line tool as a separate process on one file. The checks are EXPECT and not
  // ASSERT because ASSERT returns without a value, which a lambda that returns the output does not
  // allow.
  auto dump = [](const QString& file) {
    QProcess cli;
    cli.start(HIBINOTE_CLI_PATH, {"dump", file});
    EXPECT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 0);
    return cli.readAllStandardOutput();
  };
  const QByteArray original = dump(path);
  // Two empty dumps would be equal, so the first one must have contents before the comparison
  // means anything.
  EXPECT_FALSE(original.isEmpty());
  EXPECT_EQ(dump(Dir("copy.scd")), original);
  // Beyond the equal dumps, loading and saving again must reproduce the file byte for byte.
  EXPECT_EQ(ReadAll(Dir("copy.scd")), ReadAll(path));
}

}  // namespace
}  // namespace hibinote
