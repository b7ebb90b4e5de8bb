#include "cli/interchange_launch.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace hibinote {

namespace {

constexpr char kToolName[] = "hibinote-interchange";

}  // namespace

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string self(path, static_cast<size_t>(length));
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

int RunInterchangeTool(char** argv) {
  const std::string folder = ProgramFolder();
  const std::string tool = (folder.empty() ? std::string(".") : folder) + "/" + kToolName;
  // The arguments go over as they came, as a list: no shell sees them.
  std::vector<char*> args;
  args.push_back(const_cast<char*>(tool.c_str()));
  for (char** arg = argv + 1; *arg != nullptr; ++arg) args.push_back(*arg);
  args.push_back(nullptr);
  std::cout.flush();
  execv(tool.c_str(), args.data());
  const int err = errno;
  std::cerr << "hibinote-cli: cannot start " << kToolName << " (" << std::strerror(err)
            << "); it belongs in the same folder as hibinote-cli\n";
  return 1;
}

}  // namespace hibinote
