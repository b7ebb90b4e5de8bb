/*
 * Edits the texts of one schedule item, or of several items in turn, in a dialog built from a
 * template. The values pass through m_fields: ShowMembers fills the controls from it and
 * ReadControls reads them back, both going over two tables that pair a control id with an item
 * member. With a list of items, LoadItem copies an item into m_fields and WriteBackItem copies
 * m_fields out again, so the controls must be read before an item is written. m_nLoadedMode and
 * m_bClearTrace carry a change of review mode from the radio buttons to that write.
 */
#include "dialogs/input_dlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "dialogs/qt_text.h"
#include "dialogs/arrow_button.h"
#include "dialogs/edit_validator.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/program_settings.h"
#include "model/item_texts.h"
#include "model/schedule_data.h"
#include "model/text_number.h"
#include "resources/app_strings.h"
#include "resources/input_strings.h"

namespace hibinote {

namespace {

// Turns each letter that has two cases into a bracketed pair, so "*.exe" becomes "*.[eE][xX][eE]".
// Digits, wildcards and letters without case, such as kana, pass through as they are.
QString CaseBlindPattern(const QString& pattern) {
  QString result;
  for (const QChar ch : pattern) {
    if (ch.isLetter() && ch.toLower() != ch.toUpper()) {
      result += QLatin1Char('[') + ch.toLower() + ch.toUpper() + QLatin1Char(']');
    } else {
      result += ch;
    }
  }
  return result;
}

// The first character of text that CP932 cannot hold (text holds one).
QString FirstUnstorable(const QString& text) {
  // A negative index is taken as 0, so the lookup below starts at a valid position; an empty text
  // then gives an empty result.
  const int at = std::max(0, CEditValidator::CountCp932(text).m_nFirstUnencodable);
  if (at >= text.size()) return QString();
  // A character outside the basic plane takes two QChars; both are copied, since half a surrogate
  // pair would not display in a message.
  return text.mid(at, text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1);
}

// The clock is a function-level static, so the pointer a dialog keeps to it stays valid for as
// long as the dialog lives.
const CSystemClock& SystemClock() {
  static const CSystemClock clock;
  return clock;
}

}  // namespace

// The template for IDD_INPUT must exist, as its pointer is dereferenced unchecked. m_pClock is set
// before the body runs because FillLists asks it for today. The order of m_edits also decides
// which field ReadControls reports when several texts cannot be stored.
CInputDlg::CInputDlg(const CProgramSettings* settings, const CClock* clock, QWidget* parent,
                     const CTemplateOptions& options)
    : CTemplateDialog(*FindDialogTemplate(IDD_INPUT), parent, options),
      m_pSettings(settings),
      m_pClock(clock != nullptr ? clock : &SystemClock()),
      m_edits{{{IDC_TITLE, &CSceduleData::m_strTitle, {}},
               {IDC_PERSON, &CSceduleData::m_strPerson, {}},
               {IDC_APP_PATH, &CSceduleData::m_strAppPath, {}},
               {IDC_APP_PARAM, &CSceduleData::m_strAppParam, {}}}},
      m_lists{{{IDC_YEAR, &CSceduleData::m_strYear},
               {IDC_MONTH, &CSceduleData::m_strMonth},
               {IDC_DAY, &CSceduleData::m_strDay},
               {IDC_AMPM, &CSceduleData::m_strAmPm},
               {IDC_HOUR, &CSceduleData::m_strHour},
               {IDC_MINUTE, &CSceduleData::m_strMinute},
               {IDC_PRIORITY, &CSceduleData::m_strPriority},
               {IDC_PROGRESS, &CSceduleData::m_strProgress},
               {IDC_CHECK_YEAR, &CSceduleData::m_strCheckYear},
               {IDC_CHECK_MONTH, &CSceduleData::m_strCheckMonth},
               {IDC_CHECK_DAY, &CSceduleData::m_strCheckDay},
               {IDC_CHECK_PLAN, &CSceduleData::m_strCheckPlan}}} {
  // The callback captures this, so it must not be called after the dialog is gone. An empty result
  // stands for cancel, which OnBrowse relies on.
  m_fnChooseFile = [this](const CFileRequest& request) {
    QFileDialog dialog(this, request.m_strCaption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The descriptions already name their patterns; the case-blind ones stay out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(request.m_nameFilters);
    dialog.setDefaultSuffix(request.m_strDefaultSuffix);
    // Start beside the present file when its folder exists (a parameter text need not be a path).
    const QFileInfo start(request.m_strStartPath);
    if (!request.m_strStartPath.isEmpty() && start.absoluteDir().exists()) {
      dialog.setDirectory(start.absolutePath());
      dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();
  };
  // Checkpoint review is the mode until the caller or a loaded item sets another; the assignment
  // goes straight into m_fields, because m_nReviewMode is a reference to its member.
  m_nReviewMode = 1;
  FillLists();
  FitListsToEntries();
  ConnectControls();
}

CInputDlg::~CInputDlg() = default;

// Fills the deadline lists and the checkpoint lists from the same texts, so a year, month or day
// reads alike in both.
void CInputDlg::FillLists() {
  for (const std::string& year : YearListEntries(m_pClock->Today().m_nYear)) {
    const QString text = QString::fromStdString(year);
    AddString(IDC_YEAR, text);
    AddString(IDC_CHECK_YEAR, text);
  }
  for (int month = 1; month <= 12; ++month) {
    const QString text = QString::fromStdString(MonthDayListText(month));
    AddString(IDC_MONTH, text);
    AddString(IDC_CHECK_MONTH, text);
  }
  for (int day = 1; day <= 31; ++day) {
    const QString text = QString::fromStdString(MonthDayListText(day));
    AddString(IDC_DAY, text);
    AddString(IDC_CHECK_DAY, text);
  }
  for (const char* text : kAmPmEntries) AddString(IDC_AMPM, U(text));
  // Hours run from 1 to 12 because the half of the day has its own list.
  for (int hour = 1; hour <= 12; ++hour) AddString(IDC_HOUR, QString::fromStdString(MonthDayListText(hour)));
  // Minutes are padded with a zero to two places, giving "00", "05" and so on up to "55".
  for (int minute = 0; minute < 60; minute += 5)
    AddString(IDC_MINUTE, QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
  for (const char* text : kPriorityEntries) AddString(IDC_PRIORITY, U(text));
  // The loop stops at 95; the last step of each list is a text of its own, added below, and that
  // entry is the one difference between progress and plan.
  for (int percent = 0; percent < 100; percent += 5) {
    const QString text = QString::fromStdString(MonthDayListText(percent));
    AddString(IDC_PROGRESS, text);
    AddString(IDC_CHECK_PLAN, text);
  }
  AddString(IDC_PROGRESS, U(kProgressDoneEntry));
  AddString(IDC_CHECK_PLAN, U(kPlanFullEntry));
}

// Must follow FillLists, since the lists are fitted to the entries they hold. A resize keeps the
// left edge in place, so the added width goes to the right.
void CInputDlg::FitListsToEntries() {
  // The narrow hour and minute lists (20 units) cannot show " 3" beside
  // their arrow at every font; they grow into the gap before their labels.
  for (const CListField& list : m_lists) {
    QComboBox* combo = DropList(list.m_nId);
    combo->resize(combo->width() + DropListShortfall(list.m_nId), combo->height());
  }
}

void CInputDlg::ConnectControls() {
  for (const CListField& list : m_lists) {
    // activated: chosen by the user, not selected from code.
    connect(DropList(list.m_nId), &QComboBox::activated, this, [this] { m_bChanged = 1; });
  }
  // textEdited reports typing but not text set by the program, so filling the fields does not
  // count as a change by the user.
  for (const CEditField& edit : m_edits) {
    connect(Edit(edit.m_nId), &QLineEdit::textEdited, this, [this] { m_bChanged = 1; });
    connect(EditValidator(edit.m_nId), &CEditValidator::CharacterRefused, this,
            &CInputDlg::ShowRefusedCharacter);
  }
  for (int id : {IDC_REVIEW_DAILY, IDC_REVIEW_CHECKPOINT}) {
    connect(RadioButton(id), &QAbstractButton::clicked, this, &CInputDlg::OnReviewModeClicked);
  }
  connect(CheckBox(IDC_APP_ENABLE), &QAbstractButton::clicked, this, &CInputDlg::OnAppEnableClicked);
}

// Sets members only and leaves the controls alone, so it belongs before opening, when OnInitDialog
// shows the members. The memo and history in m_fields are not touched.
void CInputDlg::PresetNewItem(const CDate& today) {
  for (const CEditField& edit : m_edits) m_fields.*edit.m_pMember = std::string();
  for (const CListField& list : m_lists) m_fields.*list.m_pMember = std::string();
  m_strYear = YearListText(today.m_nYear);
  // Month and day come from the function that made the list entries, so the preset text equals an
  // entry and can be selected.
  m_strMonth = MonthDayListText(today.m_nMonth);
  m_strDay = MonthDayListText(today.m_nDay);
  m_nReviewMode = 1;
  m_bAppEnable = 0;
}

// Reads the text as pairs of description and patterns. "A|*.exe;*.com|B|*.*||" gives "A
// (*.[eE][xX][eE] *.[cC][oO][mM])" and "B (*.*)".
QStringList CInputDlg::NameFilters(const char* filter) {
  QString text = U(filter);
  const int end = static_cast<int>(text.indexOf(QLatin1String("||")));
  // Without a closing "||" the whole text is used.
  if (end >= 0) text.truncate(end);
  const QStringList parts = text.split(QLatin1Char('|'));
  QStringList filters;
  // A last part with no partner is dropped, so a single trailing bar adds no empty filter.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      if (!trimmed.isEmpty()) patterns.append(CaseBlindPattern(trimmed));
    }
    filters.append(QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), patterns.join(QLatin1Char(' '))));
  }
  return filters;
}

