#pragma once
// The seventeen texts of an item, once: their order (the order of the
// item's members, its constructor and its file body, where the history
// lists follow the fifteenth), their names in the command-line tool's JSON,
// and the most CP932 bytes the item dialog lets the user type. Everything
// that goes over all texts goes through this table, so that no place can
// swap or forget one.

#include <array>
#include <cstddef>
#include <string>

#include "resources/input_strings.h"
#include "schedule_data.h"

namespace hibinote {

struct CItemText {
  const char* m_pszName;
  std::string CSceduleData::*m_pMember;
  int m_nByteLimit;  // 0: no limit of the dialog's
};

inline constexpr std::array<CItemText, 17> kItemTexts{{
    {"priority", &CSceduleData::m_strPriority, 0},
    {"year", &CSceduleData::m_strYear, 0},
    {"month", &CSceduleData::m_strMonth, 0},
    {"day", &CSceduleData::m_strDay, 0},
    {"amPm", &CSceduleData::m_strAmPm, 0},
    {"hour", &CSceduleData::m_strHour, 0},
    {"minute", &CSceduleData::m_strMinute, 0},
    {"title", &CSceduleData::m_strTitle, kTitleByteLimit},
    {"progress", &CSceduleData::m_strProgress, 0},
    {"memo", &CSceduleData::m_strMemo, 0},
    {"person", &CSceduleData::m_strPerson, kPersonByteLimit},
    {"checkYear", &CSceduleData::m_strCheckYear, 0},
    {"checkMonth", &CSceduleData::m_strCheckMonth, 0},
    {"checkDay", &CSceduleData::m_strCheckDay, 0},
    {"checkPlan", &CSceduleData::m_strCheckPlan, 0},
    {"appPath", &CSceduleData::m_strAppPath, 0},
    {"appParam", &CSceduleData::m_strAppParam, 0},
}};

// The file body writes the history lists after this many texts.
inline constexpr size_t kTextsBeforeTrace = 15;

// A text's place in the table (and so in the file body).
constexpr size_t ItemTextIndex(std::string CSceduleData::*member) {
  for (size_t i = 0; i < kItemTexts.size(); ++i) {
    if (kItemTexts[i].m_pMember == member) return i;
  }
  return kItemTexts.size();
}

// The fields the item dialog shows and takes back: every text but the
// memo, and the review mode. The history is not one of them.
void CopyDialogFields(const CSceduleData& from, CSceduleData& to);

}  // namespace hibinote
