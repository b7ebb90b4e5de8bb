/*
 * Signals unsaved changes between processes through an advisory flock on a small per-schedule
 * file. EditMarkerPath turns a schedule's path into the marker's name, CEditMarker keeps an
 * exclusive lock on that file, and IsScheduleHeldModified probes for the lock. The lock carries
 * the meaning, not the file, which may exist while nobody holds it.
 */
#include "edit_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace hibinote {

namespace {

std::string MarkerFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime != nullptr && runtime[0] == '/') {
    folder = std::string(runtime) + "/hibinote";
  } else {
    folder = "/tmp/hibinote-" + std::to_string(getuid());
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  // A folder in /tmp that someone else made is not ours to trust.
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    return std::string();
  return folder;
}

}  // namespace

std::string EditMarkerPath(const std::string& schedule) {
  char real[PATH_MAX];
  // Relative paths and symbolic links to one schedule resolve to the same marker. A schedule that
  // does not exist yet cannot be resolved and gets no marker.
  if (::realpath(schedule.c_str(), real) == nullptr) return std::string();
  const std::string folder = MarkerFolder();
  if (folder.empty()) return std::string();
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char* p = real; *p != '\0'; ++p) {
    // The cast keeps bytes above 127 from being sign-extended. Programs must compute the same hash
    // to meet at the same file, so the steps and constants cannot change in one alone.
    hash ^= static_cast<unsigned char>(*p);
    hash *= 0x100000001b3ULL;
  }
  char name[40];
  std::snprintf(name, sizeof name, "/modified-%016llx", static_cast<unsigned long long>(hash));
  return folder + name;
}

bool IsScheduleHeldModified(const std::string& schedule) {
  const std::string path = EditMarkerPath(schedule);
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A shared lock fails with EWOULDBLOCK while someone has the exclusive one; any other failure
  // counts as not held. Closing the descriptor drops the probe's own lock.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

CEditMarker::~CEditMarker() { Release(); }

bool CEditMarker::Hold(const std::string& schedule) {
  const std::string path = EditMarkerPath(schedule);
  if (path.empty()) return false;
  if (m_nFd >= 0 && path == m_strPath) return true;
  // The old mark goes first, so if the new one cannot be taken, nothing is held afterwards.
  Release();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // Stored only once the lock is taken, so IsHeld never reports a file that was merely opened.
  m_nFd = fd;
  m_strPath = path;
  return true;
}

void CEditMarker::Release() {
  if (m_nFd < 0) return;
  // The file stays: removing it could race with another program locking it.
  ::flock(m_nFd, LOCK_UN);
  ::close(m_nFd);
  m_nFd = -1;
  m_strPath.clear();
}

}  // namespace hibinote
