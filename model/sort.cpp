#include "sort.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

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

// What one item compares by: the deadline's day and minute (zero for the
// other keys) and a text.
using CSortKey = std::tuple<long, int, std::string>;

CSortKey KeyOf(ESortKey key, const CSceduleData& item) {
  switch (key) {
    case ESortKey::Priority: return {0, 0, item.m_strPriority};
    case ESortKey::Progress: return {0, 0, item.m_strProgress};
    case ESortKey::Deadline:
      // The stored texts break ties the numbers leave (" 5" against "5"),
      // so the order stays total.
      return {TextDayNumber(item.m_strYear, item.m_strMonth, item.m_strDay), DeadlineMinutes(item),
              DeadlineText(item)};
    case ESortKey::None: break;
  }
  return {};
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
  return key != ESortKey::None && KeyOf(key, a) < KeyOf(key, b);
}

bool SortItems(CSceduleDoc& doc, const CSortChoice& choice) {
  if (choice.m_nKey == ESortKey::None || choice.m_nOrder == ESortOrder::None) return false;
  const ESortKey key = choice.m_nKey;
  const bool ascending = choice.m_nOrder == ESortOrder::Ascending;
  // Each key is made once; a stable sort gives what repeated neighbour
  // swaps of unequal keys give.
  std::vector<std::pair<CSortKey, std::unique_ptr<CSceduleData>>> keyed;
  keyed.reserve(doc.m_pItemArray.size());
  for (auto& item : doc.m_pItemArray) {
    CSortKey itemKey = KeyOf(key, *item);
    keyed.emplace_back(std::move(itemKey), std::move(item));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
    return ascending ? a.first < b.first : b.first < a.first;
  });
  for (size_t i = 0; i < keyed.size(); ++i) doc.m_pItemArray[i] = std::move(keyed[i].second);
  doc.SetModifiedFlag();
  return true;
}

}  // namespace hibinote
