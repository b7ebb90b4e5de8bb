// hibinote-interchange: the export and import commands of hibinote-cli,
// which starts this tool for them.

#include <string>
#include <vector>

#include "interchange/interchange_command.h"
#include "model/tool_main.h"

using namespace hibinote;

namespace {

// Shown with a complaint about the command line. The synopsis lines stand again in the two help
// texts below, so a change to an option has to be made in both places and in the table in Run.
constexpr char kUsage[] =
    "usage: hibinote-cli export --ics|--csv [--encoding utf-8|cp932] [--password-stdin] FILE [-o OUT]\n"
    "       hibinote-cli import --ics [--with-applications] [--strict] IN.ics OUT.scd\n"
    "('hibinote-cli export --help' and 'hibinote-cli --help' tell more)\n";

constexpr char kExportUsage[] =
    "usage: hibinote-cli export --ics|--csv [--encoding utf-8|cp932] [--password-stdin] FILE [-o OUT]\n"
    "  write the schedule as an iCalendar file of to-dos (UTF-8), or as CSV\n"
    "  (UTF-8 with a byte-order mark; --encoding cp932 for older spreadsheet\n"
    "  programs); to standard output without -o or with -o -\n";
constexpr char kImportUsage[] =
    "usage: hibinote-cli import --ics [--with-applications] [--strict] IN.ics OUT.scd\n"
    "  write a schedule made from the calendar's to-dos; IN.ics - reads standard\n"
    "  input. What the schedule cannot hold is replaced or left out and named.\n"
    "  --with-applications  take the applications (path and parameters) the\n"
    "                       to-dos name; without it a calendar starts no program\n"
    "  --strict             refuse the calendar instead of losing anything\n";

// Binds the general usage text, leaving the one-argument form in which RunExport and RunImport
// call their usage parameter.
int Usage(const std::string& complaint) { return ReportUsage(complaint, kUsage); }

int Run(const std::vector<std::string>& args) {
  // The flag beside an option says whether it takes a value, as --encoding and -o do; RunExport
  // looks those values up by name. The number is the count of operands: 1 for export's FILE, 2 for
  // import's IN.ics and OUT.scd, which the commands index without checking.
  static const std::vector<CToolCommand> commands = {
      {"export",
       {{"--ics", false},
        {"--csv", false},
        {"--encoding", true},
        {"--password-stdin", false},
        {"-o", true},
        {"--help", false}},
       1,
       RunExport,
       kExportUsage},
      {"import",
       {{"--ics", false}, {"--with-applications", false}, {"--strict", false}, {"--help", false}},
       2,
       RunImport,
       kImportUsage},
  };
  return RunToolCommand(commands, args, Usage);
}

}  // namespace

// With a closed pipe, the write in WriteStdout returns an error, which is reported and gives exit
// 1.
int main(int argc, char** argv) {
  // A reader that went away fails the write instead of ending the tool.
  return RunToolMain(argc, argv, EBrokenPipe::FailsWrite, Run);
}
