// What a screen reader hears in the dialogs: each field by the texts that
// label it, picture buttons by what they do, the chart in words, the card's
// values with their captions, the forecast as text, and the toolbar's
// buttons by their command's name.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <cstring>
#include <memory>
#include <set>

#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/accessible_names.h"
#include "dialogs/card_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/message_box.h"
#include "dialogs/password_dlg.h"
#include "dialogs/predict_dlg.h"
#include "dialogs/progress_chart_dlg.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "resources/commands.h"
#include "resources/control_labels.h"
#include "resources/settings_templates.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

// Expected texts are UTF-8 literals; decoding them here lets them be compared with the QString
// that Qt returns.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Asks the accessibility interface rather than the widget's own property, so a name that Qt
// derives by itself, from a buddy label or a button's text, counts as well. The interface is used
// unchecked: the widget must not be null and must have one.
QString AccName(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Joins the shared list with four templates named here one by one. The tests that loop over the
// result cover just what it holds, so a new template in neither place would go unchecked without a
// failure. The pointers refer to the templates themselves; nothing is copied.
std::vector<const CDialogTemplate*> AllTemplates() {
  std::vector<const CDialogTemplate*> all(std::begin(templates::kAll), std::end(templates::kAll));
  for (const CDialogTemplate* tpl :
       {&templates::kOptions, &templates::kPassword, &templates::kColorScheme, &templates::kColorSelect}) {
    all.push_back(tpl);
  }
  return all;
}

// Returns the first template with this id, or null. The table test asserts on null;
// FieldsReadAsTheDialogReads dereferences the result at once, so the dialogs in its cases must be
// found here.
const CDialogTemplate* TemplateOf(int id) {
  for (const CDialogTemplate* tpl : AllTemplates()) {
    if (tpl->m_nId == id) return tpl;
  }
  return nullptr;
}

bool IsField(ECtlKind kind) {
  return kind == ECtlKind::Edit || kind == ECtlKind::DropList || kind == ECtlKind::ListBox;
}

// Holds the naming table against the templates: a caption or unit edited in one place but not in
// the other fails here, with the dialog and control ids in the trace.
TEST(AccessibleNames, EveryNamingTextIsALabelOfItsTemplate) {
  std::set<std::pair<int, int>> seen;
  for (const CControlLabel& entry : kControlLabels) {
    SCOPED_TRACE(::testing::Message() << entry.m_nDialog << "/" << entry.m_nControl);
    // The second member is false when the pair was already in the set, which means two entries
    // name the same control.
    EXPECT_TRUE(seen.insert({entry.m_nDialog, entry.m_nControl}).second) << "named twice";
    const CDialogTemplate* tpl = TemplateOf(entry.m_nDialog);
    ASSERT_NE(tpl, nullptr);
    bool control = false;
    bool caption = false;
    // An entry without a unit has nothing to look for, so it counts as found from the start.
    bool unit = entry.m_pszUnit == nullptr;
    for (const CControlTemplate& ctl : tpl->m_controls) {
      // This must come before the filter below: the named control is usually a field, and the
      // filter skips whatever is not a label or group box.
      if (ctl.m_nId == entry.m_nControl) control = true;
      if (ctl.m_eKind != ECtlKind::Label && ctl.m_eKind != ECtlKind::GroupBox) continue;
      // The caption may be a label or a group box's title, while the unit must be a label. The
      // comparison is exact, blanks inside the text included.
      if (std::strcmp(ctl.m_pszText, entry.m_pszCaption) == 0) caption = true;
      if (entry.m_pszUnit != nullptr && ctl.m_eKind == ECtlKind::Label &&
          std::strcmp(ctl.m_pszText, entry.m_pszUnit) == 0) {
        unit = true;
      }
    }
    EXPECT_TRUE(control);
    EXPECT_TRUE(caption) << entry.m_pszCaption;
    // The message is evaluated just on failure, and then the unit is not null, because a null unit
    // started out as true. The pointer can therefore be streamed without a check.
    EXPECT_TRUE(unit) << entry.m_pszUnit;
  }
}

// The fields that no text labels: the memo editors fill their window.
bool Unlabelled(int dialogId, int controlId) {
  // Both ids have to match. The same control id in another dialog, such as the card, is not
  // excused by this.
  return (dialogId == IDD_MEMO || dialogId == IDD_MEMO_VIEW) && controlId == IDC_MEMO;
}

TEST(AccessibleNames, EveryFieldOfEveryTemplateHasItsName) {
  for (const CDialogTemplate* tpl : AllTemplates()) {
    // The dialog is built but not shown, so the names have to be in place after construction
    // alone.
    CTemplateDialog dialog(*tpl, nullptr);
    for (int i = 0; i < dialog.ControlCount(); ++i) {
      // Relies on the dialog keeping its controls in the template's order: control i of the dialog
      // is taken to be entry i of the template.
      const CControlTemplate& ctl = tpl->m_controls[static_cast<size_t>(i)];
      if (!IsField(ctl.m_eKind) || Unlabelled(tpl->m_nId, ctl.m_nId)) continue;
      SCOPED_TRACE(::testing::Message() << tpl->m_nId << "/" << ctl.m_nId);
      // Checked apart from the comparison below, which would also hold if both sides were empty.
      EXPECT_FALSE(AccName(dialog.ControlAt(i)).isEmpty());
      EXPECT_EQ(AccName(dialog.ControlAt(i)), ControlLabelName(tpl->m_nId, ctl.m_nId));
    }
  }
}

// Compares with names written out here, not with ControlLabelName, so a mistake in how names are
// put together cannot hide on both sides.
TEST(AccessibleNames, FieldsReadAsTheDialogReads) {
  struct CCase {
    int m_nDialog;
    int m_nControl;
    const char* m_pszName;
    const char* m_pszLabelledBy;  // the buddy label, or null (a group box names it)
  };
  // A name is the caption, then a blank and the unit if there is one: 期限 with 年 gives "期限 年", and
  // without a unit just "期限". Runs of blanks used for layout shrink to one, so the label "期    限"
  // reads as "期 限".
  const CCase cases[] = {
      {IDD_INPUT, IDC_TITLE, "処理事項", "処理事項"},
      {IDD_INPUT, IDC_PERSON, "責任者", "責任者"},
      {IDD_INPUT, IDC_YEAR, "期限 年", nullptr},
      {IDD_INPUT, IDC_MINUTE, "期限 分", nullptr},
      {IDD_INPUT, IDC_AMPM, "期限", nullptr},
      {IDD_INPUT, IDC_PROGRESS, "進捗", "進捗"},
      // The second "進捗" of the dialog labels the checkpoint's plan.
      {IDD_INPUT, IDC_CHECK_PLAN, "進捗 ％完了", "進捗"},
      {IDD_INPUT, IDC_CHECK_DAY, "チェックポイント 日迄に", nullptr},
      {IDD_PROGRESS_CHART, IDC_YEAR, "期 限 年", "期    限"},
      {IDD_CHECK_POINT_REVIEW, IDC_REVIEW_PROGRESS, "実績 ％完了", "実績"},
      {IDD_DUE_TODAY, IDC_DUE_TODAY_LIST, "今日、期限となる項目です。", nullptr},
      {IDD_OPTIONS, IDC_OPT_FOLLOW_DAYS, "フォローアップ設定 日前にフォローアップ", nullptr},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m_nDialog << "/" << c.m_nControl);
    CTemplateDialog dialog(*TemplateOf(c.m_nDialog), nullptr);
    QWidget* control = dialog.Control(c.m_nControl);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(AccName(control), U(c.m_pszName));
    const auto relations = QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label);
    // Null leaves out the label checks; it does not assert that the control has no label relation.
    if (c.m_pszLabelledBy == nullptr) continue;
    ASSERT_EQ(relations.size(), 1);
    auto* label = qobject_cast<QLabel*>(relations[0].first->object());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), U(c.m_pszLabelledBy));
    EXPECT_EQ(label->buddy(), control);
    // Two labels of this dialog read 進捗, so the text check above would pass with either. The
    // position tells them apart.
    if (c.m_nDialog == IDD_INPUT && c.m_nControl == IDC_CHECK_PLAN) {
      // The one nearest the field, inside the checkpoint box.
      EXPECT_GT(label->x(), dialog.Control(IDC_CHECK_YEAR)->x());
    }
  }
}

