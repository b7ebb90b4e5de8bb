#pragma once
// The version window (template 100, command 57664): picture, version text
// and "OK".

#include "dialogs/dialog_builder.h"

namespace hibinote {

class CPictureWidget;

class CAboutDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  CPictureWidget* Picture() const { return m_pPicture; }

 private:
  CPictureWidget* m_pPicture = nullptr;
};

}  // namespace hibinote
