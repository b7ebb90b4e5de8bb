#include "schedule_data.h"

#include <algorithm>

#include "archive.h"
#include "text_number.h"

namespace hibinote {

CSceduleData::CSceduleData(std::string priority, std::string year, std::string month,
                           std::string day, std::string amPm, std::string hour,
                           std::string minute, std::string title, std::string progress,
                           std::string memo, std::string person, std::string checkYear,
                           std::string checkMonth, std::string checkDay, std::string checkPlan,
                           std::string appPath, std::string appParam, int16_t reviewMode)
    : m_strPriority(std::move(priority)),
      m_strYear(std::move(year)),
      m_strMonth(std::move(month)),
      m_strDay(std::move(day)),
      m_strAmPm(std::move(amPm)),
      m_strHour(std::move(hour)),
      m_strMinute(std::move(minute)),
      m_strTitle(std::move(title)),
      m_strProgress(std::move(progress)),
      m_strMemo(std::move(memo)),
      m_strPerson(std::move(person)),
      m_strCheckYear(std::move(checkYear)),
      m_strCheckMonth(std::move(checkMonth)),
      m_strCheckDay(std::move(checkDay)),
      m_strCheckPlan(std::move(checkPlan)),
      m_strAppPath(std::move(appPath)),
      m_strAppParam(std::move(appParam)),
      m_nReviewMode(reviewMode) {}

void CSceduleData::Serialize(CArchiveWriter& ar) const {
  for (const std::string* text :
       {&m_strPriority, &m_strYear, &m_strMonth, &m_strDay, &m_strAmPm, &m_strHour, &m_strMinute,
        &m_strTitle, &m_strProgress, &m_strMemo, &m_strPerson, &m_strCheckYear, &m_strCheckMonth,
        &m_strCheckDay, &m_strCheckPlan}) {
    ar.WriteString(*text);
  }
  for (const auto* list : {&m_pTraceYear, &m_pTraceMonth, &m_pTraceDay, &m_pTracePlan, &m_pTraceActual}) {
    ar.WriteStringArray(*list);
  }
  ar.WriteString(m_strAppPath);
  ar.WriteString(m_strAppParam);
  ar.WriteWord(static_cast<uint16_t>(m_nReviewMode));
}

void CSceduleData::Serialize(CArchiveReader& ar) {
  for (std::string* text :
       {&m_strPriority, &m_strYear, &m_strMonth, &m_strDay, &m_strAmPm, &m_strHour, &m_strMinute,
        &m_strTitle, &m_strProgress, &m_strMemo, &m_strPerson, &m_strCheckYear, &m_strCheckMonth,
        &m_strCheckDay, &m_strCheckPlan}) {
    *text = ar.ReadString();
  }
  for (auto* list : {&m_pTraceYear, &m_pTraceMonth, &m_pTraceDay, &m_pTracePlan, &m_pTraceActual}) {
    ar.ReadStringArray(*list);
  }
  m_strAppPath = ar.ReadString();
  m_strAppParam = ar.ReadString();
  m_nReviewMode = static_cast<int16_t>(ar.ReadWord());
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
  return std::min({m_pTraceYear.size(), m_pTraceMonth.size(), m_pTraceDay.size(),
                   m_pTracePlan.size(), m_pTraceActual.size()});
}

bool CSceduleData::IsComplete() const { return m_strProgress == kProgressDone; }

long CSceduleData::DayNumber() const { return TextDayNumber(m_strYear, m_strMonth, m_strDay); }

long CSceduleData::CheckDayNumber() const {
  return TextDayNumber(m_strCheckYear, m_strCheckMonth, m_strCheckDay);
}

long CSceduleData::TraceDayNumber(size_t index) const {
  if (index >= TraceCount()) return 0;
  return TextDayNumber(m_pTraceYear[index], m_pTraceMonth[index], m_pTraceDay[index]);
}

}  // namespace hibinote