// QDialog's show, exec and open all pass through here. Initialisation runs before the window
// appears, and again at each opening after it was hidden; a call while it is already visible does
// not reload the fields.
void CInputDlg::setVisible(bool visible) {
  if (visible && !isVisible()) OnInitDialog();
  CTemplateDialog::setVisible(visible);
}

// Brings the controls in line with the members or with the first item. The order matters: LoadItem
// may replace m_fields, and the enabling of the checkpoint controls and the final ShowMembers
// depend on what it loaded.
void CInputDlg::OnInitDialog() {
  ShowMembers();
  m_bClearTrace = 0;
  EnableControl(IDC_STOP, m_bEnableStop == 1);
  EnableControl(IDC_PREV, false);
  EnableControl(IDC_NEXT, false);
  if (!m_pItemList.empty()) {
    // Both arrows start disabled; a single item leaves them so, and with two or more there is a
    // next one to go to.
    if (m_pItemList.size() >= 2) EnableControl(IDC_NEXT, true);
    m_nIndex = 0;
    LoadItem();
  } else {
    // The caller's mode becomes the reference for OnReviewModeClicked, so the first switch away
    // from it asks about the history.
    m_nLoadedMode = m_nReviewMode;
    m_bAppEnable = m_strAppPath.empty() ? 0 : 1;
    EnableAppControls();
  }
  const bool time = IsTimeInDeadline();
  // Without a time in the deadline these three lists stay disabled, and OnOK accepts them empty.
  for (int id : {IDC_AMPM, IDC_HOUR, IDC_MINUTE}) EnableControl(id, time);
  EnableCheckpointControls();
  ShowMembers();
}

