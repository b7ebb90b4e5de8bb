#pragma once
// A real CalDAV server for the sync tests: Radicale (or xandikos) on a
// free loopback port, with its storage in a folder of the test's, started
// by the test and stopped with it. Radicale checks logins against an
// htpasswd file made by apache2-utils' htpasswd. Also two faulty peers: a
// proxy in front of the server that drops each answer part-way, and a
// listener that never answers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "sync/http_client.h"

namespace hibinote::test {

inline constexpr char kUser[] = "anna";
inline constexpr char kSecret[] = "s3cret pass";

// A listening loopback socket on a port the system picked.
inline int ListenLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

inline bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

enum class EServerKind { Radicale, Xandikos };

class CCalDavServer {
 public:
  CCalDavServer(EServerKind kind, const std::string& folder) : m_eKind(kind), m_strFolder(folder) {}
  ~CCalDavServer() { Stop(); }
  CCalDavServer(const CCalDavServer&) = delete;
  CCalDavServer& operator=(const CCalDavServer&) = delete;

  // Starts the server; "" or what went wrong.
  std::string Start() {
    std::filesystem::create_directories(m_strFolder + "/store");
    if (m_eKind == EServerKind::Radicale) {
      // The password goes to htpasswd on standard input, not its command line.
      const CCliRun made = RunProgram({{"/usr/bin/htpasswd", "-c", "-i", "-m", m_strFolder + "/users", kUser},
                                       m_strFolder,
                                       m_strFolder + "/htpasswd-",
                                       {}},
                                      std::string(kSecret) + "\n");
      if (made.m_nExit != 0) return "htpasswd failed: " + made.m_strErr;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
      int port = 0;
      const int probe = ListenLoopback(port);
      if (probe < 0) return "no free port";
      ::close(probe);
      m_nPort = port;
      if (Spawn() && WaitUntilUp()) return "";
      Stop();
    }
    return "the server did not start; its log:\n" + SlurpFile(m_strFolder + "/server.log");
  }

  void Stop() {
    if (m_nPid <= 0) return;
    ::kill(m_nPid, SIGTERM);
    // A server that does not end on SIGTERM (one caught at a bad moment)
    // must not hold the test: it is killed after a while.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(m_nPid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(m_nPid, SIGKILL);
        while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_nPid = -1;
  }

  // Radicale answers over TLS with this certificate and key (before Start).
  void UseTls(std::string certificate, std::string key) {
    m_strCertificate = std::move(certificate);
    m_strKey = std::move(key);
  }

  // Radicale takes its rights from this file instead of owner_only
  // (before Start).
  void UseRights(std::string file) { m_strRights = std::move(file); }

  // Radicale refuses requests with a larger body (before Start).
  void LimitRequestBytes(size_t bytes) { m_nMaxRequest = bytes; }

  int Port() const { return m_nPort; }
  std::string Origin() const {
    return (m_strCertificate.empty() ? "http://" : "https://") + std::string("127.0.0.1:") +
           std::to_string(m_nPort);
  }
  std::string CollectionPath() const {
    return m_eKind == EServerKind::Radicale ? std::string("/anna/tasks/")
                                            : std::string("/anna/calendars/tasks/");
  }
  std::string CollectionUrl() const { return Origin() + CollectionPath(); }
  bool ChecksLogin() const { return m_eKind == EServerKind::Radicale; }

  // The server's files of the collection's members (Radicale only).
  size_t StoredMembers() const {
    size_t count = 0;
    std::error_code ec;
    const std::string dir = m_strFolder + "/store/collection-root" + CollectionPath();
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (entry.path().extension() == ".ics") ++count;
    }
    return count;
  }

 private:
  bool Spawn() {
    std::vector<std::string> argv;
    if (m_eKind == EServerKind::Radicale) {
      const std::string config = m_strFolder + "/config";
      std::ofstream(config) << "[server]\nhosts = 127.0.0.1:" << m_nPort << "\n"
                            << (m_nMaxRequest == 0
                                    ? std::string()
                                    : "max_content_length = " + std::to_string(m_nMaxRequest) + "\n")
                            << (m_strCertificate.empty() ? std::string()
                                                         : "ssl = True\ncertificate = " + m_strCertificate +
                                                               "\nkey = " + m_strKey + "\n")
                            << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << m_strFolder << "/users\n"
                            << "htpasswd_encryption = md5\ndelay = 0\n"
                            << "[storage]\nfilesystem_folder = " << m_strFolder << "/store\n"
                            << (m_strRights.empty()
                                    ? std::string("[rights]\ntype = owner_only\n")
                                    : "[rights]\ntype = from_file\nfile = " + m_strRights + "\n")
                            << "[logging]\nlevel = warning\n";
      argv = {"/usr/bin/radicale", "--config", config};
    } else {
      argv = {"/usr/bin/xandikos",
              "-d",
              m_strFolder + "/store",
              "-l",
              "127.0.0.1",
              "-p",
              std::to_string(m_nPort),
              "--current-user-principal",
              "/anna/",
              "--autocreate"};
    }
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = m_strFolder + "/server.log";
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    m_nPid = pid;
    return true;
  }

