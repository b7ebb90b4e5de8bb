#include "cli/notify_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/agenda_command.h"
#include "cli/interchange_launch.h"
#include "model/calendar.h"
#include "model/ini_file.h"
#include "model/password.h"
#include "model/reminder_notice.h"
#include "model/reminder_state.h"
#include "resources/commands.h"
#include "resources/file_messages.h"

extern char** environ;

namespace hibinote {

namespace {

constexpr char kBusTool[] = "hibinote-notify";
constexpr char kWindowProgram[] = "hibinote";

constexpr COptionSpec kNotifyOptions[] = {
    {"--today", true},    {"--time-of-day", false},    {"--force", false},
    {"--no-wait", false}, {"--password-stdin", false},
};

struct CNotifyOptions {
  CDate m_today;
  bool m_bTimeOfDay = false;
  bool m_bForce = false;
  bool m_bNoWait = false;
  bool m_bPasswordFromStdin = false;
  std::vector<std::string> m_files;
};

// One notification to show, and the schedule it stands for.
struct CPending {
  CReminderNotice m_notice;
  std::string m_strKey;   // the schedule in the once-a-day state
  std::string m_strOpen;  // the file "開く" opens; empty: no action
  // Tells of an error: shown once a day, but it is not the day's reminder.
  bool m_bError = false;
};

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The window program's settings file, as it finds it.
std::string SettingsPath() {
  std::string base = Getenv("XDG_CONFIG_HOME");
  if (base.empty() || base[0] != '/') base = Getenv("HOME") + "/.config";
  return base + "/hibinote.ini";
}

// The file's absolute name, through its links when it exists: one
// schedule is one entry in the state however it is named.
std::string ScheduleKey(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

// The schedule's name as its window's title shows it.
std::string ScheduleName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return EscapeForMessage(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string Executable(const std::string& folder, const char* name) {
  const std::string beside = (folder.empty() ? std::string(".") : folder) + "/" + name;
  return ::access(beside.c_str(), X_OK) == 0 ? beside : std::string(name);
}

// The icon as a file where the program is installed, else by its name.
std::string IconName(const std::string& folder) {
  const std::string installed = folder + "/../share/icons/hicolor/scalable/apps/hibinote.svg";
  char resolved[PATH_MAX];
  if (!folder.empty() && ::realpath(installed.c_str(), resolved) != nullptr) return resolved;
  return "hibinote";
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Shows the notifications through the bus tool; marks in shown the ones
// the server took. Returns the tool's process, which may still wait for a
// click, or -1 when it could not be started.
//
// The tool reads on standard input four NUL-terminated fields for each
// notification: summary, body, urgency ("1" normal, "2" critical) and the
// file its default action opens ("" for none); it writes "shown N" for
// each one the server took and closes its output once all are sent.
pid_t ShowThroughBus(const std::vector<CPending>& pending, bool noWait, std::vector<bool>& shown) {
  const std::string folder = ProgramFolder();
  const std::string tool = (folder.empty() ? std::string(".") : folder) + "/" + kBusTool;
  const std::string window = Executable(folder, kWindowProgram);
  const std::string icon = IconName(folder);
  std::vector<std::string> argv = {tool, "--icon", icon, "--open", window};
  if (noWait) argv.emplace_back("--no-wait");
  std::vector<char*> argp;
  for (std::string& arg : argv) argp.push_back(arg.data());
  argp.push_back(nullptr);

  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return -1;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argp.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(in[1]);
    ::close(out[0]);
    std::cerr << "hibinote-cli: notify: cannot start " << kBusTool << " (" << std::strerror(spawned)
              << "); it belongs in the same folder as hibinote-cli\n";
    return -1;
  }

  std::string records;
  for (const CPending& p : pending) {
    records.append(p.m_notice.m_strSummary).push_back('\0');
    records.append(p.m_notice.m_strBody).push_back('\0');
    records.append(p.m_notice.m_bUrgent ? "2" : "1").push_back('\0');
    records.append(p.m_strOpen).push_back('\0');
  }
  // A tool that ended early (no bus) leaves the pipe without a reader:
  // the write fails, and the tool's status says why.
  const struct sigaction ignore {};
  struct sigaction old {};
  struct sigaction quiet = ignore;
  quiet.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &quiet, &old);
  WriteAll(in[1], records);
  ::close(in[1]);
  ::sigaction(SIGPIPE, &old, nullptr);

  std::string answer;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  for (size_t at = 0; at < answer.size();) {
    const size_t end = answer.find('\n', at);
    const std::string line = answer.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? answer.size() : end + 1;
    if (line.rfind("shown ", 0) != 0) continue;
    const unsigned long index = std::strtoul(line.c_str() + 6, nullptr, 10);
    if (index < shown.size()) shown[index] = true;
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

std::optional<int> ParseNotifyOptions(const std::vector<std::string>& args, FnUsage usage,
                                      CNotifyOptions& opt) {
  CCommandLine line;
  const std::string complaint = ParseCommandLine(args, kNotifyOptions, line);
  if (!complaint.empty()) return usage("notify: " + complaint);
  if (line.Has("--today")) {
    const std::optional<CDate> day = ParseIsoDay(line.m_options["--today"]);
    if (!day) {
      return usage("notify: " + NotAnIsoDay(EscapeForMessage(line.m_options["--today"])));
    }
    opt.m_today = *day;
  } else {
    opt.m_today = CSystemClock().Today();
  }
  opt.m_bTimeOfDay = line.Has("--time-of-day");
  opt.m_bForce = line.Has("--force");
  opt.m_bNoWait = line.Has("--no-wait");
  opt.m_bPasswordFromStdin = line.Has("--password-stdin");
  opt.m_files = line.m_operands;
  return std::nullopt;
}

}  // namespace

int RunNotify(const std::vector<std::string>& args, FnUsage usage) {
  CNotifyOptions opt;
  if (const std::optional<int> exit = ParseNotifyOptions(args, usage, opt)) return *exit;
  bool failed = false;

  // Without files: the window program's recent files, and its setting for
  // deadlines with a time of day.
  if (opt.m_files.empty()) {
    CIniFile ini;
    if (const CFileResult loaded = ini.Load(SettingsPath()); !loaded.Ok()) {
      ReportFileError(loaded);
      return 1;
    }
    for (int i = 1; i <= kRecentFileCount; ++i) {
      const std::string file = ini.GetString(kRecentFileSection, "File" + std::to_string(i));
      if (!file.empty()) opt.m_files.push_back(file);
    }
    if (ini.GetInt(kTimeSettingSection, "Time", 0) != 0) opt.m_bTimeOfDay = true;
    if (opt.m_files.empty()) {
      std::cerr << "hibinote-cli: notify: no FILE given and no recent files in "
                << EscapeForMessage(SettingsPath()) << "\n";
      return 0;
    }
  }

  const std::string statePath = ReminderStatePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  CReminderState state;
  if (statePath.empty()) {
    std::cerr << "hibinote-cli: notify: neither XDG_STATE_HOME nor HOME names a folder; "
                 "the reminders of the day are not remembered\n";
  } else if (const CFileResult loaded = state.Load(statePath); !loaded.Ok()) {
    ReportFileError(loaded);
  }

  // One password for every protected file, read when the first is met.
  bool passwordRead = false;
  std::optional<std::string> password;
  std::vector<CPending> pending;
  std::vector<std::string> seen;
  for (const std::string& file : opt.m_files) {
    const std::string key = ScheduleKey(file);
    // One schedule named twice (or by two names) is looked at once.
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    // Shown today already: its errors are still said, and counted.
    const bool shown = !opt.m_bForce && state.WasShown(key, opt.m_today);
    const bool errorShown = !opt.m_bForce && state.WasErrorShown(key, opt.m_today);
    const auto show = [&](CReminderNotice notice, bool openable) {
      if (!shown) pending.push_back({std::move(notice), key, openable ? key : std::string(), false});
    };
    const auto showError = [&](CReminderNotice notice) {
      if (!shown && !errorShown) pending.push_back({std::move(notice), key, std::string(), true});
    };
    const std::string name = ScheduleName(file);
    if (opt.m_bPasswordFromStdin && !passwordRead) {
      password = ReadPasswordLine(std::cin);
      passwordRead = true;
    }
    const CFileAgenda agenda = ComputeFileAgenda(file, opt.m_today, opt.m_bTimeOfDay,
                                                 opt.m_bPasswordFromStdin ? &password : nullptr);
    switch (agenda.m_eState) {
      case CFileAgenda::EState::Unreadable: {
        const std::string message = FormatFileMessage(agenda.m_load.m_eError, EscapeForMessage(file));
        std::cerr << message << "\n";
        showError(MakeFailureNotice(name, message));
        failed = true;
        break;
      }
      case CFileAgenda::EState::PasswordRefused:
        std::cerr << EscapeForMessage(file) << ": " << kMsgPasswordError << "\n";
        showError(MakeFailureNotice(name, kMsgPasswordError));
        failed = true;
        break;
      case CFileAgenda::EState::Protected: show(MakeProtectedNotice(name), true); break;
      case CFileAgenda::EState::Ok: {
        if (agenda.m_lists.Empty() || shown) break;
        bool damaged = false;
        show(MakeReminderNotice(name, agenda.m_lists, &damaged), true);
        if (damaged) {
          std::cerr << "hibinote-cli: warning: " << EscapeForMessage(file)
                    << ": some texts hold bytes that are not CP932; shown as U+FFFD\n";
        }
        break;
      }
    }
  }
  if (pending.empty()) return failed ? 1 : 0;

  std::vector<bool> shown(pending.size(), false);
  const pid_t tool = ShowThroughBus(pending, opt.m_bNoWait, shown);
  // What is on the screen is remembered now, while the tool may still
  // wait for a click.
  bool marked = false;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (!shown[i]) continue;
    const std::string& key = pending[i].m_strKey;
    marked |=
        pending[i].m_bError ? state.MarkErrorShown(key, opt.m_today) : state.MarkShown(key, opt.m_today);
  }
  if (marked && !statePath.empty()) {
    if (const CFileResult saved = state.Save(statePath); !saved.Ok()) {
      ReportFileError(saved);
      failed = true;
    }
  }
  const int toolExit = tool < 0 ? 1 : WaitFor(tool);
  return failed || toolExit != 0 ? 1 : 0;
}

}  // namespace hibinote
