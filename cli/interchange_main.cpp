// hibinote-interchange: the export and import commands of hibinote-cli,
// which starts this tool for them.

#include <iostream>
#include <string>
#include <vector>

#include "cli/interchange_command.h"

namespace {

// Speaks as hibinote-cli, the command the user typed. The signature must match FnUsage, because
// main hands this function to both commands.
int Usage(const std::string& complaint) {
  std::cerr << "hibinote-cli: " << complaint << "\n"
            << "usage: hibinote-cli export --ics|--csv [--password-stdin] FILE [-o OUT]\n"
            << "       hibinote-cli import --ics IN.ics OUT.scd\n"
            << "('hibinote-cli --help' lists every command)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command given");
  // The test for an empty list must come first, or begin() + 1 would pass the end. From export
  // --csv a.scd this leaves --csv a.scd.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "export") return hibinote::RunExport(rest, Usage);
  if (args[0] == "import") return hibinote::RunImport(rest, Usage);
  return Usage("unknown command '" + args[0] + "'");
}
