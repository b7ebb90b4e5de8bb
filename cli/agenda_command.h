#pragma once
// hibinote-cli agenda: what the open-time review would show on a day,
// without changing the file.

#include <string>
#include <vector>

namespace hibinote {

// args: what follows "agenda" on the command line. Returns the exit code.
int RunAgenda(const std::vector<std::string>& args);

}  // namespace hibinote
