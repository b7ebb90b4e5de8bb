// The memo editor and viewer: start over and the clipboard, saving,
// discarding, the size limit and unstorable characters, copying exactly
// the selection; and the two commands on a document window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <memory>
#include <string>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/memo_dlg.h"
#include "dialogs/memo_view_dlg.h"
#include "dialogs/message_box.h"
#include "model/cp932.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "resources/browse_strings.h"
#include "resources/commands.h"
#include "screenshot.h"
#include "tests/gui/modal_helper.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

// Drives the memo dialogs through their menu actions and buttons, then compares the edit field,
// the clipboard and the stored string. U() builds the text a widget shows, with plain line feeds;
// B() builds the CP932 bytes a memo is stored as, with CR LF, and many checks cross between the
// two. The MemoDlgTest cases show a dialog without exec(), so control comes straight back and
// result() and m_strMemo can be read. The MemoCommandTest cases instead run a command on a
// document, answer its dialog from a callback and check the item, the selection and the modified
// flag.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
std::string B(const char* utf8) { return Cp932FromLiteral(utf8); }

QClipboard* Clipboard() { return QApplication::clipboard(); }

class MemoDlgTest : public ::testing::Test {
 protected:
  // The message record and the clipboard outlive a single test, so both are put into a known state
  // here. The script answers OK to each message box, which keeps a refused save from waiting for a
  // user. The text "before" is a marker: a test that finds it again knows the clipboard was not
  // written.
  void SetUp() override {
    CMessageBox::ClearShown();
    CMessageBox::SetScript([](const CMessageRequest&) { return kIdOk; });
    Clipboard()->setText(QStringLiteral("before"));
  }
  void TearDown() override { CMessageBox::ClearScript(); }

  // Opens the editor on a memo (CP932 with CR LF).
  std::unique_ptr<CMemoDlg> Open(const std::string& memo) {
    auto dlg = std::make_unique<CMemoDlg>(nullptr);
    // The memo is handed over after construction and before show(); the tests read it from the
    // edit field as soon as Open() returns.
    dlg->m_strMemo = memo;
    dlg->show();
    return dlg;
  }
  // Triggers a menu action by its command id. Ids 1 and 2 are the two ways out: 1 saves and ends
  // with kIdOk, 2 discards and ends with kIdCancel.
  static void Run(CMemoDlg& dlg, int id) {
    QAction* action = dlg.MenuAction(id);
    // A failed ASSERT returns from this helper only, so it prevents the null dereference but the
    // calling test carries on.
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
  }
};

TEST_F(MemoDlgTest, MenuBar) {
  auto dlg = Open("");
  const QList<QAction*> menus = dlg->MenuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), U("ﾒﾓ(&M)"));
  EXPECT_EQ(menus[1]->text(), U("編集(&E)"));
  QStringList texts;
  for (QAction* action : menus[0]->menu()->actions()) texts << action->text();
  EXPECT_EQ(texts,
            (QStringList{U("最初からやり直し(&R)"), U(""), U("保管して終了(&E)"), U("保管せずに終了(&Q）")}));
  EXPECT_EQ(dlg->MenuAction(ID_MEMO_COPY)->text(), U("コピー(&C)\tCtrl+C"));
  EXPECT_EQ(dlg->windowTitle(), U("メモの登録(更新)"));
  // The edit field lies below the menu bar and keeps the template's size.
  EXPECT_GE(dlg->Edit()->y(), dlg->MenuBar()->height());
  // The bottom edge of the field meets the bottom of the dialog, so a taller menu bar must enlarge
  // the dialog, not shrink the field.
  EXPECT_EQ(dlg->Edit()->y() + dlg->Edit()->height(), dlg->height());
}

TEST_F(MemoDlgTest, LineBreaksAndSaving) {
  auto dlg = Open(B("一行目\r\n二行目"));
  EXPECT_EQ(dlg->Edit()->toPlainText(), U("一行目\n二行目"));
  // Filling the field from m_strMemo must not count as an edit; only the insertion below raises
  // the flag.
  EXPECT_EQ(dlg->m_bChanged, 0);
  dlg->Edit()->moveCursor(QTextCursor::End);
  dlg->Edit()->insertPlainText(U("\n三行目"));
  EXPECT_EQ(dlg->m_bChanged, 1);
  Run(*dlg, 1);
  EXPECT_EQ(dlg->result(), kIdOk);
  EXPECT_EQ(dlg->m_strMemo, B("一行目\r\n二行目\r\n三行目"));
}

