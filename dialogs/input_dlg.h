#pragma once
// The item input dialog "処理事項入力" (template 101).
//
// Preset mode (m_pItemList empty): the caller assigns the field members,
// opens the dialog and reads the members back after 1; nothing is written
// anywhere else. List mode: the caller appends the items to edit; the
// dialog shows one at a time, the arrow buttons step through them, and every
// item left with an arrow after any change, and the shown item on OK, is
// written straight back; OK then empties m_pItemList. Results: 1 OK,
// 2 cancel (Esc, close box), 3 "中止"; cancel and 中止 read nothing.
//
// The field members hold CP932 bytes as the model does; an edit field left
// untouched gives back exactly the bytes it was filled from.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/message_box.h"
#include "dialogs/dialog_builder.h"
#include "model/schedule_data.h"

namespace hibinote {

class CClock;
class CSceduleData;
struct CDate;
struct CProgramSettings;

class CInputDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // settings: the time-of-day rule and the beep (null: neither). clock:
  // today for the year lists and history restarts (null: the system clock).
  // options: a point size other than the template's, for a larger look.
  CInputDlg(const CProgramSettings* settings, const CClock* clock, QWidget* parent = nullptr,
            const CTemplateOptions& options = {});
  ~CInputDlg() override;

  // The add command's presets: deadline today, review at checkpoints,
  // every other field empty, no application.
  void PresetNewItem(const CDate& today);

  // What a browse button asks the file-open dialog for.
  struct CFileRequest {
    QString m_strCaption;
    QStringList m_nameFilters;  // Qt form, patterns made case-blind
    QString m_strDefaultSuffix;
    QString m_strStartPath;  // the field's present path, may be empty
  };
  // Shows the file-open dialog; returns the chosen full path, empty on
  // cancel. The default is the platform's native dialog; tests replace it.
  std::function<QString(const CFileRequest&)> m_fnChooseFile;

  // A filter text of "description | patterns |" entries ended by "||" in
  // Qt's "description (patterns)" form. The patterns are applied as they
  // stand, each letter matched in either case; the description is kept.
  static QStringList NameFilters(const char* filter);

  // Opening (show, exec, open) runs the dialog's initialisation.
  void setVisible(bool visible) override;

  // The fields shown, kept in an item's shape so that loading and writing
  // back go over the one table of the item's texts; the names below are
  // the dialog's own for them. The memo and the history are not used.
  CSceduleData m_fields;
  std::string& m_strTitle = m_fields.m_strTitle;
  std::string& m_strPerson = m_fields.m_strPerson;
  std::string& m_strYear = m_fields.m_strYear;
  std::string& m_strMonth = m_fields.m_strMonth;
  std::string& m_strDay = m_fields.m_strDay;
  std::string& m_strAmPm = m_fields.m_strAmPm;
  std::string& m_strHour = m_fields.m_strHour;
  std::string& m_strMinute = m_fields.m_strMinute;
  std::string& m_strPriority = m_fields.m_strPriority;
  std::string& m_strProgress = m_fields.m_strProgress;
  std::string& m_strCheckYear = m_fields.m_strCheckYear;
  std::string& m_strCheckMonth = m_fields.m_strCheckMonth;
  std::string& m_strCheckDay = m_fields.m_strCheckDay;
  std::string& m_strCheckPlan = m_fields.m_strCheckPlan;
  std::string& m_strAppPath = m_fields.m_strAppPath;
  std::string& m_strAppParam = m_fields.m_strAppParam;
  int16_t& m_nReviewMode = m_fields.m_nReviewMode;  // 0 review every day (245), 1 at checkpoints (246)
  int16_t m_bAppEnable = 0;                         // check box 242
  int16_t m_bEnableStop = 0;                        // set by the caller: enables "中止" (3)
  int16_t m_bChanged = 0;                           // the user changed something; never reset
  int16_t m_bClearTrace = 0;               // restart the shown item's history when it is written back
  int16_t m_nLoadedMode = 0;               // the shown item's mode as loaded or last confirmed
  std::vector<CSceduleData*> m_pItemList;  // list mode; the items belong to the document
  int16_t m_nIndex = 0;                    // the shown item in m_pItemList

 protected:
  void OnCommand(int id) override;
  void OnOK() override;

 private:
  struct CEditField {
    int m_nId;
    std::string CSceduleData::*m_pMember;
    QString m_strShown;  // what the field was filled with
  };
  struct CListField {
    int m_nId;
    std::string CSceduleData::*m_pMember;
  };

  void FillLists();
  void FitListsToEntries();
  void ConnectControls();
  void OnInitDialog();

  // Data exchange. ReadControls returns the id of the first edit whose text
  // CP932 cannot hold (its member is left as it was), or 0.
  void ShowMembers();
  int ReadControls();
  // ReadControls for an action that stores the fields: an unstorable text
  // is reported, gets the focus, and the action stops (false).
  bool ReadControlsForStore();

  void LoadItem();
  void WriteBackItem();
  void EnableAppControls();
  void EnableCheckpointControls();
  void OnReviewModeClicked();
  void OnAppEnableClicked();
  void OnPrevious();
  void OnNext();
  void OnBrowse(int id);
  void ShowRefusedCharacter(const QString& character);
  int Message(const QString& text, const char* caption, EMsgIcon icon, EMsgButtons buttons);
  bool IsTimeInDeadline() const;

  const CProgramSettings* m_pSettings;
  const CClock* m_pClock;
  std::array<CEditField, 4> m_edits;
  std::array<CListField, 12> m_lists;
};

}  // namespace hibinote