// With values in them, the deadline's and the checkpoint's lists are still
// named by their labels (the toolkit named them by the value: "26"), the
// value read as the value; the review mode's buttons are radio buttons.
TEST(AccessibleNames, FilledListsReadTheirLabelAndRadioButtonsTheirRole) {
  const CFixedClock clock{CDate{2026, 12, 31}};
  CSceduleData item("B", "26", "12", "31", "", "", "", "x", "10", "", "", "26", "12", "20", " 50", "", "", 1);
  item.RestartTrace(clock.Today());
  CInputDlg dialog(nullptr, &clock);
  // The dialog gets a pointer to the local item. Item and clock are declared before the dialog and
  // so are destroyed after it.
  dialog.m_pItemList = {&item};
  dialog.show();  // the lists are filled as the dialog opens
  struct CCase {
    int m_nControl;
    const char* m_pszName;
  };
  for (const CCase& c :
       {CCase{IDC_YEAR, "期限 年"}, CCase{IDC_MONTH, "期限 月"}, CCase{IDC_DAY, "期限 日"},
        CCase{IDC_CHECK_YEAR, "チェックポイント 年"}, CCase{IDC_CHECK_MONTH, "チェックポイント 月"},
        CCase{IDC_CHECK_DAY, "チェックポイント 日迄に"}}) {
    SCOPED_TRACE(c.m_pszName);
    auto* combo = qobject_cast<QComboBox*>(dialog.Control(c.m_nControl));
    ASSERT_NE(combo, nullptr);
    // With an empty list the name check below would prove little, as there would be no value that
    // could be mistaken for the name.
    ASSERT_FALSE(combo->currentText().trimmed().isEmpty());
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(combo);
    EXPECT_EQ(access->role(), QAccessible::ComboBox);
    EXPECT_EQ(access->text(QAccessible::Name), U(c.m_pszName));
    EXPECT_EQ(access->text(QAccessible::Value), combo->currentText());
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.Control(IDC_YEAR))->text(QAccessible::Value), "26");
  for (int id : {IDC_REVIEW_DAILY, IDC_REVIEW_CHECKPOINT}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.Control(id))->role(), QAccessible::RadioButton);
  }
  // Still one of them at a time (a change of mode asks first: yes).
  CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdYes); });
  dialog.RadioButton(IDC_REVIEW_DAILY)->click();
  EXPECT_TRUE(dialog.RadioButton(IDC_REVIEW_DAILY)->isChecked());
  EXPECT_FALSE(dialog.RadioButton(IDC_REVIEW_CHECKPOINT)->isChecked());
  // The script is shared by the whole program, so a later test would otherwise get this yes. No
  // ASSERT stands between setting and clearing it, so a failed check still reaches this line.
  CMessageBox::ClearScript();
}

