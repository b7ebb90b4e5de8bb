/*
 * Gathers pieces up to 64 KiB and passes them on through the injected write function; once
 * m_nErrno is set, Write and Flush return false without trying again.
 */
#include "buffered_fd_writer.h"

#include <cerrno>

namespace hibinote {

bool CBufferedFdWriter::WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = m_fnWrite(m_nFd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      m_nErrno = errno;
      return false;
    }
    // A write that takes nothing would repeat this loop without end, so it counts as an I/O error.
    if (n == 0) {
      m_nErrno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool CBufferedFdWriter::Write(std::string_view piece) {
  if (m_nErrno != 0) return false;
  if (m_strBuffer.size() + piece.size() <= kBufferSize) {
    if (m_strBuffer.capacity() < kBufferSize) m_strBuffer.reserve(kBufferSize);
    m_strBuffer.append(piece);
    return true;
  }
  // What was gathered goes out first, so the bytes keep their order.
  if (!Flush()) return false;
  if (piece.size() >= kBufferSize) return WriteOut(piece);
  m_strBuffer.append(piece);
  return true;
}

bool CBufferedFdWriter::Flush() {
  if (m_nErrno != 0) return false;
  const bool ok = WriteOut(m_strBuffer);
  m_strBuffer.clear();
  return ok;
}

}  // namespace hibinote
