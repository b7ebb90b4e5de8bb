#include "sort.h"

#include <algorithm>
#include <tuple>

#include "text_number.h"

namespace hibinote {

namespace {

// Minutes after midnight, or -1 for a deadline without a time of day.
int DeadlineMinutes(const CSceduleData& item) {
  if (item.m_strAmPm.empty() && item.m_strHour.empty() && item.m_strMinute.empty()) return -1;
  int hour = ReadNumber(item.m_strHour);
  if (hour < 0 || hour > 12) hour = 12;  // outside the lists: keep it in its half of the day
  hour %= 12;                            // 12 o'clock opens its half
  if (item.m_strAmPm == "PM") hour += 12;
  int minute = ReadNumber(item.m_strMinute);
  if (minute < 0 || minute > 59) minute = 59;
  return hour * 60 + minute;
}

std::string DeadlineText(const CSceduleData& item) {
  return item.m_strYear + item.m_strMonth + item.m_strDay + item.m_strAmPm + item.m_strHour +
         item.m_strMinute;
}

}  // namespace

CSortChoice SortChoiceFromButtons(int keyIndex, int orderIndex) {
  CSortChoice choice;
  if (keyIndex >= 0 && keyIndex <= 2) choice.m_nKey = static_cast<ESortKey>(keyIndex + 1);
  if (orderIndex >= 0 && orderIndex <= 1) choice.m_nOrder = static_cast<ESortOrder>(orderIndex + 1);
  if (choice.m_nOrder == ESortOrder::None) choice.m_nKey = ESortKey::None;
  return choice;
}

bool SortKeyLess(ESortKey key, const CSceduleData& a, const CSceduleData& b) {
  switch (key) {
    case ESortKey::Priority: return a.m_strPriority < b.m_strPriority;
    case ESortKey::Progress: return a.m_strProgress < b.m_strProgress;
    case ESortKey::Deadline: {
      // The stored texts break ties the numbers leave (" 5" against "5"),
      // so the order stays total.
      const auto keyOf = [](const CSceduleData& item) {
        return std::make_tuple(TextDayNumber(item.m_strYear, item.m_strMonth, item.m_strDay),
                               DeadlineMinutes(item), DeadlineText(item));
      };
      return keyOf(a) < keyOf(b);
    }
    case ESortKey::None: break;
  }
  return false;
}

bool SortItems(CSceduleDoc& doc, const CSortChoice& choice) {
  if (choice.m_nKey == ESortKey::None || choice.m_nOrder == ESortOrder::None) return false;
  const ESortKey key = choice.m_nKey;
  const bool ascending = choice.m_nOrder == ESortOrder::Ascending;
  // A stable sort gives what repeated neighbour swaps of unequal keys give.
  std::stable_sort(doc.m_pItemArray.begin(), doc.m_pItemArray.end(),
                   [key, ascending](const auto& a, const auto& b) {
                     return ascending ? SortKeyLess(key, *a, *b) : SortKeyLess(key, *b, *a);
                   });
  doc.SetModifiedFlag();
  return true;
}

}  // namespace hibinote