// Null settings count as a deadline without a time.
bool CInputDlg::IsTimeInDeadline() const {
  return m_pSettings != nullptr && m_pSettings->m_bTimeInDeadline == 1;
}

// Overwrites what every control shows, so text typed but not yet read is lost; callers read the
// controls first or have just loaded an item.
void CInputDlg::ShowMembers() {
  for (CEditField& edit : m_edits) {
    // The shown text is remembered so that ReadControls can tell an untouched field from an edited
    // one.
    edit.m_strShown = FromCp932(m_fields.*edit.m_pMember);
    SetText(edit.m_nId, edit.m_strShown);
  }
  for (const CListField& list : m_lists) {
    const std::string& member = m_fields.*list.m_pMember;
    if (list.m_nId != IDC_CHECK_PLAN) {
      SelectString(list.m_nId, FromCp932(member));
      continue;
    }
    // The checkpoint review stores the plan right-aligned in three places
    // ("  5"): the entry is found by its number.
    QComboBox* plan = DropList(IDC_CHECK_PLAN);
    // An empty plan keeps -1, which clears the selection. Otherwise the first entry with the same
    // number wins: "  5" reads as 5 and finds the entry for 5 despite the different padding.
    int index = -1;
    if (!member.empty()) {
      const int number = ReadNumber(member);
      for (int i = 0; i < plan->count() && index < 0; ++i) {
        if (ReadNumber(plan->itemText(i).toStdString()) == number) index = i;
      }
    }
    plan->setCurrentIndex(index);
  }
  // A mode other than 0 or 1 gives id 0, which is neither button.
  const int radio = m_nReviewMode == 0 ? IDC_REVIEW_DAILY : m_nReviewMode == 1 ? IDC_REVIEW_CHECKPOINT : 0;
  CheckRadioButton(IDC_REVIEW_DAILY, IDC_REVIEW_CHECKPOINT, radio);
  CheckBox(IDC_APP_ENABLE)->setChecked(m_bAppEnable != 0);
}

