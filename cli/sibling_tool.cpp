/*
 * Finds the folder of the running executable through /proc/self/exe and replaces the process with
 * the named tool from that folder, passing the arguments on.
 */
#include "cli/sibling_tool.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace hibinote {

int RunSiblingTool(const char* toolName, char** argv) {
  char self[PATH_MAX];
  // readlink writes no terminator, so the path is built from the returned length; on failure the
  // folder stays ".".
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = ".";
  if (length > 0) {
    const std::string path(self, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) folder = path.substr(0, slash);
  }
  const std::string tool = folder + "/" + toolName;
  // The arguments go over as they came, as a list: no shell sees them.
  std::vector<char*> args;
  args.push_back(const_cast<char*>(tool.c_str()));
  for (char** arg = argv + 1; *arg != nullptr; ++arg) args.push_back(*arg);
  args.push_back(nullptr);
  // A successful execv discards this process's memory, including output still buffered in cout.
  std::cout.flush();
  execv(tool.c_str(), args.data());
  // Saved at once, because the stream output below may change errno.
  const int err = errno;
  std::cerr << "hibinote-cli: cannot start " << toolName << " (" << std::strerror(err)
            << "); it belongs in the same folder as hibinote-cli\n";
  return 1;
}

}  // namespace hibinote
