// The item input dialog: the entry checks on OK, new-item presets, the year
// lists, list mode with the arrows, the change-of-mode question and the
// history restart, change tracking, the application fields and browse
// buttons, byte limits and refused characters, and how it closes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gui_wait.h"
#include "dialogs/message_box.h"
#include "dialogs/arrow_button.h"
#include "dialogs/input_dlg.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/item_texts.h"
#include "model/program_settings.h"
#include "model/schedule_data.h"
#include "resources/input_strings.h"
#include "tests/gui/modal_helper.h"

namespace hibinote {
namespace {

// Converts the UTF-8 literals of the tables to what Qt controls and message boxes hold. Expected
// control texts go through here; expected item fields go through B() instead.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
// Item fields hold CP932 bytes, so a literal with Japanese text has to pass through here before it
// is stored or compared. Plain ASCII such as "26" has the same bytes in both encodings, which is
// why many checks compare with a bare literal.
std::string B(const char* utf8) { return Cp932FromLiteral(utf8); }

// One key press per character, as typing delivers them.
void Type(QWidget* widget, const QString& text) {
  // Steps by character, not by UTF-16 unit. "a😀b" is four units but three presses: the emoji is a
  // surrogate pair and goes out whole as one event. Sent in halves, each press would carry a lone
  // surrogate, and the refusal message could not name the character.
  for (int i = 0; i < text.size();) {
    const int len = text.at(i).isHighSurrogate() ? 2 : 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, len));
    QApplication::sendEvent(widget, &press);
    i += len;
  }
}

// The user picks an entry of a drop-down list.
void Choose(CInputDlg& dlg, int id, const char* text) {
  QComboBox* combo = dlg.DropList(id);
  // A failed ASSERT leaves only this helper, not the calling test. A missing entry is therefore
  // reported here, and the caller then goes on with the old selection.
  ASSERT_NE(combo, nullptr) << id;
  const int index = combo->findText(U(text));
  ASSERT_GE(index, 0) << id << " has no entry " << text;
  combo->setCurrentIndex(index);
  // QComboBox emits activated() only for a choice by the user, not for setCurrentIndex(). Without
  // this line the entry would change but the dialog would not see a user's choice, and tests that
  // need m_bChanged to be set would fail.
  Q_EMIT combo->activated(index);
}

QStringList Entries(QComboBox* combo) {
  QStringList entries;
  for (int i = 0; i < combo->count(); ++i) entries.append(combo->itemText(i));
  return entries;
}

// A complete item with a history of two points.
CSceduleData Item(const char* title, int16_t mode) {
  // Month, day and hour are padded with a blank to two characters, as the drop-down entries are.
  // An unpadded "4" would find no entry in its list and read back as empty. Each value here is a
  // list entry, so an item can pass through the dialog and come back equal.
  CSceduleData item(B("B"), B("26"), B(" 4"), B("15"), B("PM"), B(" 3"), B("30"), B(title), B("40"),
                    B("メモ"), B("山田"), B("26"), B(" 3"), B("20"), B("50"), {}, {}, mode);
  // The five lists run in parallel, one element for each point: 26/2/1 with plan 0 and actual 0,
  // then 26/3/1 with plan 20 and actual 10. Unlike the deadline fields, the months and days here
  // carry no padding.
  item.SetTraceLists({"26", "26"}, {"2", "3"}, {"1", "1"}, {"0", "20"}, {"0", "10"});
  return item;
}

// A restarted history is exactly one point on the given day, with plan and actual both "0".
// Comparing whole vectors also fails when an old point is left over. Month and day are expected
// without padding, as "3" and not " 3".
bool HistoryRestartedOn(const CSceduleData& item, const char* year, const char* month, const char* day) {
  return item.m_pTraceYear() == std::vector<std::string>{year} &&
         item.m_pTraceMonth() == std::vector<std::string>{month} &&
         item.m_pTraceDay() == std::vector<std::string>{day} &&
         item.m_pTracePlan() == std::vector<std::string>{"0"} &&
         item.m_pTraceActual() == std::vector<std::string>{"0"};
}

// Base of the dialog tests. It answers message boxes from a script, so no test waits for a user,
// and supplies the settings and the fixed day that dialogs from Make() work with. Tests then read
// the boxes recorded by CMessageBox to see what was asked or reported.
class InputDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record of shown boxes belongs to CMessageBox and not to one dialog, so it is emptied
    // here and again in TearDown(). Otherwise the counts in a test would include boxes from the
    // one before.
    CMessageBox::ClearShown();
    // Questions take the queued answers (No when none is left); other boxes are confirmed.
    CMessageBox::SetScript([this](const CMessageRequest& request) {
      // The number returned stands for the button pressed. Only Yes/No questions use up a queued
      // answer, so an error box in between does not shift the answers.
      if (request.m_eButtons != EMsgButtons::YesNo) return static_cast<int>(kIdOk);
      if (m_answers.empty()) return static_cast<int>(kIdNo);
      const int answer = m_answers.front();
      m_answers.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    // The script captures this fixture's address, so it has to be gone before the fixture is
    // destroyed.
    CMessageBox::ClearScript();
    CMessageBox::ClearShown();
  }

  // The dialog receives the addresses of the fixture's settings and clock. Tests set both before
  // calling this, and the dialog, a local of the test, is gone before the fixture is.
  std::unique_ptr<CInputDlg> Make() { return std::make_unique<CInputDlg>(&m_settings, &m_clock); }

  // Shown and active, so that focus moves can be seen.
  static void ShowActive(CInputDlg& dlg) {
    dlg.show();
    dlg.activateWindow();
    // QApplication::focusWidget() reports only a widget of the active window. Without this wait
    // the focus checks could compare against null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  }

  // Preset mode: the values are copied into the dialog's own fields and are read from there after
  // OK. List mode instead puts pointers to items into m_pItemList, and the dialog writes into the
  // items themselves. This has to run before the dialog is shown, since showing fills the
  // controls.
  static void PresetFrom(CInputDlg& dlg, const CSceduleData& item) { CopyDialogFields(item, dlg.m_fields); }

  static std::vector<QString> ShownTexts() {
    std::vector<QString> texts;
    for (const CMessageRequest& request : CMessageBox::Shown()) texts.push_back(request.m_strText);
    return texts;
  }

  CProgramSettings m_settings;
  // 7 March 2026 is today for every dialog unless a test sets the clock. The restarted history in
  // the mode tests is checked against this day.
  CFixedClock m_clock{CDate{2026, 3, 7}};
  // Taken from the front, one for each question, so the order here is the order in which the
  // questions come up.
  std::deque<int> m_answers;
};

// OK with one or more required fields missing: the first in the fixed order
// is reported and gets the focus; the time fields count only with the setting.
struct COkCase {
  const char* m_pszName;
  int16_t m_bTime;
  // Pointers to the members to be emptied in an otherwise complete item. One table can so name any
  // combination of missing fields without a branch in the test body.
  std::vector<std::string CSceduleData::*> m_cleared;
  const char* m_pszMessage;  // null: accepted
  int m_nFocus;
};

void PrintTo(const COkCase& c, std::ostream* os) { *os << c.m_pszName; }

class OkChecks : public InputDlgTest, public ::testing::WithParamInterface<COkCase> {};

TEST_P(OkChecks, FirstMissingFieldIsNamedAndFocused) {
  const COkCase& c = GetParam();
  // Set before the dialog is made and shown, as the time fields are checked only when this is 1.
  m_settings.m_bTimeInDeadline = c.m_bTime;
  auto dlg = Make();
  PresetFrom(*dlg, Item("見積書送付", 1));
  for (auto member : c.m_cleared) dlg->m_fields.*member = std::string();
  ShowActive(*dlg);
  // Somewhere else than any of the named controls.
  dlg->Control(IDC_PERSON)->setFocus();
  // The focus was put on the person field first. None of the rows expects it there, so a dialog
  // that reports the error without moving the focus fails.
  dlg->PushButton(IDOK)->click();
  if (c.m_pszMessage == nullptr) {
    EXPECT_TRUE(CMessageBox::Shown().empty());
    // An accepted OK hides the dialog and leaves 1 as its result. A refused one keeps it open, as
    // checked further down.
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), 1);
    return;
  }
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  const CMessageRequest& shown = CMessageBox::Shown().front();
  EXPECT_EQ(shown.m_strText, U(c.m_pszMessage));
  EXPECT_EQ(shown.m_strCaption, U("入力エラー"));
  EXPECT_EQ(shown.m_eIcon, EMsgIcon::Exclamation);
  EXPECT_EQ(shown.m_eButtons, EMsgButtons::Ok);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), dlg->Control(c.m_nFocus));
}

