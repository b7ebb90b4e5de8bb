// A user adds two items through the item dialog, by keyboard and by mouse,
// edits one with a right click, deletes the other and saves; the file is
// then compared with what the command-line tool reads from it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "gui_wait.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "dialogs/message_box.h"
#include "app/schedule_app.h"
#include "dialogs/input_dlg.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "resources/commands.h"
#include "resources/dialog_templates.h"
#include "view/list_view.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Types text as key presses, any characters (not only ASCII keys).
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

// Picks a drop-down entry with the keyboard: focus, then type its start.
void ChooseByKeys(CInputDlg* dialog, int id, const QString& entry) {
  QComboBox* box = dialog->DropList(id);
  ASSERT_NE(box, nullptr) << id;
  box->setFocus();
  const int index = box->findText(entry);
  ASSERT_GE(index, 0) << entry.toStdString();
  while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

class ItemsEndToEnd : public test::CAppFixture {};

TEST_F(ItemsEndToEnd, AddEditDeleteSaveAndCompare) {
  QTemporaryDir files;
  m_nAnswer = kIdYes;
  CSceduleApp& app = StartApp();
  CMainFrame* main = app.MainFrame();
  main->resize(1000, 800);

  CListFrame* frame = app.OnFileNew();
  frame->parentWidget()->showMaximized();
  CListView* view = frame->View(0, 0);
  view->setFocus();
  QApplication::processEvents();

  // 1. By keyboard: Ctrl+A, type the title and person, choose priority and
  //    progress with the arrow keys, Enter.
  bool firstDone = false;
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CInputDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    TypeText(dialog->Edit(IDC_TITLE), U("見積書を送付する"));
    TypeText(dialog->Edit(IDC_PERSON), U("山田"));
    ChooseByKeys(dialog, IDC_PRIORITY, "A");
    ChooseByKeys(dialog, IDC_PROGRESS, "10");
    ChooseByKeys(dialog, IDC_DAY, "18");  // two days ago: overdue
    dialog->DropList(IDC_PROGRESS)->setFocus();
    QTest::keyClick(dialog, Qt::Key_Return);
    firstDone = true;
  });
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  HIBINOTE_WAIT_TRUE(firstDone);
  HIBINOTE_WAIT_EQ(frame->Document().ItemCount(), 1);

  // 2. By mouse: the toolbar's add button, choices with the mouse, OK.
  bool secondDone = false;
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CInputDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    QLineEdit* title = dialog->Edit(IDC_TITLE);
    QTest::mouseClick(title, Qt::LeftButton);
    TypeText(title, U("会議室を予約する"));
    dialog->DropList(IDC_PRIORITY)->setCurrentIndex(dialog->DropList(IDC_PRIORITY)->findText("C"));
    dialog->DropList(IDC_PROGRESS)->setCurrentIndex(dialog->DropList(IDC_PROGRESS)->findText(" 0"));
    QTest::mouseClick(dialog->PushButton(IDOK), Qt::LeftButton);
    secondDone = true;
  });
  QToolBar* bar = main->ToolBar();
  QTest::mouseClick(bar->widgetForAction(main->Action(ID_ADD)), Qt::LeftButton);
  HIBINOTE_WAIT_TRUE(secondDone);
  HIBINOTE_WAIT_EQ(frame->Document().ItemCount(), 2);
  CSceduleDoc& doc = frame->Document();
  EXPECT_EQ(doc.Item(0).m_strTitle, Cp932FromLiteral("見積書を送付する"));
  EXPECT_EQ(doc.Item(0).m_strYear, "26");
  EXPECT_EQ(doc.Item(0).m_strMonth, "12");
  EXPECT_EQ(doc.Item(0).m_strDay, "18");
  EXPECT_EQ(doc.Item(0).m_nReviewMode, 1);
  EXPECT_EQ(doc.Item(0).m_pTraceYear(), std::vector<std::string>{"26"});
  EXPECT_EQ(doc.Item(0).m_pTraceDay(), std::vector<std::string>{"20"});
  EXPECT_EQ(doc.Item(1).m_strPriority, "C");
  EXPECT_EQ(doc.Item(1).m_strDay, "20");  // today, as preset
  EXPECT_TRUE(doc.IsModified());

  // 3. Right click on row 1 (the first item): edit its progress.
  bool editDone = false;
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CInputDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetText(IDC_TITLE), U("見積書を送付する"));
    dialog->DropList(IDC_PROGRESS)->setCurrentIndex(dialog->DropList(IDC_PROGRESS)->findText("50"));
    QTest::mouseClick(dialog->PushButton(IDOK), Qt::LeftButton);
    editDone = true;
  });
  const int row0 = CListLayout(14).RowTop(0) + 5 - view->verticalScrollBar()->value();
  QTest::mousePress(view->viewport(), Qt::RightButton, {}, QPoint(300, row0));
  QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, QPoint(300, row0));
  HIBINOTE_WAIT_TRUE(editDone);
  HIBINOTE_WAIT_EQ(doc.Item(0).m_strProgress, std::string("50"));
  EXPECT_EQ(doc.m_nSelCount, 0);  // the update clears the selection

  // 4. Select the second row with a click and delete it with the Delete key.
  const int row1 = CListLayout(14).RowTop(1) + 5 - view->verticalScrollBar()->value();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(300, row1));
  ASSERT_TRUE(doc.IsSelected(1));
  // The offscreen platform does not hand activation back after a modal
  // dialog as a window manager does; the keys need an active window.
  QApplication::setActiveWindow(main);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Delete);
  HIBINOTE_WAIT_EQ(doc.ItemCount(), 1);

  // 5. Save with Ctrl+S under a name, and compare with the tool's reading.
  const QString path = files.filePath("items.scd");
  app.m_fnAskPath = [&](EPathDialog, const QString&) { return path; };
  QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
  HIBINOTE_WAIT_TRUE(!doc.IsModified());
  QProcess cli;
  cli.start(HIBINOTE_CLI_PATH, {"dump", path});
  ASSERT_TRUE(cli.waitForFinished(20000));
  ASSERT_EQ(cli.exitCode(), 0);
  const QString dump = QString::fromUtf8(cli.readAllStandardOutput());
  EXPECT_TRUE(dump.contains(U("\"title\": \"見積書を送付する\"")));
  EXPECT_TRUE(dump.contains(U("\"person\": \"山田\"")));
  EXPECT_TRUE(dump.contains(U("\"progress\": \"50\"")));
  EXPECT_FALSE(dump.contains(U("会議室を予約する")));
  CSceduleDoc reread;
  ASSERT_TRUE(reread.Load(path.toStdString()).Ok());
  EXPECT_TRUE(reread.SameContent(doc));

  doc.SetModifiedFlag(false);
  main->CloseAllDocuments(false);
  CMessageBox::ClearScript();
}

}  // namespace
}  // namespace hibinote
