#include "file_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>

#include "buffered_fd_writer.h"
#include "input_file.h"

namespace hibinote {

namespace {

CFileResult Error(EFileError kind, int err, const std::string& path) { return {kind, err, path}; }

EFileError CreateError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return EFileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return EFileError::AccessDeniedWrite;
    case ENOSPC:
    case EDQUOT: return EFileError::DiskFull;
    default: return EFileError::CreateFailed;
  }
}

EFileError WriteError(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return EFileError::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return EFileError::AccessDeniedWrite;
    default: return EFileError::WriteFault;
  }
}

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The process's umask, read without changing it where the system tells it.
mode_t CurrentUmask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got > 0) {
      text[got] = '\0';
      if (const char* at = std::strstr(text, "\nUmask:")) {
        return static_cast<mode_t>(std::strtoul(at + 7, nullptr, 8)) & 0777;
      }
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Gives the new file an owner and group as far as the saver may: root
// gives both, a member of the group the group. Returns whether the file
// has the group now.
bool GiveOwner(int fd, uid_t uid, gid_t gid) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid == uid && now.st_gid == gid) return true;
  if (::fchown(fd, uid, gid) == 0) return true;
  return now.st_gid == gid || ::fchown(fd, static_cast<uid_t>(-1), gid) == 0;
}

// What a save is to do with the file in the target's place.
struct CSavePlan {
  std::string m_strTarget;  // the name renamed over
  bool m_bSideFile = false;
  mode_t m_nMode = 0;
  std::optional<uid_t> m_uid;
  std::optional<gid_t> m_gid;
};

// For a file of the programs' own: what stands in its place, if anything,
// must be a regular file.
CFileResult CheckSidePlace(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {EFileError::None, 0, path};
  if (S_ISLNK(st.st_mode)) return {EFileError::IsLink, ELOOP, path};
  if (!S_ISREG(st.st_mode)) return {EFileError::NotRegular, EINVAL, path};
  return {EFileError::None, 0, path};
}

// ---- the temporary name a signal must not leave behind ---------------------
//
// A save that SIGTERM, SIGINT or SIGHUP ends removes its named temporary
// file, then lets the signal do what it did before. The handler may only
// touch what is static and call async-signal-safe functions, hence the
// process-wide slot: one save at a time registers its name there (a second
// concurrent save simply goes without).

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};
char g_szTempPath[PATH_MAX];
volatile sig_atomic_t g_bTempNamed = 0;
struct sigaction g_oldActions[std::size(kCleanupSignals)];
bool g_bInstalled[std::size(kCleanupSignals)];
std::atomic<bool> g_bSlotTaken{false};

extern "C" void RemoveTempOnSignal(int sig) {
  const int saved = errno;
  if (g_bTempNamed) ::unlink(g_szTempPath);
  g_bTempNamed = 0;
  for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
    if (kCleanupSignals[i] == sig) ::sigaction(sig, &g_oldActions[i], nullptr);
  }
  // The signal is blocked while this runs: raise it again and unblock it,
  // so the previous disposition (by default: the end) takes effect.
  ::raise(sig);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  errno = saved;
}

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanupSignals) sigaddset(&set, sig);
  return set;
}

// Holds the slot and the handlers for the length of one save.
class CTempName {
 public:
  CTempName() {
    if (g_bSlotTaken.exchange(true)) return;
    m_bOwner = true;
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      struct sigaction current {};
      g_bInstalled[i] = false;
      // An ignored signal cannot end the save; leave it ignored.
      if (::sigaction(kCleanupSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = RemoveTempOnSignal;
      sigemptyset(&action.sa_mask);
      g_bInstalled[i] = ::sigaction(kCleanupSignals[i], &action, &g_oldActions[i]) == 0;
    }
  }
  ~CTempName() {
    if (!m_bOwner) return;
    Clear();
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      if (g_bInstalled[i]) ::sigaction(kCleanupSignals[i], &g_oldActions[i], nullptr);
    }
    g_bSlotTaken = false;
  }
  CTempName(const CTempName&) = delete;
  CTempName& operator=(const CTempName&) = delete;

  // Called with the signals blocked, so that the name and the file appear
  // together for the handler.
  void Set(const std::string& path) {
    if (!m_bOwner || path.size() >= sizeof g_szTempPath) return;
    g_bTempNamed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(g_szTempPath, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_bTempNamed = 1;
  }
  void Clear() {
    if (m_bOwner) g_bTempNamed = 0;
  }

 private:
  bool m_bOwner = false;
};

// Blocks the cleanup signals in this thread for a scope.
class CSignalsHeld {
 public:
  CSignalsHeld() {
    const sigset_t set = CleanupSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_old);
  }
  ~CSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
  CSignalsHeld(const CSignalsHeld&) = delete;
  CSignalsHeld& operator=(const CSignalsHeld&) = delete;

 private:
  sigset_t m_old;
};

// Returned by Link when the system does not give the unnamed file a name.
constexpr int ENOTSUP_LINK = -1;

