// The options and password dialogs, the options command, and the password
// asked when a protected schedule opens.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <optional>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "dialogs/option_dlg.h"
#include "dialogs/password_dlg.h"
#include "gui_wait.h"
#include "model/cp932.h"
#include "model/options.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "resources/commands.h"
#include "resources/settings_templates.h"
#include "view/list_view.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One key press per character, as typing delivers them.
void Type(QWidget* widget, const QString& text) {
  for (int i = 0; i < text.size();) {
    const int len = text.at(i).isHighSurrogate() ? 2 : 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, len));
    QApplication::sendEvent(widget, &press);
    i += len;
  }
}

// What each password dialog met: its entry mode as its labels show it.
struct CPasswordSeen {
  std::vector<int> m_modes;
};

// Answers the next password dialogs in turn: the text is typed key by key
// and OK pressed, or, for nullopt, the dialog is cancelled.
void AnswerPasswords(std::deque<std::optional<QString>> answers, CPasswordSeen* seen) {
  if (answers.empty()) return;
  test::WhenModal([answers, seen](QWidget* modal) mutable {
    auto* dialog = qobject_cast<CPasswordDlg*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    const bool first = dialog->IsControlEnabled(IDC_PWD_FIRST_LABEL);
    EXPECT_NE(first, dialog->IsControlEnabled(IDC_PWD_AGAIN_LABEL));
    seen->m_modes.push_back(first ? 0 : 1);
    EXPECT_EQ(dialog->Edit(IDC_PWD_ENTRY)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog->Edit(IDC_PWD_ENTRY)->text().isEmpty());
    const std::optional<QString> answer = answers.front();
    answers.pop_front();
    AnswerPasswords(answers, seen);  // the next dialog opens once this one closes
    if (answer.has_value()) {
      Type(dialog->Edit(IDC_PWD_ENTRY), *answer);
      dialog->PushButton(IDOK)->click();
    } else {
      dialog->PushButton(IDCANCEL)->click();
    }
  });
}

class OptionsTest : public test::CAppFixture {};

TEST_F(OptionsTest, PasswordEntriesDecideThePassword) {
  using O = std::optional<QString>;
  const struct {
    const char* name;
    std::deque<O> answers;
    bool mismatch;
    bool checked;
    const char* password;
  } cases[] = {
      {"twice the same, typed in lower case", {O("abc1"), O("ABC1")}, false, true, "ABC1"},
      {"different", {O("ABC"), O("ABD")}, true, false, ""},
      {"first cancelled", {std::nullopt}, false, false, ""},
      {"second cancelled", {O("ABC"), std::nullopt}, true, false, ""},
      {"two empty entries", {O(""), O("")}, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMessageBox::ClearShown();
    COptionDlg dialog(nullptr);
    dialog.m_values = OptionValuesFrom(CSceduleDoc(), CProgramSettings());
    dialog.show();
    CPasswordSeen seen;
    AnswerPasswords(c.answers, &seen);
    dialog.CheckBox(IDC_OPT_PASSWORD)->click();
    // A cancelled first entry asks no second one.
    EXPECT_EQ(seen.m_modes, c.answers.size() == 1 ? std::vector<int>{0} : (std::vector<int>{0, 1}));
    ASSERT_EQ(CMessageBox::Shown().size(), c.mismatch ? 1u : 0u);
    if (c.mismatch) {
      EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("パスワード不一致"));
      EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("ヒビノテ"));
      EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Stop);
    }
    EXPECT_EQ(dialog.CheckBox(IDC_OPT_PASSWORD)->isChecked(), c.checked);
    EXPECT_EQ(dialog.m_bCheckPassword, c.checked ? 1 : 0);
    EXPECT_EQ(dialog.m_strPassword, c.password);
    dialog.reject();
  }
}

TEST_F(OptionsTest, PasswordFieldIsUpperCaseAndTenBytes) {
  const struct {
    QString typed;
    QString kept;
  } cases[] = {
      {"abcdefghijkl", "ABCDEFGHIJ"},        // the 11th byte cannot be typed
      {U("ａb１2345678"), U("ａB１23456")},  // double-byte characters count two
  };
  for (const auto& c : cases) {
    CPasswordDlg dialog;
    dialog.show();
    Type(dialog.Edit(IDC_PWD_ENTRY), c.typed);
    EXPECT_EQ(dialog.Edit(IDC_PWD_ENTRY)->text(), c.kept);
    dialog.PushButton(IDOK)->click();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.m_strEntry, Utf8ToCp932(c.kept.toStdString()).m_strText);
    EXPECT_LE(dialog.m_strEntry.size(), 10u);
  }
}

