#pragma once
// The sort dialog "ソート" (template 114): a key and a direction, none
// chosen at opening. "ｿｰﾄ開始" closes with 1 and the choice; without both
// a key and a direction the choice's key is None and nothing is sorted.

#include "dialogs/dialog_builder.h"
#include "model/sort.h"

namespace hibinote {

class CSortDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  explicit CSortDlg(QWidget* parent = nullptr, const CTemplateOptions& options = {});

  CSortChoice m_choice;

 protected:
  void OnOK() override;
};

}  // namespace hibinote