// Reads all fields even after one is refused, so the other members are current whatever the
// result. Just the first refused id is kept, for the caller to report.
int CInputDlg::ReadControls() {
  int refused = 0;
  for (const CEditField& edit : m_edits) {
    const QString text = GetText(edit.m_nId);
    // Untouched: keep the stored bytes, which need not survive a round trip.
    if (text == edit.m_strShown) continue;
    const CCodecResult bytes = Utf8ToCp932(text.toStdString());
    if (bytes.m_bOk) {
      m_fields.*edit.m_pMember = bytes.m_strText;
    } else if (refused == 0) {
      refused = edit.m_nId;
    }
  }
  // Unlike the edits, the lists are stored even when untouched, so a plan held as "  5" comes back
  // in the wording of its entry.
  for (const CListField& list : m_lists) {
    // The entries are program texts that CP932 holds.
    m_fields.*list.m_pMember = Utf8ToCp932(GetText(list.m_nId).toStdString()).m_strText;
  }
  // The index counts from the daily button, which makes it the mode itself: 0 daily, 1 checkpoint.
  // With neither chosen the index is negative and the mode stays as it was.
  const int mode = CheckedRadioIndex(IDC_REVIEW_DAILY);
  if (mode >= 0) m_nReviewMode = static_cast<int16_t>(mode);
  m_bAppEnable = CheckBox(IDC_APP_ENABLE)->isChecked() ? 1 : 0;
  return refused;
}

bool CInputDlg::ReadControlsForStore() {
  const int refused = ReadControls();
  if (refused == 0) return true;
  // Only a stored text that could not be shown exactly holds such a
  // character; typing one is refused at the key.
  Message(U(kMsgCharNotStorable).arg(FirstUnstorable(GetText(refused))), kCaptionInputError,
          EMsgIcon::Exclamation, EMsgButtons::Ok);
  Control(refused)->setFocus();
  return false;
}

// Fills m_fields but not the controls; callers go on to EnableCheckpointControls and ShowMembers.
// m_nIndex must be a valid position, as at() throws otherwise.
void CInputDlg::LoadItem() {
  CopyDialogFields(*m_pItemList.at(static_cast<size_t>(m_nIndex)), m_fields);
  m_nLoadedMode = m_nReviewMode;
  // The tick is not stored with the item: an item with an application path counts as enabled.
  m_bAppEnable = m_strAppPath.empty() ? 0 : 1;
  EnableAppControls();
}