TEST(AccessibleNames, PictureButtonsSayWhatTheyDo) {
  CTemplateDialog input(IDD_INPUT);
  EXPECT_EQ(AccName(input.Control(IDC_PREV)), U("前へ"));
  EXPECT_EQ(AccName(input.Control(IDC_NEXT)), U("次へ"));
  // The expected text is in half-width katakana; the full-width spelling would not compare equal.
  EXPECT_EQ(AccName(input.Control(IDCANCEL)), U("ｷｬﾝｾﾙ"));
  CTemplateDialog palette(templates::kColorSelect, nullptr);
  EXPECT_EQ(AccName(palette.Control(160)), U("赤"));
  EXPECT_EQ(AccName(palette.Control(191)), U("黒"));
}

TEST(AccessibleNames, ThePasswordEntryIsNamedByTheLabelInUse) {
  for (const int mode : {0, 1}) {
    CPasswordDlg dialog(nullptr);
    // Set before show(), since the name is read right after it. Each mode gets a fresh dialog: 0
    // expects the first entry's label, 1 the one for entering it again.
    dialog.m_nEntryMode = static_cast<int16_t>(mode);
    dialog.show();
    EXPECT_EQ(AccName(dialog.Control(IDC_PWD_ENTRY)),
              mode == 0 ? U("パスワード入力") : U("パスワード再入力"));
  }
}