// The options command on a document window.
class OptionsCommandTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    StartApp();
    m_frame = m_app->OnFileNew();
    QApplication::processEvents();
  }
  // Runs the options command; act works on the dialog, then presses OK or cancel.
  void RunOptions(const std::function<void(COptionDlg&)>& act, bool ok) {
    test::WhenModal([act, ok](QWidget* modal) {
      auto* dialog = qobject_cast<COptionDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
      dialog->PushButton(ok ? IDOK : IDCANCEL)->click();
    });
    m_app->MainFrame()->OnCommand(ID_OPTIONS);
  }
};

TEST_F(OptionsCommandTest, SeparatorPreviewAndCancel) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    QString before;
    QString after;
    RunOptions(
        [&](COptionDlg& dialog) {
          before = dialog.GetText(IDC_OPT_TOKEN_PREVIEW);
          QComboBox* list = dialog.DropList(IDC_OPT_DATE_SEP);
          ASSERT_EQ(list->count(), 5);
          list->setCurrentIndex(list->findText("/"));
          after = dialog.GetText(IDC_OPT_TOKEN_PREVIEW);
        },
        ok);
    EXPECT_EQ(before, "YY.MM.DD");
    EXPECT_EQ(after, "YY/MM/DD");  // at once, before OK
    EXPECT_EQ(Doc().m_strDateSep, ok ? "/" : ".");
    EXPECT_EQ(Doc().IsModified(), ok);
  }
}

// A new document's empty automatic-deletion text shows unchecked and is
// stored as FALSE; the program settings follow the boxes.
TEST_F(OptionsCommandTest, OkStoresEveryOption) {
  ASSERT_TRUE(Doc().m_strAutoDelete.empty());
  Doc().m_strReserved = "x";
  bool autoDeleteShown = true;
  RunOptions(
      [&](COptionDlg& dialog) {
        autoDeleteShown = dialog.CheckBox(IDC_OPT_AUTO_DELETE)->isChecked();
        EXPECT_EQ(dialog.GetText(IDC_OPT_SUBTITLE), U("スケジュール一覧"));
        EXPECT_EQ(dialog.GetText(IDC_OPT_FOLLOW_DAYS), " 7");
        EXPECT_EQ(dialog.GetText(IDC_OPT_FOLLOW_PROGRESS), " 0");
        EXPECT_EQ(dialog.DropList(IDC_OPT_FOLLOW_PROGRESS)->count(), 21);
        EXPECT_EQ(dialog.DropList(IDC_OPT_FOLLOW_DAYS)->count(), 31);
        dialog.CheckBox(IDC_OPT_FOLLOW_UP)->click();
        dialog.CheckBox(IDC_OPT_TIME_IN_DEADLINE)->click();
        dialog.CheckBox(IDC_OPT_BEEP)->click();
        dialog.DropList(IDC_OPT_FOLLOW_PROGRESS)
            ->setCurrentIndex(dialog.DropList(IDC_OPT_FOLLOW_PROGRESS)->findText(U("完")));
        dialog.DropList(IDC_OPT_FOLLOW_DAYS)
            ->setCurrentIndex(dialog.DropList(IDC_OPT_FOLLOW_DAYS)->findText("31"));
        dialog.Edit(IDC_OPT_SUBTITLE)->selectAll();
        Type(dialog.Edit(IDC_OPT_SUBTITLE), U("営業部"));
      },
      true);
  EXPECT_FALSE(autoDeleteShown);
  EXPECT_EQ(Doc().m_strAutoDelete, "FALSE");
  EXPECT_EQ(Doc().m_strFollowUp, "TRUE");
  EXPECT_EQ(Doc().m_strFollowProgress, Cp932FromLiteral("完"));
  EXPECT_EQ(Doc().m_strFollowDays, "31");
  EXPECT_EQ(Doc().m_strSubTitle, Cp932FromLiteral("営業部"));
  EXPECT_EQ(Doc().m_strReserved, "FALSE");
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(m_app->Settings().m_bTimeInDeadline, 1);
  EXPECT_EQ(m_app->Settings().m_bBeep, 1);
  EXPECT_EQ(m_app->Settings().m_bMaximizeChild, 0);

  // An untouched subtitle keeps its very bytes, even ones shown lossily,
  // and a separator or follow-up value no list entry shows is kept too
  // rather than emptied.
  Doc().m_strSubTitle = "\x81";  // a lead byte cut short
  Doc().m_strDateSep = "*";
  Doc().m_strFollowDays = "99";
  QString preview;
  RunOptions([&preview](COptionDlg& dialog) { preview = dialog.GetText(IDC_OPT_TOKEN_PREVIEW); }, true);
  EXPECT_EQ(preview, "YY*MM*DD");
  EXPECT_EQ(Doc().m_strSubTitle, "\x81");
  EXPECT_EQ(Doc().m_strDateSep, "*");
  EXPECT_EQ(Doc().m_strFollowDays, "99");
}

