#pragma once
// The options dialog "オプションの設定" (template 126): the document's
// follow-up rule, automatic deletion, date separator, subtitle and
// password, and the program's beep, time-of-day and maximise settings.
// The caller fills m_values (OptionValuesFrom), opens it and, after 1 only,
// applies m_values (ApplyOptionValues); after 2 nothing is applied, not even
// a password set or removed here.

#include <QString>
#include <cstdint>
#include <string>

#include "dialogs/dialog_builder.h"
#include "model/options.h"

namespace hibinote {

struct CProgramSettings;

class COptionDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // settings: the beep before messages (null: none).
  explicit COptionDlg(const CProgramSettings* settings, QWidget* parent = nullptr);
  ~COptionDlg() override;

  void setVisible(bool visible) override;

  COptionValues m_values;
  int16_t& m_bCheckAutoDelete = m_values.m_bCheckAutoDelete;
  std::string& m_strTokenPreview = m_values.m_strTokenPreview;
  std::string& m_strDateSep = m_values.m_strDateSep;
  std::string& m_strFollowProgress = m_values.m_strFollowProgress;
  std::string& m_strFollowDays = m_values.m_strFollowDays;
  std::string& m_strSubTitle = m_values.m_strSubTitle;
  int16_t& m_bCheckPassword = m_values.m_bCheckPassword;
  int16_t& m_bBeep = m_values.m_bBeep;
  int16_t& m_bCheckFollowUp = m_values.m_bCheckFollowUp;
  int16_t& m_bTimeInDeadline = m_values.m_bTimeInDeadline;
  int16_t& m_bMaximizeChild = m_values.m_bMaximizeChild;
  std::string& m_strPassword = m_values.m_strPassword;

 protected:
  void OnOK() override;

 private:
  void FitListsToEntries();
  void OnInitDialog();
  void ShowMembers();
  void ReadControls();
  void OnDateSepChanged();
  void OnPasswordClicked();

  const CProgramSettings* m_pSettings;
  QString m_strSubTitleShown;  // what the subtitle field was filled with
  bool m_bShowing = false;
};

}  // namespace hibinote
