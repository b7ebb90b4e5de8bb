#pragma once
// The two notices that only list lines: items due today (template 122,
// CDueTodayDlg) and items lagging behind (template 125, CFollowUpDlg).
// The lines are shown in the order given (the review sorts them); the
// only button, 1 "了解", closes the notice with 1.

#include <string>
#include <vector>

#include "dialogs/dialog_builder.h"

namespace hibinote {

class CNoticeListDlg : public CTemplateDialog {
 public:
  CNoticeListDlg(int templateId, int listId, QWidget* parent);

  // CP932 notice lines, set by the caller before the notice opens.
  std::vector<std::string> m_pListItems;

  void setVisible(bool visible) override;

 private:
  int m_nListId;
};

class CDueTodayDlg final : public CNoticeListDlg {
 public:
  explicit CDueTodayDlg(QWidget* parent = nullptr);
};

class CFollowUpDlg final : public CNoticeListDlg {
 public:
  explicit CFollowUpDlg(QWidget* parent = nullptr);
};

}  // namespace hibinote
