// Undo and redo on a document window: each command that changes the
// document is run through its command id, taken back and done again, and
// the document compared with what the model's own operation makes of it.
// Back at the saved state the document is unmodified again.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>
#include <functional>

#include "../review_fixture.h"
#include "app/find_bar.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/color_scheme_dlg.h"
#include "dialogs/color_select_dlg.h"
#include "dialogs/font_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/memo_dlg.h"
#include "dialogs/message_box.h"
#include "dialogs/option_dlg.h"
#include "dialogs/sort_dlg.h"
#include "gui_wait.h"
#include "modal_helper.h"
#include "modal_sequence.h"
#include "screenshot.h"
#include "model/cp932.h"
#include "model/doc_change.h"
#include "model/doc_commands.h"
#include "model/options.h"
#include "model/review.h"
#include "model/schedule_doc.h"
#include "model/sort.h"
#include "resources/commands.h"
#include "resources/dialog_templates.h"
#include "resources/settings_templates.h"
#include "tests/gui/command_fixture.h"
#include "view/list_view.h"

namespace hibinote {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

// Eight items with identities, a password and a subtitle: every command
// below has something to change.
void Fill(CSceduleDoc& doc) {
  const char* priorities = "DBACHEFG";
  for (int i = 0; i < 8; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = "item " + std::to_string(i);
    item->m_strPriority = std::string(1, priorities[i]);
    item->m_strYear = "27";
    item->m_strMonth = " 1";
    item->m_strDay = std::to_string(10 + i);
    item->m_strProgress = "10";
    item->m_strUid = "uid-" + std::to_string(i);
    item->RestartTrace({2026, 12, 1});
    doc.AddItem(std::move(item));
  }
  doc.m_strPassword = "PW";
}

// What the file, the list and the selection show of a document.
struct CState {
  std::vector<CSceduleData> m_items;
  CDocSettings m_settings;
  std::string m_szSelect;
  int m_nSelCount = 0;
  int m_nSelLast = 0;
};

CState StateOf(const CSceduleDoc& doc) {
  CState state{{}, SettingsOf(doc), doc.m_szSelect, doc.m_nSelCount, doc.m_nSelLast};
  for (int i = 0; i < doc.ItemCount(); ++i) state.m_items.push_back(doc.Item(i));
  return state;
}

// Items equal, identities included; a new item's fresh UID is its own.
void ExpectSame(const CState& actual, const CState& expected, bool sameNewUids = true) {
  ASSERT_EQ(actual.m_items.size(), expected.m_items.size());
  for (size_t i = 0; i < actual.m_items.size(); ++i) {
    EXPECT_TRUE(actual.m_items[i].SameBody(expected.m_items[i])) << "item " << i;
    if (sameNewUids || expected.m_items[i].m_strUid.rfind("uid-", 0) == 0) {
      EXPECT_EQ(actual.m_items[i].m_strUid, expected.m_items[i].m_strUid) << "item " << i;
    }
  }
  EXPECT_TRUE(actual.m_settings.Same(expected.m_settings));
  EXPECT_EQ(actual.m_szSelect, expected.m_szSelect);
  EXPECT_EQ(actual.m_nSelCount, expected.m_nSelCount);
  EXPECT_EQ(actual.m_nSelLast, expected.m_nSelLast);
}

class UndoTest : public test::CAppFixture {
 protected:
  UndoTest() { m_nAnswer = kIdYes; }
  void SetUp() override {
    CAppFixture::SetUp();
    StartApp();
    m_app->MainFrame()->resize(1000, 800);
    m_app->m_fnAskPath = [this](EPathDialog, const QString&) { return m_files.filePath("undo.scd"); };
  }
  // A fresh window on the eight items, saved: its history starts clean.
  void Open() {
    if (m_frame != nullptr) {
      Doc().SetModifiedFlag(false);
      m_app->MainFrame()->CloseAllDocuments(false);
    }
    NewDocument();
    Fill(Doc());
    m_frame->parentWidget()->showMaximized();
    m_frame->UpdateAllViews();
    m_app->MainFrame()->OnCommand(ID_FILE_SAVE);
    ASSERT_FALSE(Doc().IsModified());
  }
  QAction* Action(int id) {
    m_app->MainFrame()->UpdateCommandUI();
    return m_app->MainFrame()->Action(id);
  }

