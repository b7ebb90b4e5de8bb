#pragma once
// The checkpoint review "チェックポイントのレビュー" (template 147): the
// item, the plan for the checkpoint just reached and the progress reached;
// the user corrects the progress and sets the next checkpoint and its plan.
// One dialog object serves a whole review run: m_bChanged, set when the
// user chooses an entry in a list, is kept from item to item.
//
// Results: 1 OK (the lists are read into the members), 2 cancel (Esc,
// close box), 3 "中止" (nothing is read).

#include <cstdint>
#include <string>

#include "dialogs/dialog_builder.h"
#include "model/review.h"

namespace hibinote {

class CClock;

class CCheckPointReviewDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // clock: today for the year list (null: the system clock).
  explicit CCheckPointReviewDlg(const CClock* clock, QWidget* parent = nullptr);

  // One item of a run: shows the fields, and after OK takes the lists back
  // into them. The answer carries the run's change flag.
  CCheckPointAnswer Review(CCheckPointReviewFields& fields);

  void setVisible(bool visible) override;

  std::string m_strTitle;
  std::string m_strPlanDue;
  std::string m_strProgress;
  std::string m_strCheckYear;
  std::string m_strCheckMonth;
  std::string m_strCheckDay;
  std::string m_strCheckPlan;
  int16_t m_bChanged = 0;
  int16_t m_bDaily = 0;

 protected:
  void OnCommand(int id) override;
  void OnOK() override;

 private:
  void ShowMembers();
  void ReadControls();
};

}  // namespace hibinote
