#pragma once
// hibinote-cli notify: the reminders of the day as desktop notifications,
// one per schedule and at most once a day, without changing the files.
// The bus is reached by a tool of its own, hibinote-notify, beside this
// one; this command decides what to show and remembers what was shown.

#include <string>
#include <vector>

#include "model/command_line.h"

namespace hibinote {

// args: what follows "notify" on the command line. Returns the exit code.
int RunNotify(const std::vector<std::string>& args, FnUsage usage);

}  // namespace hibinote
