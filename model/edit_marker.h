#pragma once
// A mark that a schedule is open with unsaved changes: the window program
// holds an exclusive lock on a small file named after the schedule's real
// path (in $XDG_RUNTIME_DIR, else a private folder in /tmp) for as long as
// the document is modified, and a sync refuses to write the schedule while
// someone holds it. The lock ends with the process, so a crash leaves no
// stale mark.

#include <string>

namespace hibinote {

// The marker file's path for a schedule, or "" when it cannot be named.
std::string EditMarkerPath(const std::string& schedule);

// True when a program holds the schedule open with unsaved changes.
bool IsScheduleHeldModified(const std::string& schedule);

class CEditMarker {
 public:
  CEditMarker() = default;
  ~CEditMarker();
  CEditMarker(const CEditMarker&) = delete;
  CEditMarker& operator=(const CEditMarker&) = delete;

  // Marks the schedule (idempotent for one path; a new path moves the mark).
  bool Hold(const std::string& schedule);
  void Release();
  bool IsHeld() const { return m_nFd >= 0; }

 private:
  int m_nFd = -1;
  std::string m_strPath;
};

}  // namespace hibinote
