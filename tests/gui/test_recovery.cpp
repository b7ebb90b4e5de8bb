// No edit lost in the window: recovery copies of unsaved changes (kept
// while modified, removed once saved or closed without saving, offered at
// the next start), the real program ended by a signal or killed, and a
// window that follows its file on disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "../review_fixture.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "dialogs/password_dlg.h"
#include "gui_wait.h"
#include "modal_helper.h"
#include "model/doc_commands.h"
#include "model/doc_merge.h"
#include "model/edit_marker.h"
#include "model/file_io.h"
#include "model/recovery_copy.h"
#include "model/schedule_doc.h"
#include "resources/commands.h"
#include "resources/settings_templates.h"
#include "view/list_view.h"

namespace hibinote {
namespace {

std::unique_ptr<CSceduleData> Item(const std::string& title, const char* progress = "10") {
  return test::ReviewItem(title.c_str(), {2030, 1, 1}, progress, 1, {2029, 12, 1}, {2026, 12, 1});
}

std::vector<std::string> Titles(const CSceduleDoc& doc) {
  std::vector<std::string> titles;
  for (int i = 0; i < doc.ItemCount(); ++i) titles.push_back(doc.Item(i).m_strTitle);
  return titles;
}

class RecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_state.isValid() && m_files.isValid() && m_runtime.isValid() && m_config.isValid());
    m_oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    m_strFolder = RecoveryFolder(QFile::encodeName(m_state.path()).constData(), nullptr);
    m_path = QDir(QFileInfo(m_files.path()).canonicalFilePath()).filePath("plan.scd").toStdString();
    CMessageBox::ClearShown();
    CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdOk); });
  }
  void TearDown() override {
    if (m_app) {
      for (CListFrame* frame : m_app->MainFrame()->Frames()) frame->Document().SetModifiedFlag(false);
      m_app->MainFrame()->CloseAllDocuments(false);
      m_app.reset();
    }
    for (QProcess* process : m_processes) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
      }
      delete process;
    }
    CMessageBox::ClearScript();
    qputenv("XDG_STATE_HOME", m_oldState);
  }

  void WriteSchedule(const std::vector<std::string>& titles, bool autoDeleteDone = false) {
    CSceduleDoc doc;
    for (const std::string& title : titles) ASSERT_TRUE(doc.AddItem(Item(title)));
    if (autoDeleteDone) {
      doc.m_strAutoDelete = "TRUE";
      ASSERT_TRUE(doc.AddItem(Item("done", "完")));
    }
    ASSERT_TRUE(doc.Save(m_path).Ok());
  }
  std::vector<std::string> TitlesOnDisk() {
    CSceduleDoc doc;
    EXPECT_TRUE(doc.Load(m_path).Ok());
    return Titles(doc);
  }
  CListFrame* StartApp(const QStringList& args) {
    m_app = std::make_unique<CSceduleApp>(&m_clock);
    m_app->InitInstance(args, false);
    return m_app->MainFrame()->ActiveFrame();
  }
  // Waits until the window's first drawing and the review after it are done.
  static void Drawn(CListFrame* frame) {
    HIBINOTE_WAIT_TRUE(frame->Document().m_bFirstDraw == 0);
    QCoreApplication::processEvents();
  }
  // An edit as the menu command makes it.
  void DeleteFirst(CListFrame* frame) {
    CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdYes); });
    ClearSelection(frame->Document());
    ToggleSelection(frame->Document(), 0);
    m_app->MainFrame()->OnCommand(ID_DELETE);
    CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdOk); });
  }
  std::vector<std::string> Copies() { return LeftOverRecoveryCopies(m_strFolder); }
  // Every copy in the folder, this program's too.
  size_t AllCopies() {
    size_t count = 0;
    for (const QString& name : QDir(QString::fromStdString(m_strFolder)).entryList({"*.recovery"})) {
      count += name.isEmpty() ? 0 : 1;
    }
    return count;
  }
  static CRecoveryCopy ReadCopy(const std::string& path) {
    std::string text;
    CRecoveryCopy copy;
    EXPECT_TRUE(ReadWholeFile(path, text).Ok());
    EXPECT_TRUE(ParseRecoveryCopy(text, copy));
    return copy;
  }
  // A copy left over by a program that ended: what the window had, unsaved.
  void LeaveCopy(const std::vector<std::string>& titles) {
    CSceduleDoc loaded;
    ASSERT_TRUE(loaded.Load(m_path).Ok());
    CSceduleDoc doc;
    for (const std::string& title : titles) ASSERT_TRUE(doc.AddItem(Item(title)));
    doc.SetPathName(m_path);
    CRecoverySession gone;
    ASSERT_TRUE(gone.Open(m_strFolder));
    ASSERT_TRUE(
        WriteRecoveryFile(gone.NewCopyPath(), FormatRecoveryCopy(MakeRecoveryCopy(doc, &loaded, "plan.scd")))
            .Ok());
  }

  // The real program with private folders.
  QProcess* Start(const QStringList& args) {
    auto* process = new QProcess;
    m_processes.push_back(process);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", m_config.path());
    env.insert("XDG_STATE_HOME", m_state.path());
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(HIBINOTE_APP_PATH, args);
    return process;
  }

  QTemporaryDir m_state;
  QTemporaryDir m_files;
  QTemporaryDir m_runtime;
  QTemporaryDir m_config;
  QByteArray m_oldState;
  std::string m_strFolder;
  std::string m_path;
  CFixedClock m_clock{CDate{2026, 12, 20}};
  std::unique_ptr<CSceduleApp> m_app;
  std::vector<QProcess*> m_processes;
};

