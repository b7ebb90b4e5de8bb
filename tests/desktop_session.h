#pragma once
// A private desktop for the reminder tests: a session bus of its own
// (dbus-daemon), an X server (Xvfb, on a display it picks itself) and a
// real notification server on them (dunst), started by the test in its
// own folder and stopped by it; and a monitor on the bus that sees each
// notification as the server is asked to show it. Nothing here mocks the
// protocol: the programs are the ones a user runs.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace hibinote::test {

// What a Notify call carried.
struct CNotifyCall {
  std::string m_strApp;
  std::string m_strIcon;
  std::string m_strSummary;
  std::string m_strBody;
  std::vector<std::string> m_actions;
  int m_nUrgency = -1;  // -1 when the hint is missing
};

class CDesktopSession {
 public:
  using Clock = std::chrono::steady_clock;

  // folder: the test's own, for the bus's socket, the configurations and
  // the servers' output.
  explicit CDesktopSession(std::string folder) : m_strFolder(std::move(folder)) {}
  ~CDesktopSession() {
    if (m_pMonitor != nullptr) sd_bus_flush_close_unref(m_pMonitor);
    if (m_pClient != nullptr) sd_bus_flush_close_unref(m_pClient);
    Stop(m_nServer);
    Stop(m_nDisplay);
    Stop(m_nBus);
    if (m_nPipe >= 0) ::close(m_nPipe);
  }
  CDesktopSession(const CDesktopSession&) = delete;
  CDesktopSession& operator=(const CDesktopSession&) = delete;

  // The bus alone, with nothing on it that the bus could start; "" or what failed.
  std::string StartBus() {
    const std::string config = m_strFolder + "/bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir="
        << m_strFolder
        << "</listen><auth>EXTERNAL</auth>"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    m_nBus = Spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=3"}, {}, "bus");
    if (m_nBus <= 0) return "cannot start dbus-daemon";
    m_strAddress = ReadLine();
    if (m_strAddress.empty()) return "dbus-daemon gave no address";
    if (const std::string failed = Connect(&m_pClient, false); !failed.empty()) return failed;
    return Connect(&m_pMonitor, true);
  }