// Builds an item due 27/ 1/15 with progress 30 and one trace entry per point. A point is month,
// day, plan and result, in the year 26; its four texts are read without a size check, so none may
// be left out. One-digit months and days carry a leading blank. Japanese text goes through
// Cp932FromLiteral before it is stored.
std::unique_ptr<CSceduleData> TracedItem(const char* title,
                                         const std::vector<std::vector<const char*>>& points) {
  auto item = std::make_unique<CSceduleData>();
  item->m_strTitle = Cp932FromLiteral(title);
  item->m_strYear = "27";
  item->m_strMonth = " 1";
  item->m_strDay = "15";
  item->m_strPriority = "C";
  item->m_strProgress = "30";
  item->m_strPerson = Cp932FromLiteral("田中");
  for (const auto& p : points) {
    item->AppendTrace("26", p[0], p[1], Cp932FromLiteral(p[2]), Cp932FromLiteral(p[3]));
  }
  return item;
}

TEST(AccessibleNames, TheChartSaysEachCheckpointInWordsAndNumbers) {
  const auto three =
      TracedItem("三点", {{"12", " 1", " 0", " 0"}, {"12", " 8", "50", "30"}, {"12", "15", "80", "完"}});
  // Damaged values are said as they are drawn: clamped to the frame.
  const auto damaged = TracedItem("壊れた値", {{"12", "20", "250", "-5"}});
  const auto none = TracedItem("点なし", {});
  // The chart gets bare pointers, so the three items must outlive it. Next steps through them in
  // this order.
  CProgressChartDlg dlg({three.get(), damaged.get(), none.get()}, 0xFF0000, 0x0000FF);
  const QString description = QAccessible::queryAccessibleInterface(&dlg)->text(QAccessible::Description);
  // One line per checkpoint, without the year. The result "完" is spoken as 100%, so the third
  // point reads 80% planned and 100% done.
  EXPECT_EQ(description, U("12/ 1 予定 0% 実績 0%\n12/ 8 予定 50% 実績 30%\n12/15 予定 80% 実績 100%"));
  dlg.Button(IDC_NEXT)->click();
  // The stored plan of 250 is cut to 100% and the result of -5 raised to 0%.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&dlg)->text(QAccessible::Description),
            U("12/20 予定 100% 実績 0%"));
  dlg.Button(IDC_NEXT)->click();
  // An item without checkpoints has an empty description, which also shows that the previous
  // item's words do not linger.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&dlg)->text(QAccessible::Description), QString());
}

TEST(AccessibleNames, TheCardsValuesReadWithTheirCaptions) {
  CSceduleDoc doc;
  doc.AddItem(TracedItem("一枚目", {}));
  auto second = TracedItem("二枚目", {});
  second->m_strProgress = Cp932FromLiteral("完");
  second->m_strPriority = "A";
  doc.AddItem(std::move(second));
  // Set before the card is built, because the spoken deadline contains it: "27", " 1" and "15"
  // become "27/ 1/15", the month's leading blank kept.
  doc.m_strDateSep = "/";
  CCardDlg dlg(&doc, false);
  EXPECT_EQ(AccName(dlg.Control(IDC_CARD_DEADLINE)), U("期限 27/ 1/15"));
  EXPECT_EQ(AccName(dlg.Control(IDC_PROGRESS)), U("進捗 30％"));
  EXPECT_EQ(AccName(dlg.Control(IDC_PERSON)), U("責任者 田中"));
  EXPECT_EQ(AccName(dlg.Control(IDC_PRIORITY)), U("優先度 C"));
  // Title and memo are named by the caption alone, unlike the fields above, whose names include
  // their value.
  EXPECT_EQ(AccName(dlg.Control(IDC_TITLE)), U("処理事項"));
  EXPECT_EQ(AccName(dlg.Control(IDC_MEMO)), U("メモ"));
  dlg.Button(IDC_NEXT)->click();
  // The names follow the card shown.
  EXPECT_EQ(AccName(dlg.Control(IDC_PROGRESS)), U("進捗 完％"));
  EXPECT_EQ(AccName(dlg.Control(IDC_PRIORITY)), U("優先度 A"));
}

