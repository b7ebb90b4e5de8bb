#pragma once
// What the main of every command-line program shares: hibinote-cli and
// the tools it starts (hibinote-interchange, hibinote-notify,
// hibinote-sync). Each speaks as hibinote-cli, which the user ran. The
// table of sub-commands they run is in command_line.h.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hibinote {

// What a write to a reader that went away does: end the program without a
// word (hibinote-cli, whose output is cut short by "| head"), or fail the
// write, which the program then reports (a tool whose peer may drop).
enum class EBrokenPipe { Ends, FailsWrite };

using FnToolRun = std::function<int(const std::vector<std::string>& args)>;

// Runs run on the arguments after the program's name and returns its exit
// status. A file-size limit fails the write (reported as a full disk)
// instead of ending the program and leaving the temporary file; memory
// that runs out is said on standard error and gives exit 1; and what went
// to standard output must have arrived (a full disk, /dev/full), or the
// program says so and exits 1.
int RunToolMain(int argc, char** argv, EBrokenPipe brokenPipe, const FnToolRun& run);

// Prints "hibinote-cli: COMPLAINT" and the usage on standard error;
// returns the exit status of a usage error, 2.
int ReportUsage(std::string_view complaint, std::string_view usage);

// Prints a help text on standard output; returns 0, or 1 when it could
// not be written.
int PrintHelp(std::string_view help);

}  // namespace hibinote
