#pragma once
// A schedule file opened for reading: a regular file only (a named pipe or
// a device is refused rather than waited on), its size taken once when it
// is opened. Closed with the object.

#include <cstdint>
#include <string>

#include "file_error.h"

namespace hibinote {

class CInputFile {
 public:
  CInputFile() = default;
  CInputFile(const CInputFile&) = delete;
  CInputFile& operator=(const CInputFile&) = delete;
  ~CInputFile();

  CFileResult Open(const std::string& path);
  // Any other file read whole (a calendar to import, the settings): what
  // is not a regular file is refused as what it is (NotRegular), where a
  // schedule gets the open failure of its kind.
  CFileResult OpenOther(const std::string& path);
  // A file the programs keep for themselves (see WriteSideFile): never
  // through a symbolic link in its last part, and what is not a regular
  // file is refused as what it is (IsLink, NotRegular).
  CFileResult OpenSideFile(const std::string& path);
  int Fd() const { return m_nFd; }
  uint64_t Size() const { return m_nSize; }
  // Reads the file from its start up to the size it had when opened (less
  // if it has shrunk since) into buffer, which holds Size() bytes; size
  // receives the count read.
  CFileResult ReadInto(char* buffer, size_t& size) const;

 private:
  enum class EKind { Schedule, Other, SideFile };
  CFileResult OpenWith(const std::string& path, EKind kind);

  int m_nFd = -1;
  uint64_t m_nSize = 0;
};

}  // namespace hibinote