using D = CSceduleData;
// Control numbers and messages are written out rather than taken from the constants, so a changed
// resource fails here. The rows with several gaps fix the order: with day and minute both missing,
// the day is named. With the time setting off, empty AM/PM, hour and minute are passed over and
// priority is the first one reported.
INSTANTIATE_TEST_SUITE_P(
    Table, OkChecks,
    ::testing::Values(
        COkCase{"Title", 0, {&D::m_strTitle}, "「処理事項」が設定されていません。", 109},
        COkCase{"Year", 0, {&D::m_strYear}, "期限の「年」が設定されていません。", 110},
        COkCase{"Month", 0, {&D::m_strMonth}, "期限の「月」が設定されていません。", 111},
        COkCase{"Day", 0, {&D::m_strDay}, "期限の「日」が設定されていません。", 112},
        COkCase{"AmPm", 1, {&D::m_strAmPm}, "期限の「AM/PM」が設定されていません。", 170},
        COkCase{"Hour", 1, {&D::m_strHour}, "期限の「時」が設定されていません。", 169},
        COkCase{"Minute", 1, {&D::m_strMinute}, "期限の「分」が設定されていません。", 171},
        COkCase{"Priority", 0, {&D::m_strPriority}, "「優先度」が設定されていません。", 108},
        COkCase{"Progress", 0, {&D::m_strProgress}, "「進捗」が設定されていません。", 129},
        COkCase{"TimeNotCheckedWithTheSettingOff",
                0,
                {&D::m_strAmPm, &D::m_strHour, &D::m_strMinute},
                nullptr,
                0},
        COkCase{
            "CheckpointPersonAndPathNeverChecked",
            1,
            {&D::m_strPerson, &D::m_strCheckYear, &D::m_strCheckMonth, &D::m_strCheckDay, &D::m_strCheckPlan},
            nullptr,
            0},
        COkCase{"EverythingMissingNamesTheTitle",
                1,
                {&D::m_strTitle, &D::m_strYear, &D::m_strMonth, &D::m_strDay, &D::m_strAmPm, &D::m_strHour,
                 &D::m_strMinute, &D::m_strPriority, &D::m_strProgress},
                "「処理事項」が設定されていません。",
                109},
        COkCase{
            "DayBeforeTime", 1, {&D::m_strDay, &D::m_strMinute}, "期限の「日」が設定されていません。", 112},
        COkCase{"MinuteBeforePriority",
                1,
                {&D::m_strMinute, &D::m_strPriority},
                "期限の「分」が設定されていません。",
                171},
        COkCase{"CompleteItemIsAccepted", 1, {}, nullptr, 0},
        COkCase{"TimeOffGoesOnToPriority",
                0,
                {&D::m_strAmPm, &D::m_strHour, &D::m_strMinute, &D::m_strPriority, &D::m_strProgress},
                "「優先度」が設定されていません。",
                108}),
    [](const ::testing::TestParamInfo<COkCase>& row) { return std::string(row.param.m_pszName); });

TEST_F(InputDlgTest, UnlistedStoredValueReadsBackEmptyAndIsReported) {
  auto dlg = Make();
  PresetFrom(*dlg, Item("見積書送付", 1));
  dlg->m_strMonth = "5";  // not the list's " 5"
  ShowActive(*dlg);
  EXPECT_EQ(dlg->GetText(IDC_MONTH), QString());
  dlg->PushButton(IDOK)->click();
  EXPECT_EQ(ShownTexts(), std::vector<QString>{U(kMsgNoMonth)});
  // OK reads the controls back before it checks them. The stored "5" matched no entry, the list
  // showed nothing, and that empty text has replaced the value even though the dialog was refused.
  EXPECT_TRUE(dlg->m_strMonth.empty());
}

TEST_F(InputDlgTest, NewItemNeedsPriorityThenProgressBeforeItIsSaved) {
  auto dlg = Make();
  // Stands in for PresetFrom(): it fills today's date and the default review mode, and it too has
  // to come before the dialog is shown.
  dlg->PresetNewItem(m_clock.Today());
  ShowActive(*dlg);
  EXPECT_EQ(dlg->GetText(IDC_YEAR), U("26"));
  EXPECT_EQ(dlg->GetText(IDC_MONTH), U(" 3"));
  EXPECT_EQ(dlg->GetText(IDC_DAY), U(" 7"));
  EXPECT_TRUE(dlg->RadioButton(IDC_REVIEW_CHECKPOINT)->isChecked());
  EXPECT_FALSE(dlg->CheckBox(IDC_APP_ENABLE)->isChecked());
  // These lists start without a selection, so the user has to choose priority and progress. The
  // loop covers the time and checkpoint lists too, which may stay empty here.
  for (int id : {IDC_AMPM, IDC_HOUR, IDC_MINUTE, IDC_PRIORITY, IDC_PROGRESS, IDC_CHECK_YEAR, IDC_CHECK_MONTH,
                 IDC_CHECK_DAY, IDC_CHECK_PLAN}) {
    EXPECT_EQ(dlg->GetText(id), QString()) << id;
  }
  Type(dlg->Edit(IDC_TITLE), U("見積書送付"));
  // The first of three OK presses. It reports the missing priority, the next one the missing
  // progress, and only the third is accepted. The dialog stays usable after each refusal, and the
  // list of messages below holds exactly two.
  dlg->PushButton(IDOK)->click();
  Choose(*dlg, IDC_PRIORITY, "C");
  dlg->PushButton(IDOK)->click();
  Choose(*dlg, IDC_PROGRESS, "完");
  dlg->PushButton(IDOK)->click();
  EXPECT_EQ(ShownTexts(), (std::vector<QString>{U(kMsgNoPriority), U(kMsgNoProgress)}));
  EXPECT_EQ(dlg->result(), 1);
  EXPECT_EQ(dlg->m_strTitle, B("見積書送付"));
  EXPECT_EQ(dlg->m_strPriority, "C");
  EXPECT_EQ(dlg->m_strProgress, kProgressDone);
  EXPECT_EQ(dlg->m_strYear, "26");
  EXPECT_EQ(dlg->m_nReviewMode, 1);
  EXPECT_EQ(dlg->m_bChanged, 1);
  // The time lists were left empty and OK was still accepted, so the empty text is what gets
  // stored. The same goes for the checkpoint plan, which no check asks for.
  EXPECT_TRUE(dlg->m_strAmPm.empty());
  EXPECT_TRUE(dlg->m_strCheckPlan.empty());
}

// The year lists run from "94" to ten years after today, never past the
// two-digit window (2093); the new-item preset selects today's entries.
struct CYearCase {
  CDate m_today;
  const char* m_pszLast;
  // Entries from "94" to the last year, both included. Six belong to the 1990s, and the rest
  // number one more than the last year: for "36" that is 6 + 37 = 43.
  int m_nCount;
  const char* m_pszYear;
  const char* m_pszMonth;
  const char* m_pszDay;
};