// Stores m_fields as it stands, so ReadControls must have run since the last edit.
void CInputDlg::WriteBackItem() {
  CSceduleData& item = *m_pItemList.at(static_cast<size_t>(m_nIndex));
  CopyDialogFields(m_fields, item);
  if (m_bClearTrace == 1) {
    item.RestartTrace(m_pClock->Today());
    // The request ends with the item it was made for; left set, it would restart the history of
    // the next item too.
    m_bClearTrace = 0;
  }
}

void CInputDlg::EnableAppControls() {
  for (int id : {IDC_APP_PATH, IDC_BROWSE_APP, IDC_APP_PARAM, IDC_BROWSE_PARAM}) {
    EnableControl(id, m_bAppEnable == 1);
  }
}

// The checkpoint date and the next-day control exclude each other: the first goes with mode 1, the
// second with any other mode.
void CInputDlg::EnableCheckpointControls() {
  const bool checkpoint = m_nReviewMode == 1;
  for (int id : {IDC_CHECK_YEAR, IDC_CHECK_MONTH, IDC_CHECK_DAY, IDC_CHECK_YEAR_LABEL, IDC_CHECK_MONTH_LABEL,
                 IDC_CHECK_DAY_LABEL}) {
    EnableControl(id, checkpoint);
  }
  EnableControl(IDC_NEXT_DAY, !checkpoint);
}

// Here the controls are read to learn the new mode; a text that cannot be stored is not reported
// until an action stores the fields.
void CInputDlg::OnReviewModeClicked() {
  ReadControls();
  m_bChanged = 1;
  if (m_nReviewMode != m_nLoadedMode) {
    if (Message(U(kAskClearTrace), kAppTitle, EMsgIcon::Question, EMsgButtons::YesNo) == kIdYes) {
      m_bClearTrace = 1;
    }
    // Set whatever the answer, so a second click on the same button does not ask again. From mode
    // 1, a click on daily asks and leaves 0 here; daily again is silent, and going back to
    // checkpoint asks once more.
    m_nLoadedMode = m_nReviewMode;
  }
  EnableCheckpointControls();
}

// Governs the four application controls only; the path and parameter texts stay when the box is
// cleared.
void CInputDlg::OnAppEnableClicked() {
  // The box has already flipped itself.
  m_bAppEnable = CheckBox(IDC_APP_ENABLE)->isChecked() ? 1 : 0;
  EnableAppControls();
}

// Stores the shown item before moving; if a text is refused, the index and the display stay where
// they are, so the user can correct it.
void CInputDlg::OnPrevious() {
  if (m_pItemList.empty()) return;
  if (m_bChanged == 1) {
    if (!ReadControlsForStore()) return;
    WriteBackItem();
  }
  if (m_nIndex > 0) --m_nIndex;
  // With three items, a step from index 1 to 0 turns Previous off, while Next comes on because an
  // item now lies ahead.
  EnableControl(IDC_PREV, m_nIndex > 0);
  EnableControl(IDC_NEXT, true);
  LoadItem();
  EnableCheckpointControls();
  ShowMembers();
}

// The mirror of OnPrevious: with three items, a step from index 1 to 2 reaches the last one and
// turns Next off.
void CInputDlg::OnNext() {
  if (m_pItemList.empty()) return;
  if (m_bChanged == 1) {
    if (!ReadControlsForStore()) return;
    WriteBackItem();
  }
  const int last = static_cast<int>(m_pItemList.size()) - 1;
  if (m_nIndex < last) ++m_nIndex;
  EnableControl(IDC_NEXT, m_nIndex < last);
  EnableControl(IDC_PREV, true);
  LoadItem();
  EnableCheckpointControls();
  ShowMembers();
}