// The file a save writes before it replaces the target: unnamed where the
// file system allows (nothing is left if the process dies before the
// rename), else under a hidden random name beside the target. Created
// 0600, so nobody else reads it while it is written. Removed unless renamed.
class CTempFile {
 public:
  explicit CTempFile(CTempName& name) : m_name(name) {}
  ~CTempFile() {
    if (m_nFd >= 0) ::close(m_nFd);
    if (!m_strPath.empty()) {
      CSignalsHeld held;
      ::unlink(m_strPath.c_str());
      m_name.Clear();
    }
  }
  CTempFile(const CTempFile&) = delete;
  CTempFile& operator=(const CTempFile&) = delete;

  int Fd() const { return m_nFd; }

  int CreateUnnamed(const std::string& folder) {
#ifdef O_TMPFILE
    m_nFd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    return m_nFd >= 0 ? 0 : errno;
#else
    (void)folder;
    return EOPNOTSUPP;
#endif
  }

  int CreateNamed(const std::string& prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string path = RandomName(prefix);
      CSignalsHeld held;
      m_nFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (m_nFd >= 0) {
        m_strPath = path;
        m_name.Set(path);
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  // Gives the unnamed file a hidden name, just before the rename.
  int Link(const std::string& prefix) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(m_nFd);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string path = RandomName(prefix);
      CSignalsHeld held;
      int done = ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
      if (done != 0 && errno == ENOENT) {
        // No /proc: the direct way needs a privilege the saver may lack.
        done = ::linkat(m_nFd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
      }
      if (done == 0) {
        m_strPath = path;
        m_name.Set(path);
        return 0;
      }
      // Whatever else stops the link, a named file says it plainly or works.
      if (errno != EEXIST) return ENOTSUP_LINK;
    }
    return ENOTSUP_LINK;
  }

  int Close() {
    const int result = ::close(m_nFd);
    m_nFd = -1;
    return result == 0 ? 0 : errno;
  }

  int RenameTo(const std::string& target) {
    CSignalsHeld held;
    if (::rename(m_strPath.c_str(), target.c_str()) != 0) return errno;
    m_strPath.clear();
    m_name.Clear();
    return 0;
  }

 private:
  static std::string RandomName(const std::string& prefix) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string path = prefix;
    for (int i = 0; i < 6; ++i) path += kChars[random() % (sizeof kChars - 1)];
    return path;
  }

  CTempName& m_name;
  int m_nFd = -1;
  std::string m_strPath;  // while named and not yet renamed
};

}  // namespace

const CFileOps& CFileOps::Posix() {
  static const CFileOps ops{[](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
                            [](int fd) { return ::fsync(fd); }};
  return ops;
}

namespace {

CFileResult SaveWithPlan(const std::string& path, const FnProduceBytes& produce, const CSavePlan& plan,
                         const CFileOps& ops) {
  const std::string& target = plan.m_strTarget;
  const std::string folder = FolderOf(target);
  const size_t slash = target.find_last_of('/');
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // "." + name + ".XXXXXX" must still be a valid name for the longest names.
  constexpr size_t kNameMax = 255;
  constexpr size_t kDecoration = 8;
  if (name.size() + kDecoration > kNameMax) name.resize(kNameMax - kDecoration);
  const std::string prefix =
      (slash == std::string::npos ? "" : (folder == "/" ? "" : folder) + "/") + "." + name + ".";

  CTempName guard;
  bool unnamed = ops.m_bUnnamedTemp;
  for (;;) {
    CTempFile temp(guard);
    int err = unnamed ? temp.CreateUnnamed(folder) : temp.CreateNamed(prefix);
    if (err != 0) {
      if (unnamed) {
        // The file system has no unnamed files (or refuses them): a named one says why.
        unnamed = false;
        continue;
      }
      if (err == ENOENT && IsFolder(folder)) return Error(EFileError::CreateFailed, err, path);
      return Error(err == EEXIST ? EFileError::CreateFailed : CreateError(err), err, path);
    }
    CBufferedFdWriter writer(temp.Fd(), ops.m_fnWrite);
    produce([&writer](std::string_view piece) { return writer.Write(piece); });
    if (!writer.Flush()) return Error(WriteError(writer.Errno()), writer.Errno(), path);
    mode_t mode = plan.m_nMode;
    if (plan.m_uid || plan.m_gid) {
      const bool grouped = GiveOwner(temp.Fd(), plan.m_uid.value_or(static_cast<uid_t>(-1)),
                                     plan.m_gid.value_or(static_cast<gid_t>(-1)));
      // Another group than the one meant gets no more than others may.
      if (!grouped && plan.m_bSideFile) mode &= ~(070 & ~((mode & 07) << 3));
    }
    // The final mode only now that the bytes are written while private;
    // the fsync then makes mode and owner as durable as the bytes.
    if (::fchmod(temp.Fd(), mode) != 0) return Error(WriteError(errno), errno, path);
    if (ops.m_fnFsync(temp.Fd()) != 0) return Error(WriteError(errno), errno, path);
    if (unnamed && temp.Link(prefix) != 0) {
      unnamed = false;
      continue;
    }
    err = temp.Close();
    if (err != 0) return Error(WriteError(err), err, path);
    if (plan.m_bSideFile) {
      // A link planted while the file was written is refused too; one
      // planted after this is replaced by the rename, never followed.
      CFileResult place = CheckSidePlace(target);
      if (!place.Ok()) return place;
    }
    err = temp.RenameTo(target);
    if (err != 0) return Error(err == EISDIR ? EFileError::CreateFailed : WriteError(err), err, path);
    break;
  }
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    // The new file is in place; a folder that cannot be synced (some file
    // systems refuse) does not undo that.
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return {EFileError::None, 0, path};
}

// Reads an opened file whole, up to maxBytes.
CFileResult ReadOpened(const CInputFile& file, CFileResult result, std::string& out, uint64_t maxBytes) {
  const std::string& path = result.m_strPath;
  // A huge file is refused, not swallowed.
  if (file.Size() > maxBytes) return Error(EFileError::OpenFailed, EFBIG, path);
  if (file.Size() > 0) out.reserve(static_cast<size_t>(file.Size()));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.Fd(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      out.clear();
      return Error(err == EACCES || err == EPERM ? EFileError::AccessDeniedRead : EFileError::ReadFault, err,
                   path);
    }
    out.append(buffer, static_cast<size_t>(got));
    if (out.size() > maxBytes) {
      out.clear();
      return Error(EFileError::OpenFailed, EFBIG, path);
    }
  }
  return result;
}

}  // namespace