void PrintTo(const CYearCase& c, std::ostream* os) {
  *os << c.m_today.m_nYear << '-' << c.m_today.m_nMonth << '-' << c.m_today.m_nDay;
}

class YearLists : public InputDlgTest, public ::testing::WithParamInterface<CYearCase> {};

TEST_P(YearLists, RunFrom94ToTenYearsAheadAndHoldToday) {
  const CYearCase& c = GetParam();
  // The clock decides how far the lists run, while PresetNewItem() gets the day to select as an
  // argument. Both take the same day here, and the clock is set before the dialog exists.
  m_clock.Set(c.m_today);
  auto dlg = Make();
  dlg->PresetNewItem(c.m_today);
  EXPECT_EQ(dlg->m_strYear, c.m_pszYear);
  EXPECT_EQ(dlg->m_strMonth, c.m_pszMonth);
  EXPECT_EQ(dlg->m_strDay, c.m_pszDay);
  dlg->show();
  for (int id : {IDC_YEAR, IDC_CHECK_YEAR}) {
    const QStringList entries = Entries(dlg->DropList(id));
    ASSERT_EQ(entries.size(), c.m_nCount) << id;
    EXPECT_EQ(entries.first(), U("94")) << id;
    EXPECT_EQ(entries.last(), U(c.m_pszLast)) << id;
    // Checks the turn of the century: "00" has to follow "99" directly. If both were missing,
    // indexOf() would give -1 twice and 0 would be compared with -1, so the check would still
    // fail.
    EXPECT_EQ(entries.indexOf(U("99")) + 1, entries.indexOf(U("00"))) << id;
  }
  EXPECT_EQ(dlg->GetText(IDC_YEAR), U(c.m_pszYear));
  EXPECT_EQ(dlg->GetText(IDC_MONTH), U(c.m_pszMonth));
  EXPECT_EQ(dlg->GetText(IDC_DAY), U(c.m_pszDay));
}

// The 2090 row meets the upper end: ten years on would be 2100, so the list stops at "93" with 6 +
// 94 = 100 entries. The 1999 row crosses the century with today itself on the far side: "99" is
// selected and "09" is last, 16 entries in all.
INSTANTIATE_TEST_SUITE_P(Table, YearLists,
                         ::testing::Values(CYearCase{{2026, 3, 7}, "36", 43, "26", " 3", " 7"},
                                           CYearCase{{1999, 12, 31}, "09", 16, "99", "12", "31"},
                                           CYearCase{{2001, 1, 1}, "11", 18, "01", " 1", " 1"},
                                           CYearCase{{2090, 10, 5}, "93", 100, "90", "10", " 5"}));

TEST_F(InputDlgTest, FixedListsHoldTheirEntriesInOrder) {
  auto dlg = Make();
  // Builds the expected entries at width two, filled with a blank or a zero: 5 becomes " 5" for
  // days and "05" for minutes. Stored values have to match these forms, so the padding is part of
  // what is tested.
  auto numbers = [](int from, int to, int step, bool zero) {
    QStringList list;
    for (int n = from; n <= to; n += step)
      list.append(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char(zero ? '0' : ' ')));
    return list;
  };
  EXPECT_EQ(Entries(dlg->DropList(IDC_MONTH)), numbers(1, 12, 1, false));
  EXPECT_EQ(Entries(dlg->DropList(IDC_CHECK_MONTH)), numbers(1, 12, 1, false));
  EXPECT_EQ(Entries(dlg->DropList(IDC_DAY)), numbers(1, 31, 1, false));
  EXPECT_EQ(Entries(dlg->DropList(IDC_CHECK_DAY)), numbers(1, 31, 1, false));
  EXPECT_EQ(Entries(dlg->DropList(IDC_AMPM)), (QStringList{U("AM"), U("PM")}));
  EXPECT_EQ(Entries(dlg->DropList(IDC_HOUR)), numbers(1, 12, 1, false));
  EXPECT_EQ(Entries(dlg->DropList(IDC_MINUTE)), numbers(0, 55, 5, true));
  EXPECT_EQ(Entries(dlg->DropList(IDC_PRIORITY)), QStringList({"A", "B", "C", "D", "E", "F", "G"}));
  // The progress and plan lists share 0 to 95 in steps of five but end differently: progress with
  // "完", the plan with "100".
  EXPECT_EQ(Entries(dlg->DropList(IDC_PROGRESS)), numbers(0, 95, 5, false) << U("完"));
  EXPECT_EQ(Entries(dlg->DropList(IDC_CHECK_PLAN)), numbers(0, 95, 5, false) << U("100"));
}

// List 130 finds its entry by number: the checkpoint review stores "  5".
struct CPlanCase {
  // The stored form may be three characters wide, while the list's entries below 100 are two wide.
  // Comparing the texts would find nothing for "  5", so the entry has to be found by its value.
  const char* m_pszStored;
  const char* m_pszShown;
};

void PrintTo(const CPlanCase& c, std::ostream* os) { *os << '"' << c.m_pszStored << '"'; }

class PlanList : public InputDlgTest, public ::testing::WithParamInterface<CPlanCase> {};

TEST_P(PlanList, MatchesByNumber) {
  const CPlanCase& c = GetParam();
  auto dlg = Make();
  PresetFrom(*dlg, Item("見積書送付", 1));
  dlg->m_strCheckPlan = c.m_pszStored;
  dlg->show();
  EXPECT_EQ(dlg->GetText(IDC_CHECK_PLAN), U(c.m_pszShown));
  // Reading back takes the text of the selected entry, not the stored one. "  5" therefore returns
  // as " 5", and "  7", which matches no step of five, returns empty.
  dlg->PushButton(IDOK)->click();
  EXPECT_EQ(dlg->m_strCheckPlan, c.m_pszShown);
}

// The empty row matters as much as the numbers: an empty plan must select nothing, although a
// plain conversion to a number could turn it into 0 and pick " 0".
INSTANTIATE_TEST_SUITE_P(Table, PlanList,
                         ::testing::Values(CPlanCase{"  5", " 5"}, CPlanCase{" 10", "10"},
                                           CPlanCase{" 5", " 5"}, CPlanCase{"100", "100"},
                                           CPlanCase{"  0", " 0"}, CPlanCase{"", ""}, CPlanCase{"  7", ""}));

// Enabling at opening: 中止 by the caller, the time lists by the setting,
// the checkpoint date or "翌日までに" by the mode.
struct COpenCase {
  int16_t m_bEnableStop;
  int16_t m_bTime;
  int16_t m_nMode;
};

void PrintTo(const COpenCase& c, std::ostream* os) {
  *os << "stop " << c.m_bEnableStop << " time " << c.m_bTime << " mode " << c.m_nMode;
}

class Opening : public InputDlgTest, public ::testing::WithParamInterface<COpenCase> {};

