#pragma once
// A schedule as an iCalendar file (RFC 5545): one VTODO per item, the
// document's settings in X- properties of the VCALENDAR, so that importing
// the file gives back the same schedule byte for byte.

#include <ctime>
#include <string>

#include "model/schedule_doc.h"

namespace hibinote {

// now is the export time, written as each to-do's DTSTAMP.
std::string ExportIcs(const CSceduleDoc& doc, std::time_t now);

}  // namespace hibinote
