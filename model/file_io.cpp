#include "file_io.h"

#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace hibinote {

namespace {

CFileResult Error(EFileError kind, int err, const std::string& path) { return {kind, err, path}; }

EFileError CreateError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return EFileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return EFileError::AccessDeniedWrite;
    case ENOSPC:
    case EDQUOT:
      return EFileError::DiskFull;
    default:
      return EFileError::CreateFailed;
  }
}

EFileError WriteError(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return EFileError::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return EFileError::AccessDeniedWrite;
    default:
      return EFileError::WriteFault;
  }
}

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Saving through a symbolic link replaces the file it points to, not the link.
std::string ResolveTarget(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

}  // namespace

const CFileOps& CFileOps::Posix() {
  static const CFileOps ops{[](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
                            [](int fd) { return ::fsync(fd); }};
  return ops;
}

CFileResult ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  CInputFile file;
  CFileResult result = file.Open(path);
  if (!result.Ok()) return result;
  if (file.Size() > 0) out.reserve(static_cast<size_t>(file.Size()));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.Fd(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      out.clear();
      return Error(err == EACCES || err == EPERM ? EFileError::AccessDeniedRead : EFileError::ReadFault,
                   err, path);
    }
    out.append(buffer, static_cast<size_t>(got));
  }
  return result;
}

CFileResult WriteFileAtomically(const std::string& path, std::string_view data, const CFileOps& ops) {
  if (path.empty()) return Error(EFileError::CreateFailed, EINVAL, path);
  const std::string target = ResolveTarget(path);
  struct stat old{};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return Error(EFileError::CreateFailed, EISDIR, path);
  // Renaming needs only the folder's permission; a read-only file stays.
  if (exists && ::access(target.c_str(), W_OK) != 0) return Error(CreateError(errno), errno, path);

  const std::string folder = FolderOf(target);
  const size_t slash = target.find_last_of('/');
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // "." + name + ".XXXXXX" must still be a valid name for the longest names.
  constexpr size_t kNameMax = 255;
  constexpr size_t kDecoration = 8;
  if (name.size() + kDecoration > kNameMax) name.resize(kNameMax - kDecoration);
  const std::string prefix = (slash == std::string::npos ? "" : (folder == "/" ? "" : folder) + "/") + "." + name + ".";

  // A new file gets 0666 less the umask from open itself; a replaced file
  // keeps its mode.
  std::random_device random;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    temp = prefix;
    for (int i = 0; i < 6; ++i) temp += kChars[random() % (sizeof kChars - 1)];
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return Error(CreateError(errno), errno, path);
  }
  if (fd < 0) return Error(EFileError::CreateFailed, EEXIST, path);

  auto fail = [&](EFileError kind, int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Error(kind, err, path);
  };

  if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) return fail(WriteError(errno), errno);

  size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ops.m_fnWrite(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(WriteError(errno), errno);
    }
    if (n == 0) return fail(EFileError::WriteFault, EIO);
    written += static_cast<size_t>(n);
  }
  if (ops.m_fnFsync(fd) != 0) return fail(WriteError(errno), errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Error(WriteError(err), err, path);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Error(err == EISDIR ? EFileError::CreateFailed : WriteError(err), err, path);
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

}  // namespace hibinote