TEST_P(Opening, EnablesByCallerSettingAndMode) {
  const COpenCase& c = GetParam();
  m_settings.m_bTimeInDeadline = c.m_bTime;
  auto dlg = Make();
  PresetFrom(*dlg, Item("見積書送付", c.m_nMode));
  // The caller sets this before showing the dialog, which enables 中止 by it as it opens.
  dlg->m_bEnableStop = c.m_bEnableStop;
  dlg->show();
  EXPECT_EQ(dlg->IsControlEnabled(IDC_STOP), c.m_bEnableStop == 1);
  // No item list was given, so there is nothing to move through and both arrows stay off.
  EXPECT_FALSE(dlg->IsControlEnabled(IDC_PREV));
  EXPECT_FALSE(dlg->IsControlEnabled(IDC_NEXT));
  for (int id : {IDC_AMPM, IDC_HOUR, IDC_MINUTE}) EXPECT_EQ(dlg->IsControlEnabled(id), c.m_bTime == 1) << id;
  const bool checkpoint = c.m_nMode == 1;
  for (int id : {IDC_CHECK_YEAR, IDC_CHECK_MONTH, IDC_CHECK_DAY, IDC_CHECK_YEAR_LABEL, IDC_CHECK_MONTH_LABEL,
                 IDC_CHECK_DAY_LABEL}) {
    EXPECT_EQ(dlg->IsControlEnabled(id), checkpoint) << id;
  }
  EXPECT_EQ(dlg->IsControlEnabled(IDC_NEXT_DAY), !checkpoint);
  // The plan list is used in both review modes, so unlike the checkpoint date it does not depend
  // on the mode.
  EXPECT_TRUE(dlg->IsControlEnabled(IDC_CHECK_PLAN));
  EXPECT_TRUE(dlg->RadioButton(checkpoint ? IDC_REVIEW_CHECKPOINT : IDC_REVIEW_DAILY)->isChecked());
  // Switching the mode switches the checkpoint controls.
  dlg->RadioButton(checkpoint ? IDC_REVIEW_DAILY : IDC_REVIEW_CHECKPOINT)->click();
  // The click reverses what was checked above. Should the click bring up a question, the fixture's
  // script answers No, as no answers are queued.
  EXPECT_EQ(dlg->IsControlEnabled(IDC_CHECK_DAY), !checkpoint);
  EXPECT_EQ(dlg->IsControlEnabled(IDC_NEXT_DAY), checkpoint);
  // With the setting off, time fields are written back as they are.
  dlg->PushButton(IDOK)->click();
  // In the rows with the setting off the time lists are disabled, yet their values must survive
  // OK. A dialog that cleared disabled fields would lose "PM" here.
  EXPECT_EQ(dlg->m_strAmPm, "PM");
  EXPECT_EQ(dlg->m_nReviewMode, checkpoint ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, Opening,
                         ::testing::Values(COpenCase{0, 0, 1}, COpenCase{1, 0, 1}, COpenCase{0, 1, 0},
                                           COpenCase{1, 1, 0}));

// List mode: the arrows move through the items and are enabled by the position.
struct CArrowCase {
  const char* m_pszName;
  int m_nItems;
  // Pressed in this order, each one moving by a single item. Three items with next, next, prev go
  // 0, 1, 2, 1.
  std::vector<int> m_clicks;  // arrows pressed after opening
  bool m_bPrev;
  bool m_bNext;
  int m_nShown;
};

void PrintTo(const CArrowCase& c, std::ostream* os) { *os << c.m_pszName; }

class Arrows : public InputDlgTest, public ::testing::WithParamInterface<CArrowCase> {};

TEST_P(Arrows, EnabledByPosition) {
  const CArrowCase& c = GetParam();
  std::vector<CSceduleData> items;
  for (int i = 0; i < c.m_nItems; ++i) items.push_back(Item(("item " + std::to_string(i)).c_str(), 1));
  auto dlg = Make();
  // The dialog keeps pointers into the vector, so they are taken only after it is filled. A
  // push_back() in between could move the elements and leave the earlier pointers dangling.
  for (CSceduleData& item : items) dlg->m_pItemList.push_back(&item);
  dlg->show();
  for (int id : c.m_clicks) dlg->ArrowButton(id)->click();
  EXPECT_EQ(dlg->IsControlEnabled(IDC_PREV), c.m_bPrev);
  EXPECT_EQ(dlg->IsControlEnabled(IDC_NEXT), c.m_bNext);
  // The position and the title on show are checked apart: the index could move without the
  // controls being filled from the new item.
  EXPECT_EQ(dlg->m_nIndex, c.m_nShown);
  EXPECT_EQ(dlg->GetText(IDC_TITLE), QStringLiteral("item %1").arg(c.m_nShown));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Arrows,
    ::testing::Values(CArrowCase{"OneItem", 1, {}, false, false, 0},
                      CArrowCase{"ThreeAtOpening", 3, {}, false, true, 0},
                      CArrowCase{"ThreeAfterNext", 3, {IDC_NEXT}, true, true, 1},
                      CArrowCase{"ThreeAfterNextTwice", 3, {IDC_NEXT, IDC_NEXT}, true, false, 2},
                      CArrowCase{"ThreeBackFromTheEnd", 3, {IDC_NEXT, IDC_NEXT, IDC_PREV}, true, true, 1},
                      CArrowCase{"ThreeBackToTheStart", 3, {IDC_NEXT, IDC_PREV}, false, true, 0},
                      CArrowCase{"TwoAfterNext", 2, {IDC_NEXT}, true, false, 1}),
    [](const ::testing::TestParamInfo<CArrowCase>& row) { return std::string(row.param.m_pszName); });

// Radio clicks on item 1 with the answers given, then next and OK on item 2.
struct CModeCase {
  const char* m_pszName;
  std::vector<int> m_clicks;
  // One for each expected question, in order. m_bRestarted then tells whether the first item's
  // history ends up as a single new point.
  std::vector<int> m_answers;
  size_t m_nQuestions;
  int16_t m_nMode;
  bool m_bRestarted;
};

void PrintTo(const CModeCase& c, std::ostream* os) { *os << c.m_pszName; }

class ModeChange : public InputDlgTest, public ::testing::WithParamInterface<CModeCase> {};

TEST_P(ModeChange, RestartsOnlyTheHistoryOfTheItemItWasAskedFor) {
  const CModeCase& c = GetParam();
  CSceduleData first = Item("first", 1);
  CSceduleData second = Item("second", 1);
  const CSceduleData secondBefore = second;
  m_answers.assign(c.m_answers.begin(), c.m_answers.end());
  auto dlg = Make();
  // In list mode the dialog writes straight into these two objects, so the checks below read the
  // items and not the dialog. They have to outlive it.
  dlg->m_pItemList = {&first, &second};
  dlg->show();
  for (int id : c.m_clicks) dlg->RadioButton(id)->click();
  // A click on a radio button counts as a change even in the row where the mode was already set
  // and no question came up.
  EXPECT_EQ(dlg->m_bChanged, 1);
  ASSERT_EQ(CMessageBox::Shown().size(), c.m_nQuestions);
  for (const CMessageRequest& shown : CMessageBox::Shown()) {
    EXPECT_EQ(shown.m_strText, U("進捗管理方法が変更されました。\n今までの進捗状況をクリアしますか？"));
    EXPECT_EQ(shown.m_strCaption, U("ヒビノテ"));
    EXPECT_EQ(shown.m_eIcon, EMsgIcon::Question);
    EXPECT_EQ(shown.m_eButtons, EMsgButtons::YesNo);
  }
  // Leaving the first item writes it back and carries out the restart if Yes was given.
  dlg->ArrowButton(IDC_NEXT)->click();
  // The wish to restart belongs to the item just left. If it stayed set, OK would also wipe the
  // history of the second item, for which no question was asked.
  EXPECT_EQ(dlg->m_bClearTrace, 0);
  dlg->PushButton(IDOK)->click();
  ASSERT_EQ(dlg->result(), 1);
  EXPECT_EQ(first.m_nReviewMode, c.m_nMode);
  // The fixture's fixed day, without padding.
  EXPECT_EQ(HistoryRestartedOn(first, "26", "3", "7"), c.m_bRestarted);
  if (!c.m_bRestarted) {
    EXPECT_EQ(first.m_pTraceActual(), (std::vector<std::string>{"0", "10"}));
  }
  EXPECT_EQ(first.m_strMemo, B("メモ"));
  // OK does write the second item, since a change was made earlier in this dialog. It comes out
  // equal only because its values are list entries already and its history was left alone.
  EXPECT_EQ(second, secondBefore);
}

// The last row goes to daily with Yes and back with No. The mode ends where it began, at 1, yet
// the history is restarted: a later No answers its own question and does not take back the Yes.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeChange,
    ::testing::Values(
        CModeCase{"DailyYes", {IDC_REVIEW_DAILY}, {kIdYes}, 1, 0, true},
        CModeCase{"DailyNo", {IDC_REVIEW_DAILY}, {kIdNo}, 1, 0, false},
        CModeCase{"SameModeAsksNothing", {IDC_REVIEW_CHECKPOINT}, {}, 0, 1, false},
        CModeCase{
            "BackAgainAsksAgain", {IDC_REVIEW_DAILY, IDC_REVIEW_CHECKPOINT}, {kIdNo, kIdNo}, 2, 1, false},
        CModeCase{"YesIsKeptThroughALaterNo",
                  {IDC_REVIEW_DAILY, IDC_REVIEW_CHECKPOINT},
                  {kIdYes, kIdNo},
                  2,
                  1,
                  true}),
    [](const ::testing::TestParamInfo<CModeCase>& row) { return std::string(row.param.m_pszName); });

