// The window program and other writers of its file: a save over a file
// that changed on disk since it was opened asks first, and a modified
// document marks its file so that a sync leaves it alone.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "gui_wait.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "model/doc_commands.h"
#include "model/edit_marker.h"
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

TEST_F(SaveGuardTest, SavingOverAFileChangedOnDiskAsksFirst) {
  DeleteFirst();
  ASSERT_TRUE(m_frame->Document().IsModified());
  ChangeOnDisk();

  Answer(kIdNo);
  EXPECT_FALSE(m_app->SaveDocument(m_frame, false));
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText,
            QString::fromStdString(m_path) +
                U(" は開いた後にほかのプログラムによって変更されています。\n上書きして保存しますか？"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eButtons, EMsgButtons::YesNo);
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"first", "second", "from the server"}));
  EXPECT_TRUE(m_frame->Document().IsModified());

  CMessageBox::ClearShown();
  Answer(kIdYes);
  EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"second"}));

  // Saved by this window, the file is its own again: the next save asks nothing.
  CMessageBox::ClearShown();
  DeleteFirst();
  EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_TRUE(CMessageBox::Shown().empty());
  EXPECT_TRUE(TitlesOnDisk().empty());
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

}  // namespace
}  // namespace hibinote