TEST_F(MemoDlgTest, UntouchedMemoComesBackByteForByte) {
  // A lone line feed (from elsewhere) would become CR LF if re-encoded.
  auto dlg = Open("a\nb\r\nc");
  Run(*dlg, 1);
  EXPECT_EQ(dlg->result(), kIdOk);
  EXPECT_EQ(dlg->m_strMemo, "a\nb\r\nc");
  EXPECT_EQ(dlg->m_bChanged, 0);
}

TEST_F(MemoDlgTest, SavingAnEmptiedField) {
  auto dlg = Open(B("メモ"));
  dlg->Edit()->selectAll();
  // textCursor() returns a copy, but removing text through it still edits the document the field
  // shows.
  dlg->Edit()->textCursor().removeSelectedText();
  Run(*dlg, 1);
  EXPECT_EQ(dlg->result(), kIdOk);
  EXPECT_EQ(dlg->m_strMemo, "");
}

TEST_F(MemoDlgTest, StartOverKeepsTheEditedTextOnTheClipboard) {
  auto dlg = Open(B("最初"));
  // Even with nothing edited, the text shown goes to the clipboard.
  Run(*dlg, ID_MEMO_RESTART);
  EXPECT_EQ(Clipboard()->text(), U("最初"));
  EXPECT_EQ(dlg->Edit()->toPlainText(), U("最初"));
  dlg->Edit()->setPlainText(U("書き直し\n二行"));
  Run(*dlg, ID_MEMO_RESTART);
  EXPECT_EQ(Clipboard()->text(), U("書き直し\n二行"));
  EXPECT_EQ(dlg->Edit()->toPlainText(), U("最初"));
  EXPECT_TRUE(dlg->isVisible());
  // The flag is 1 although the field shows the original memo again, so it cannot be read as a
  // comparison of the two texts.
  EXPECT_EQ(dlg->m_bChanged, 1);
}

TEST_F(MemoDlgTest, StartOverOnAnEmptyFieldLeavesTheClipboard) {
  auto dlg = Open("");
  Run(*dlg, ID_MEMO_RESTART);
  EXPECT_EQ(Clipboard()->text(), U("before"));
}

TEST_F(MemoDlgTest, StartOverThenDiscard) {
  auto dlg = Open(B("元のメモ"));
  dlg->Edit()->setPlainText(U("変更"));
  Run(*dlg, ID_MEMO_RESTART);
  // Discarding leaves m_strMemo alone and does not restore the clipboard, so the text given up can
  // still be pasted elsewhere.
  Run(*dlg, 2);
  EXPECT_EQ(dlg->result(), kIdCancel);
  EXPECT_EQ(dlg->m_strMemo, B("元のメモ"));
  EXPECT_EQ(Clipboard()->text(), U("変更"));
}

