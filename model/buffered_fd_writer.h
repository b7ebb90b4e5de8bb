#pragma once
// Writing many small pieces to a descriptor without a system call each.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace hibinote {

// Writes pieces to a descriptor through a buffer: small pieces are
// gathered, large ones written at once. The first failure is kept and
// ends the writing.
class CBufferedFdWriter {
 public:
  using FnWrite = std::function<ssize_t(int fd, const void* data, size_t size)>;
  CBufferedFdWriter(int fd, FnWrite write) : m_nFd(fd), m_fnWrite(std::move(write)) {}
  bool Write(std::string_view piece);
  // Writes what is gathered; false (with Errno()) once any write failed.
  bool Flush();
  int Errno() const { return m_nErrno; }

 private:
  static constexpr size_t kBufferSize = size_t{1} << 16;
  bool WriteOut(std::string_view bytes);
  int m_nFd;
  FnWrite m_fnWrite;
  std::string m_strBuffer;
  int m_nErrno = 0;
};

}  // namespace hibinote
