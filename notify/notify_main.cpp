// hibinote-notify: shows the notifications hibinote-cli notify hands it
// on the desktop and opens a schedule when its notification is clicked.
// Started by hibinote-cli alone; it is the one program that links the
// bus library.
//
// usage: hibinote-notify --icon ICON --open PROGRAM [--no-wait]
//
// Standard input holds four NUL-terminated fields for each notification:
// summary, body (plain UTF-8 text), urgency ("0" low, "1" normal, "2"
// critical) and the file its default action opens ("" for none). For each
// notification the server takes, "shown N" (N from 0) goes to standard
// output, which is closed once all are sent. Then, unless --no-wait, the
// program waits until each one with an action is closed or acted on, ten
// minutes at most; a default action starts PROGRAM FILE. With --no-wait
// no action is offered: no one would serve it. Exit 0 when all
// were shown, 1 after saying on standard error what failed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "model/tool_main.h"
#include "notify/desktop_notifier.h"
#include "resources/reminder_strings.h"

extern char** environ;

using namespace hibinote;

namespace {

constexpr char kPrefix[] = "hibinote-cli: notify: ";
constexpr auto kServeAtMost = std::chrono::minutes(10);
constexpr size_t kInputMaxBytes = size_t{64} << 20;

struct CRequest {
  CDesktopNotice m_notice;
  std::string m_strOpen;
};

// serve: whether a click will be served; only then is it offered.
bool ReadRequests(std::vector<CRequest>& requests, bool serve) {
  std::string input;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    input.append(buffer, static_cast<size_t>(n));
    if (input.size() > kInputMaxBytes) return false;
  }
  std::vector<std::string> fields;
  for (size_t at = 0; at < input.size();) {
    const size_t end = input.find('\0', at);
    if (end == std::string::npos) return false;
    fields.emplace_back(input, at, end - at);
    at = end + 1;
  }
  if (fields.size() % 4 != 0) return false;
  for (size_t i = 0; i < fields.size(); i += 4) {
    CRequest request;
    request.m_notice.m_strSummary = fields[i];
    request.m_notice.m_strBody = fields[i + 1];
    const std::string& urgency = fields[i + 2];
    if (urgency != "0" && urgency != "1" && urgency != "2") return false;
    request.m_notice.m_nUrgency = static_cast<uint8_t>(urgency[0] - '0');
    request.m_strOpen = fields[i + 3];
    if (serve && !request.m_strOpen.empty()) request.m_notice.m_strActionLabel = kReminderOpenAction;
    requests.push_back(std::move(request));
  }
  return true;
}

// Starts the window program on the file, as a list of arguments, in a
// session of its own so that it outlives this program; it is not waited for.
// "--" keeps a file name that starts with '-' from being read as an option.
void Open(const std::string& program, const std::string& file) {
  std::vector<std::string> argv = {program, "--", file};
  std::vector<char*> argp;
  for (std::string& arg : argv) argp.push_back(arg.data());
  argp.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int r = ::posix_spawnp(&pid, program.c_str(), nullptr, &attr, argp.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (r != 0) std::cerr << kPrefix << "cannot start " << program << " (" << std::strerror(r) << ")\n";
}

int Run(const std::vector<std::string>& args) {
  std::string icon;
  std::string program;
  bool noWait = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--no-wait") {
      noWait = true;
    } else if ((arg == "--icon" || arg == "--open") && i + 1 < args.size()) {
      (arg == "--icon" ? icon : program) = args[++i];
    } else {
      std::cerr << "usage: hibinote-notify --icon ICON --open PROGRAM [--no-wait]\n"
                   "(started by hibinote-cli notify)\n";
      return 2;
    }
  }
  if (program.empty()) program = "hibinote";
  std::vector<CRequest> requests;
  if (!ReadRequests(requests, !noWait)) {
    std::cerr << kPrefix << "the notifications handed over are not understood\n";
    return 1;
  }
  // The programs opened are not waited for: the system reaps them.
  std::signal(SIGCHLD, SIG_IGN);

  CDesktopNotifier notifier;
  if (const std::string failed = notifier.Connect(kReminderAppName, icon, !noWait); !failed.empty()) {
    std::cerr << kPrefix << failed << "\n";
    return 1;
  }
  int exit = 0;
  std::map<uint32_t, std::string> opens;
  for (size_t i = 0; i < requests.size(); ++i) {
    std::string error;
    const uint32_t id = notifier.Show(requests[i].m_notice, error);
    if (id == 0) {
      std::cerr << kPrefix << "the notification server refused the notification (" << error << ")\n";
      exit = 1;
      continue;
    }
    if (!requests[i].m_strOpen.empty()) opens[id] = requests[i].m_strOpen;
    std::printf("shown %zu\n", i);
    std::fflush(stdout);
  }
  // Whoever started this one reads to the end of the output: it ends here.
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, 1);
    ::close(null);
  }
  if (noWait || !notifier.HasActions()) return exit;
  notifier.Serve(std::chrono::steady_clock::now() + kServeAtMost, [&](uint32_t id) {
    const auto found = opens.find(id);
    if (found != opens.end()) Open(program, found->second);
  });
  return exit;
}

}  // namespace

int main(int argc, char** argv) {
  // hibinote-cli, which reads the output, may have gone: a failed write, not an end.
  return RunToolMain(argc, argv, EBrokenPipe::FailsWrite, Run);
}