TEST_F(MemoDlgTest, CutCopyPasteThroughTheClipboard) {
  auto dlg = Open(B("あいう"));
  QPlainTextEdit* edit = dlg->Edit();
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(0);
  // KeepAnchor moves only the position, leaving the anchor at 0, so the one character あ is
  // selected. The cursor is a copy and takes effect only with setTextCursor().
  cursor.setPosition(1, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  Run(*dlg, ID_MEMO_COPY);
  EXPECT_EQ(Clipboard()->text(), U("あ"));
  Run(*dlg, ID_MEMO_CUT);
  EXPECT_EQ(edit->toPlainText(), U("いう"));
  edit->moveCursor(QTextCursor::End);
  Run(*dlg, ID_MEMO_PASTE);
  EXPECT_EQ(edit->toPlainText(), U("いうあ"));
  // Undo takes back the paste alone: いうあ returns to いう, and the earlier cut stays in force.
  Run(*dlg, ID_MEMO_UNDO);
  EXPECT_EQ(edit->toPlainText(), U("いう"));
}

TEST_F(MemoDlgTest, RefusedWithAMessageNeverCut) {
  struct Case {
    const char* m_pszName;
    QString m_strText;
    QString m_strMessage;
  };
  // One byte per character in CP932, so 70000 bytes against the limit of 65535 tested at the end.
  const QString tooLong(70000, QLatin1Char('x'));
  const Case cases[] = {
      {"TooLong", tooLong, U(kMsgMemoTooLong).arg(70000)},
      // Each line break takes two bytes in the file: 32768 breaks are 65536 bytes.
      {"BreaksCountTwice", QString(32768, QLatin1Char('\n')), U(kMsgMemoTooLong).arg(65536)},
      {"NotStorable", U("絵文字😀です"), U("「😀」はこのプログラムでは保存できない文字です。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    // Cleared for each case, so that entry 0 is the message of this case.
    CMessageBox::ClearShown();
    auto dlg = Open(B("元"));
    dlg->Edit()->setPlainText(c.m_strText);
    Run(*dlg, 1);
    // A refusal keeps the dialog open with the whole text in it, and the stored memo is untouched.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->m_strMemo, B("元"));
    EXPECT_EQ(dlg->Edit()->toPlainText(), c.m_strText);
    ASSERT_EQ(CMessageBox::Shown().size(), 1u);
    // The number in the message is the size in bytes: 32768 line breaks are reported as 65536. The
    // emoji is two UTF-16 units in a QString, and the message has to quote the pair whole.
    EXPECT_EQ(CMessageBox::Shown()[0].m_strText, c.m_strMessage);
  }
  // Exactly at the limit it is saved.
  auto dlg = Open("");
  dlg->Edit()->setPlainText(QString(65535, QLatin1Char('y')));
  Run(*dlg, 1);
  EXPECT_EQ(dlg->result(), kIdOk);
  EXPECT_EQ(dlg->m_strMemo.size(), 65535u);
}

TEST_F(MemoDlgTest, ScreenshotOfTheEditor) {
  auto dlg = Open(B("打ち合わせの結果\r\n・仕様書を来週までに更新\r\n・レビューは金曜日"));
  test::SaveScreenshot(dlg.get(), QStringLiteral("memo_editor"));
  EXPECT_EQ(dlg->Edit()->width(), dlg->width());
}

TEST_F(MemoDlgTest, ViewerCopiesExactlyTheSelection) {
  CMemoViewDlg dlg;
  dlg.m_strMemo = B("一行目\r\n二行目");
  dlg.show();
  QPlainTextEdit* edit = dlg.Edit();
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->toPlainText(), U("一行目\n二行目"));
  EXPECT_EQ(dlg.windowTitle(), U("メモ参照"));
  // Nothing selected: the clipboard stays.
  dlg.PushButton(IDC_MEMO_VIEW_COPY)->click();
  EXPECT_EQ(Clipboard()->text(), U("before"));
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(2);
  // Counting the break as one position, 目 starts at 2, the break at 3 and 二 at 4, so 2 to 5 covers
  // all three.
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  dlg.PushButton(IDC_MEMO_VIEW_COPY)->click();
  // QTextCursor::selectedText() would give U+2029 for the break; the clipboard must hold a plain
  // line feed.
  EXPECT_EQ(Clipboard()->text(), U("目\n二"));
  dlg.PushButton(IDOK)->click();
  EXPECT_EQ(dlg.result(), kIdOk);
}

// Without a mouse: the read-only memo takes the focus and Shift with the
// arrows selects, so that コピー copies what the keyboard chose.
TEST_F(MemoDlgTest, ViewerSelectsFromTheKeyboard) {
  CMemoViewDlg dlg;
  dlg.m_strMemo = B("一行目\r\n二行目");
  dlg.show();
  QPlainTextEdit* edit = dlg.Edit();
  EXPECT_TRUE(edit->focusPolicy() & Qt::TabFocus);  // reached with Tab
  edit->setFocus();
  // Ctrl+Home puts the cursor at position 0, so three steps of Shift+Right select exactly the
  // first line without its break.
  QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 3; ++i) QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  dlg.PushButton(IDC_MEMO_VIEW_COPY)->click();
  EXPECT_EQ(Clipboard()->text(), U("一行目"));
  EXPECT_EQ(edit->toPlainText(), U("一行目\n二行目"));  // and still read-only
  QTest::keyClick(edit, Qt::Key_X);
  EXPECT_EQ(edit->toPlainText(), U("一行目\n二行目"));
}

// ---- the commands on a document window ----

class MemoCommandTest : public test::CCommandFixture {
 protected:
  void SetUp() override {
    CCommandFixture::SetUp();
    // Row 0 gets an empty memo and row 1 one of two lines; the tests below rely on this order.
    for (const char* memo : {"", "memo\r\none"}) {
      auto item = std::make_unique<CSceduleData>();
      item->m_strTitle = "t";
      item->m_strMemo = memo;
      Doc().AddItem(std::move(item));
    }
    // Cleared after the items are added, so that a later IsModified() tells only what the command
    // did.
    Doc().SetModifiedFlag(false);
  }
  // Selects one row and runs a command; act answers the dialog.
  void RunOn(int row, int id, std::function<void(QWidget*)> act) {
    // The memo commands work on the selected item, so the selection is set before the command
    // runs.
    SelectOnly(Doc(), row);
    Run(id, std::move(act));
  }
};

TEST_F(MemoCommandTest, EditMemoSavesDeselectsAndMarksModified) {
  RunOn(1, ID_MEMO_SET, [](QWidget* modal) {
    auto* dlg = qobject_cast<CMemoDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->Edit()->setPlainText(U("新しい\nメモ"));
    dlg->MenuAction(1)->trigger();
  });
  EXPECT_EQ(Doc().Item(1).m_strMemo, B("新しい\r\nメモ"));
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_FALSE(Doc().IsSelected(1));
  EXPECT_EQ(Doc().m_nSelCount, 0);
}

TEST_F(MemoCommandTest, EditedButDiscardedStillMarksModified) {
  RunOn(1, ID_MEMO_SET, [](QWidget* modal) {
    auto* dlg = qobject_cast<CMemoDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->Edit()->setPlainText(U("捨てる"));
    dlg->MenuAction(2)->trigger();
  });
  EXPECT_EQ(Doc().Item(1).m_strMemo, "memo\r\none");
  // The document counts as modified because the text was edited in the dialog, even though the
  // item keeps its old memo.
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Doc().m_nSelCount, 0);
}

