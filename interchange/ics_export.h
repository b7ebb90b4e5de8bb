#pragma once
// A schedule as an iCalendar file (RFC 5545): one VTODO per item, the
// document's settings in X- properties of the VCALENDAR, so that importing
// the file gives back the same schedule byte for byte.

#include <ctime>
#include <string>

#include "model/file_io.h"
#include "model/schedule_doc.h"

namespace hibinote {

// now is the export time, written as each to-do's DTSTAMP. The calendar
// is handed to write as it is made: its own lines, then one to-do at a
// time, so that only one to-do is ever held.
void ExportIcs(const CSceduleDoc& doc, std::time_t now, const FnWriteBytes& write);
// The same as one text.
std::string ExportIcs(const CSceduleDoc& doc, std::time_t now);

}  // namespace hibinote
