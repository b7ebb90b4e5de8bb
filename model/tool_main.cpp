/*
 * Wraps a tool's run function with signal setup, a final output check and an exit status, and
 * prints the usage and help texts.
 */
#include "model/tool_main.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "resources/file_messages.h"

namespace hibinote {

int RunToolMain(int argc, char** argv, EBrokenPipe brokenPipe, const FnToolRun& run) {
  std::signal(SIGXFSZ, SIG_IGN);
  if (brokenPipe == EBrokenPipe::FailsWrite) std::signal(SIGPIPE, SIG_IGN);
  try {
    const int status = run(std::vector<std::string>(argv + 1, argv + argc));
    // Buffered output may fail as late as this flush, so the check comes after it and replaces the
    // status run returned.
    std::cout.flush();
    if (!std::cout.good()) {
      std::cerr << "hibinote-cli: cannot write to standard output ("
                << std::strerror(errno != 0 ? errno : EIO) << ")\n";
      return 1;
    }
    return status;
  } catch (const std::bad_alloc&) {
    // Only bad_alloc is handled here; other exceptions pass on to the caller.
    std::fputs(kMsgOutOfMemory, stderr);
    std::fputs("\n", stderr);
    return 1;
  }
}

int ReportUsage(std::string_view complaint, std::string_view usage) {
  std::cerr << "hibinote-cli: " << complaint << "\n" << usage;
  return 2;
}

int PrintHelp(std::string_view help) {
  std::cout << help;
  std::cout.flush();
  return std::cout.good() ? 0 : 1;
}

}  // namespace hibinote
