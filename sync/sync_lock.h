#pragma once
// One sync of a schedule at a time: an exclusive lock on a file in the
// state folder, held by the process (so released when it ends, however
// it ends). A second sync waits a little for the first, then gives up.

#include <string>

#include "model/result.h"

namespace hibinote {

class CSyncLock {
 public:
  CSyncLock() = default;
  ~CSyncLock();
  CSyncLock(const CSyncLock&) = delete;
  CSyncLock& operator=(const CSyncLock&) = delete;

  // Ok with busy false once held, Ok with busy true when another sync
  // holds it; else why it cannot be taken.
  CStatus Take(const std::string& path, int waitMilliseconds, bool& busy);

 private:
  int m_nFd = -1;
};

}  // namespace hibinote
