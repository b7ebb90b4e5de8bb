#pragma once
// The colour class of an item's row: overdue, due today, follow-up or normal.
// Dates compare by day only (the time of day never takes part), with the
// century carried; completed items are always normal.

#include "calendar.h"
#include "schedule_data.h"

namespace hibinote {

enum class ERowClass { Overdue = 0, DueToday = 1, FollowUp = 2, Normal = 3 };

// today and horizon are day numbers (CDate::DayNumber); followProgress is
// the document's threshold text.
ERowClass ClassifyRow(const CSceduleData& item, long today, long horizon,
                      const std::string& followProgress);

}  // namespace hibinote
