#pragma once
// One sync of a schedule at a time: an exclusive lock on a file in the
// state folder, held by the process (so released when it ends, however
// it ends). A second sync waits a little for the first, then gives up.

#include <string>

namespace hibinote {

class CSyncLock {
 public:
  CSyncLock() = default;
  ~CSyncLock();
  CSyncLock(const CSyncLock&) = delete;
  CSyncLock& operator=(const CSyncLock&) = delete;

  // "" once held; else why not (busy tells that another sync holds it).
  std::string Take(const std::string& path, int waitMilliseconds, bool& busy);

 private:
  int m_nFd = -1;
};

}  // namespace hibinote
