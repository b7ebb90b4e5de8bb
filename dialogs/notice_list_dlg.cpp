/*
 * Fills a list box with the caller's lines each time the notice goes from hidden to shown; the two
 * derived notices only choose the template and the list.
 */
#include "dialogs/notice_list_dlg.h"

#include <QListWidget>

#include "dialogs/qt_text.h"

namespace hibinote {

CNoticeListDlg::CNoticeListDlg(int templateId, int listId, QWidget* parent)
    : CTemplateDialog(templateId, parent), m_nListId(listId) {}

void CNoticeListDlg::setVisible(bool visible) {
  // A repeated show while already visible leaves the list alone.
  if (visible && !isVisible()) {
    QListWidget* list = ListBox(m_nListId);
    list->clear();
    for (const std::string& line : m_pListItems) {
      list->addItem(FromCp932(line));
    }
  }
  CTemplateDialog::setVisible(visible);
}

CDueTodayDlg::CDueTodayDlg(QWidget* parent) : CNoticeListDlg(IDD_DUE_TODAY, IDC_DUE_TODAY_LIST, parent) {}

CFollowUpDlg::CFollowUpDlg(QWidget* parent) : CNoticeListDlg(IDD_FOLLOW_UP, IDC_FOLLOW_UP_LIST, parent) {}

}  // namespace hibinote
