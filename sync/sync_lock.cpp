/*
 * Takes an exclusive flock on a file and keeps it for as long as the object holds the descriptor;
 * the destructor's close releases it.
 */
#include "sync/sync_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace hibinote {

CSyncLock::~CSyncLock() {
  if (m_nFd >= 0) ::close(m_nFd);
}

CStatus CSyncLock::Take(const std::string& path, int waitMilliseconds, bool& busy) {
  busy = false;
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0600);
  if (fd < 0) return Failure("cannot open the lock " + path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Failure("the lock " + path + " is not a regular file");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    // LOCK_NB keeps the wait under the deadline's control. At least one try is made even with a
    // wait of 0; a wait of 120 tries at about 0, 50, 100 and 150 ms, then reports busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      m_nFd = fd;
      return {};
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int err = errno;
      ::close(fd);
      return Failure("cannot lock " + path + ": " + std::strerror(err));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      busy = true;
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace hibinote