// The fields are read first because ShowMembers at the end refills them all and would otherwise
// drop unsaved typing. Any id but IDC_BROWSE_APP is treated as the parameter button.
void CInputDlg::OnBrowse(int id) {
  if (!ReadControlsForStore()) return;
  const bool application = id == IDC_BROWSE_APP;
  std::string& member = application ? m_strAppPath : m_strAppParam;
  CFileRequest request;
  request.m_strCaption = U(kBrowseTitle);
  request.m_nameFilters = NameFilters(application ? kFilterApplication : kFilterParameter);
  if (application) request.m_strDefaultSuffix = U(kDefaultExtApplication);
  request.m_strStartPath = FromCp932(member);
  // An unset callback acts like cancel: the member and m_bChanged stay as they are.
  const QString path = m_fnChooseFile ? m_fnChooseFile(request) : QString();
  if (path.isEmpty()) return;
  const CCodecResult bytes = Utf8ToCp932(path.toStdString());
  // A path that CP932 cannot hold is reported with its first such character, and the field keeps
  // its former text.
  if (!bytes.m_bOk) {
    Message(U(kMsgPathNotStorable).arg(FirstUnstorable(path), path), kCaptionInputError,
            EMsgIcon::Exclamation, EMsgButtons::Ok);
    return;
  }
  member = bytes.m_strText;
  m_bChanged = 1;
  ShowMembers();
}

void CInputDlg::ShowRefusedCharacter(const QString& character) {
  Message(U(kMsgCharNotStorable).arg(character), kCaptionInputError, EMsgIcon::Exclamation, EMsgButtons::Ok);
}

int CInputDlg::Message(const QString& text, const char* caption, EMsgIcon icon, EMsgButtons buttons) {
  return CMessageBox::Show(this, text, U(caption), icon, buttons, m_pSettings);
}

void CInputDlg::OnCommand(int id) {
  switch (id) {
    case IDC_PREV: OnPrevious(); break;
    case IDC_NEXT: OnNext(); break;
    case IDC_BROWSE_APP:
    case IDC_BROWSE_PARAM: OnBrowse(id); break;
    // Closes without passing through OnOK, so the shown item is not written; items already left
    // with an arrow keep what was stored then.
    case IDC_STOP: done(IDC_STOP); break;
    default: CTemplateDialog::OnCommand(id); break;
  }
}

// Closes only when the texts can be stored and the required fields are filled. A failed check
// leaves the dialog open and the shown item unwritten.
void CInputDlg::OnOK() {
  if (!ReadControlsForStore()) return;
  struct CCheck {
    std::string CSceduleData::*m_pMember;
    bool m_bTimeOnly;
    const char* m_pszMessage;
    int m_nFocus;
  };
  // The table order is the order of checking: with both title and year empty, the title is
  // reported and gets the focus, and the year waits for the next attempt.
  static constexpr CCheck kChecks[] = {
      {&CSceduleData::m_strTitle, false, kMsgNoTitle, IDC_TITLE},
      {&CSceduleData::m_strYear, false, kMsgNoYear, IDC_YEAR},
      {&CSceduleData::m_strMonth, false, kMsgNoMonth, IDC_MONTH},
      {&CSceduleData::m_strDay, false, kMsgNoDay, IDC_DAY},
      {&CSceduleData::m_strAmPm, true, kMsgNoAmPm, IDC_AMPM},
      {&CSceduleData::m_strHour, true, kMsgNoHour, IDC_HOUR},
      {&CSceduleData::m_strMinute, true, kMsgNoMinute, IDC_MINUTE},
      {&CSceduleData::m_strPriority, false, kMsgNoPriority, IDC_PRIORITY},
      {&CSceduleData::m_strProgress, false, kMsgNoProgress, IDC_PROGRESS},
  };
  const bool time = IsTimeInDeadline();
  for (const CCheck& check : kChecks) {
    if (!(m_fields.*check.m_pMember).empty() || (check.m_bTimeOnly && !time)) continue;
    Message(U(check.m_pszMessage), kCaptionInputError, EMsgIcon::Exclamation, EMsgButtons::Ok);
    Control(check.m_nFocus)->setFocus();
    return;
  }
  // The shown item is written whether or not anything changed. Emptying the list puts the dialog
  // back in preset mode for another opening; the items themselves are not deleted.
  if (!m_pItemList.empty()) {
    WriteBackItem();
    m_pItemList.clear();
  }
  done(IDOK);
}

}  // namespace hibinote
