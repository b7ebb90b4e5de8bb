// The window program and other writers of its file: a save over a file
// that changed on disk since it was opened asks first, and a modified
// document marks its file so that a sync leaves it alone.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "gui_wait.h"
#include "modal_helper.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "model/doc_commands.h"
#include "model/edit_marker.h"
#include "model/item_identity.h"
#include "model/schedule_doc.h"
#include "resources/commands.h"

namespace hibinote {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

std::unique_ptr<CSceduleData> NewItem(const char* title) {
  auto item = std::make_unique<CSceduleData>("B", "27", " 3", "14", "", "", "", title, "10", "", "", "27",
                                             " 3", " 1", " 50", "", "", 1);
  item->RestartTrace({2026, 12, 1});
  return item;
}

class SaveGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMessageBox::ClearShown();
    m_path = m_files.filePath("plan.scd").toStdString();
    CSceduleDoc doc;
    ASSERT_TRUE(doc.AddItem(NewItem("first")));
    ASSERT_TRUE(doc.AddItem(NewItem("second")));
    ASSERT_TRUE(doc.Save(m_path).Ok());
    m_app = std::make_unique<CSceduleApp>(&m_clock);
    m_app->InitInstance({QString::fromStdString(m_path)}, false);
    m_frame = m_app->MainFrame()->ActiveFrame();
    ASSERT_NE(m_frame, nullptr);
    // The open-time review runs at the first drawing and saves a modified
    // document: done before the test modifies one.
    HIBINOTE_WAIT_TRUE(m_frame->Document().m_bFirstDraw == 0);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    for (CListFrame* frame : m_app->MainFrame()->Frames()) frame->Document().SetModifiedFlag(false);
    m_app->MainFrame()->CloseAllDocuments(false);
    m_app.reset();
    CMessageBox::ClearScript();
  }
  void Answer(int answer) {
    CMessageBox::SetScript([answer](const CMessageRequest&) { return answer; });
  }
  // Deletes the first item through the menu command, as a user would.
  void DeleteFirst() {
    Answer(kIdYes);
    ClearSelection(m_frame->Document());
    ToggleSelection(m_frame->Document(), 0);
    m_app->MainFrame()->OnCommand(ID_DELETE);
    CMessageBox::ClearShown();
  }
  std::vector<std::string> TitlesOnDisk() {
    CSceduleDoc doc;
    EXPECT_TRUE(doc.Load(m_path).Ok());
    std::vector<std::string> titles;
    for (int i = 0; i < doc.ItemCount(); ++i) titles.push_back(doc.Item(i).m_strTitle);
    return titles;
  }
  // Another program replaces the file (as a sync does).
  void ChangeOnDisk() {
    CSceduleDoc doc;
    ASSERT_TRUE(doc.Load(m_path).Ok());
    ASSERT_TRUE(doc.AddItem(NewItem("from the server")));
    ASSERT_TRUE(doc.Save(m_path).Ok());
  }

  QTemporaryDir m_files;
  std::string m_path;
  CFixedClock m_clock{CDate{2026, 12, 20}};
  std::unique_ptr<CSceduleApp> m_app;
  CListFrame* m_frame = nullptr;
};

TEST_F(SaveGuardTest, SavingOverAFileChangedOnDiskKeepsBothChanges) {
  DeleteFirst();
  ASSERT_TRUE(m_frame->Document().IsModified());
  ChangeOnDisk();

  // The deletion here and the addition there: both kept, no question.
  Answer(kIdNo);
  EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_TRUE(CMessageBox::Shown().empty());
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"second", "from the server"}));
  EXPECT_FALSE(m_frame->Document().IsModified());
  EXPECT_EQ(m_frame->Document().ItemCount(), 2);  // the window shows what it saved
  EXPECT_TRUE(m_app->MainFrame()->statusBar()->currentMessage().contains("plan.scd"));

  // Saved by this window, the file is its own again.
  DeleteFirst();
  EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"from the server"}));
}