TEST_F(InputDlgTest, CancelAfterMovingOnKeepsTheEarlierItemsChanges) {
  CSceduleData first = Item("first", 1);
  CSceduleData second = Item("second", 1);
  const CSceduleData secondBefore = second;
  auto dlg = Make();
  dlg->m_pItemList = {&first, &second};
  dlg->show();
  Type(dlg->Edit(IDC_TITLE), U("!"));
  Choose(*dlg, IDC_PRIORITY, "A");
  // This move writes the first item, so its changes are final from here on. Cancel below can only
  // drop what is still in the controls, the "?" and the "G" meant for the second item.
  dlg->ArrowButton(IDC_NEXT)->click();
  Type(dlg->Edit(IDC_TITLE), U("?"));
  Choose(*dlg, IDC_PRIORITY, "G");
  dlg->PushButton(IDCANCEL)->click();
  EXPECT_EQ(dlg->result(), 2);
  EXPECT_EQ(first.m_strTitle, "first!");
  EXPECT_EQ(first.m_strPriority, "A");
  EXPECT_EQ(second, secondBefore);
}

// Before any change nothing is written back: a plan stored as "  5" stays so.
// After a change, every item left is rewritten with the dialog's texts.
TEST_F(InputDlgTest, ItemsAreWrittenBackOnlyAfterAChange) {
  CSceduleData first = Item("first", 1);
  CSceduleData second = Item("second", 1);
  CSceduleData third = Item("third", 1);
  for (CSceduleData* item : {&first, &second, &third}) item->m_strCheckPlan = "  5";
  auto dlg = Make();
  dlg->m_pItemList = {&first, &second, &third};
  dlg->show();
  dlg->ArrowButton(IDC_NEXT)->click();
  EXPECT_EQ(first.m_strCheckPlan, "  5");
  EXPECT_EQ(dlg->m_bChanged, 0);
  // The turning point of the test. The first item was left before it and keeps "  5"; the second
  // and third are left after it and get the list's own " 5". The flag covers the whole dialog and
  // not a single item.
  Choose(*dlg, IDC_PROGRESS, "45");
  dlg->ArrowButton(IDC_NEXT)->click();
  EXPECT_EQ(second.m_strProgress, "45");
  EXPECT_EQ(second.m_strCheckPlan, " 5");
  dlg->ArrowButton(IDC_PREV)->click();  // left unchanged, but after a change
  EXPECT_EQ(third.m_strCheckPlan, " 5");
  EXPECT_EQ(first.m_strCheckPlan, "  5");
}

// An edit field left alone gives back the very bytes it was filled from,
// even where the text would convert back to other bytes or not at all.
TEST_F(InputDlgTest, UntouchedFieldsKeepTheirStoredBytes) {
  CSceduleData item = Item("first", 1);
  item.m_strTitle = "\xED\x40";       // converts back to FA 5C
  item.m_strPerson = "ab\x81";        // a lead byte without its trail byte
  item.m_strAppPath = "/x/\xED\x40";  // path of the same kind
  auto dlg = Make();
  dlg->m_pItemList = {&item};
  dlg->show();
  // A change somewhere is needed, because OK writes nothing back without one. Unchanged, the item
  // would keep its bytes without the edit fields ever being read, and the checks would prove
  // nothing.
  Choose(*dlg, IDC_PRIORITY, "A");
  dlg->PushButton(IDOK)->click();
  ASSERT_EQ(dlg->result(), 1);
  EXPECT_EQ(item.m_strTitle, "\xED\x40");
  EXPECT_EQ(item.m_strPerson, "ab\x81");
  EXPECT_EQ(item.m_strAppPath, "/x/\xED\x40");
  EXPECT_EQ(item.m_strPriority, "A");
}

TEST_F(InputDlgTest, EditedDamagedTextIsRefusedNotReplaced) {
  CSceduleData item = Item("first", 1);
  item.m_strPerson = "ab\x81";
  const CSceduleData before = item;
  auto dlg = Make();
  dlg->m_pItemList = {&item};
  ShowActive(*dlg);
  QLineEdit* person = dlg->Edit(IDC_PERSON);
  // The character goes in front, so the incomplete byte at the end stays in the text. The field is
  // no longer untouched, which means its text has to be converted and the stored bytes can't
  // simply be handed back.
  person->setCursorPosition(0);
  Type(person, U("x"));
  dlg->PushButton(IDOK)->click();
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  // The incomplete byte is shown as U+FFFD, and that is the character the message names, since
  // CP932 has no code for it.
  EXPECT_EQ(CMessageBox::Shown().front().m_strText, U(kMsgCharNotStorable).arg(QChar(0xFFFD)));
  EXPECT_EQ(CMessageBox::Shown().front().m_strCaption, U("入力エラー"));
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), person);
  // The refusal comes before anything is written, so the item is whole and not partly updated.
  EXPECT_EQ(item, before);
}

// Change tracking: the user's choices and edits count; showing an item, the
// check box and a cancelled browse do not.
struct CChangeCase {
  const char* m_pszName;
  std::function<void(CInputDlg&)> m_fnAct;
  int16_t m_bChanged;
};

void PrintTo(const CChangeCase& c, std::ostream* os) { *os << c.m_pszName; }

class ChangeTracking : public InputDlgTest, public ::testing::WithParamInterface<CChangeCase> {};

TEST_P(ChangeTracking, SetByTheUsersChangesOnly) {
  CSceduleData first = Item("first", 1);
  // The mode differs from the first item's, so moving on also switches the radio buttons from
  // code. That must not be taken for a choice by the user.
  CSceduleData second = Item("second", 0);
  // A path makes the application fields enabled once this item is shown. The row that types a
  // parameter depends on it, as a disabled edit field takes no keys.
  second.m_strAppPath = "/usr/bin/true";
  auto dlg = Make();
  dlg->m_pItemList = {&first, &second};
  // Replaces the file dialog. An empty string is how a cancelled choice is reported.
  dlg->m_fnChooseFile = [](const CInputDlg::CFileRequest&) { return QString(); };
  ShowActive(*dlg);
  GetParam().m_fnAct(*dlg);
  EXPECT_EQ(dlg->m_bChanged, GetParam().m_bChanged);
}