TEST(AccessibleNames, TheForecastIsReadableAsText) {
  auto item = TracedItem("予測", {{"12", " 1", " 0", " 0"}, {"12", "11", "50", "20"}});
  // Moves the deadline from TracedItem's 27/ 1/15 to 26/12/31, twenty days after the forecast's
  // date, which is also the day of the last checkpoint.
  item->m_strMonth = "12";
  item->m_strDay = "31";
  item->m_strYear = "26";
  CPredictDlg dlg(item.get(), CDate{2026, 12, 11});
  const QString shown = dlg.Text();
  // The line-by-line check further down needs a forecast of more than one line, so the test stops
  // here without one.
  ASSERT_TRUE(shown.contains(QLatin1Char('\n')));
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(dlg.Label(IDC_PREDICT_TEXT));
  ASSERT_NE(text->textInterface(), nullptr);
  EXPECT_EQ(text->textInterface()->characterCount(), static_cast<int>(shown.size()));
  EXPECT_EQ(text->textInterface()->text(0, -1), shown);
  // Line by line, as a reader goes through it.
  int start = -1;
  int end = -1;
  const QString first = text->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
  // Both sides are trimmed because the line may be returned with its line break.
  EXPECT_EQ(first.trimmed(), shown.section(QLatin1Char('\n'), 0, 0).trimmed());
  EXPECT_EQ(start, 0);
  const int size = static_cast<int>(shown.size());
  // The requested end lies 10 past the text and has to be cut to its length, leaving the last two
  // characters.
  EXPECT_EQ(text->textInterface()->text(size - 2, size + 10), shown.right(2));
}

using ToolbarNames = test::CCommandFixture;

// First compares three buttons with exact names, then checks the rest of the table for leftovers
// of menu text: the mnemonic mark, the tab before the shortcut and the closing dots.
TEST_F(ToolbarNames, ButtonsSayTheCommandWithoutItsKey) {
  struct CCase {
    int m_nId;
    const char* m_pszName;
  };
  // The menu texts are "新規作成(&N)\tCtrl+N", "ソート(&S)" and the like.
  for (const CCase& c :
       {CCase{ID_FILE_NEW, "新規作成"}, CCase{ID_FILE_SAVE, "上書き保存"}, CCase{ID_SORT, "ソート"}}) {
    SCOPED_TRACE(c.m_nId);
    // The buttons are found by object name, "tool_" followed by the command id, so renaming them
    // breaks both loops.
    auto* button = m_app->MainFrame()->findChild<QToolButton*>(QStringLiteral("tool_%1").arg(c.m_nId));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(AccName(button), U(c.m_pszName));
  }
  for (const CToolbarButton& entry : kToolbarButtons) {
    const uint16_t id = entry.m_nId;
    // Entries with id 0 are the gaps between buttons and have no button to find.
    if (id == 0) continue;
    auto* button = m_app->MainFrame()->findChild<QToolButton*>(QStringLiteral("tool_%1").arg(id));
    ASSERT_NE(button, nullptr);
    const QString name = AccName(button);
    EXPECT_FALSE(name.isEmpty()) << id;
    EXPECT_FALSE(name.contains(QLatin1Char('&')) || name.contains(QLatin1Char('\t')) ||
                 name.endsWith(QLatin1String("...")))
        << name.toStdString();
  }
}

}  // namespace
}  // namespace hibinote