  // Xvfb and dunst on the bus; returns once the server holds its name.
  std::string StartServer() {
    m_nDisplay =
        Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, {}, "xvfb");
    if (m_nDisplay <= 0) return "cannot start Xvfb";
    const std::string display = ReadLine();
    if (display.empty()) return "Xvfb gave no display";
    const std::string config = m_strFolder + "/dunstrc";
    // Markup on, as Debian's own configuration has it. Nothing expires by
    // itself: each test closes or acts on what it shows.
    std::ofstream(config)
        << "[global]\nmarkup = full\n[urgency_low]\ntimeout = 0\n[urgency_normal]\ntimeout = 0\n"
           "[urgency_critical]\ntimeout = 0\n";
    bool owned = false;
    sd_bus_slot* slot = nullptr;
    sd_bus_add_match(
        m_pClient, &slot,
        "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
        "arg0='org.freedesktop.Notifications'",
        [](sd_bus_message*, void* flag, sd_bus_error*) {
          *static_cast<bool*>(flag) = true;
          return 0;
        },
        &owned);
    m_nServer = Spawn({"dunst", "-config", config},
                      {"DISPLAY=:" + display, "DBUS_SESSION_BUS_ADDRESS=" + m_strAddress}, "dunst");
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!owned && Clock::now() < deadline && Running(m_nServer)) {
      if (sd_bus_process(m_pClient, nullptr) > 0) continue;
      sd_bus_wait(m_pClient, 100'000);
    }
    sd_bus_slot_unref(slot);
    return owned ? std::string() : "dunst did not take the notifications' name";
  }

  const std::string& Address() const { return m_strAddress; }
  // The server ends, as when the desktop's session does.
  void StopServer() { Stop(m_nServer); }
  // The server holds its name but answers nothing, as a hung one.
  void PauseServer() { ::kill(m_nServer, SIGSTOP); }

  // The notifications asked for so far, after reading what the monitor
  // has; waits up to the time given until there are at least count.
  const std::vector<CNotifyCall>& Notifies(size_t count = 0,
                                           std::chrono::milliseconds wait = std::chrono::seconds(20)) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
      sd_bus_message* m = nullptr;
      const int r = sd_bus_process(m_pMonitor, &m);
      if (m != nullptr) {
        if (sd_bus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify"))
          m_calls.push_back(Parse(m));
        sd_bus_message_unref(m);
      }
      if (r > 0) continue;
      if (r < 0 || m_calls.size() >= count || Clock::now() >= deadline) return m_calls;
      sd_bus_wait(m_pMonitor, 50'000);
    }
  }

  // How many notifications the server has on the screen.
  unsigned Displayed() {
    uint32_t count = 0;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_get_property_trivial(m_pClient, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                "org.dunstproject.cmd0", "displayedLength", &error, 'u', &count);
    sd_bus_error_free(&error);
    return count;
  }
  // As a click would: the server's default action of the first one shown.
  bool ActOnFirst() { return CallServer("NotificationAction", true); }
  bool CloseAll() { return CallServer("NotificationCloseAll", false); }

 private:
  static void Stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);  // a paused one ends too
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = 0;
  }
  static bool Running(pid_t pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
  }

  // Starts a program with fd 3 as the write end of a fresh pipe (read by
  // ReadLine), its output in the folder.
  pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& name) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    if (m_nPipe >= 0) ::close(m_nPipe);
    m_nPipe = fds[0];
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> argp;
    for (std::string& arg : argv) argp.push_back(arg.data());
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string log = m_strFolder + "/" + name + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    pid_t pid = 0;
    const int r = ::posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    return r == 0 ? pid : -1;
  }

  // One line from the last program's pipe, within ten seconds.
  std::string ReadLine() {
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      pollfd p{m_nPipe, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      const ssize_t n = ::read(m_nPipe, &c, 1);
      if (n <= 0) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return std::string();
  }

  std::string Connect(sd_bus** bus, bool monitor) {
    sd_bus_new(bus);
    sd_bus_set_address(*bus, m_strAddress.c_str());
    sd_bus_set_bus_client(*bus, 1);
    if (monitor) sd_bus_set_monitor(*bus, 1);
    if (sd_bus_start(*bus) < 0) return "cannot connect to the test's bus";
    if (!monitor) return std::string();
    sd_bus_message* call = nullptr;
    sd_bus_message_new_method_call(*bus, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
    sd_bus_message_append(call, "as", 1, "type='method_call',interface='org.freedesktop.Notifications'");
    sd_bus_message_append(call, "u", 0u);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int r = sd_bus_call(*bus, call, 10'000'000, &error, nullptr);
    sd_bus_message_unref(call);
    std::string failed =
        r < 0 ? std::string("cannot monitor the bus: ") + (error.message ? error.message : "") : "";
    sd_bus_error_free(&error);
    return failed;
  }

  static CNotifyCall Parse(sd_bus_message* m) {
    CNotifyCall call;
    const char* app = "";
    uint32_t replaces = 0;
    const char* icon = "";
    const char* summary = "";
    const char* body = "";
    if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body) < 0) return call;
    call.m_strApp = app;
    call.m_strIcon = icon;
    call.m_strSummary = summary;
    call.m_strBody = body;
    char** actions = nullptr;
    if (sd_bus_message_read_strv(m, &actions) >= 0 && actions != nullptr) {
      for (char** a = actions; *a != nullptr; ++a) {
        call.m_actions.emplace_back(*a);
        std::free(*a);
      }
      std::free(actions);
    }
    if (sd_bus_message_enter_container(m, 'a', "{sv}") <= 0) return call;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = "";
      sd_bus_message_read(m, "s", &key);
      uint8_t urgency = 0;
      if (std::strcmp(key, "urgency") == 0 && sd_bus_message_read(m, "v", "y", &urgency) >= 0) {
        call.m_nUrgency = urgency;
      } else {
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    return call;
  }

  bool CallServer(const char* member, bool withPosition) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int r =
        withPosition
            ? sd_bus_call_method(m_pClient, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                 "org.dunstproject.cmd0", member, &error, nullptr, "u", 0u)
            : sd_bus_call_method(m_pClient, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                 "org.dunstproject.cmd0", member, &error, nullptr, "");
    sd_bus_error_free(&error);
    return r >= 0;
  }

  std::string m_strFolder;
  std::string m_strAddress;
  pid_t m_nBus = 0;
  pid_t m_nDisplay = 0;
  pid_t m_nServer = 0;
  int m_nPipe = -1;
  sd_bus* m_pClient = nullptr;
  sd_bus* m_pMonitor = nullptr;
  std::vector<CNotifyCall> m_calls;
};

}  // namespace hibinote::test
