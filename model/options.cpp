/*
 * Copies the option settings between the document, the program settings and the dialog's value
 * record, reducing them to 0/1 flags on the way. The two directions mirror each other, except that
 * the token preview and the password box's state are derived when the dialog starts and are not
 * written back.
 */
#include "options.h"

#include "schedule_doc.h"

namespace hibinote {

namespace {

constexpr char kTrue[] = "TRUE";
constexpr char kFalse[] = "FALSE";

int16_t Flag(bool on) { return on ? 1 : 0; }

}  // namespace

std::string TokenPreview(const std::string& dateSep) { return "YY" + dateSep + "MM" + dateSep + "DD"; }

COptionValues OptionValuesFrom(const CSceduleDoc& doc, const CProgramSettings& settings) {
  COptionValues values;
  // Only the exact text "TRUE" switches a setting on; an empty one is off.
  values.m_bCheckFollowUp = Flag(doc.m_strFollowUp == kTrue);
  values.m_bCheckAutoDelete = Flag(doc.m_strAutoDelete == kTrue);
  values.m_strTokenPreview = TokenPreview(doc.m_strDateSep);
  values.m_strDateSep = doc.m_strDateSep;
  values.m_strFollowDays = doc.m_strFollowDays;
  values.m_strFollowProgress = doc.m_strFollowProgress;
  values.m_strSubTitle = doc.m_strSubTitle;
  values.m_strPassword = doc.m_strPassword;
  // No separate flag is stored: a password being present is what checks the box.
  values.m_bCheckPassword = Flag(!doc.m_strPassword.empty());
  values.m_bBeep = Flag(settings.m_bBeep != 0);
  values.m_bTimeInDeadline = Flag(settings.m_bTimeInDeadline != 0);
  values.m_bMaximizeChild = Flag(settings.m_bMaximizeChild != 0);
  return values;
}

void ApplyOptionValues(const COptionValues& values, CSceduleDoc& doc, CProgramSettings& settings) {
  // Writes the exact text OptionValuesFrom compares with, so a stored "true", which reads as off,
  // becomes "FALSE" after OK.
  doc.m_strFollowUp = values.m_bCheckFollowUp != 0 ? kTrue : kFalse;
  doc.m_strAutoDelete = values.m_bCheckAutoDelete != 0 ? kTrue : kFalse;
  doc.m_strDateSep = values.m_strDateSep;
  doc.m_strFollowDays = values.m_strFollowDays;
  doc.m_strFollowProgress = values.m_strFollowProgress;
  doc.m_strSubTitle = values.m_strSubTitle;
  // An empty text removes the password; m_bCheckPassword is not consulted.
  doc.m_strPassword = values.m_strPassword;
  doc.m_strReserved = kFalse;
  settings.m_bBeep = Flag(values.m_bBeep != 0);
  settings.m_bTimeInDeadline = Flag(values.m_bTimeInDeadline != 0);
  settings.m_bMaximizeChild = Flag(values.m_bMaximizeChild != 0);
  // Set even when the values equal the old ones.
  doc.SetModifiedFlag(true);
}

}  // namespace hibinote
