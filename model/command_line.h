#pragma once
// What the sub-commands of hibinote-cli and its tools share: a command line
// taken apart by the options it declares, and the way file errors are reported.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_error.h"

namespace hibinote {

// Reports a usage error (with the tool's usage) and returns its exit status.
using FnUsage = int (*)(const std::string& complaint);

struct COptionSpec {
  const char* m_pszName;  // "--json"
  bool m_bTakesValue;     // "--today 2024-03-15" or "--today=2024-03-15"
};

struct CCommandLine {
  std::map<std::string, std::string> m_options;  // given options; a flag's value is ""
  std::vector<std::string> m_operands;

  bool Has(const std::string& option) const { return m_options.count(option) != 0; }
};

// Parses the arguments after the command's name. Options may come before,
// between and after the operands, each at most once; "--" ends them, so
// that everything after it is an operand even when it starts with '-'.
// Returns the complaint for the usage message, or "" when the line is well
// formed. "-" alone is an operand (standard input or output).
std::string ParseCommandLine(const std::vector<std::string>& args, std::span<const COptionSpec> options,
                             CCommandLine& out);

// A file name as a message may show it: valid UTF-8 stays as it is, every
// byte that is not (and every control character) is shown as \xNN, and a
// backslash as \\, so no name can garble or forge the message.
std::string EscapeForMessage(std::string_view name);

class CSceduleDoc;

// A protected schedule is read only for its password on the first line of
// standard input (with --password-stdin: fromStdin), taken as the password
// field takes it. Standard input is read only when the schedule has one.
bool PasswordGiven(const CSceduleDoc& doc, bool fromStdin);

// Prints the program's message for a failed load or save on stderr;
// returns the exit status 1.
int ReportFileError(const CFileResult& result);

// A sub-command: its name, the options it takes, how many operands, and
// the function that runs it once the line is known to be well formed (it
// may still refuse a combination of options through the usage function).
struct CToolCommand {
  const char* m_pszName;
  std::vector<COptionSpec> m_options;
  size_t m_nOperands;
  int (*m_pfnRun)(const CCommandLine&, FnUsage);
  // Printed when the line holds --help (which m_options must then name);
  // nullptr where the caller answers --help itself.
  const char* m_pszHelp = nullptr;
};

// Runs the command args[0] names with the arguments after it; a name that
// is not among commands, a malformed line or a wrong number of operands
// goes to usage.
int RunToolCommand(std::span<const CToolCommand> commands, const std::vector<std::string>& args,
                   FnUsage usage);

}  // namespace hibinote
