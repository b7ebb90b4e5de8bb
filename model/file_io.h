#pragma once
// Whole-file reading and atomic replacement with POSIX calls.
//
// Saving never leaves a half-written target: the bytes go to a temporary
// file in the target's folder, every write and the fsync are checked, the
// temporary file is renamed over the target and the folder is fsynced. On
// any failure the temporary file is removed and the old file is untouched.
//
// The temporary file is private (0600) while it is written: unnamed where
// the file system allows it (so a killed save leaves nothing) and given a
// hidden name only just before the rename, else named ".NAME.XXXXXX" from
// the start. SIGTERM, SIGINT and SIGHUP during a save remove it. Before
// the rename it gets the final mode: a replaced file's mode without the
// set-user and set-group bits, or 0666 less the umask for a new file; and
// the replaced file's owner and group as far as the saver may give them.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "file_error.h"

namespace hibinote {

// The system calls saving goes through; tests replace them to make writes
// fail or stop at a chosen point.
struct CFileOps {
  std::function<ssize_t(int fd, const void* data, size_t size)> m_fnWrite;
  std::function<int(int fd)> m_fnFsync;
  // False writes a named temporary file even where an unnamed one is possible.
  bool m_bUnnamedTemp = true;

  static const CFileOps& Posix();
};

// For files of moderate size (settings, calendars to import): one larger
// than maxBytes is refused (OpenFailed, EFBIG) rather than swallowed.
CFileResult ReadWholeFile(const std::string& path, std::string& out, uint64_t maxBytes = uint64_t{256} << 20);

CFileResult WriteFileAtomically(const std::string& path, std::string_view data,
                                const CFileOps& ops = CFileOps::Posix());

// The same for bytes made as they are written, so that a large file is
// never held whole: produce hands them to its argument piece by piece
// (which returns false once a write has failed; the rest is not wanted).
// produce may be called again from the start, and must then hand over
// the same bytes.
using FnWriteBytes = std::function<bool(std::string_view piece)>;
using FnProduceBytes = std::function<void(const FnWriteBytes& write)>;
CFileResult WriteFileAtomically(const std::string& path, const FnProduceBytes& produce,
                                const CFileOps& ops = CFileOps::Posix());

}  // namespace hibinote