// The cancelled browse ticks the check box first, because the button is disabled while the item
// has no path. The key row steps the checkpoint day from "20" to "21" without opening the list,
// and that has to count just as a choice with the mouse does. Clicking the radio button already
// set counts as well.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeTracking,
    ::testing::Values(
        CChangeCase{"Nothing", [](CInputDlg&) {}, 0},
        CChangeCase{"MovingOn", [](CInputDlg& d) { d.ArrowButton(IDC_NEXT)->click(); }, 0},
        CChangeCase{"CheckBox", [](CInputDlg& d) { d.CheckBox(IDC_APP_ENABLE)->click(); }, 0},
        CChangeCase{"CancelledBrowse",
                    [](CInputDlg& d) {
                      d.CheckBox(IDC_APP_ENABLE)->click();
                      d.PushButton(IDC_BROWSE_APP)->click();
                    },
                    0},
        CChangeCase{"TypingInTitle", [](CInputDlg& d) { Type(d.Edit(IDC_TITLE), U("x")); }, 1},
        CChangeCase{"TypingInPerson", [](CInputDlg& d) { Type(d.Edit(IDC_PERSON), U("x")); }, 1},
        CChangeCase{"TypingInParameter",
                    [](CInputDlg& d) {
                      d.ArrowButton(IDC_NEXT)->click();
                      Type(d.Edit(IDC_APP_PARAM), U("-v"));
                    },
                    1},
        CChangeCase{"KeyInAList",
                    [](CInputDlg& d) {
                      d.DropList(IDC_CHECK_DAY)->setFocus();
                      QTest::keyClick(d.DropList(IDC_CHECK_DAY), Qt::Key_Down);
                    },
                    1},
        CChangeCase{"ChosenPlan", [](CInputDlg& d) { Choose(d, IDC_CHECK_PLAN, "100"); }, 1},
        CChangeCase{"SameRadio", [](CInputDlg& d) { d.RadioButton(IDC_REVIEW_CHECKPOINT)->click(); }, 1}),
    [](const ::testing::TestParamInfo<CChangeCase>& row) { return std::string(row.param.m_pszName); });

TEST_F(InputDlgTest, CheckBoxEnablesTheApplicationFieldsAndKeepsThePath) {
  CSceduleData without = Item("without", 1);
  CSceduleData with = Item("with", 1);
  with.m_strAppPath = "/usr/bin/true";
  with.m_strAppParam = "-x";
  auto dlg = Make();
  dlg->m_pItemList = {&without, &with};
  dlg->show();
  const int fields[] = {IDC_APP_PATH, IDC_BROWSE_APP, IDC_APP_PARAM, IDC_BROWSE_PARAM};
  EXPECT_FALSE(dlg->CheckBox(IDC_APP_ENABLE)->isChecked());
  for (int id : fields) EXPECT_FALSE(dlg->IsControlEnabled(id)) << id;
  dlg->ArrowButton(IDC_NEXT)->click();
  EXPECT_TRUE(dlg->CheckBox(IDC_APP_ENABLE)->isChecked());
  EXPECT_EQ(dlg->m_bAppEnable, 1);
  for (int id : fields) EXPECT_TRUE(dlg->IsControlEnabled(id)) << id;
  // Clearing the box only disables the four controls. The path stays in its field and OK stores it
  // again, so this is no way to remove an application from an item.
  dlg->CheckBox(IDC_APP_ENABLE)->click();
  EXPECT_EQ(dlg->m_bAppEnable, 0);
  for (int id : fields) EXPECT_FALSE(dlg->IsControlEnabled(id)) << id;
  EXPECT_EQ(dlg->GetText(IDC_APP_PATH), U("/usr/bin/true"));
  // The check box does not count as a change. Without this choice OK would write nothing, and the
  // unchanged path would say nothing about the check box.
  Choose(*dlg, IDC_PRIORITY, "A");
  dlg->PushButton(IDOK)->click();
  EXPECT_EQ(with.m_strAppPath, "/usr/bin/true");
  EXPECT_EQ(with.m_strAppParam, "-x");
  // Still associated: the next opening checks the box again.
  auto again = Make();
  again->m_pItemList = {&with};
  again->show();
  EXPECT_TRUE(again->CheckBox(IDC_APP_ENABLE)->isChecked());
}

// Browse buttons: the chosen path fills its field whole; cancel and paths
// CP932 cannot hold change nothing.
struct CBrowseCase {
  const char* m_pszName;
  int m_nButton;
  // Empty for a cancelled choice.
  const char* m_pszChosen;
  const char* m_pszPath;  // fields afterwards
  const char* m_pszParam;
  const char* m_pszMessage;  // null: none; %1 the character, %2 the path
};

void PrintTo(const CBrowseCase& c, std::ostream* os) { *os << c.m_pszName; }

class Browse : public InputDlgTest, public ::testing::WithParamInterface<CBrowseCase> {};

TEST_P(Browse, FillsItsFieldFromTheChosenFile) {
  const CBrowseCase& c = GetParam();
  auto dlg = Make();
  PresetFrom(*dlg, Item("見積書送付", 1));
  dlg->m_strAppPath = "/usr/bin/soffice";
  dlg->m_strAppParam = "--view /tmp/a.doc";
  std::vector<CInputDlg::CFileRequest> requests;
  // Stands in for the file dialog and keeps each request, so the test can see what the dialog
  // asked for as well as what it does with the answer.
  dlg->m_fnChooseFile = [&requests, &c](const CInputDlg::CFileRequest& request) {
    requests.push_back(request);
    return U(c.m_pszChosen);
  };
  dlg->show();
  dlg->PushButton(c.m_nButton)->click();
  ASSERT_EQ(requests.size(), 1u);
  const bool application = c.m_nButton == IDC_BROWSE_APP;
  // The two buttons differ in their filters and in the suffix: only the application button asks
  // for "exe" to be added to a bare name.
  EXPECT_EQ(requests.front().m_nameFilters.size(), application ? 2 : 10);
  EXPECT_EQ(requests.front().m_strDefaultSuffix, application ? U("exe") : QString());
  // The field's text is passed on as it stands. For the parameter this includes "--view ", which
  // is not part of any path.
  EXPECT_EQ(requests.front().m_strStartPath, application ? U("/usr/bin/soffice") : U("--view /tmp/a.doc"));
  EXPECT_EQ(dlg->GetText(IDC_APP_PATH), U(c.m_pszPath));
  EXPECT_EQ(dlg->GetText(IDC_APP_PARAM), U(c.m_pszParam));
  // Only a path that reached the field is a change. A cancelled choice and a refused path both
  // leave the flag at 0.
  const bool chosen = c.m_pszMessage == nullptr && *c.m_pszChosen != '\0';
  EXPECT_EQ(dlg->m_bChanged, chosen ? 1 : 0);
  if (c.m_pszMessage == nullptr) {
    EXPECT_TRUE(CMessageBox::Shown().empty());
  } else {
    ASSERT_EQ(CMessageBox::Shown().size(), 1u);
    // The two-argument arg() fills both places in one pass, so a "%1" inside a path would not be
    // filled again.
    EXPECT_EQ(CMessageBox::Shown().front().m_strText,
              U(kMsgPathNotStorable).arg(U(c.m_pszMessage), U(c.m_pszChosen)));
    EXPECT_EQ(CMessageBox::Shown().front().m_strCaption, U("入力エラー"));
    EXPECT_EQ(CMessageBox::Shown().front().m_eIcon, EMsgIcon::Exclamation);
  }
  dlg->PushButton(IDOK)->click();
  // The edit fields hold Unicode and the members CP932, so the expected texts are converted before
  // they are compared. In the refused and cancelled rows these are the values from before the
  // browse.
  EXPECT_EQ(dlg->m_strAppPath, Utf8ToCp932(c.m_pszPath).m_strText);
  EXPECT_EQ(dlg->m_strAppParam, Utf8ToCp932(c.m_pszParam).m_strText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Browse,
    ::testing::Values(CBrowseCase{"Application", IDC_BROWSE_APP, "/opt/見積/tool.exe", "/opt/見積/tool.exe",
                                  "--view /tmp/a.doc", nullptr},
                      CBrowseCase{"ParameterReplacesTheWholeText", IDC_BROWSE_PARAM, "/home/u/表.xls",
                                  "/usr/bin/soffice", "/home/u/表.xls", nullptr},
                      CBrowseCase{"Cancelled", IDC_BROWSE_APP, "", "/usr/bin/soffice", "--view /tmp/a.doc",
                                  nullptr},
                      CBrowseCase{"PathCp932CannotHold", IDC_BROWSE_PARAM, "/home/u/😀.doc",
                                  "/usr/bin/soffice", "--view /tmp/a.doc", "😀"},
                      CBrowseCase{"EuroSignInPath", IDC_BROWSE_APP, "/opt/€/tool", "/usr/bin/soffice",
                                  "--view /tmp/a.doc", "€"}),
    [](const ::testing::TestParamInfo<CBrowseCase>& row) { return std::string(row.param.m_pszName); });

// The filters apply their patterns as they stand, in either case; the
// descriptions are kept as written.
struct CFilterCase {
  const char* m_pszFilter;
  int m_nIndex;
  const char* m_pszDescription;
  const char* m_pszFile;
  bool m_bMatches;
};

void PrintTo(const CFilterCase& c, std::ostream* os) {
  *os << "entry " << c.m_nIndex << " on " << c.m_pszFile;
}

// Does without the dialog fixture, as NameFilters() is static and no dialog has to exist.
class Filters : public ::testing::TestWithParam<CFilterCase> {};

TEST_P(Filters, MatchPatternsAsTheyStandInEitherCase) {
  const CFilterCase& c = GetParam();
  const QStringList filters = CInputDlg::NameFilters(c.m_pszFilter);
  ASSERT_GT(filters.size(), c.m_nIndex);
  // Qt's own reading of a name filter: description, then patterns in the last parentheses.
  static const QRegularExpression form(QStringLiteral("^(.*) \\(([^()]*)\\)$"));
  // The first group is greedy and the last one admits no parentheses, so the split falls at the
  // final pair. In "exeファイル (*.exe) (...)" the description keeps its own "(*.exe)", and only the
  // part after it is read as patterns.
  const QRegularExpressionMatch match = form.match(filters.at(c.m_nIndex));
  ASSERT_TRUE(match.hasMatch()) << filters.at(c.m_nIndex).toStdString();
  EXPECT_EQ(match.captured(1), U(c.m_pszDescription));
  bool matches = false;
  for (const QString& pattern : match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // The converted pattern is anchored at both ends, so "*.xls" does not take "book.xlsx". No
    // case option is set here: a match with "TOOL.EXE" has to come from the pattern in the filter
    // itself.
    const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(pattern));
    if (glob.match(U(c.m_pszFile)).hasMatch()) matches = true;
  }
  EXPECT_EQ(matches, c.m_bMatches);
}