// One field changed on both sides: the one dialog lists it (item, field,
// theirs, mine) and the answer decides; cancel saves and changes nothing.
TEST_F(SaveGuardTest, AFieldChangedOnBothSidesIsAskedAndCancelLosesNothing) {
  struct CCase {
    const char* m_pszButton;
    bool m_bSaved;
    const char* m_pszOnDisk;
    const char* m_pszInWindow;
  };
  for (const CCase& c :
       {CCase{"conflictCancel", false, "theirs", "mine"}, CCase{"conflictKeepMine", true, "mine", "mine"},
        CCase{"conflictTakeTheirs", true, "theirs", "theirs"}}) {
    SCOPED_TRACE(c.m_pszButton);
    {
      CSceduleDoc doc;
      ASSERT_TRUE(doc.Load(m_path).Ok());
      doc.Item(0).m_strTitle = "theirs";
      doc.Item(1).m_strProgress = "70";  // theirs alone: taken in any case
      ASSERT_TRUE(doc.Save(m_path).Ok());
    }
    m_frame->Document().Item(0).m_strTitle = "mine";
    m_frame->Document().SetModifiedFlag();
    QStringList row;
    test::WhenModal([&](QWidget* modal) {
      auto* list = modal->findChild<QTreeWidget*>("conflictList");
      if (list != nullptr && list->topLevelItemCount() == 1) {
        for (int column = 0; column < 4; ++column) row << list->topLevelItem(0)->text(column);
      }
      modal->findChild<QPushButton*>(c.m_pszButton)->click();
    });
    EXPECT_EQ(m_app->SaveDocument(m_frame, false), c.m_bSaved);
    EXPECT_EQ(row, (QStringList{"mine", U("処理事項"), "theirs", "mine"}));
    CSceduleDoc onDisk;
    ASSERT_TRUE(onDisk.Load(m_path).Ok());
    EXPECT_EQ(onDisk.Item(0).m_strTitle, c.m_pszOnDisk);
    EXPECT_EQ(onDisk.Item(1).m_strProgress, "70");
    EXPECT_EQ(m_frame->Document().Item(0).m_strTitle, c.m_pszInWindow);
    EXPECT_EQ(m_frame->Document().IsModified(), !c.m_bSaved);
    // Cancelled, the window keeps its own version as it was.
    if (!c.m_bSaved) {
      EXPECT_EQ(m_frame->Document().Item(1).m_strProgress, "10");
    }
    // Put back for the next case.
    ASSERT_TRUE(m_frame->ReloadFromDisk());
    m_frame->Document().Item(0).m_strTitle = "first";
    m_frame->Document().Item(1).m_strProgress = "10";
    m_frame->Document().SetModifiedFlag();
    ASSERT_TRUE(m_app->SaveDocument(m_frame, false));
  }
}

// A reload and a save's merge are each one command of the history: undo
// gives back the window's version, and a reload's redo is the file again.
TEST_F(SaveGuardTest, AReloadAndAMergeAreEachOneUndo) {
  auto titles = [this] {
    std::vector<std::string> shown;
    for (int i = 0; i < m_frame->Document().ItemCount(); ++i)
      shown.push_back(m_frame->Document().Item(i).m_strTitle);
    return shown;
  };
  const std::vector<std::string> mine{"first", "second"};
  const std::vector<std::string> reloaded{"first", "second", "from the server"};
  ChangeOnDisk();
  ASSERT_TRUE(m_frame->ReloadFromDisk());
  EXPECT_EQ(titles(), reloaded);
  EXPECT_FALSE(m_frame->Document().IsModified());
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(titles(), mine);
  EXPECT_TRUE(m_frame->Document().IsModified());
  m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
  EXPECT_EQ(titles(), reloaded);
  EXPECT_FALSE(m_frame->Document().IsModified());

  DeleteFirst();
  ChangeOnDisk();
  Answer(kIdNo);
  ASSERT_TRUE(m_app->SaveDocument(m_frame, false));
  const std::vector<std::string> merged{"second", "from the server", "from the server"};
  EXPECT_EQ(titles(), merged);
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(titles(), (std::vector<std::string>{"second", "from the server"}));
  EXPECT_TRUE(m_frame->Document().IsModified());
  m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
  EXPECT_EQ(titles(), merged);
  EXPECT_FALSE(m_frame->Document().IsModified());
}

