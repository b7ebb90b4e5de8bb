#pragma once
// The memo viewer "メモ参照" (template 113): the memo in a read-only field
// whose selection stays visible, and "コピー" putting exactly the selected
// text on the system clipboard (nothing selected: the clipboard stays).

#include <string>

#include "dialogs/dialog_builder.h"

namespace hibinote {

class CMemoViewDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  explicit CMemoViewDlg(QWidget* parent = nullptr, const CTemplateOptions& options = {});

  QPlainTextEdit* Edit() const;
  void setVisible(bool visible) override;

  std::string m_strMemo;  // CP932 with CR LF breaks

 protected:
  void OnCommand(int id) override;

 private:
  bool m_bInitialised = false;
};

}  // namespace hibinote