  QTemporaryDir m_files;
};

struct CUndoCase {
  const char* m_pszName;  // as undo and redo say it
  int m_nId;
  std::vector<int> m_select;
  std::function<void(QWidget*)> m_fnAnswer;  // the command's dialog; null: none
  // The model's operation on a copy of the document: what the command must
  // make. Null where the dialog's choice is not the model's to know (a font).
  std::function<void(CSceduleDoc&)> m_fnExpected;
};

TEST_F(UndoTest, EachCommandIsUndoneAndRedoneToTheModelsState) {
  const std::string memo = Cp932FromLiteral("先方に確認");
  const std::string subtitle = Cp932FromLiteral("来年の計画");
  const auto choose = [](CTemplateDialog* dialog, int id, const char* text) {
    QComboBox* box = dialog->DropList(id);
    box->setCurrentIndex(box->findText(U(text)));
    Q_EMIT box->activated(box->currentIndex());
  };
  const CUndoCase cases[] = {
      {"追加",
       ID_ADD,
       {},
       [](QWidget* modal) {
         auto* dialog = qobject_cast<CInputDlg*>(modal);
         ASSERT_NE(dialog, nullptr);
         TypeText(dialog->Edit(IDC_TITLE), U("new"));
         dialog->DropList(IDC_PRIORITY)->setCurrentIndex(dialog->DropList(IDC_PRIORITY)->findText("C"));
         dialog->DropList(IDC_PROGRESS)->setCurrentIndex(dialog->DropList(IDC_PROGRESS)->findText(" 0"));
         dialog->PushButton(IDOK)->click();
       },
       nullptr},
      {"更新",
       ID_UPDATE,
       {1, 4},
       [choose](QWidget* modal) {
         auto* dialog = qobject_cast<CInputDlg*>(modal);
         ASSERT_NE(dialog, nullptr);
         choose(dialog, IDC_PROGRESS, "50");
         dialog->PushButton(IDOK)->click();
       },
       // OK stores the item the dialog shows, the first.
       [](CSceduleDoc& doc) { doc.Item(1).m_strProgress = "50"; }},
      {"削除", ID_DELETE, {3}, nullptr, [](CSceduleDoc& doc) { DeleteSelectedItems(doc); }},
      {"削除", ID_DELETE, {0, 2, 5, 7}, nullptr, [](CSceduleDoc& doc) { DeleteSelectedItems(doc); }},
      {"メモの設定",
       ID_MEMO_SET,
       {2},
       [](QWidget* modal) {
         auto* dialog = qobject_cast<CMemoDlg*>(modal);
         ASSERT_NE(dialog, nullptr);
         TypeText(dialog->Edit(), U("先方に確認"));
         dialog->MenuAction(1)->trigger();
       },
       [memo](CSceduleDoc& doc) {
         doc.Item(2).m_strMemo = memo;
         DeselectItem(doc, 2);
       }},
      {"ソート",
       ID_SORT,
       {},
       [](QWidget* modal) {
         auto* dialog = qobject_cast<CSortDlg*>(modal);
         ASSERT_NE(dialog, nullptr);
         dialog->RadioButton(IDC_SORT_PRIORITY)->click();
         dialog->RadioButton(IDC_SORT_ASCENDING)->click();
         dialog->PushButton(IDOK)->click();
       },
       [](CSceduleDoc& doc) {
         SortItems(doc, {ESortKey::Priority, ESortOrder::Ascending});
       }},
      {"配色",
       ID_COLORS,
       {},
       [](QWidget* modal) {
         auto* scheme = qobject_cast<CColorSchemeDlg*>(modal);
         ASSERT_NE(scheme, nullptr);
         scheme->RadioButton(216)->click();  // the background
         test::WhenModal([](QWidget* inner) {
           auto* palette = qobject_cast<CColorSelectDlg*>(inner);
           ASSERT_NE(palette, nullptr);
           palette->Button(191)->click();  // black
           palette->PushButton(IDOK)->click();
         });
         scheme->PushButton(IDC_CLR_CHANGE)->click();
         scheme->PushButton(IDOK)->click();
       },
       [](CSceduleDoc& doc) { doc.m_pColorArray[kColorBackground] = 0; }},
      {"フォント",
       ID_FONT,
       {},
       [](QWidget* modal) {
         auto* dialog = qobject_cast<CFontDlg*>(modal);
         ASSERT_NE(dialog, nullptr);
         dialog->SizeBox()->setCurrentIndex(dialog->SizeBox()->findData(20));
         dialog->accept();
       },
       nullptr},
      // The subtitle, the follow-up and the password, in one OK.
      {"オプション設定",
       ID_OPTIONS,
       {},
       [](QWidget* modal) {
         auto* dialog = qobject_cast<COptionDlg*>(modal);
         ASSERT_NE(dialog, nullptr);
         dialog->Edit(IDC_OPT_SUBTITLE)->setText(U("来年の計画"));
         dialog->CheckBox(IDC_OPT_FOLLOW_UP)->click();
         dialog->CheckBox(IDC_OPT_PASSWORD)->click();  // off: the password goes
         dialog->PushButton(IDOK)->click();
       },
       [this, subtitle](CSceduleDoc& doc) {
         CProgramSettings settings = m_app->Settings();
         COptionValues values = OptionValuesFrom(doc, settings);
         values.m_strSubTitle = subtitle;
         values.m_bCheckFollowUp = 1;
         values.m_bCheckPassword = 0;
         values.m_strPassword.clear();
         ApplyOptionValues(values, doc, settings);
       }},
  };
  for (const CUndoCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m_pszName << " of " << c.m_select.size());
    Open();
    for (int row : c.m_select) ToggleSelection(Doc(), row);
    CSceduleDoc expected;
    Fill(expected);
    for (int row : c.m_select) ToggleSelection(expected, row);
    const CState before = StateOf(Doc());
    EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());

