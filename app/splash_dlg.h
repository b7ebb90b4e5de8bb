#pragma once
// The start-up window (template 166): a system-modal pop-up with an empty
// caption bar, the picture and the version text. It closes itself with 1 at
// its first timer event.

#include "dialogs/dialog_builder.h"

namespace hibinote {

class CPictureWidget;

class CSplashDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kShowMilliseconds = 1500;

  explicit CSplashDlg(QWidget* parent = nullptr);

  // Before showing; tests shorten it.
  void SetInterval(int milliseconds) { m_nInterval = milliseconds; }
  int Interval() const { return m_nInterval; }
  CPictureWidget* Picture() const { return m_pPicture; }

 protected:
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  CPictureWidget* m_pPicture = nullptr;
  int m_nInterval = kShowMilliseconds;
  int m_nTimerId = 0;
};

}  // namespace hibinote