CFileResult ReadWholeFile(const std::string& path, std::string& out, uint64_t maxBytes) {
  out.clear();
  CInputFile file;
  const CFileResult result = file.OpenOther(path);
  if (!result.Ok()) return result;
  return ReadOpened(file, result, out, maxBytes);
}

CFileResult WriteFileAtomically(const std::string& path, std::string_view data, const CFileOps& ops) {
  return WriteFileAtomically(
      path, [data](const FnWriteBytes& write) { write(data); }, ops);
}

CFileResult WriteFileAtomically(const std::string& path, const FnProduceBytes& produce, const CFileOps& ops) {
  if (path.empty()) return Error(EFileError::CreateFailed, EINVAL, path);
  CSavePlan plan;
  // Saving through a symbolic link replaces the file it points to, not the link.
  plan.m_strTarget = ResolveSymbolicLink(path);
  struct stat old {};
  const bool exists = ::stat(plan.m_strTarget.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return Error(EFileError::CreateFailed, EISDIR, path);
  // Renaming needs only the folder's permission; a read-only file stays.
  if (exists && ::access(plan.m_strTarget.c_str(), W_OK) != 0) return Error(CreateError(errno), errno, path);
  // A replaced file keeps its mode but never the set-user and set-group
  // bits (the saver may be root); a new one gets what open would give.
  plan.m_nMode = exists ? (old.st_mode & 01777) : (0666 & ~CurrentUmask());
  if (exists) {
    plan.m_uid = old.st_uid;
    plan.m_gid = old.st_gid;
  }
  return SaveWithPlan(path, produce, plan, ops);
}

std::string ResolveSymbolicLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

CSideFileMode NeighbourFileMode(const std::string& schedulePath) {
  struct stat st {};
  if (::stat(schedulePath.c_str(), &st) != 0) return {mode_t{0600}, std::nullopt, std::nullopt};
  return {static_cast<mode_t>(st.st_mode & 0666), st.st_uid, st.st_gid};
}

CSideFileMode PrivateFileMode() { return {mode_t{0600}, std::nullopt, std::nullopt}; }

CFileResult ReadSideFile(const std::string& path, std::string& out, uint64_t maxBytes) {
  out.clear();
  CInputFile file;
  const CFileResult result = file.OpenSideFile(path);
  if (!result.Ok()) return result;
  return ReadOpened(file, result, out, maxBytes);
}

CFileResult WriteSideFile(const std::string& path, std::string_view data, const CSideFileMode& mode,
                          const CFileOps& ops) {
  if (path.empty()) return Error(EFileError::CreateFailed, EINVAL, path);
  CFileResult place = CheckSidePlace(path);
  if (!place.Ok()) return place;
  CSavePlan plan;
  plan.m_strTarget = path;
  plan.m_bSideFile = true;
  struct stat old {};
  const bool exists = ::lstat(path.c_str(), &old) == 0;
  // A file that keeps its mode is kept read-only if the user made it so;
  // one whose mode follows a schedule is the programs' to replace (a
  // read-only schedule must not lock its identities once it is writable).
  if (exists && !mode.m_mode && ::access(path.c_str(), W_OK) != 0) {
    return Error(CreateError(errno), errno, path);
  }
  plan.m_nMode = mode.m_mode ? (*mode.m_mode & 0777)
                 : exists    ? (old.st_mode & 0777)
                             : (0666 & ~CurrentUmask());
  plan.m_uid = mode.m_uid;
  plan.m_gid = mode.m_gid;
  return SaveWithPlan(
      path, [data](const FnWriteBytes& write) { write(data); }, plan, ops);
}

bool MakePrivateFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(folder);
}

}  // namespace hibinote