    if (c.m_fnAnswer) test::WhenModal(c.m_fnAnswer);
    m_app->MainFrame()->OnCommand(c.m_nId);
    ASSERT_TRUE(Doc().IsModified());
    const CState after = StateOf(Doc());
    if (c.m_fnExpected) {
      c.m_fnExpected(expected);
      if (c.m_nId == ID_UPDATE) ClearSelection(expected);
      ExpectSame(after, StateOf(expected));
    }
    ASSERT_EQ(m_frame->UndoStack()->count(), 1);
    // The prompt names the command.
    EXPECT_EQ(Action(ID_EDIT_UNDO)->statusTip(), U(c.m_pszName) + U("を元に戻します"));
    EXPECT_FALSE(Action(ID_EDIT_REDO)->isEnabled());

    m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
    ExpectSame(StateOf(Doc()), before);
    EXPECT_FALSE(Doc().IsModified()) << "back at the saved state";
    EXPECT_EQ(Action(ID_EDIT_REDO)->statusTip(), U(c.m_pszName) + U("をやり直します"));
    EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());

    m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
    ExpectSame(StateOf(Doc()), after);
    EXPECT_TRUE(Doc().IsModified());
    // The list draws what the document holds after each step.
    EXPECT_EQ(View()->CanvasHeight(), View()->Layout().CanvasHeight(Doc().ItemCount(), Doc().m_sizeDoc.cy));
  }
}

