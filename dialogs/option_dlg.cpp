/*
 * Edits a set of option values through check boxes, drop lists and a subtitle field. ShowMembers
 * copies the values to the controls and ReadControls copies them back, both driven by the same two
 * tables. Handlers that change a value in between read first and show afterwards, so that edits
 * already made survive. The values therefore change while the dialog is still open, and a caller
 * must drop them unless it ends with OK.
 */
#include "dialogs/option_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <optional>

#include "dialogs/message_box.h"
#include "dialogs/password_dlg.h"
#include "dialogs/qt_text.h"
#include "model/cp932.h"
#include "model/password.h"
#include "resources/app_strings.h"
#include "resources/settings_templates.h"

namespace hibinote {

namespace {

// Ties a check box to its member, so that showing and reading cannot get out of step; a new flag
// needs just one more table row.
struct CFlagControl {
  int m_nId;
  int16_t COptionValues::*m_pMember;
};

constexpr CFlagControl kFlags[] = {
    {IDC_OPT_AUTO_DELETE, &COptionValues::m_bCheckAutoDelete},
    {IDC_OPT_FOLLOW_UP, &COptionValues::m_bCheckFollowUp},
    {IDC_OPT_PASSWORD, &COptionValues::m_bCheckPassword},
    {IDC_OPT_BEEP, &COptionValues::m_bBeep},
    {IDC_OPT_TIME_IN_DEADLINE, &COptionValues::m_bTimeInDeadline},
    {IDC_OPT_MAXIMIZE_CHILD, &COptionValues::m_bMaximizeChild},
};

struct CListControl {
  int m_nId;
  std::string COptionValues::*m_pMember;
};

constexpr CListControl kLists[] = {
    {IDC_OPT_DATE_SEP, &COptionValues::m_strDateSep},
    {IDC_OPT_FOLLOW_PROGRESS, &COptionValues::m_strFollowProgress},
    {IDC_OPT_FOLLOW_DAYS, &COptionValues::m_strFollowDays},
};

// " 1" ... " 9", "10" ...: numbers as the lists show them.
QString Padded(int n) { return n < 10 ? QStringLiteral(" %1").arg(n) : QString::number(n); }

}  // namespace

COptionDlg::COptionDlg(const CProgramSettings* settings, QWidget* parent)
    : CTemplateDialog(templates::kOptions, parent), m_pSettings(settings) {
  for (const char* sep : kDateSeparators) AddString(IDC_OPT_DATE_SEP, U(sep));
  // The entry's text, leading space included, is what ReadControls stores: 5 is kept as " 5".
  // Changing the padding changes the stored values.
  for (int p = 0; p <= 95; p += 5) AddString(IDC_OPT_FOLLOW_PROGRESS, Padded(p));
  AddString(IDC_OPT_FOLLOW_PROGRESS, U("完"));
  for (int d = 1; d <= 31; ++d) AddString(IDC_OPT_FOLLOW_DAYS, Padded(d));
  FitListsToEntries();
  // Connected after the lists are filled, so adding the entries does not run the handler.
  connect(DropList(IDC_OPT_DATE_SEP), &QComboBox::currentIndexChanged, this, [this] {
    if (!m_bShowing) OnDateSepChanged();
  });
  // clicked is emitted for the user's clicks but not for setChecked, so ShowMembers never opens
  // the password dialog.
  connect(CheckBox(IDC_OPT_PASSWORD), &QCheckBox::clicked, this, [this] { OnPasswordClicked(); });
}

COptionDlg::~COptionDlg() = default;

void COptionDlg::FitListsToEntries() {
  // The 20-unit lists cannot show " 0" or "完" beside their arrow at every
  // font: they grow to their widest entry, and the label that goes on the
  // sentence after one moves along with it.
  for (const CListControl& list : kLists) {
    QComboBox* combo = DropList(list.m_nId);
    const int shortfall = DropListShortfall(list.m_nId);
    if (shortfall <= 0) continue;
    combo->resize(combo->width() + shortfall, combo->height());
    const CControlTemplate* tpl = ControlTemplate(list.m_nId);
    for (int i = 0; i < ControlCount(); ++i) {
      const CControlTemplate& other = Template().m_controls[static_cast<size_t>(i)];
      // Looks for a label that starts exactly at the list's right edge on about the same row. The
      // comparison is in template units, which the resizing does not alter: a list at x 100, 20
      // wide, finds a label at x 120, and a shortfall of 6 pixels moves that label 6 pixels right.
      if (other.m_eKind == ECtlKind::Label && other.m_nX == tpl->m_nX + tpl->m_nWidth &&
          std::abs(other.m_nY - tpl->m_nY) <= 4) {
        ControlAt(i)->move(ControlAt(i)->pos() + QPoint(shortfall, 0));
      }
    }
  }
}

void COptionDlg::setVisible(bool visible) {
  // Only a change from hidden to shown initialises; another show while open would otherwise
  // overwrite the user's edits with the members.
  if (visible && !isVisible()) OnInitDialog();
  CTemplateDialog::setVisible(visible);
}

void COptionDlg::OnInitDialog() {
  m_strTokenPreview = TokenPreview(m_strDateSep);
  // The tick follows the password itself, whatever flag the caller passed in.
  m_bCheckPassword = m_strPassword.empty() ? 0 : 1;
  ShowMembers();
}

void COptionDlg::ShowMembers() {
  // Selecting the separator would otherwise run OnDateSepChanged halfway through, and its
  // ReadControls would store the lists not yet filled over the members still to be shown.
  m_bShowing = true;
  for (const CFlagControl& flag : kFlags) CheckBox(flag.m_nId)->setChecked(m_values.*flag.m_pMember != 0);
  for (const CListControl& list : kLists) SelectString(list.m_nId, FromCp932(m_values.*list.m_pMember));
  SetText(IDC_OPT_TOKEN_PREVIEW, FromCp932(m_strTokenPreview));
  // An unedited subtitle keeps its bytes: ReadControls converts the field
  // only when it differs from what was shown.
  m_strSubTitleShown = FromCp932(m_strSubTitle);
  if (m_strSubTitleShown != GetText(IDC_OPT_SUBTITLE)) SetText(IDC_OPT_SUBTITLE, m_strSubTitleShown);
  m_bShowing = false;
}

void COptionDlg::ReadControls() {
  for (const CFlagControl& flag : kFlags)
    m_values.*flag.m_pMember = CheckBox(flag.m_nId)->isChecked() ? 1 : 0;
  // A list with nothing selected (a value no entry shows) keeps the value.
  for (const CListControl& list : kLists) {
    const QString text = GetText(list.m_nId);
    if (text.isEmpty()) continue;
    const CCodecResult value = Utf8ToCp932(text.toStdString());
    // A failed conversion keeps the previous value.
    if (value.m_bOk) m_values.*list.m_pMember = value.m_strText;
  }
  const QString subtitle = GetText(IDC_OPT_SUBTITLE);
  if (subtitle != m_strSubTitleShown) {
    // The field refuses what CP932 cannot hold, so this converts.
    const CCodecResult value = Utf8ToCp932(subtitle.toStdString());
    if (value.m_bOk) m_strSubTitle = value.m_strText;
  }
}

void COptionDlg::OnDateSepChanged() {
  // Reads everything first, because the ShowMembers below rewrites all the controls and would undo
  // edits not yet in the members.
  ReadControls();
  m_strTokenPreview = TokenPreview(m_strDateSep);
  ShowMembers();
}

void COptionDlg::OnPasswordClicked() {
  // Brings the new state of the tick into m_bCheckPassword, which the next test relies on.
  ReadControls();
  if (m_bCheckPassword == 0) {
    // Removing the tick drops the password at once, without asking.
    m_strPassword.clear();
    return;
  }
  CPasswordDlg dialog(this);
  dialog.m_nEntryMode = 0;
  std::optional<std::string> first;
  std::optional<std::string> second;
  if (dialog.exec() == IDOK) {
    first = dialog.m_strEntry;
    // The dialog fills its field from m_strEntry each time it opens, so without this the repeated
    // entry would start out already filled in.
    dialog.m_strEntry.clear();
    dialog.m_nEntryMode = 1;
    if (dialog.exec() == IDOK) second = dialog.m_strEntry;
  }
  // Cancelling the first entry leaves both empty, cancelling the second leaves only that one
  // empty; the choice is made from these and the current password.
  const CPasswordChoice choice = ChoosePassword(m_strPassword, first, second);
  if (choice.m_bMismatch) {
    CMessageBox::Show(this, U(kMsgPasswordMismatch), U(kAppTitle), EMsgIcon::Stop, EMsgButtons::Ok,
                      m_pSettings);
  }
  m_strPassword = choice.m_strPassword;
  m_bCheckPassword = choice.m_bChecked ? 1 : 0;
  // Puts the tick in line with the outcome, which may differ from what the user clicked.
  ShowMembers();
}

void COptionDlg::OnOK() {
  ReadControls();
  CTemplateDialog::OnOK();
}

}  // namespace hibinote
