#pragma once
// export and import run in a tool of their own, hibinote-interchange,
// beside hibinote-cli: the calendar library it needs brings a Unicode
// library and a shared C++ runtime whose loading alone took several
// milliseconds, on every start of hibinote-cli, whatever the command.

#include <string>

namespace hibinote {

// The folder this program was started from, or empty.
std::string ProgramFolder();

// Replaces this process by the interchange tool with the same arguments;
// returns only when it cannot be started (after saying why), with exit 1.
int RunInterchangeTool(char** argv);

}  // namespace hibinote
