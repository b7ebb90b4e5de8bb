#pragma once
// The palette dialog "色の選択" (template 133): eighteen fixed colours as
// buttons that show only their colour, and a sample of the chosen one. The
// caller sets m_crSelected, opens it and reads m_crSelected after 1
// ("選択"); after 2 ("ｷｬﾝｾﾙ") it ignores it.

#include <QColor>
#include <cstdint>

#include "dialogs/dialog_builder.h"

namespace hibinote {

// A colour value (red in the low byte) as a QColor.
QColor ColorFromValue(uint32_t value);

class CColorSelectDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  explicit CColorSelectDlg(QWidget* parent = nullptr);
  ~CColorSelectDlg() override;

  void setVisible(bool visible) override;

  uint32_t m_crSelected = 0;

 protected:
  void OnCommand(int id) override;

 private:
  void ShowSelected();
};

}  // namespace hibinote
