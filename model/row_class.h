#pragma once
// The colour class of an item's row: overdue, due today, follow-up or normal,
// and the context every classification of items shares: the list colours,
// the open-time review and the command-line agenda.
//
// Dates compare by day only (the time of day never takes part), with the
// century carried; completed items are always normal.

#include <string>
#include <string_view>

#include "calendar.h"
#include "program_settings.h"
#include "schedule_data.h"

namespace hibinote {

class CSceduleDoc;

enum class ERowClass { Overdue = 0, DueToday = 1, FollowUp = 2, Normal = 3 };

// Today, the follow-up horizon and the document's follow-up and deletion
// rules, read once for a drawing or a review.
struct CClassifyContext {
  CDate m_today;               // four-digit year
  long m_nToday = 0;           // day number of m_today
  long m_nHorizon = 0;         // day number of today + the document's follow-up days
  int m_nFollowThreshold = 0;  // m_strFollowProgress read as a number
  bool m_bFollowUp = false;    // the follow-up notice is on (m_strFollowUp is "TRUE")
  bool m_bAutoDelete = false;  // completed items are deleted on opening ("TRUE")
  bool m_bTimeInDeadline = false;
};

// today is the day the view (or the tool) took as today; the horizon reads
// the clock again, as each drawing does. settings may be null (all off).
CClassifyContext MakeClassifyContext(const CSceduleDoc& doc, const CDate& today, const CClock& clock,
                                     const CProgramSettings* settings);

// A date stored as three texts (two-digit year) is the day: year, month
// and day each equal the day's; the same with the texts read as numbers.
bool IsOnDay(std::string_view year, std::string_view month, std::string_view day, const CDate& date);
bool IsOnDay(int year, int month, int day, const CDate& date);
// The deadline falls on today.
bool IsDueOn(const CSceduleData& item, const CDate& today);
// The item is overdue: its deadline day is before today and it is not
// done (the time of day never takes part).
inline bool IsOverdue(bool done, long dayNumber, const CClassifyContext& ctx) {
  return !done && dayNumber < ctx.m_nToday;
}
// The item lags: due at or before the horizon, its progress at or below the
// threshold, and not done.
bool NeedsFollowUp(const CSceduleData& item, const CClassifyContext& ctx);
// The same from whether the item is done, its progress read as a number
// and the deadline day number.
bool NeedsFollowUp(bool done, int progress, long dayNumber, const CClassifyContext& ctx);

ERowClass ClassifyRow(const CSceduleData& item, const CClassifyContext& ctx);

}  // namespace hibinote