// Entry 5 shows that the description is not what is matched: it reads "*mak", yet "buildmak" must
// fail while "build.MAK" passes. Entry 7 has blanks after its semicolons, and those must not end
// up inside a pattern.
INSTANTIATE_TEST_SUITE_P(
    Table, Filters,
    ::testing::Values(CFilterCase{kFilterApplication, 0, "exeファイル (*.exe)", "TOOL.EXE", true},
                      CFilterCase{kFilterApplication, 0, "exeファイル (*.exe)", "tool.Exe", true},
                      CFilterCase{kFilterApplication, 0, "exeファイル (*.exe)", "tool.exe.txt", false},
                      CFilterCase{kFilterApplication, 1, "All Files (*.*)", "README.md", true},
                      CFilterCase{kFilterParameter, 0, "Word文書 (*.doc)", "見積.DOC", true},
                      CFilterCase{kFilterParameter, 1, "Accessﾃﾞｰﾀﾍﾞｰｽ (*.mdb)", "db.mdb", true},
                      CFilterCase{kFilterParameter, 4, "EXCELﾃﾞｰﾀ (*.xlc;*.xls)", "chart.XLC", true},
                      CFilterCase{kFilterParameter, 4, "EXCELﾃﾞｰﾀ (*.xlc;*.xls)", "book.xls", true},
                      CFilterCase{kFilterParameter, 4, "EXCELﾃﾞｰﾀ (*.xlc;*.xls)", "book.xlsx", false},
                      CFilterCase{kFilterParameter, 5, "VC++ﾒｲｸﾌｧｲﾙ (*mak)", "build.MAK", true},
                      CFilterCase{kFilterParameter, 5, "VC++ﾒｲｸﾌｧｲﾙ (*mak)", "buildmak", false},
                      CFilterCase{kFilterParameter, 6, "C,C++ｿｰｽﾌｧｲﾙ (*.c;*.cpp;*.cxx)", "main.CPP", true},
                      CFilterCase{kFilterParameter, 7, "C,C++ﾍｯﾀﾞﾌｧｲﾙ (*.h; *.hpp; *.hxx)", "a.Hxx", true},
                      CFilterCase{kFilterParameter, 7, "C,C++ﾍｯﾀﾞﾌｧｲﾙ (*.h; *.hpp; *.hxx)", "a.c", false},
                      CFilterCase{kFilterParameter, 8, "ﾃｷｽﾄ (*.txt)", "NOTE.TXT", true},
                      CFilterCase{kFilterParameter, 9, "All Files (*.*)", "x.y", true}));

TEST(Filters, ParameterFilterHasTenEntriesInOrder) {
  const QStringList filters = CInputDlg::NameFilters(kFilterParameter);
  ASSERT_EQ(filters.size(), 10);
  // The second opening parenthesis is where the patterns are added after the description, which
  // already ends in a pair of its own.
  EXPECT_TRUE(filters.first().startsWith(U("Word文書 (*.doc) (")));
  EXPECT_TRUE(filters.last().startsWith(U("All Files (*.*) (")));
}

