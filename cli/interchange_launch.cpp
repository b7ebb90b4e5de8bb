/*
 * Starts the export and import tool as a child process under CPU and memory limits and turns its
 * end into an exit status. RunInterchangeTool looks for the tool beside the running program,
 * forks, sets the limits in the child and executes the tool there. A close-on-exec pipe tells the
 * parent how that went: an errno arrives if it failed, end of file if it succeeded. The parent
 * reads the pipe first, then waits, and reports a failed start ahead of any exit status.
 */
#include "cli/interchange_launch.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "resources/interchange_messages.h"

namespace hibinote {

namespace {

constexpr char kToolName[] = "hibinote-interchange";
// The child tells the parent that exec failed with this status.
constexpr int kExecFailed = 127;

}  // namespace

std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string self(path, static_cast<size_t>(length));
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

namespace {

// A positive number from the environment, else the default.
long Limit(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // The whole text must be a number: "60s", "0" and "-5" all give the fallback. The upper bound
  // keeps a megabyte count shifted left by 20 below 2^60, so it cannot overflow.
  return errno == 0 && *end == '\0' && value > 0 && value < (1L << 40) ? value : fallback;
}

}  // namespace

int RunInterchangeTool(char** argv) {
  const std::string folder = ProgramFolder();
  const std::string tool = (folder.empty() ? std::string(".") : folder) + "/" + kToolName;
  // The arguments go over as they came, as a list: no shell sees them.
  std::vector<char*> args;
  args.push_back(const_cast<char*>(tool.c_str()));
  // Copying starts at argv[1], the command name, which the tool needs to choose between export and
  // import.
  for (char** arg = argv + 1; *arg != nullptr; ++arg) args.push_back(*arg);
  args.push_back(nullptr);
  const long cpuSeconds = Limit("HIBINOTE_INTERCHANGE_CPU_SECONDS", kInterchangeCpuSeconds);
  const long memoryMb = Limit("HIBINOTE_INTERCHANGE_MEMORY_MB", kInterchangeMemoryMb);
  std::cout.flush();
  std::cerr.flush();
  int pipeFds[2];
  // The child writes errno here when exec fails; exec closes it otherwise.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) pipeFds[0] = pipeFds[1] = -1;
  const pid_t pid = ::fork();
  if (pid < 0) {
    std::cerr << "hibinote-cli: cannot start " << kToolName << " (" << std::strerror(errno) << ")\n";
    return 1;
  }
  if (pid == 0) {
    // The soft CPU limit sends SIGXCPU; the hard one a second later ends it.
    const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds + 1)};
    const rlimit memory{static_cast<rlim_t>(memoryMb) << 20, static_cast<rlim_t>(memoryMb) << 20};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::setrlimit(RLIMIT_AS, &memory);
    ::execv(tool.c_str(), args.data());
    // Saved at once, because the write below may change errno.
    const int err = errno;
    if (pipeFds[1] >= 0) {
      [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &err, sizeof err);
    }
    // _exit skips the exit handlers and stream buffers that the child inherited from the parent.
    _exit(kExecFailed);
  }
  // While the parent holds this end open, the read below would not see end of file after a
  // successful exec.
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  int execError = 0;
  if (pipeFds[0] >= 0) {
    ssize_t got = 0;
    do {
      got = ::read(pipeFds[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof execError)) execError = 0;
    ::close(pipeFds[0]);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 1;
  }
  if (execError != 0) {
    std::cerr << "hibinote-cli: cannot start " << kToolName << " (" << std::strerror(execError)
              << "); it belongs in the same folder as hibinote-cli\n";
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  const long usedSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec;
  // SIGKILL can have other causes than the hard limit, so the CPU time used decides. With a limit
  // of 60, a kill after 3 seconds is reported as a death by signal, not as the CPU limit.
  if (signal == SIGXCPU || (signal == SIGKILL && usedSeconds >= cpuSeconds)) {
    std::cerr << FormatInterchangeMessage(kMsgCpuLimit, {std::to_string(cpuSeconds)}) << "\n";
  } else {
    std::cerr << FormatInterchangeMessage(kMsgToolDied, {std::to_string(signal), std::to_string(memoryMb)})
              << "\n";
  }
  return 1;
}

}  // namespace hibinote
