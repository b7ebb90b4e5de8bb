/*
 * Lists overdue items by title and runs the re-plan over the selected ones. List rows and
 * m_pListItems share their indices, so the vector must not change while the notice is open.
 * RunReplan drives the loop and calls back here for the item dialog and the memo question; its
 * result decides the code the notice closes with.
 */
#include "dialogs/overdue_dlg.h"

#include <QListWidget>

#include "dialogs/message_box.h"
#include "dialogs/input_dlg.h"
#include "dialogs/qt_text.h"
#include "model/calendar.h"
#include "model/item_texts.h"
#include "model/review.h"
#include "resources/app_strings.h"

namespace hibinote {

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
  // With 3 of 5 lines selected all become selected; with 5 of 5 the selection is cleared.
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
    // The notice stays open, so the user can select something and try again.
    return;
  }
  // Lives until the function ends, because the reference below and the dialogs opened during the
  // re-plan may use it.
  const CSystemClock systemClock;
  const CClock& clock = m_pClock != nullptr ? *m_pClock : static_cast<const CClock&>(systemClock);
  const bool changed = RunReplan(
      m_pListItems, selected,
      [&](const CReplanFields& preset) {
        // A new dialog for each call, so nothing carries over from the item before except what the
        // preset brings.
        CInputDlg dialog(m_pSettings, &clock, this);
        CopyDialogFields(preset, dialog.m_fields);
        dialog.m_bEnableStop = 1;
        CReplanAnswer answer;
        answer.m_nResult = dialog.exec();
        // Copied back whatever the result was; m_nResult tells RunReplan how the dialog ended.
        CopyDialogFields(dialog.m_fields, answer.m_fields);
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
