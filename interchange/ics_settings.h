#pragma once
// A calendar's own properties as the schedule's settings: this program's
// X-HIBINOTE- settings, or another program's calendar name as the
// subtitle.

#include "cp932_replacer.h"
#include "ics_import.h"
#include "ics_scan.h"
#include "model/schedule_doc.h"

namespace hibinote {

// A damaged setting keeps its default, noted; a password no one could
// type refuses the calendar.
void ReadCalendarSettings(const CIcsCalendarOutline& calendar, const CIcsImportOptions& options,
                          CCp932Replacer& replacer, CSceduleDoc& doc, CIcsImport& result);

}  // namespace hibinote
