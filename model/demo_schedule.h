#pragma once
// A realistic demo schedule dated relative to today, so that a freshly
// made one always shows overdue, due-today, follow-up and normal rows.

#include "calendar.h"
#include "schedule_doc.h"

namespace hibinote {

void FillDemoSchedule(CSceduleDoc& doc, const CDate& today);

}  // namespace hibinote
