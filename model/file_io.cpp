#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace hibinote {

namespace {

CFileResult Error(EFileError kind, int err, const std::string& path) { return {kind, err, path}; }

EFileError OpenReadError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return EFileError::NotFound;
    case EACCES:
    case EPERM:
      return EFileError::AccessDeniedRead;
    default:
      return EFileError::OpenFailed;
  }
}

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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error(OpenReadError(errno), errno, path);
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = errno;
    ::close(fd);
    return Error(EFileError::OpenFailed, err, path);
  }
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      out.clear();
      return Error(err == EACCES || err == EPERM ? EFileError::AccessDeniedRead : EFileError::ReadFault,
                   err, path);
    }
    out.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return {EFileError::None, 0, path};
}

CFileResult WriteFileAtomically(const std::string& path, std::string_view data, const CFileOps& ops) {
  if (path.empty()) return Error(EFileError::CreateFailed, EINVAL, path);
  const std::string target = ResolveTarget(path);
  struct stat old{};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return Error(EFileError::CreateFailed, EISDIR, path);

  const std::string folder = FolderOf(target);
  const size_t slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
  if (slash == std::string::npos) temp = "." + name + ".XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) return Error(CreateError(errno), errno, path);
  temp.assign(templ.data());

  auto fail = [&](EFileError kind, int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Error(kind, err, path);
  };

  // mkostemp makes the file 0600; a replaced file keeps its mode, a new one
  // gets the usual 0666 less the umask.
  mode_t mode = old.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return fail(WriteError(errno), errno);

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