TEST_F(RecoveryTest, AModifiedWindowKeepsACopyUntilSavedOrClosedWithoutSaving) {
  WriteSchedule({"first", "second"});
  CListFrame* frame = StartApp({QString::fromStdString(m_path)});
  ASSERT_NE(frame, nullptr);
  Drawn(frame);
  EXPECT_EQ(AllCopies(), 0u);

  DeleteFirst(frame);
  HIBINOTE_WAIT_EQ(AllCopies(), size_t{1});
  EXPECT_TRUE(Copies().empty());  // this program's own: not offered
  const std::string copyPath = frame->RecoveryPath();
  struct stat st {};
  ASSERT_EQ(::lstat(copyPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::lstat(m_strFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const CRecoveryCopy copy = ReadCopy(copyPath);
  EXPECT_EQ(copy.m_strPath, m_path);
  CSceduleDoc held;
  ASSERT_TRUE(LoadRecoveryDocument(copy.m_strSchedule, copy.m_strIdentity, held));
  EXPECT_EQ(Titles(held), std::vector<std::string>{"second"});

  // Saved: the copy goes.
  ASSERT_TRUE(m_app->SaveDocument(frame, false));
  EXPECT_EQ(AllCopies(), 0u);

  // Closed without saving: the copy goes too.
  DeleteFirst(frame);
  HIBINOTE_WAIT_EQ(AllCopies(), size_t{1});
  CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdNo); });
  m_app->MainFrame()->OnCommand(ID_FILE_CLOSE);
  HIBINOTE_WAIT_EQ(m_app->MainFrame()->Frames().size(), size_t{0});
  EXPECT_EQ(AllCopies(), 0u);
  EXPECT_EQ(TitlesOnDisk(), std::vector<std::string>{"second"});
}

// The next start offers the copy; recover is the default button, and the
// recovered window is the one window of that file even when the start
// names it too.
TEST_F(RecoveryTest, TheNextStartRecoversByDefaultIntoTheOneWindowOfTheFile) {
  WriteSchedule({"first", "second"});
  LeaveCopy({"second", "new here"});
  QStringList rows;
  test::WhenModal([&rows](QWidget* modal) {
    auto* list = modal->findChild<QTreeWidget*>("recoveryList");
    for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i)
      rows << list->topLevelItem(i)->text(0);
    QTest::keyClick(modal, Qt::Key_Return);
  });
  CListFrame* frame = StartApp({QString::fromStdString(m_path)});
  EXPECT_EQ(rows, QStringList{QString::fromStdString(m_path)});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(m_app->MainFrame()->Frames().size(), 1u);
  EXPECT_EQ(frame->Document().GetPathName(), m_path);
  EXPECT_TRUE(frame->Document().IsModified());
  EXPECT_TRUE(frame->isWindowModified());
  EXPECT_EQ(Titles(frame->Document()), (std::vector<std::string>{"second", "new here"}));
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"first", "second"}));  // not saved until asked
  // The copy is this program's now: not offered again while it runs.
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(AllCopies(), 1u);

  // Saving merges against the version the copy was made from: the file
  // is as it was then, so the window's version is written as it stands.
  ASSERT_TRUE(m_app->SaveDocument(frame, false));
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"second", "new here"}));
  EXPECT_EQ(AllCopies(), 0u);
}

