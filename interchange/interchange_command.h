#pragma once
// hibinote-cli export and import: schedules to and from iCalendar files,
// and to CSV.

#include "model/command_line.h"

namespace hibinote {

// export (--ics | --csv) [--password-stdin] FILE [-o OUT]
int RunExport(const CCommandLine& line, FnUsage usage);
// import --ics IN.ics OUT.scd
int RunImport(const CCommandLine& line, FnUsage usage);

}  // namespace hibinote