TEST_F(OptionsCommandTest, UncheckThenCancelKeepsThePassword) {
  Doc().m_strPassword = "PW";
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    Doc().SetModifiedFlag(false);
    RunOptions(
        [](COptionDlg& dialog) {
          EXPECT_TRUE(dialog.CheckBox(IDC_OPT_PASSWORD)->isChecked());
          dialog.CheckBox(IDC_OPT_PASSWORD)->click();
          EXPECT_TRUE(dialog.m_strPassword.empty());
        },
        ok);
    EXPECT_EQ(Doc().m_strPassword, ok ? "" : "PW");
    EXPECT_EQ(Doc().IsModified(), ok);
  }
}

// The whole flow: a password set through the options is asked for at the
// next opening of the saved file; a refusal closes the window and neither
// changes nor saves the document; a split of a drawn window does not ask.
TEST_F(OptionsCommandTest, ProtectedScheduleAsksWhenOpened) {
  // One done item with automatic deletion on: a review that ran would
  // delete it and save the file.
  auto item = std::make_unique<CSceduleData>();
  item->m_strTitle = "done";
  item->m_strYear = "26";
  item->m_strMonth = "12";
  item->m_strDay = "30";
  item->m_strProgress = Cp932FromLiteral("完");
  Doc().AddItem(std::move(item));
  Doc().m_strAutoDelete = "TRUE";
  CPasswordSeen seen;
  RunOptions(
      [&seen](COptionDlg& dialog) {
        AnswerPasswords({QString("secret"), QString("secret")}, &seen);
        dialog.CheckBox(IDC_OPT_PASSWORD)->click();
        EXPECT_TRUE(dialog.CheckBox(IDC_OPT_PASSWORD)->isChecked());
        EXPECT_TRUE(dialog.CheckBox(IDC_OPT_AUTO_DELETE)->isChecked());
      },
      true);
  EXPECT_EQ(Doc().m_strPassword, "SECRET");
  EXPECT_TRUE(Doc().IsModified());
  QTemporaryDir files;
  const QString path = files.filePath("protected.scd");
  m_app->m_fnAskPath = [path](EPathDialog, const QString&) { return path; };
  ASSERT_TRUE(m_app->SaveDocument(m_frame, true));
  m_app->MainFrame()->CloseAllDocuments(false);
  HIBINOTE_WAIT_EQ(m_app->MainFrame()->MdiArea()->subWindowList().size(), 0);
  const QByteArray saved = ReadAll(path);

  const struct {
    const char* name;
    std::optional<QString> answer;
  } refusals[] = {
      {"cancelled", std::nullopt}, {"wrong", QString("secre")}, {"a trailing blank", QString("SECRET ")}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    CMessageBox::ClearShown();
    seen.m_modes.clear();
    AnswerPasswords({r.answer}, &seen);
    CListFrame* frame = m_app->OpenDocumentFile(path);
    EXPECT_EQ(seen.m_modes, std::vector<int>{0});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->View(0, 0)->m_bLocked, 1);
    ASSERT_EQ(CMessageBox::Shown().size(), 1u);
    EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("パスワード入力エラー"));
    EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Stop);
    HIBINOTE_WAIT_EQ(m_app->MainFrame()->MdiArea()->subWindowList().size(), 0);
    EXPECT_EQ(CMessageBox::Shown().size(), 1u);  // closed without a save question
    EXPECT_EQ(ReadAll(path), saved);
  }

  // The right password, typed in lower case: the list is drawn (and reviewed).
  CMessageBox::ClearShown();
  AnswerPasswords({QString("secret")}, &seen);
  CListFrame* frame = m_app->OpenDocumentFile(path);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->View(0, 0)->m_bLocked, 0);
  HIBINOTE_WAIT_EQ(frame->Document().m_bFirstDraw, 0);

  // A split of the drawn window asks nothing.
  bool asked = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&asked] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      asked = true;
      modal->reject();
    }
  });
  guard.start(10);
  frame->Split(2, 1);
  test::ProcessUntilIdle();
  EXPECT_FALSE(asked);
  EXPECT_EQ(frame->Views().size(), 2u);
  for (CListView* view : frame->Views()) EXPECT_EQ(view->m_bLocked, 0);
}

}  // namespace
}  // namespace hibinote
