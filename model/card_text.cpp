/*
 * Concatenates the stored texts without parsing or checking them, so an empty field still leaves
 * its separators behind.
 */
#include "card_text.h"

namespace hibinote {

std::string CardDeadlineText(const CSceduleData& item, const std::string& dateSep, bool timeInDeadline) {
  std::string text = item.m_strYear + dateSep + item.m_strMonth + dateSep + item.m_strDay;
  if (timeInDeadline) text += "  " + item.m_strAmPm + " " + item.m_strHour + ":" + item.m_strMinute;
  return text;
}

}  // namespace hibinote