TEST_F(MemoCommandTest, ViewMemo) {
  RunOn(1, ID_MEMO_VIEW, [](QWidget* modal) {
    auto* dlg = qobject_cast<CMemoViewDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Edit()->toPlainText(), U("memo\none"));
    dlg->PushButton(IDOK)->click();
  });
  // No message up to here, so the single one counted further down belongs to the empty memo.
  EXPECT_TRUE(CMessageBox::Shown().empty());
  EXPECT_EQ(Doc().m_nSelCount, 0);
  EXPECT_FALSE(Doc().IsModified());

  // An empty memo: only the message, and the item is deselected all the same.
  RunOn(0, ID_MEMO_VIEW, nullptr);
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("表示すべきメモはありません．"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("メモ表示"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Information);
  EXPECT_FALSE(Doc().IsSelected(0));
  EXPECT_EQ(Doc().m_nSelCount, 0);
  EXPECT_FALSE(Doc().IsModified());
}

// CR LF reaches the file.
TEST_F(MemoCommandTest, CrLfKeptInTheFile) {
  RunOn(0, ID_MEMO_SET, [](QWidget* modal) {
    auto* dlg = qobject_cast<CMemoDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->Edit()->setPlainText(U("a\nb"));
    dlg->MenuAction(1)->trigger();
  });
  const QString path = m_config.filePath(QStringLiteral("memo.scd"));
  ASSERT_TRUE(Doc().Save(path.toStdString()).Ok());
  // Loading into a second document makes the check read the file's contents, not the memo still in
  // memory.
  CSceduleDoc back;
  ASSERT_TRUE(back.Load(path.toStdString()).Ok());
  EXPECT_EQ(back.Item(0).m_strMemo, "a\r\nb");
}

}  // namespace
}  // namespace hibinote
