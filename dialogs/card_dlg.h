#pragma once
// The card view "処理事項（カード表示）" (template 185): the document's
// items one at a time, read-only, from the first; the arrow buttons step
// through all of them in the document's order. The card changes nothing.

#include <cstdint>

#include "dialogs/dialog_builder.h"

namespace hibinote {

class CSceduleDoc;

class CCardDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // doc: at least one item, not owned. timeInDeadline: the program
  // setting that adds the time of day to the deadline.
  CCardDlg(const CSceduleDoc* doc, bool timeInDeadline, QWidget* parent = nullptr,
           const CTemplateOptions& options = {});

  int CurrentIndex() const { return m_nIndex; }

  const CSceduleDoc* m_pDoc;

 protected:
  void OnCommand(int id) override;
  void OnOK() override;

 private:
  void ShowItem();
  void UpdateArrows();

  int16_t m_nIndex = 0;
  bool m_bTimeInDeadline;
};

}  // namespace hibinote
