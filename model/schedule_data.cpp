#include "schedule_data.h"

#include <algorithm>

#include "archive.h"
#include "item_texts.h"
#include "text_number.h"

namespace hibinote {

CSceduleData::CSceduleData(std::string priority, std::string year, std::string month, std::string day,
                           std::string amPm, std::string hour, std::string minute, std::string title,
                           std::string progress, std::string memo, std::string person, std::string checkYear,
                           std::string checkMonth, std::string checkDay, std::string checkPlan,
                           std::string appPath, std::string appParam, int16_t reviewMode)
    : m_nReviewMode(reviewMode) {
  // The arguments come in the table's order.
  std::string* texts[] = {&priority,   &year,     &month,     &day,     &amPm,    &hour,
                          &minute,     &title,    &progress,  &memo,    &person,  &checkYear,
                          &checkMonth, &checkDay, &checkPlan, &appPath, &appParam};
  static_assert(std::size(texts) == kItemTexts.size());
  for (size_t i = 0; i < kItemTexts.size(); ++i) this->*kItemTexts[i].m_pMember = std::move(*texts[i]);
}

void CSceduleData::Serialize(CArchiveWriter& ar) const {
  for (size_t i = 0; i < kItemTexts.size(); ++i) {
    if (i == kTextsBeforeTrace) {
      for (const auto* list : {&m_pTraceYear, &m_pTraceMonth, &m_pTraceDay, &m_pTracePlan, &m_pTraceActual}) {
        ar.WriteStringArray(*list);
      }
    }
    ar.WriteString(this->*kItemTexts[i].m_pMember);
  }
  ar.WriteWord(static_cast<uint16_t>(m_nReviewMode));
}

void CSceduleData::Serialize(CArchiveReader& ar) {
  for (size_t i = 0; i < kItemTexts.size(); ++i) {
    if (i == kTextsBeforeTrace) {
      for (auto* list : {&m_pTraceYear, &m_pTraceMonth, &m_pTraceDay, &m_pTracePlan, &m_pTraceActual}) {
        ar.ReadStringArray(*list);
      }
    }
    ar.ReadStringInto(this->*kItemTexts[i].m_pMember);
  }
  m_nReviewMode = static_cast<int16_t>(ar.ReadWord());
}

bool CSceduleData::SameBody(const CSceduleData& o) const {
  for (const CItemText& text : kItemTexts) {
    if (this->*text.m_pMember != o.*text.m_pMember) return false;
  }
  return m_nReviewMode == o.m_nReviewMode && SameTrace(o);
}

bool CSceduleData::SameTrace(const CSceduleData& o) const {
  return m_pTraceYear == o.m_pTraceYear && m_pTraceMonth == o.m_pTraceMonth && m_pTraceDay == o.m_pTraceDay &&
         m_pTracePlan == o.m_pTracePlan && m_pTraceActual == o.m_pTraceActual;
}

void CSceduleData::CopyTrace(const CSceduleData& o) {
  m_pTraceYear = o.m_pTraceYear;
  m_pTraceMonth = o.m_pTraceMonth;
  m_pTraceDay = o.m_pTraceDay;
  m_pTracePlan = o.m_pTracePlan;
  m_pTraceActual = o.m_pTraceActual;
}

void CopyDialogFields(const CSceduleData& from, CSceduleData& to) {
  for (const CItemText& text : kItemTexts) {
    if (text.m_pMember != &CSceduleData::m_strMemo) to.*text.m_pMember = from.*text.m_pMember;
  }
  to.m_nReviewMode = from.m_nReviewMode;
}

void CSceduleData::RestartTrace(const CDate& today) {
  m_pTraceYear.assign(1, PlainText(TwoDigitYear(today.m_nYear)));
  m_pTraceMonth.assign(1, PlainText(today.m_nMonth));
  m_pTraceDay.assign(1, PlainText(today.m_nDay));
  m_pTracePlan.assign(1, "0");
  m_pTraceActual.assign(1, "0");
}

void CSceduleData::AddTracePoint() {
  m_pTraceYear.push_back(m_strCheckYear);
  m_pTraceMonth.push_back(m_strCheckMonth);
  m_pTraceDay.push_back(m_strCheckDay);
  m_pTracePlan.push_back(m_strCheckPlan);
  m_pTraceActual.push_back(m_strProgress);
}

void CSceduleData::SetLastTraceActual(const std::string& actual) {
  if (!m_pTraceActual.empty()) m_pTraceActual.back() = actual;
}

size_t CSceduleData::TraceCount() const {
  return std::min({m_pTraceYear.size(), m_pTraceMonth.size(), m_pTraceDay.size(), m_pTracePlan.size(),
                   m_pTraceActual.size()});
}

bool CSceduleData::IsComplete() const { return IsDoneProgress(m_strProgress); }

long CSceduleData::DayNumber() const { return TextDayNumber(m_strYear, m_strMonth, m_strDay); }

long CSceduleData::CheckDayNumber() const {
  return TextDayNumber(m_strCheckYear, m_strCheckMonth, m_strCheckDay);
}

long CSceduleData::TraceDayNumber(size_t index) const {
  if (index >= TraceCount()) return 0;
  return TextDayNumber(m_pTraceYear[index], m_pTraceMonth[index], m_pTraceDay[index]);
}

}  // namespace hibinote
