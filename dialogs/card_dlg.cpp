/*
 * Shows one item of the document at a time, converting its CP932 fields to Qt text for the
 * template's controls. Each arrow press moves the index, then resets the arrows, then refills the
 * fields. The document is borrowed, so it has to outlive the dialog or at least its last arrow
 * press.
 */
#include "card_dlg.h"

#include <QPlainTextEdit>

#include "dialogs/accessible_names.h"
#include "model/card_text.h"
#include "dialogs/qt_text.h"
#include "model/memo_text.h"
#include "model/schedule_doc.h"

namespace hibinote {

CCardDlg::CCardDlg(const CSceduleDoc* doc, bool timeInDeadline, QWidget* parent,
                   const CTemplateOptions& options)
    : CTemplateDialog(*FindDialogTemplate(IDD_CARD), parent, options),
      m_pDoc(doc),
      m_bTimeInDeadline(timeInDeadline) {
  // An arrow is enabled only where there is an item to move to.
  EnableControl(IDC_PREV, false);
  EnableControl(IDC_NEXT, false);
  m_nIndex = 0;
  if (m_pDoc != nullptr && m_pDoc->ItemCount() > 0) {
    UpdateArrows();
    ShowItem();
  }
}

void CCardDlg::ShowItem() {
  const CSceduleData& item = m_pDoc->Item(m_nIndex);
  SetText(IDC_CARD_DEADLINE, FromCp932(CardDeadlineText(item, m_pDoc->m_strDateSep, m_bTimeInDeadline)));
  SetText(IDC_PROGRESS, FromCp932(item.m_strProgress));
  SetText(IDC_PRIORITY, FromCp932(item.m_strPriority));
  SetText(IDC_PERSON, FromCp932(item.m_strPerson));
  SetText(IDC_TITLE, FromCp932(item.m_strTitle));
  SetText(IDC_MEMO, FromCp932(MemoEditText(item.m_strMemo)));
  NameValueLabels(*this);
}

void CCardDlg::UpdateArrows() {
  // With three items last is 2: index 0 enables only next, 1 enables both, 2 only previous.
  const int last = m_pDoc->ItemCount() - 1;
  EnableControl(IDC_NEXT, m_nIndex < last);
  EnableControl(IDC_PREV, m_nIndex > 0);
}

void CCardDlg::OnCommand(int id) {
  // This test also keeps a null document or an empty list away from ShowItem, which reads the item
  // unchecked.
  if (m_pDoc == nullptr || m_pDoc->ItemCount() == 0 || (id != IDC_NEXT && id != IDC_PREV)) {
    CTemplateDialog::OnCommand(id);
    return;
  }
  if (id == IDC_NEXT && m_nIndex < m_pDoc->ItemCount() - 1) ++m_nIndex;
  if (id == IDC_PREV && m_nIndex > 0) --m_nIndex;
  UpdateArrows();
  ShowItem();
}

void CCardDlg::OnOK() {
  // Once the pointer is cleared, a later arrow command goes to the base class and reads no item.
  m_pDoc = nullptr;
  CTemplateDialog::OnOK();
}

}  // namespace hibinote