TEST_F(UndoTest, AFontUndoneIsTheListsFontAgain) {
  Open();
  const int before = View()->ListFont().pixelSize();
  test::WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<CFontDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->SizeBox()->setCurrentIndex(dialog->SizeBox()->findData(20));
    dialog->accept();
  });
  m_app->MainFrame()->OnCommand(ID_FONT);
  ASSERT_EQ(Doc().m_pListFont.m_nPointSize, 200);
  const int changed = View()->ListFont().pixelSize();
  ASSERT_NE(changed, before);
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(View()->ListFont().pixelSize(), before);
  EXPECT_EQ(View()->Layout().H(), before);
  m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
  EXPECT_EQ(View()->ListFont().pixelSize(), changed);
}

TEST_F(UndoTest, TheSavedStateIsUnmodifiedWhereverItIsInTheHistory) {
  Open();
  const auto deleteRow = [this](int row) {
    ToggleSelection(Doc(), row);
    m_app->MainFrame()->OnCommand(ID_DELETE);
  };
  deleteRow(0);
  deleteRow(0);
  ASSERT_EQ(Doc().ItemCount(), 6);
  // Saved after two commands: undoing one is a change from the file.
  m_app->MainFrame()->OnCommand(ID_FILE_SAVE);
  ASSERT_FALSE(Doc().IsModified());
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Doc().ItemCount(), 7);
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_TRUE(Doc().IsModified());
  m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
  m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
  EXPECT_FALSE(Doc().IsModified());
  // A new command after an undo drops the redo: the saved state is gone
  // from the history, and no undo reaches it again.
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  deleteRow(3);
  EXPECT_FALSE(Action(ID_EDIT_REDO)->isEnabled());
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_TRUE(Doc().IsModified());
  // Closing asks about the changes as for any change.
  m_nAnswer = kIdCancel;
  CMessageBox::ClearShown();
  m_frame->parentWidget()->close();
  EXPECT_EQ(CMessageBox::Shown().size(), 1u);
}

// A schedule that was never saved as it stands (an import) has no state in
// its history that is the file's: undoing everything leaves it modified.
TEST_F(UndoTest, AScheduleThatStartsModifiedIsNeverUndoneToUnmodified) {
  auto doc = std::make_unique<CSceduleDoc>();
  Fill(*doc);
  doc->m_bFirstDraw = 0;
  doc->SetModifiedFlag(true);
  m_frame = m_app->AddUntitledDocument(std::move(doc));
  ASSERT_NE(m_frame, nullptr);
  ToggleSelection(Doc(), 2);
  m_app->MainFrame()->OnCommand(ID_DELETE);
  ASSERT_EQ(Doc().ItemCount(), 7);
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Doc().ItemCount(), 8);
  EXPECT_TRUE(Doc().IsModified());
  // Saved, it has one.
  m_app->MainFrame()->OnCommand(ID_FILE_SAVE);
  ASSERT_FALSE(Doc().IsModified());
  m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(UndoTest, KeysAndToolbarButtonsUndoAndRedo) {
  Open();
  for (int row : {1, 3, 6}) ToggleSelection(Doc(), row);
  m_app->MainFrame()->UpdateCommandUI();  // as a click would
  const CState before = StateOf(Doc());
  m_app->MainFrame()->show();
  QApplication::setActiveWindow(m_app->MainFrame());
  View()->setFocus();
  HIBINOTE_WAIT_TRUE(View()->hasFocus());
  QTest::keyClick(View(), Qt::Key_Delete);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 5);
  const CState after = StateOf(Doc());
  m_app->MainFrame()->UpdateCommandUI();
  test::SaveScreenshot(m_app->MainFrame(), QStringLiteral("undo_after_delete"));
  // One Ctrl+Z takes back the whole command, however many items it touched.
  QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 8);
  ExpectSame(StateOf(Doc()), before);
  QTest::keyClick(View(), Qt::Key_Y, Qt::ControlModifier);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 5);
  QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 5);
  ExpectSame(StateOf(Doc()), after);
  // The toolbar's buttons, by mouse.
  m_app->MainFrame()->UpdateCommandUI();
  QToolBar* bar = m_app->MainFrame()->ToolBar();
  QWidget* undo = bar->widgetForAction(Action(ID_EDIT_UNDO));
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->toolTip(), U("削除を元に戻します"));
  QTest::mouseClick(undo, Qt::LeftButton);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 8);
  QTest::mouseClick(bar->widgetForAction(Action(ID_EDIT_REDO)), Qt::LeftButton);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 5);
}

