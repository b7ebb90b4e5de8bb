#include "row_class.h"

#include "text_number.h"

namespace hibinote {

ERowClass ClassifyRow(const CSceduleData& item, long today, long horizon,
                      const std::string& followProgress) {
  if (item.IsComplete()) return ERowClass::Normal;
  const long due = item.DayNumber();
  if (due < today) return ERowClass::Overdue;
  if (due == today) return ERowClass::DueToday;
  if (due <= horizon && ReadNumber(followProgress) >= ReadNumber(item.m_strProgress)) {
    return ERowClass::FollowUp;
  }
  return ERowClass::Normal;
}

}  // namespace hibinote
