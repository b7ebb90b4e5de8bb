#pragma once
// hibinote-cli export and import: schedules to and from iCalendar files,
// and to CSV.

#include <string>
#include <vector>

namespace hibinote {

// Reports a usage error (with the tool's usage) and returns its exit status.
using FnUsage = int (*)(const std::string& complaint);

// export (--ics | --csv) [--password-stdin] FILE [-o OUT]
int RunExport(const std::vector<std::string>& args, FnUsage usage);
// import --ics IN.ics OUT.scd
int RunImport(const std::vector<std::string>& args, FnUsage usage);

}  // namespace hibinote
