#include "dialogs/overdue_dlg.h"

#include <QListWidget>

#include "dialogs/message_box.h"
#include "dialogs/input_dlg.h"
#include "dialogs/qt_text.h"
#include "model/calendar.h"
#include "model/review.h"
#include "resources/app_strings.h"

namespace hibinote {

namespace {

void Preset(CInputDlg& dialog, const CReplanFields& f) {
  dialog.m_strTitle = f.m_strTitle;
  dialog.m_strPerson = f.m_strPerson;
  dialog.m_strYear = f.m_strYear;
  dialog.m_strMonth = f.m_strMonth;
  dialog.m_strDay = f.m_strDay;
  dialog.m_strAmPm = f.m_strAmPm;
  dialog.m_strHour = f.m_strHour;
  dialog.m_strMinute = f.m_strMinute;
  dialog.m_strPriority = f.m_strPriority;
  dialog.m_strProgress = f.m_strProgress;
  dialog.m_strCheckYear = f.m_strCheckYear;
  dialog.m_strCheckMonth = f.m_strCheckMonth;
  dialog.m_strCheckDay = f.m_strCheckDay;
  dialog.m_strCheckPlan = f.m_strCheckPlan;
  dialog.m_strAppPath = f.m_strAppPath;
  dialog.m_strAppParam = f.m_strAppParam;
  dialog.m_nReviewMode = f.m_nReviewMode;
}

CReplanFields ReadBack(const CInputDlg& dialog) {
  CReplanFields f;
  f.m_strTitle = dialog.m_strTitle;
  f.m_strPerson = dialog.m_strPerson;
  f.m_strYear = dialog.m_strYear;
  f.m_strMonth = dialog.m_strMonth;
  f.m_strDay = dialog.m_strDay;
  f.m_strAmPm = dialog.m_strAmPm;
  f.m_strHour = dialog.m_strHour;
  f.m_strMinute = dialog.m_strMinute;
  f.m_strPriority = dialog.m_strPriority;
  f.m_strProgress = dialog.m_strProgress;
  f.m_strCheckYear = dialog.m_strCheckYear;
  f.m_strCheckMonth = dialog.m_strCheckMonth;
  f.m_strCheckDay = dialog.m_strCheckDay;
  f.m_strCheckPlan = dialog.m_strCheckPlan;
  f.m_strAppPath = dialog.m_strAppPath;
  f.m_strAppParam = dialog.m_strAppParam;
  f.m_nReviewMode = dialog.m_nReviewMode;
  return f;
}

}  // namespace

COverdueDlg::COverdueDlg(const CProgramSettings* settings, const CClock* clock, QWidget* parent)
    : CTemplateDialog(IDD_OVERDUE, parent), m_pSettings(settings), m_pClock(clock) {}

void COverdueDlg::setVisible(bool visible) {
  if (visible && !isVisible()) {
    QListWidget* list = ListBox(IDC_OVERDUE_LIST);
    list->clear();
    for (const CSceduleData* item : m_pListItems) {
      list->addItem(FromCp932(item->m_strTitle));
    }
  }
  CTemplateDialog::setVisible(visible);
}

void COverdueDlg::OnCommand(int id) {
  if (id == IDC_SELECT_ALL) {
    OnSelectAll();
  } else if (id == IDC_REPLAN) {
    OnReplan();
  } else {
    CTemplateDialog::OnCommand(id);
  }
}

void COverdueDlg::OnSelectAll() {
  QListWidget* list = ListBox(IDC_OVERDUE_LIST);
  const bool all = list->selectedItems().size() < list->count();
  for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(all);
}

void COverdueDlg::OnReplan() {
  QListWidget* list = ListBox(IDC_OVERDUE_LIST);
  std::vector<int> selected;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) selected.push_back(i);
  }
  if (selected.empty()) {
    CMessageBox::Show(this, U(kMsgNothingSelected), U(kCaptionOperationError), EMsgIcon::Stop,
                      EMsgButtons::Ok, m_pSettings);
    return;
  }
  const CSystemClock systemClock;
  const CClock& clock = m_pClock != nullptr ? *m_pClock : static_cast<const CClock&>(systemClock);
  const bool changed = RunReplan(
      m_pListItems, selected,
      [&](const CReplanFields& preset) {
        CInputDlg dialog(m_pSettings, &clock, this);
        Preset(dialog, preset);
        dialog.m_bEnableStop = 1;
        CReplanAnswer answer;
        answer.m_nResult = dialog.exec();
        answer.m_fields = ReadBack(dialog);
        answer.m_bClearTrace = dialog.m_bClearTrace != 0;
        return answer;
      },
      [this] {
        return CMessageBox::Show(this, U(kAskKeepMemo), U(kCaptionConfirm), EMsgIcon::Question,
                                 EMsgButtons::YesNoCancel, m_pSettings);
      },
      clock.Today());
  done(changed ? kReviewReplanned : kReviewCancel);
}

}  // namespace hibinote
