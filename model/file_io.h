#pragma once
// Whole-file reading and atomic replacement with POSIX calls.
//
// Saving never leaves a half-written target: the bytes go to a temporary
// file in the target's folder, every write and the fsync are checked, the
// temporary file is renamed over the target and the folder is fsynced. On
// any failure the temporary file is removed and the old file is untouched.

#include <sys/types.h>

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

  static const CFileOps& Posix();
};

CFileResult ReadWholeFile(const std::string& path, std::string& out);

CFileResult WriteFileAtomically(const std::string& path, std::string_view data,
                                const CFileOps& ops = CFileOps::Posix());

}  // namespace hibinote