TEST_F(UndoTest, EachWindowHasItsOwnHistory) {
  Open();
  CListFrame* first = m_frame;
  ToggleSelection(Doc(), 0);
  m_app->MainFrame()->OnCommand(ID_DELETE);
  CListFrame* second = m_app->OnFileNew();
  second->Document().m_bFirstDraw = 0;
  EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(first->Document().ItemCount(), 7);
  m_app->MainFrame()->Activate(first);
  EXPECT_TRUE(Action(ID_EDIT_UNDO)->isEnabled());
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(first->Document().ItemCount(), 8);
  second->Document().SetModifiedFlag(false);
}

// A user opens a schedule, deletes two rows by mouse and key, takes it
// back with Ctrl+Z, deletes one of them alone, finds a row with Ctrl+F,
// saves with Ctrl+S; the file read back is the model's delete of that row.
TEST_F(UndoTest, EndToEndDeleteUndoFindSaveAndReload) {
  const QString path = m_files.filePath("e2e.scd");
  const auto seed = [](CSceduleDoc& doc) {
    for (const char* title : {"報告書", "見積書", "会議室の予約", "議事録", "来年の計画", "出張の精算"}) {
      auto item = std::make_unique<CSceduleData>();
      item->m_strTitle = Cp932FromLiteral(title);
      item->m_strPriority = "B";
      item->m_strYear = "27";
      item->m_strMonth = " 2";
      item->m_strDay = "10";
      item->m_strProgress = "20";
      item->m_strCheckYear = "27";
      item->m_strCheckMonth = " 1";
      item->m_strCheckDay = "15";
      item->m_nReviewMode = 1;  // nothing to review today
      item->RestartTrace({2026, 12, 1});
      doc.AddItem(std::move(item));
    }
  };
  {
    CSceduleDoc doc;
    seed(doc);
    ASSERT_TRUE(doc.Save(path.toStdString()).Ok());
  }
  m_app->MainFrame()->show();
  m_frame = m_app->OpenDocumentFile(path);
  ASSERT_NE(m_frame, nullptr);
  m_frame->parentWidget()->showMaximized();
  HIBINOTE_WAIT_TRUE(Doc().m_bFirstDraw == 0);
  QApplication::processEvents();
  const std::vector<std::string> uids = [this] {
    std::vector<std::string> all;
    for (int i = 0; i < Doc().ItemCount(); ++i) all.push_back(Doc().Item(i).m_strUid);
    return all;
  }();
  const auto click = [this](int row) {
    QApplication::setActiveWindow(m_app->MainFrame());
    View()->setFocus();
    const int y = View()->Layout().RowTop(row) + 5 - View()->verticalScrollBar()->value();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, QPoint(300, y));
  };
  click(1);
  click(3);
  QTest::keyClick(View(), Qt::Key_Delete);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 4);
  QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 6);
  EXPECT_FALSE(Doc().IsModified());  // the file as opened
  EXPECT_TRUE(Doc().IsSelected(1) && Doc().IsSelected(3));
  click(1);  // row 1 alone leaves the selection
  QTest::keyClick(View(), Qt::Key_Delete);
  HIBINOTE_WAIT_EQ(Doc().ItemCount(), 5);
  // Ctrl+F: half-width kana would do as well; the row is found, Esc keeps it.
  QTest::keyClick(View(), Qt::Key_F, Qt::ControlModifier);
  HIBINOTE_WAIT_TRUE(m_frame->FindBar()->Edit()->hasFocus());
  TypeText(m_frame->FindBar()->Edit(), U("計画"));
  EXPECT_EQ(View()->FocusRow(), 3);
  QTest::keyClick(m_frame->FindBar()->Edit(), Qt::Key_Escape);
  HIBINOTE_WAIT_TRUE(View()->hasFocus());
  QTest::keyClick(View(), Qt::Key_S, Qt::ControlModifier);
  HIBINOTE_WAIT_TRUE(!Doc().IsModified());

  CSceduleDoc reread;
  ASSERT_TRUE(reread.Load(path.toStdString()).Ok());
  CSceduleDoc expected;
  seed(expected);
  ToggleSelection(expected, 3);
  DeleteSelectedItems(expected);
  EXPECT_TRUE(reread.SameContent(expected));
  ASSERT_EQ(reread.ItemCount(), 5);
  // Each item kept its identity through the delete, its undo and the save.
  const std::vector<std::string> kept = {uids[0], uids[1], uids[2], uids[4], uids[5]};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reread.Item(i).m_strUid, kept[static_cast<size_t>(i)]) << i;
}

