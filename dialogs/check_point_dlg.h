#pragma once
// The notice of items whose checkpoint is today (template 146). The caller
// has already given each listed item its history point. "レビュー" (1)
// reviews the items one after another in one CCheckPointReviewDlg and
// closes with 1 when any review ended with OK, else 2; "無視" (2) closes
// with 2.

#include <vector>

#include "dialogs/dialog_builder.h"

namespace hibinote {

class CClock;
class CSceduleData;

class CCheckPointDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  explicit CCheckPointDlg(const CClock* clock, QWidget* parent = nullptr);

  // The items listed, set by the caller; they belong to the document.
  std::vector<CSceduleData*> m_pListItems;

  void setVisible(bool visible) override;

 protected:
  void OnOK() override;

 private:
  const CClock* m_pClock;
};

}  // namespace hibinote