// A file on disk that cannot be read cannot be merged: its message, then
// the question whether to write over it.
TEST_F(SaveGuardTest, AnUnreadableChangedFileIsOnlyWrittenOverWhenTheUserSaysSo) {
  DeleteFirst();
  {
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a schedule");
  }
  Answer(kIdNo);
  EXPECT_FALSE(m_app->SaveDocument(m_frame, false));
  ASSERT_EQ(CMessageBox::Shown().size(), 2u);
  EXPECT_EQ(CMessageBox::Shown()[1].m_strText,
            QString::fromStdString(m_path) +
                U(" は開いた後にほかのプログラムによって変更されています。\n上書きして保存しますか？"));
  EXPECT_EQ(CMessageBox::Shown()[1].m_eButtons, EMsgButtons::YesNo);
  EXPECT_TRUE(m_frame->Document().IsModified());
  CMessageBox::ClearShown();
  Answer(kIdYes);
  EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_EQ(CMessageBox::Shown().size(), 2u);  // asked once
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"second"}));
}

TEST_F(SaveGuardTest, AnUnchangedFileIsSavedWithoutAQuestion) {
  DeleteFirst();
  Answer(kIdNo);
  EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_TRUE(CMessageBox::Shown().empty());
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"second"}));
}

TEST_F(SaveGuardTest, AModifiedDocumentMarksItsFileUntilSaved) {
  EXPECT_FALSE(IsScheduleHeldModified(m_path));
  DeleteFirst();
  EXPECT_TRUE(IsScheduleHeldModified(m_path));
  Answer(kIdYes);
  ASSERT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_FALSE(IsScheduleHeldModified(m_path));
  // Closing a modified window without saving ends the mark too.
  DeleteFirst();
  EXPECT_TRUE(IsScheduleHeldModified(m_path));
  Answer(kIdNo);
  m_app->MainFrame()->OnCommand(ID_FILE_CLOSE);
  HIBINOTE_WAIT_EQ(IsScheduleHeldModified(m_path), false);
}

// Save As onto the window's own file is a save over it: what another
// program wrote there meanwhile is merged, not written over.
TEST_F(SaveGuardTest, SaveAsOntoItsOwnChangedFileKeepsBothChanges) {
  DeleteFirst();
  ChangeOnDisk();
  const QString path = QString::fromStdString(m_path);
  m_app->m_fnAskPath = [path](EPathDialog, const QString&) { return path; };
  Answer(kIdNo);
  EXPECT_TRUE(m_app->SaveDocument(m_frame, true));
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"second", "from the server"}));
  EXPECT_FALSE(m_frame->Document().IsModified());
}

// The file changes again while the conflict dialog is open: that second
// change is merged too before the file is written.
TEST_F(SaveGuardTest, AChangeMadeWhileTheConflictDialogIsOpenIsKept) {
  {
    CSceduleDoc doc;
    ASSERT_TRUE(doc.Load(m_path).Ok());
    doc.Item(0).m_strTitle = "theirs";
    ASSERT_TRUE(doc.Save(m_path).Ok());
  }
  m_frame->Document().Item(0).m_strTitle = "mine";
  m_frame->Document().SetModifiedFlag();
  int dialogs = 0;
  std::function<void(QWidget*)> answer = [&](QWidget* modal) {
    ++dialogs;
    if (dialogs == 1) ChangeOnDisk();  // the sync writes while the user reads
    modal->findChild<QPushButton*>("conflictKeepMine")->click();
  };
  test::WhenModal(answer);
  Answer(kIdNo);
  EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"mine", "second", "from the server"}));
  EXPECT_FALSE(m_frame->Document().IsModified());
}

// The identity file beside the schedule lost or damaged by the other
// writer: the items are still known as the window loaded them, and the
// merge keeps each item once.
TEST_F(SaveGuardTest, AMissingOrDamagedIdentityFileMergesEachItemOnce) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    m_frame->Document().Item(1).m_strProgress = "55";
    m_frame->Document().SetModifiedFlag();
    {
      CSceduleDoc doc;
      ASSERT_TRUE(doc.Load(m_path).Ok());
      ASSERT_TRUE(doc.AddItem(NewItem("from the server")));
      ASSERT_TRUE(doc.Save(m_path).Ok());
    }
    QFile identity(QString::fromStdString(ItemIdentityPath(m_path)));
    if (damaged) {
      ASSERT_TRUE(identity.open(QIODevice::WriteOnly | QIODevice::Truncate));
      identity.write("\\x01 not an identity file\\n");
      identity.close();
    } else {
      ASSERT_TRUE(identity.remove());
    }
    Answer(kIdNo);
    EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
    EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"first", "second", "from the server"}));
    ASSERT_EQ(m_frame->Document().ItemCount(), 3);
    EXPECT_EQ(m_frame->Document().Item(1).m_strProgress, "55");
    // Put back for the next case.
    m_frame->Document().RemoveItem(2);
    m_frame->Document().Item(1).m_strProgress = "10";
    m_frame->Document().SetModifiedFlag();
    ASSERT_TRUE(m_app->SaveDocument(m_frame, false));
  }
}

