#pragma once
// The colour scheme dialog "配色の登録" (template 132): one radio button per
// use of the document's ten colours with a sample of each; "色変更" opens
// the palette for the chosen use. The caller copies the colour table into
// m_crColors and, after 1 ("終了") only, copies it back.

#include <array>
#include <cstdint>

#include "dialogs/dialog_builder.h"

namespace hibinote {

struct CProgramSettings;

class CColorSchemeDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // settings: the beep before messages (null: none).
  explicit CColorSchemeDlg(const CProgramSettings* settings, QWidget* parent = nullptr);
  ~CColorSchemeDlg() override;

  void setVisible(bool visible) override;

  std::array<uint32_t, 10> m_crColors{};

 protected:
  void OnCommand(int id) override;

 private:
  void OnColorChange();
  void ShowSamples();

  const CProgramSettings* m_pSettings;
};

}  // namespace hibinote
