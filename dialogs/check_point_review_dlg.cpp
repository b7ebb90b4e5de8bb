/*
 * Runs the checkpoint review for one item at a time on a dialog that is reused for the whole run.
 * The constructor fills the lists once. Review copies the caller's fields into the members and
 * calls exec; becoming visible moves the members into the controls, and OK reads them back before
 * the dialog closes. Review then returns the edited values to the caller after OK, and leaves the
 * fields untouched after any other result.
 */
#include "dialogs/check_point_review_dlg.h"

#include <QComboBox>

#include "dialogs/qt_text.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/text_number.h"
#include "resources/input_strings.h"

namespace hibinote {

namespace {

// The list entries are program texts that CP932 holds.
std::string ToCp932(const QString& text) { return Utf8ToCp932(text.toStdString()).m_strText; }

// Planned progress is found by its number: the item dialog stores " 5",
// these lists read "  5".
void SelectPlan(QComboBox* list, const std::string& member) {
  // Stays -1, which clears the selection, when the member is empty or no entry has its number.
  // Otherwise the first match wins: " 5" reads as 5 and selects index 1, after the entry for 0.
  int index = -1;
  if (!member.empty()) {
    const int number = ReadNumber(member);
    for (int i = 0; i < list->count() && index < 0; ++i) {
      if (ReadNumber(list->itemText(i).toStdString()) == number) index = i;
    }
  }
  list->setCurrentIndex(index);
}

}  // namespace

CCheckPointReviewDlg::CCheckPointReviewDlg(const CClock* clock, QWidget* parent)
    : CTemplateDialog(IDD_CHECK_POINT_REVIEW, parent) {
  const CSystemClock systemClock;
  // Without a clock the local system clock stands in; it is needed just for this one call, so it
  // may end with the constructor.
  const CDate today = (clock != nullptr ? *clock : static_cast<const CClock&>(systemClock)).Today();
  for (const std::string& year : YearListEntries(today.m_nYear)) AddString(IDC_CHECK_YEAR, FromCp932(year));
  for (int month = 1; month <= 12; ++month) AddString(IDC_CHECK_MONTH, FromCp932(MonthDayListText(month)));
  for (int day = 1; day <= 31; ++day) AddString(IDC_CHECK_DAY, FromCp932(MonthDayListText(day)));
  // Adds 0 to 95 in steps of 5. The entries for done and for the full plan are separate texts,
  // added after the loop so that they come last.
  for (int percent = 0; percent < 100; percent += 5) {
    AddString(IDC_REVIEW_PROGRESS, FromCp932(MonthDayListText(percent)));
    // Padded with blanks to three characters, so 5 becomes "  5" and 95 becomes " 95".
    const QString plan = QStringLiteral("%1").arg(percent, 3);
    AddString(IDC_CHECK_PLAN, plan);
    AddString(IDC_REVIEW_NEXT_PLAN, plan);
  }
  AddString(IDC_REVIEW_PROGRESS, QString::fromUtf8(kProgressDoneEntry));
  AddString(IDC_CHECK_PLAN, QString::fromUtf8(kPlanFullEntry));
  AddString(IDC_REVIEW_NEXT_PLAN, QString::fromUtf8(kPlanFullEntry));
  for (int id : {IDC_CHECK_DAY, IDC_CHECK_MONTH, IDC_CHECK_YEAR, IDC_REVIEW_NEXT_PLAN, IDC_REVIEW_PROGRESS}) {
    // activated: chosen by the user, not selected from code.
    connect(DropList(id), &QComboBox::activated, this, [this] { m_bChanged = 1; });
  }
}

// Title, planned progress and the daily flag go in but are not copied back. m_bChanged is not
// reset here, so a choice made for one item is still reported with the answers for later ones.
CCheckPointAnswer CCheckPointReviewDlg::Review(CCheckPointReviewFields& fields) {
  m_strTitle = fields.m_strTitle;
  m_strPlanDue = fields.m_strPlanDue;
  m_strProgress = fields.m_strProgress;
  m_strCheckYear = fields.m_strCheckYear;
  m_strCheckMonth = fields.m_strCheckMonth;
  m_strCheckDay = fields.m_strCheckDay;
  m_strCheckPlan = fields.m_strCheckPlan;
  m_bDaily = fields.m_bDaily ? 1 : 0;
  const int result = exec();
  if (result == kReviewOk) {
    fields.m_strProgress = m_strProgress;
    fields.m_strCheckYear = m_strCheckYear;
    fields.m_strCheckMonth = m_strCheckMonth;
    fields.m_strCheckDay = m_strCheckDay;
    fields.m_strCheckPlan = m_strCheckPlan;
  }
  return {result, m_bChanged != 0};
}

void CCheckPointReviewDlg::setVisible(bool visible) {
  // Runs on the change from hidden to shown, so a repeated show call does not overwrite what the
  // user has chosen.
  if (visible && !isVisible()) {
    ShowMembers();
    // A daily item keeps its date: the next review is tomorrow.
    for (int id : {IDC_CHECK_YEAR, IDC_CHECK_MONTH, IDC_CHECK_DAY, IDC_CHECK_YEAR_LABEL,
                   IDC_CHECK_MONTH_LABEL, IDC_CHECK_DAY_LABEL}) {
      EnableControl(id, m_bDaily == 0);
    }
    EnableControl(IDC_TOMORROW, m_bDaily != 0);
  }
  CTemplateDialog::setVisible(visible);
}

void CCheckPointReviewDlg::ShowMembers() {
  SetText(IDC_TITLE, FromCp932(m_strTitle));
  // Shows the plan for the checkpoint just reached; ReadControls does not read this list, so a
  // choice here sets m_bChanged neither directly nor through the fields.
  SelectPlan(DropList(IDC_CHECK_PLAN), m_strPlanDue);
  SelectString(IDC_REVIEW_PROGRESS, FromCp932(m_strProgress));
  SelectString(IDC_CHECK_YEAR, FromCp932(m_strCheckYear));
  SelectString(IDC_CHECK_MONTH, FromCp932(m_strCheckMonth));
  SelectString(IDC_CHECK_DAY, FromCp932(m_strCheckDay));
  SelectPlan(DropList(IDC_REVIEW_NEXT_PLAN), m_strCheckPlan);
}

void CCheckPointReviewDlg::ReadControls() {
  m_strProgress = ToCp932(GetText(IDC_REVIEW_PROGRESS));
  m_strCheckYear = ToCp932(GetText(IDC_CHECK_YEAR));
  m_strCheckMonth = ToCp932(GetText(IDC_CHECK_MONTH));
  m_strCheckDay = ToCp932(GetText(IDC_CHECK_DAY));
  m_strCheckPlan = ToCp932(GetText(IDC_REVIEW_NEXT_PLAN));
}

void CCheckPointReviewDlg::OnCommand(int id) {
  if (id == IDC_STOP) {
    // Closes without ReadControls, so Review sees a result other than OK and leaves the item's
    // fields as they were.
    done(kReviewStop);
    return;
  }
  CTemplateDialog::OnCommand(id);
}

void CCheckPointReviewDlg::OnOK() {
  // Must come before done: Review copies the members to the caller as soon as exec returns.
  ReadControls();
  done(kReviewOk);
}

}  // namespace hibinote
