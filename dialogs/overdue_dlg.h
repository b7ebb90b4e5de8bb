#pragma once
// The notice of overdue items (template 139), offering to re-plan them.
// "全選択" (213) selects every line, or none when all are selected;
// "見直し" (114) opens the item dialog for each selected item in turn
// (the re-plan of model/review.h) and closes with 114 when any item
// changed, else 2; "無視" (2) closes with 2.

#include <vector>

#include "dialogs/dialog_builder.h"

namespace hibinote {

class CClock;
class CSceduleData;
struct CProgramSettings;

class COverdueDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // settings: the item dialog's time-of-day rule and the beep; clock: today.
  COverdueDlg(const CProgramSettings* settings, const CClock* clock, QWidget* parent = nullptr);

  // The items listed, set by the caller; they belong to the document.
  std::vector<CSceduleData*> m_pListItems;

  void setVisible(bool visible) override;

 protected:
  void OnCommand(int id) override;

 private:
  void OnSelectAll();
  void OnReplan();

  const CProgramSettings* m_pSettings;
  const CClock* m_pClock;
};

}  // namespace hibinote
