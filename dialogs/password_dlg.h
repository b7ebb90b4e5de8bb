#pragma once
// The password dialog "パスワード設定" (template 159): one masked entry of
// at most 10 bytes whose letters turn upper case as they are typed. The
// caller sets m_nEntryMode (0 first entry, 1 repeated entry), opens it and
// reads m_strEntry after 1.

#include <cstdint>
#include <string>

#include "dialogs/dialog_builder.h"

namespace hibinote {

class CPasswordDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  explicit CPasswordDlg(QWidget* parent = nullptr);
  ~CPasswordDlg() override;

  // Opening (show, exec, open) runs the dialog's initialisation.
  void setVisible(bool visible) override;

  std::string m_strEntry;  // CP932
  int16_t m_nEntryMode = 0;

 protected:
  void OnOK() override;

 private:
  void OnInitDialog();
};

}  // namespace hibinote