// The open-time review's changes that the user confirms (a re-plan, the
// checkpoint's record) are in the history too: undone, the document is
// the file as opened, less what the automatic deletion took.
TEST_F(UndoTest, TheReviewsChangesAreUndoneToTheOpenedFile) {
  const std::string path = m_files.filePath("review.scd").toStdString();
  {
    CSceduleDoc doc;
    test::FillReviewSchedule(doc);
    ASSERT_TRUE(doc.Save(path).Ok());
  }
  CMessageBox::SetScript([](const CMessageRequest& request) {
    return static_cast<int>(request.m_eButtons == EMsgButtons::YesNoCancel ? kIdYes : kIdOk);
  });
  const auto choose = [](CTemplateDialog* dialog, int id, const char* text) {
    QComboBox* box = dialog->DropList(id);
    box->setCurrentIndex(box->findText(U(text)));
    Q_EMIT box->activated(box->currentIndex());
  };
  const auto ok = [](QDialog* d) { static_cast<CTemplateDialog*>(d)->Button(IDOK)->click(); };
  test::CModalSequence answers({
      [](QDialog* d) {  // overdue: re-plan every item
        auto* notice = static_cast<CTemplateDialog*>(d);
        notice->Button(IDC_SELECT_ALL)->click();
        notice->Button(IDC_REPLAN)->click();
      },
      [choose](QDialog* d) {  // a new deadline
        auto* input = static_cast<CInputDlg*>(d);
        choose(input, IDC_DAY, "28");
        input->Button(IDOK)->click();
      },
      ok,  // the checkpoint notice
      ok,  // each checkpoint item's review, as loaded
      ok,
      ok,  // due today
      ok,  // follow-up
  });
  m_app->MainFrame()->show();
  m_frame = m_app->OpenDocumentFile(QString::fromStdString(path));
  ASSERT_NE(m_frame, nullptr);
  m_frame->parentWidget()->showMaximized();
  HIBINOTE_WAIT_TRUE(Doc().m_bFirstDraw == 0 && answers.AllAnswered());
  // The review saves what it changed.
  HIBINOTE_WAIT_TRUE(!Doc().IsModified());
  ASSERT_EQ(m_frame->UndoStack()->count(), 2);
  EXPECT_EQ(m_frame->UndoStack()->text(0), U("期限超過の再計画"));
  EXPECT_EQ(m_frame->UndoStack()->text(1), U("チェックポイントの記録"));
  const CState reviewed = StateOf(Doc());

  CSceduleDoc expected;
  test::FillReviewSchedule(expected);
  RunReviewClassification(expected,
                          MakeClassifyContext(expected, test::kReviewToday, m_clock, &m_app->Settings()));
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  m_app->MainFrame()->OnCommand(ID_EDIT_UNDO);
  EXPECT_TRUE(Doc().SameContent(expected));
  EXPECT_TRUE(Doc().IsModified());
  m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
  m_app->MainFrame()->OnCommand(ID_EDIT_REDO);
  ExpectSame(StateOf(Doc()), reviewed);
  EXPECT_FALSE(Doc().IsModified());
}

}  // namespace
}  // namespace hibinote
