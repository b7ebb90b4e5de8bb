#pragma once
// The memo editor "メモの登録(更新)" (template 110, menu bar 118): edit 125
// fills the dialog; the menu saves ("保管して終了", 1), discards
// ("保管せずに終了", 2), starts over (the text so far is cut to the
// clipboard and the memo as it was at opening comes back) and edits
// through the system clipboard.
//
// m_strMemo holds CP932 bytes with CR LF breaks, as the file does; the
// edit field works with line feeds. A memo left as it was opened comes
// back byte for byte. Saving refuses, with a message, a character CP932
// cannot hold and a memo longer than one stored text.

#include <cstdint>
#include <string>

#include "dialogs/dialog_builder.h"

class QAction;
class QMenuBar;

namespace hibinote {

struct CProgramSettings;

class CMemoDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // settings: the beep before a message (null: none).
  explicit CMemoDlg(const CProgramSettings* settings, QWidget* parent = nullptr,
                    const CTemplateOptions& options = {});

  QMenuBar* MenuBar() const { return m_pMenuBar; }
  // The menu entry of a command of menu 118, or null.
  QAction* MenuAction(int id) const;
  QPlainTextEdit* Edit() const;

  // Opening (show, exec, open) runs the dialog's initialisation.
  void setVisible(bool visible) override;

  std::string m_strMemo;
  std::string m_strInitial;
  int16_t m_bChanged = 0;

 protected:
  void OnCommand(int id) override;
  void OnOK() override;

 private:
  void OnInitDialog();
  void OnRestart();

  const CProgramSettings* m_pSettings;
  QMenuBar* m_pMenuBar = nullptr;
  QString m_strShown;  // the edit text the memo was opened with
  bool m_bInitialised = false;
};

}  // namespace hibinote
