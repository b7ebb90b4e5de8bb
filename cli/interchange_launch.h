#pragma once
// export and import run in a tool of their own, hibinote-interchange,
// beside hibinote-cli: the calendar library it needs brings a Unicode
// library and a shared C++ runtime whose loading alone took several
// milliseconds, on every start of hibinote-cli, whatever the command.
//
// A calendar comes from elsewhere, so the tool runs as a child under a
// CPU-time and an address-space limit: a second wall behind the import's
// own bounds. HIBINOTE_INTERCHANGE_CPU_SECONDS and
// HIBINOTE_INTERCHANGE_MEMORY_MB change them.

#include <string>

namespace hibinote {

// The folder this program was started from, or empty.
std::string ProgramFolder();

inline constexpr long kInterchangeCpuSeconds = 60;
inline constexpr long kInterchangeMemoryMb = 2048;

// Runs the interchange tool with the same arguments and returns its exit
// status; a limit it hits, or a death by signal, is reported (exit 1). It
// returns 1 after saying why when the tool cannot be started.
int RunInterchangeTool(char** argv);

}  // namespace hibinote