TEST_F(RecoveryTest, DiscardRemovesTheCopyAndLaterKeepsItForTheNextStart) {
  WriteSchedule({"first"});
  LeaveCopy({"changed"});
  test::WhenModal([](QWidget* modal) { modal->findChild<QPushButton*>("recoveryLater")->click(); });
  CListFrame* frame = StartApp({});
  EXPECT_EQ(frame, nullptr);
  m_app->MainFrame()->CloseAllDocuments(false);
  m_app.reset();
  ASSERT_EQ(Copies().size(), 1u);

  test::WhenModal([](QWidget* modal) { modal->findChild<QPushButton*>("recoveryDiscard")->click(); });
  frame = StartApp({QString::fromStdString(m_path)});
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->Document().IsModified());
  EXPECT_EQ(Titles(frame->Document()), std::vector<std::string>{"first"});
  EXPECT_EQ(AllCopies(), 0u);
}

// A password-protected schedule: the copy keeps the password scrambled as
// the file does, and the recovered window asks for it as opening would.
TEST_F(RecoveryTest, ARecoveredProtectedScheduleAsksForItsPassword) {
  WriteSchedule({"first"});
  {
    CSceduleDoc loaded;
    ASSERT_TRUE(loaded.Load(m_path).Ok());
    auto doc = CopyDocument(loaded);
    doc->m_strPassword = "SECRET";  // the field takes capitals
    doc->Item(0).m_strTitle = "changed";
    doc->SetPathName(m_path);
    CRecoverySession gone;
    ASSERT_TRUE(gone.Open(m_strFolder));
    const std::string text = FormatRecoveryCopy(MakeRecoveryCopy(*doc, &loaded, "plan.scd"));
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    ASSERT_TRUE(WriteRecoveryFile(gone.NewCopyPath(), text).Ok());
  }
  bool asked = false;
  test::WhenModal([&asked](QWidget* modal) {
    QTest::keyClick(modal, Qt::Key_Return);
    test::WhenModal([&asked](QWidget* password) {
      auto* dialog = qobject_cast<CPasswordDlg*>(password);
      ASSERT_NE(dialog, nullptr) << password->metaObject()->className();
      asked = true;
      QTest::keyClicks(dialog->Edit(IDC_PWD_ENTRY), "secret");
      dialog->PushButton(IDOK)->click();
    });
  });
  CListFrame* frame = StartApp({});
  HIBINOTE_WAIT_TRUE(asked);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->View(0, 0)->m_bLocked, 0);
  EXPECT_EQ(Titles(frame->Document()), std::vector<std::string>{"changed"});
  EXPECT_TRUE(frame->Document().IsModified());
  EXPECT_EQ(frame->Document().m_strPassword, "SECRET");
  EXPECT_TRUE(Copies().empty());  // now this program's own

  // Ended by a signal, then a wrong password: the window closes, and the
  // copy stays for another start.
  m_app->EndBySignal();
  m_app->MainFrame()->CloseAllDocuments(false);
  m_app.reset();
  ASSERT_EQ(Copies().size(), 1u);
  CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdOk); });
  test::WhenModal([](QWidget* modal) {
    QTest::keyClick(modal, Qt::Key_Return);
    test::WhenModal([](QWidget* password) {
      auto* dialog = qobject_cast<CPasswordDlg*>(password);
      ASSERT_NE(dialog, nullptr);
      QTest::keyClicks(dialog->Edit(IDC_PWD_ENTRY), "wrong");
      dialog->PushButton(IDOK)->click();
    });
  });
  StartApp({});
  HIBINOTE_WAIT_EQ(m_app->MainFrame()->Frames().size(), size_t{0});
  EXPECT_EQ(Copies().size(), 1u);
}

// The real program: an end signal with unsaved changes writes the copy,
// closes without a question and ends by itself, writing nothing over the
// schedule; the next start recovers the edit.
TEST_F(RecoveryTest, TheRealProgramEndedByASignalKeepsTheEditForTheNextStart) {
  // Opening deletes the completed item (a change not yet saved) and says so
  // in a box that stays open.
  WriteSchedule({"keep"}, true);
  const std::vector<std::string> before = TitlesOnDisk();
  QProcess* program = Start({QString::fromStdString(m_path)});
  ASSERT_TRUE(program->waitForStarted(10000));
  // Up and holding its lock.
  HIBINOTE_WAIT_TRUE(QDir(QString::fromStdString(m_strFolder)).entryList({"*.lock"}).size() == 1);
  HIBINOTE_WAIT_TRUE(IsScheduleHeldModified(m_path));
  program->terminate();
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0);
  EXPECT_EQ(TitlesOnDisk(), before);
  const std::vector<std::string> copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  CSceduleDoc held;
  const CRecoveryCopy copy = ReadCopy(copies[0]);
  ASSERT_TRUE(LoadRecoveryDocument(copy.m_strSchedule, copy.m_strIdentity, held));
  EXPECT_EQ(Titles(held), std::vector<std::string>{"keep"});

  test::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
  CListFrame* frame = StartApp({});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Document().GetPathName(), m_path);
  EXPECT_TRUE(frame->Document().IsModified());
  EXPECT_EQ(Titles(frame->Document()), std::vector<std::string>{"keep"});
}