  bool WaitUntilUp() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(m_nPid, &status, WNOHANG) == m_nPid) {  // it ended (the port was taken)
        m_nPid = -1;
        return false;
      }
      if (Accepts(m_nPort)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  EServerKind m_eKind;
  std::string m_strFolder;
  int m_nPort = 0;
  pid_t m_nPid = -1;
  std::string m_strCertificate;
  std::string m_strKey;
  size_t m_nMaxRequest = 0;
  std::string m_strRights;
};

// Forwards connections to a server until cutAfter bytes of its answers
// have passed, over all connections together; then it closes the
// connection in the middle of an answer and every later one at once, as a
// network that goes away.
class CDroppingProxy {
 public:
  CDroppingProxy(int targetPort, size_t cutAfter) : m_nTarget(targetPort), m_nLeft(cutAfter) {
    m_nListen = ListenLoopback(m_nPort);
    m_thread = std::thread([this] { Serve(); });
  }
  ~CDroppingProxy() {
    m_bStop = true;
    m_thread.join();
    if (m_nListen >= 0) ::close(m_nListen);
  }
  int Port() const { return m_nPort; }
  // Whether the network went away (the budget ran out).
  bool Cut() const { return m_nLeft == 0; }

 private:
  void Serve() {
    while (!m_bStop) {
      pollfd p{m_nListen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<uint16_t>(m_nTarget));
      if (m_nLeft > 0 && ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        Pump(client, server);
      }
      ::close(server);
      ::close(client);
    }
  }
  void Pump(int client, int server) {
    char buffer[4096];
    while (!m_bStop && m_nLeft > 0) {
      pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(p, 2, 50) <= 0) continue;
      if (p[0].revents != 0) {
        const ssize_t got = ::read(client, buffer, sizeof buffer);
        if (got <= 0 || ::write(server, buffer, static_cast<size_t>(got)) != got) return;
      }
      if (p[1].revents != 0) {
        const ssize_t got = ::read(server, buffer, sizeof buffer);
        if (got <= 0) return;
        const size_t pass = std::min(static_cast<size_t>(got), m_nLeft.load());
        if (::write(client, buffer, pass) != static_cast<ssize_t>(pass)) return;
        m_nLeft -= pass;
      }
    }
  }

  int m_nTarget;
  std::atomic<size_t> m_nLeft;
  int m_nPort = 0;
  int m_nListen = -1;
  std::atomic<bool> m_bStop{false};
  std::thread m_thread;
};

// A faulty server: answers every request with the same bytes, then
// closes the connection; a trickling one sends them ten bytes at a time,
// five times a second.
class CFixedAnswerServer {
 public:
  explicit CFixedAnswerServer(std::string answer, bool trickle = false)
      : m_strAnswer(std::move(answer)), m_bTrickle(trickle) {
    m_nListen = ListenLoopback(m_nPort);
    m_thread = std::thread([this] { Serve(); });
  }
  ~CFixedAnswerServer() {
    m_bStop = true;
    m_thread.join();
    if (m_nListen >= 0) ::close(m_nListen);
  }
  int Port() const { return m_nPort; }

 private:
  void Serve() {
    while (!m_bStop) {
      pollfd p{m_nListen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // The request: its head, then as many bytes as it says its body has.
      std::string request;
      char buffer[4096];
      size_t need = std::string::npos;
      while (!m_bStop && request.size() < need) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 1000) <= 0) break;
        const ssize_t got = ::read(client, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
        const size_t head = request.find("\r\n\r\n");
        if (head != std::string::npos && need == std::string::npos) {
          const size_t length = request.find("Content-Length: ");
          need = head + 4 + (length < head ? std::stoul(request.substr(length + 16)) : 0);
        }
      }
      for (size_t sent = 0; sent < m_strAnswer.size() && !m_bStop;) {
        const size_t piece =
            m_bTrickle ? std::min<size_t>(10, m_strAnswer.size() - sent) : m_strAnswer.size() - sent;
        const ssize_t put = ::send(client, m_strAnswer.data() + sent, piece, MSG_NOSIGNAL);
        if (put <= 0) break;
        sent += static_cast<size_t>(put);
        if (m_bTrickle) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      ::close(client);
    }
  }

  std::string m_strAnswer;
  bool m_bTrickle = false;
  int m_nPort = 0;
  int m_nListen = -1;
  std::atomic<bool> m_bStop{false};
  std::thread m_thread;
};

// Accepts connections (the backlog does) and never answers.
class CSilentServer {
 public:
  CSilentServer() { m_nListen = ListenLoopback(m_nPort); }
  ~CSilentServer() {
    if (m_nListen >= 0) ::close(m_nListen);
  }
  int Port() const { return m_nPort; }

 private:
  int m_nPort = 0;
  int m_nListen = -1;
};

}  // namespace hibinote::test
