#pragma once
// Which file a path named when it was read: device, inode, size and
// modification time. A program that loaded a schedule compares the stamp
// before it writes, so that it never overwrites unawares a file that
// another program (a sync, an editor) replaced or changed meanwhile.

#include <sys/types.h>

#include <ctime>
#include <string>

namespace hibinote {

struct CFileStamp {
  bool m_bKnown = false;  // false: the file did not exist (or could not be looked at)
  dev_t m_nDev = 0;
  ino_t m_nIno = 0;
  off_t m_nSize = 0;
  timespec m_tMtime{};

  static CFileStamp Of(const std::string& path);
  // Both known and the same file in the same state.
  bool SameAs(const CFileStamp& other) const;
};

}  // namespace hibinote