// The default browse opens the platform's file dialog in the folder of the
// present path with those filters: an upper-case ".EXE" is offered under
// "exeファイル", a text file is not.
TEST_F(InputDlgTest, DefaultBrowseOffersMatchingFilesInEitherCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"TOOL.EXE", "run.exe", "notes.txt"}) {
    QFile file(QDir(dir.path()).filePath(U(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  auto dlg = Make();
  PresetFrom(*dlg, Item("見積書送付", 1));
  // A file that is gone: the dialog still opens in its folder.
  dlg->m_strAppPath = QDir(dir.path()).filePath(U("gone.exe")).toStdString();
  dlg->show();
  QStringList shownFilters;
  QStringList offered;
  // Set up before the click, because the click does not return until the file dialog is closed.
  // The locals captured by reference are still alive then, as the test is waiting inside click().
  test::WhenModal([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    if (files == nullptr) {
      // Closing an unexpected window lets the click return, so the test fails on its checks
      // instead of hanging.
      modal->close();
      return;
    }
    // These object names belong to Qt's own file dialog. If one is not found, the lists stay empty
    // and the checks after the click fail.
    if (auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
      shownFilters = Entries(types);
    QListView* view = files->findChild<QListView*>(QStringLiteral("listView"));
    if (view != nullptr) {
      auto names = [view] {
        QStringList list;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
          list.append(view->model()->index(row, 0, root).data().toString());
        }
        // Puts the names in a fixed order, whatever order the view has. Upper case sorts before
        // lower case, so "TOOL.EXE" comes ahead of "run.exe".
        list.sort();
        return list;
      };
      // The folder is read in the background.
      if (QTest::qWaitFor([&] { return names().size() >= 2; })) offered = names();
    }
    // Typed as the user would; accepting anything else could stop on a "not found" box.
    const QString chosen = QDir(dir.path()).filePath(U("TOOL.EXE"));
    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(chosen);
    if (files->selectedFiles() == QStringList{chosen}) {
      // accept() is protected in QFileDialog but public in QDialog, hence the cast. It is virtual,
      // so the file dialog's own version still runs.
      static_cast<QDialog*>(files)->accept();
    } else {
      files->reject();
    }
  });
  dlg->PushButton(IDC_BROWSE_APP)->click();
  // The type list shows the descriptions alone; the patterns added behind them are not seen by the
  // user.
  EXPECT_EQ(shownFilters, (QStringList{U("exeファイル (*.exe)"), U("All Files (*.*)")}));
  EXPECT_EQ(offered, (QStringList{U("TOOL.EXE"), U("run.exe")}));
  EXPECT_EQ(dlg->GetText(IDC_APP_PATH), QDir(dir.path()).filePath(U("TOOL.EXE")));
  EXPECT_EQ(dlg->m_bChanged, 1);
}

// Byte limits in CP932 bytes, and characters CP932 cannot hold.
struct CTypingCase {
  const char* m_pszName;
  int m_nId;
  QString m_strTyped;
  // Only what the typing should add. The text already in the field, "/bin/" for the path, is put
  // in front of it in the checks.
  QString m_strExpected;
  const char* m_pszRefused;  // null: no message
};

void PrintTo(const CTypingCase& c, std::ostream* os) { *os << c.m_pszName; }

class Typing : public InputDlgTest, public ::testing::WithParamInterface<CTypingCase> {};

TEST_P(Typing, StopsAtTheLimitAndRefusesWhatCannotBeStored) {
  const CTypingCase& c = GetParam();
  auto dlg = Make();
  PresetFrom(*dlg, Item("", 1));
  dlg->m_strPerson.clear();
  // A path has to be present, or the path field would be disabled and take no keys.
  dlg->m_strAppPath = "/bin/";
  dlg->show();
  QLineEdit* edit = dlg->Edit(c.m_nId);
  // Moves the cursor to the end without selecting. With the text selected, the first key would
  // replace "/bin/".
  edit->end(false);
  const QString before = edit->text();
  Type(edit, c.m_strTyped);
  EXPECT_EQ(edit->text(), before + c.m_strExpected);
  if (c.m_pszRefused == nullptr) {
    // The refusal box may come up only after the key has been handled, so waiting events are run
    // before its absence is checked. The other branch waits for the box for the same reason.
    QCoreApplication::processEvents();
    EXPECT_TRUE(CMessageBox::Shown().empty());
  } else {
    HIBINOTE_WAIT_EQ(CMessageBox::Shown().size(), size_t(1));
    const CMessageRequest& shown = CMessageBox::Shown().front();
    EXPECT_EQ(shown.m_strText, U("「%1」はこのプログラムでは保存できない文字です。").arg(U(c.m_pszRefused)));
    EXPECT_EQ(shown.m_strCaption, U("入力エラー"));
    EXPECT_EQ(shown.m_eIcon, EMsgIcon::Exclamation);
  }
  dlg->PushButton(IDOK)->click();
  const std::string CSceduleData::*member = c.m_nId == IDC_TITLE    ? &CSceduleData::m_strTitle
                                            : c.m_nId == IDC_PERSON ? &CSceduleData::m_strPerson
                                                                    : &CSceduleData::m_strAppPath;
  // In the person and path rows the title is still empty, so OK is refused. The member is filled
  // all the same, because the controls are read before the checks are made.
  EXPECT_EQ(dlg->m_fields.*member, Utf8ToCp932((before + c.m_strExpected).toStdString()).m_strText);
}

// The limits count bytes: a kana takes two, so 30 of them fill the 60 of the title. The person
// field holds 14: after 13 letters one byte is left and "山" needs two, so it is dropped whole. A
// refused character does not stop the typing: "a😀b" leaves "ab".
INSTANTIATE_TEST_SUITE_P(
    Table, Typing,
    ::testing::Values(
        CTypingCase{"KanaIntoTitleStopsAt30", IDC_TITLE, U("あ").repeated(31), U("あ").repeated(30), nullptr},
        CTypingCase{"AsciiIntoTitleStopsAt60", IDC_TITLE, U("a").repeated(61), U("a").repeated(60), nullptr},
        CTypingCase{"PersonTakes14AsciiThenNothing", IDC_PERSON, U("abcdefghijklmnop"), U("abcdefghijklmn"),
                    nullptr},
        CTypingCase{"PersonHasNoRoomForADoubleByteLast", IDC_PERSON, U("abcdefghijklm山"), U("abcdefghijklm"),
                    nullptr},
        CTypingCase{"EmojiRefusedInTitle", IDC_TITLE, U("a😀b"), U("ab"), "😀"},
        CTypingCase{"EuroRefusedInPerson", IDC_PERSON, U("€x"), U("x"), "€"},
        CTypingCase{"PathHasNoLimitButRefusesToo", IDC_APP_PATH, U("x").repeated(70) + U("😀"),
                    U("x").repeated(70), "😀"}),
    [](const ::testing::TestParamInfo<CTypingCase>& row) { return std::string(row.param.m_pszName); });

// How the dialog closes: Enter is OK, Esc cancels, 中止 ends with 3 at once.
struct CCloseCase {
  const char* m_pszName;
  std::function<void(CInputDlg&)> m_fnClose;
  int m_nResult;
  bool m_bRead;  // the edited title reached the member
};

void PrintTo(const CCloseCase& c, std::ostream* os) { *os << c.m_pszName; }

class Closing : public InputDlgTest, public ::testing::WithParamInterface<CCloseCase> {};

TEST_P(Closing, EndsWithTheButtonsNumber) {
  const CCloseCase& c = GetParam();
  // Runs each way of closing in both modes, with a new item and a new dialog each time, since the
  // title is changed within a round.
  for (bool listMode : {false, true}) {
    CSceduleData item = Item("old", 1);
    auto dlg = Make();
    if (listMode) {
      dlg->m_pItemList = {&item};
    } else {
      PresetFrom(*dlg, item);
    }
    // 中止 is disabled unless the caller allows it, and a click on a disabled button does nothing.
    // The dialog would then stay open and exec() would not return.
    dlg->m_bEnableStop = 1;
    const auto close = c.m_fnClose;
    // Has to be arranged before exec(), which blocks until the dialog closes. The edit and the
    // closing act both run from inside it.
    test::WhenModal([&dlg, close](QWidget* modal) {
      if (modal != dlg.get()) {
        modal->close();
        return;
      }
      QLineEdit* title = dlg->Edit(IDC_TITLE);
      title->setFocus();
      title->end(false);
      Type(title, U("!"));
      close(*dlg);
    });
    EXPECT_EQ(dlg->exec(), c.m_nResult) << (listMode ? "list" : "preset");
    // Closing without OK drops the edited title without asking, so no box may appear in any of the
    // rows.
    EXPECT_TRUE(CMessageBox::Shown().empty());
    const std::string expected = c.m_bRead ? "old!" : "old";
    // The same outcome is read from two places: in list mode from the item the dialog points to,
    // in preset mode from the dialog's own field.
    if (listMode) {
      EXPECT_EQ(item.m_strTitle, expected);
    } else {
      EXPECT_EQ(dlg->m_strTitle, expected);
    }
  }
}

// Enter and Esc go to the title field, where the user would be typing, and have to reach the
// dialog from there. Qt's own reject ends a dialog with 0, but Esc and the close box have to give
// 2 here, the same as the cancel button, so a caller can tell them from 中止 with 3.
INSTANTIATE_TEST_SUITE_P(
    Table, Closing,
    ::testing::Values(
        CCloseCase{"EnterIsOk", [](CInputDlg& d) { QTest::keyClick(d.Edit(IDC_TITLE), Qt::Key_Return); }, 1,
                   true},
        CCloseCase{"EscapeCancels", [](CInputDlg& d) { QTest::keyClick(d.Edit(IDC_TITLE), Qt::Key_Escape); },
                   2, false},
        CCloseCase{"CloseBoxCancels", [](CInputDlg& d) { d.close(); }, 2, false},
        CCloseCase{"StopEndsWithThree", [](CInputDlg& d) { d.PushButton(IDC_STOP)->click(); }, 3, false},
        CCloseCase{"CancelButton", [](CInputDlg& d) { d.PushButton(IDCANCEL)->click(); }, 2, false}),
    [](const ::testing::TestParamInfo<CCloseCase>& row) { return std::string(row.param.m_pszName); });

}  // namespace
}  // namespace hibinote
