/*
 * Lists the titles of the items due for review and, on OK, runs the review over them, turning the
 * outcome into the dialog's result. The caller must fill m_pListItems before showing the dialog.
 */
#include "dialogs/check_point_dlg.h"

#include <QListWidget>

#include "dialogs/check_point_review_dlg.h"
#include "dialogs/qt_text.h"
#include "model/review.h"

namespace hibinote {

CCheckPointDlg::CCheckPointDlg(const CClock* clock, QWidget* parent)
    : CTemplateDialog(IDD_CHECK_POINT, parent), m_pClock(clock) {}

void CCheckPointDlg::setVisible(bool visible) {
  if (visible && !isVisible()) {
    QListWidget* list = ListBox(IDC_CHECK_POINT_LIST);
    // Emptied first, so that showing the dialog again does not repeat the titles.
    list->clear();
    for (const CSceduleData* item : m_pListItems) {
      list->addItem(FromCp932(item->m_strTitle));
    }
  }
  CTemplateDialog::setVisible(visible);
}

void CCheckPointDlg::OnOK() {
  CCheckPointReviewDlg review(m_pClock, this);
  const bool anyOk = RunCheckPointReview(
      m_pListItems, [&review](CCheckPointReviewFields& fields) { return review.Review(fields); });
  done(anyOk ? kReviewOk : kReviewCancel);
}

}  // namespace hibinote
