#pragma once
// The options command's rules: what the options dialog starts from, and how
// its values go back into the document and the program settings. The
// dialog only shows and collects these values.

#include <cstdint>
#include <string>

#include "program_settings.h"

namespace hibinote {

class CSceduleDoc;

// The values the options dialog edits, named as the dialog's members are.
// Texts are CP932 bytes, as the document keeps them.
struct COptionValues {
  int16_t m_bCheckAutoDelete = 0;
  std::string m_strTokenPreview;
  std::string m_strDateSep;
  std::string m_strFollowProgress;
  std::string m_strFollowDays;
  std::string m_strSubTitle;
  int16_t m_bCheckPassword = 0;
  int16_t m_bBeep = 0;
  int16_t m_bCheckFollowUp = 0;
  int16_t m_bTimeInDeadline = 0;
  int16_t m_bMaximizeChild = 0;
  std::string m_strPassword;
};

// "YY" + sep + "MM" + sep + "DD": the current date format.
std::string TokenPreview(const std::string& dateSep);

// The dialog's starting values from the document and the program settings.
COptionValues OptionValuesFrom(const CSceduleDoc& doc, const CProgramSettings& settings);

// OK of the options dialog: the values become the document's settings and
// the program settings; the reserved text becomes "FALSE" and the document
// is marked modified.
void ApplyOptionValues(const COptionValues& values, CSceduleDoc& doc, CProgramSettings& settings);

}  // namespace hibinote
