/*
 * Opens a file without ever waiting on it, makes sure it is a regular one and notes its size for
 * ReadInto. The public open calls differ only in the kind they pass to OpenWith, which decides
 * whether a link is followed and which error a non-regular file gets.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hibinote {

namespace {

EFileError OpenReadError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return EFileError::NotFound;
    case EACCES:
    case EPERM: return EFileError::AccessDeniedRead;
    default: return EFileError::OpenFailed;
  }
}

}  // namespace

CInputFile::~CInputFile() {
  if (m_nFd >= 0) ::close(m_nFd);
}

CFileResult CInputFile::Open(const std::string& path) { return OpenWith(path, EKind::Schedule); }

CFileResult CInputFile::OpenOther(const std::string& path) { return OpenWith(path, EKind::Other); }

CFileResult CInputFile::OpenSideFile(const std::string& path) { return OpenWith(path, EKind::SideFile); }

CFileResult CInputFile::OpenWith(const std::string& path, EKind kind) {
  const bool sideFile = kind == EKind::SideFile;
  // The old file is let go first, so after a failed open the object holds no descriptor and a size
  // of 0.
  if (m_nFd >= 0) ::close(m_nFd);
  m_nFd = -1;
  m_nSize = 0;
  // Non-blocking so that a named pipe is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (sideFile ? O_NOFOLLOW : 0));
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    // ELOOP also comes from a loop of links higher up in the path, so lstat confirms that the last
    // part is itself a link. The error was saved before, as lstat may change errno.
    if (sideFile && err == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      return {EFileError::IsLink, err, path};
    }
    // A socket cannot be opened at all.
    if (kind != EKind::Schedule && err == ENXIO) return {EFileError::NotRegular, err, path};
    return {OpenReadError(err), err, path};
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {kind != EKind::Schedule ? EFileError::NotRegular : EFileError::OpenFailed, EINVAL, path};
  }
  // A failed fstat ends up here too, because the zeroed st is not a regular file. Otherwise
  // F_SETFL with 0 takes O_NONBLOCK off again, as it was needed only for opening.
  if (!S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    const int err = errno;
    ::close(fd);
    return {EFileError::OpenFailed, err, path};
  }
  m_nFd = fd;
  m_nSize = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return {EFileError::None, 0, path};
}

CFileResult CInputFile::ReadInto(char* buffer, size_t& size) const {
  size = 0;
  while (size < m_nSize) {
    // pread leaves the file position alone, so each call reads from the start again. A short read
    // just goes round the loop once more.
    const ssize_t n =
        ::pread(m_nFd, buffer + size, static_cast<size_t>(m_nSize) - size, static_cast<off_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      return {err == EACCES || err == EPERM ? EFileError::AccessDeniedRead : EFileError::ReadFault, err, {}};
    }
    if (n == 0) break;  // the file shrank
    size += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace hibinote