// Killed outright a few seconds after the change: the copy written since
// holds it.
TEST_F(RecoveryTest, TheRealProgramKilledAFewSecondsAfterAChangeLosesNothing) {
  WriteSchedule({"keep"}, true);
  QProcess* program = Start({QString::fromStdString(m_path)});
  ASSERT_TRUE(program->waitForStarted(10000));
  HIBINOTE_WAIT_TRUE(IsScheduleHeldModified(m_path));
  // Written within a few seconds of the change, while the box stays open.
  HIBINOTE_WAIT_TRUE(QDir(QString::fromStdString(m_strFolder)).entryInfoList({"*.recovery"}).value(0).size() >
                     0);
  program->kill();
  ASSERT_TRUE(program->waitForFinished(10000));
  const std::vector<std::string> copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  CSceduleDoc held;
  const CRecoveryCopy copy = ReadCopy(copies[0]);
  ASSERT_TRUE(LoadRecoveryDocument(copy.m_strSchedule, copy.m_strIdentity, held));
  EXPECT_EQ(Titles(held), std::vector<std::string>{"keep"});
}

// A file replaced on disk (by a rename, as a sync writes it) shows in an
// unmodified window, which keeps its selection, focus row and scroll
// place by item; a modified window only says that the file changed.
TEST_F(RecoveryTest, AWindowFollowsItsFileReplacedOnDisk) {
  std::vector<std::string> titles;
  for (int i = 0; i < 40; ++i) titles.push_back("item " + std::to_string(i));
  WriteSchedule(titles);
  CListFrame* frame = StartApp({QString::fromStdString(m_path)});
  ASSERT_NE(frame, nullptr);
  Drawn(frame);
  CListView* view = frame->View(0, 0);
  CSceduleDoc& doc = frame->Document();
  doc.SetSelected(30, true);
  view->SetFocusRow(25, false);
  view->verticalScrollBar()->setValue(view->Layout().RowTop(20));
  ASSERT_EQ(view->verticalScrollBar()->value(), view->Layout().RowTop(20));

  // Another writer deletes the first ten items and renames the new file in.
  {
    CSceduleDoc other;
    ASSERT_TRUE(other.Load(m_path).Ok());
    for (int i = 0; i < 10; ++i) other.RemoveItem(0);
    other.Item(0).m_strProgress = "55";
    ASSERT_TRUE(other.Save(m_path).Ok());
  }
  HIBINOTE_WAIT_EQ(doc.ItemCount(), 30);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.Item(0).m_strProgress, "55");
  EXPECT_EQ(doc.m_nSelCount, 1);
  EXPECT_TRUE(doc.IsSelected(20));                                           // item 30
  EXPECT_EQ(view->FocusRow(), 15);                                           // item 25
  EXPECT_EQ(view->verticalScrollBar()->value(), view->Layout().RowTop(10));  // item 20 at the top
  EXPECT_TRUE(m_app->MainFrame()->statusBar()->currentMessage().contains("plan.scd"));

  // Replaced again: the file is watched anew after the rename.
  {
    CSceduleDoc other;
    ASSERT_TRUE(other.Load(m_path).Ok());
    other.RemoveItem(0);
    ASSERT_TRUE(other.Save(m_path).Ok());
  }
  HIBINOTE_WAIT_EQ(doc.ItemCount(), 29);

  // Modified here: the window keeps its own version and says the file changed.
  DeleteFirst(frame);
  m_app->MainFrame()->statusBar()->clearMessage();
  {
    CSceduleDoc other;
    ASSERT_TRUE(other.Load(m_path).Ok());
    other.RemoveItem(0);
    ASSERT_TRUE(other.Save(m_path).Ok());
  }
  HIBINOTE_WAIT_TRUE(!m_app->MainFrame()->statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(doc.ItemCount(), 28);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
}  // namespace hibinote