// An unmodified window follows a file whose identity file the other
// writer lost: the selection stays on the same items.
TEST_F(SaveGuardTest, AReloadWithoutTheIdentityFileKeepsTheSelection) {
  ToggleSelection(m_frame->Document(), 1);
  {
    CSceduleDoc doc;
    ASSERT_TRUE(doc.Load(m_path).Ok());
    ASSERT_TRUE(doc.AddItem(NewItem("from the server")));
    ASSERT_TRUE(doc.Save(m_path).Ok());
  }
  ASSERT_TRUE(QFile::remove(QString::fromStdString(ItemIdentityPath(m_path))));
  ASSERT_TRUE(m_frame->ReloadFromDisk());
  ASSERT_EQ(m_frame->Document().ItemCount(), 3);
  EXPECT_EQ(m_frame->Document().m_nSelCount, 1);
  EXPECT_TRUE(m_frame->Document().IsSelected(1));
  // The identity file holds the window's UIDs again.
  CSceduleDoc onDisk;
  ASSERT_TRUE(onDisk.Load(m_path).Ok());
  EXPECT_EQ(onDisk.IdentityMatch().m_nKept, 3);
  EXPECT_EQ(onDisk.Item(1).m_strUid, m_frame->Document().Item(1).m_strUid);
}

// An unmodified window whose file is damaged on disk keeps what it shows
// and says that the file could not be read; the file, once good again,
// is followed.
TEST_F(SaveGuardTest, ADamagedFileOnDiskKeepsTheWindowAndSaysSo) {
  QByteArray good;
  {
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    good = file.readAll();
  }
  QStatusBar* status = m_app->MainFrame()->statusBar();
  status->clearMessage();
  {
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(good.left(good.size() / 2));
  }
  HIBINOTE_WAIT_TRUE(status->currentMessage().contains(U("読み込めない")));
  EXPECT_TRUE(status->currentMessage().contains("plan.scd"));
  EXPECT_EQ(m_frame->Document().ItemCount(), 2);
  EXPECT_FALSE(m_frame->Document().IsModified());
  {
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(good);
  }
  ChangeOnDisk();
  HIBINOTE_WAIT_TRUE(m_frame->Document().ItemCount() == 3);
  EXPECT_FALSE(status->currentMessage().contains(U("読み込めない")));
}

// A modified window is told that its file changed; when the file cannot
// be read, the note does not promise a merge that cannot be made.
TEST_F(SaveGuardTest, AModifiedWindowIsToldWhenItsChangedFileCannotBeRead) {
  DeleteFirst();
  QStatusBar* status = m_app->MainFrame()->statusBar();
  status->clearMessage();
  {
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a schedule");
  }
  HIBINOTE_WAIT_TRUE(!status->currentMessage().isEmpty());
  EXPECT_TRUE(status->currentMessage().contains(U("読み込めません")))
      << status->currentMessage().toStdString();
  EXPECT_FALSE(status->currentMessage().contains(U("まとめます")));
  EXPECT_TRUE(m_frame->Document().IsModified());
  EXPECT_EQ(m_frame->Document().ItemCount(), 1);
  // Good again, the file's change is one a save merges.
  status->clearMessage();
  {
    CSceduleDoc doc;
    ASSERT_TRUE(doc.AddItem(NewItem("rewritten")));
    ASSERT_TRUE(doc.Save(m_path).Ok());
  }
  HIBINOTE_WAIT_TRUE(!status->currentMessage().isEmpty());
  EXPECT_TRUE(status->currentMessage().contains(U("まとめます")));
}

}  // namespace
}  // namespace hibinote
