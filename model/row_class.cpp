/*
 * Turns an item's stored date and progress into a row class in two steps. A context is built once
 * from the document, the day taken as today and the clock. Rows are then tested against it, by day
 * number for overdue and follow-up and by calendar fields for due today. ClassifyRow returns at
 * the first test that holds, so their order decides between classes.
 */
#include "row_class.h"

#include "schedule_doc.h"
#include "text_number.h"

namespace hibinote {

namespace {

constexpr char kTrue[] = "TRUE";

}  // namespace

CClassifyContext MakeClassifyContext(const CSceduleDoc& doc, const CDate& today, const CClock& clock,
                                     const CProgramSettings* settings) {
  CClassifyContext ctx;
  ctx.m_today = today;
  ctx.m_nToday = today.DayNumber();
  CCalendar horizon(clock);
  horizon.AddDays(ReadNumber(doc.m_strFollowDays));
  ctx.m_nHorizon = horizon.DayNumber();
  ctx.m_nFollowThreshold = ReadNumber(doc.m_strFollowProgress);
  ctx.m_bFollowUp = doc.m_strFollowUp == kTrue;
  ctx.m_bAutoDelete = doc.m_strAutoDelete == kTrue;
  ctx.m_bTimeInDeadline = settings != nullptr && settings->m_bTimeInDeadline != 0;
  return ctx;
}

bool IsOnDay(int year, int month, int day, const CDate& date) {
  return FullYear(year) == date.m_nYear && month == date.m_nMonth && day == date.m_nDay;
}

bool IsOnDay(std::string_view year, std::string_view month, std::string_view day, const CDate& date) {
  return IsOnDay(ReadNumber(year), ReadNumber(month), ReadNumber(day), date);
}

bool IsDueOn(const CSceduleData& item, const CDate& today) {
  return IsOnDay(item.m_strYear, item.m_strMonth, item.m_strDay, today);
}

bool NeedsFollowUp(bool done, int progress, long dayNumber, const CClassifyContext& ctx) {
  // Both limits are inclusive: with a threshold of 30, progress 30 lags and 31 does not. Past days
  // pass too, so ClassifyRow has to ask for overdue and due today before this. The switch
  // m_bFollowUp plays no part.
  return !done && dayNumber <= ctx.m_nHorizon && ctx.m_nFollowThreshold >= progress;
}

bool NeedsFollowUp(const CSceduleData& item, const CClassifyContext& ctx) {
  return NeedsFollowUp(item.IsComplete(), ReadNumber(item.m_strProgress), item.DayNumber(), ctx);
}

ERowClass ClassifyRow(const CSceduleData& item, const CClassifyContext& ctx) {
  const bool done = item.IsComplete();
  if (done) return ERowClass::Normal;
  const long due = item.DayNumber();
  if (IsOverdue(done, due, ctx)) return ERowClass::Overdue;
  if (IsDueOn(item, ctx.m_today)) return ERowClass::DueToday;
  if (NeedsFollowUp(item, ctx)) return ERowClass::FollowUp;
  return ERowClass::Normal;
}

}  // namespace hibinote
