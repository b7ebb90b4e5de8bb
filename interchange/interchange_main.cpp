// hibinote-interchange: the export and import commands of hibinote-cli,
// which starts this tool for them.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "model/command_line.h"
#include "interchange/interchange_command.h"
#include "resources/file_messages.h"

using namespace hibinote;

namespace {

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

int Usage(const std::string& complaint) {
  std::cerr
      << "hibinote-cli: " << complaint << "\n"
      << "usage: hibinote-cli export --ics|--csv [--encoding utf-8|cp932] [--password-stdin] FILE [-o OUT]\n"
      << "       hibinote-cli import --ics [--with-applications] [--strict] IN.ics OUT.scd\n"
      << "('hibinote-cli export --help' and 'hibinote-cli --help' tell more)\n";
  return 2;
}

struct CCommand {
  const char* m_pszName;
  std::vector<COptionSpec> m_options;
  size_t m_nOperands;
  int (*m_pfnRun)(const CCommandLine&, FnUsage);
  const char* m_pszHelp;
};

int Run(const std::vector<std::string>& args) {
  static const std::vector<CCommand> commands = {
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
  if (args.empty()) return Usage("no command given");
  const CCommand* command = nullptr;
  for (const CCommand& c : commands) {
    if (args[0] == c.m_pszName) command = &c;
  }
  if (command == nullptr) return Usage("unknown command '" + EscapeForMessage(args[0]) + "'");
  CCommandLine line;
  const std::string complaint =
      ParseCommandLine(std::vector<std::string>(args.begin() + 1, args.end()), command->m_options, line);
  if (!complaint.empty()) return Usage(complaint);
  if (line.Has("--help")) {
    std::cout << command->m_pszHelp;
    std::cout.flush();
    return std::cout.good() ? 0 : 1;
  }
  if (line.m_operands.size() != command->m_nOperands) {
    const std::string wanted = command->m_nOperands == 1 ? std::string("one FILE")
                                                         : std::to_string(command->m_nOperands) + " operands";
    return Usage("'" + args[0] + "' takes exactly " + wanted);
  }
  return command->m_pfnRun(line, Usage);
}

}  // namespace

int main(int argc, char** argv) {
  // As hibinote-cli: a file-size limit fails the write instead of ending the tool.
  std::signal(SIGXFSZ, SIG_IGN);
  // A reader that went away fails the write instead of ending the tool.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    std::fputs(kMsgOutOfMemory, stderr);
    std::fputs("\n", stderr);
    return 1;
  }
}
