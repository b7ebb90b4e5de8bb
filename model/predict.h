#pragma once
// The completion forecast of one item: progress so far, the average daily
// progress since tracing began, the finishing day at that pace, the
// deadline and the daily rate needed to meet it, or one fixed conclusion
// where no forecast is possible. A pure function of the item and today.
//
// Dates carry the century window of text_number.h; day differences are
// counted in calendar days, so a daylight-saving change cannot take a day
// away. A day beyond the end of its month runs on into the next month.

#include <string>

#include "calendar.h"
#include "schedule_data.h"

namespace hibinote {

enum class EPredictEnd {
  None,          // no item: empty text
  Done,          // progress "完"
  NoCheckpoint,  // only the first trace point
  NoProgress,    // average at or below zero
  TooSlow,       // the finishing day lies beyond what AddDays can reach
  Overdue,       // forecast, deadline already passed
  Rate,          // forecast with the rate needed to meet the deadline
};

struct CPrediction {
  EPredictEnd m_eEnd = EPredictEnd::None;
  std::string m_strText;  // CP932, lines broken by "\n"
};

// item may be null (the text stays empty).
CPrediction PredictCompletion(const CSceduleData* item, const CDate& today);

// Calendar days from `from` to `to`; month and day may lie outside their
// usual range and run on (30 February is 2 March in a common year).
long CalendarDaysBetween(const CDate& from, const CDate& to);

}  // namespace hibinote
