#pragma once
// Recovery copies: while a window holds unsaved changes, the program keeps
// a copy of the document in $XDG_STATE_HOME/hibinote/recovery/ (else
// ~/.local/state/...), so that an end by a signal, a crash or a power cut
// loses at most the last few seconds. A copy is the schedule file's bytes
// (the password scrambled as there), the items' UIDs, the path it belongs
// to and the version the window loaded, which a later save merges
// against. The folder is the user's alone (0700) and each copy 0600.
//
// Each running program holds a lock on "ID.lock" in the folder and names
// its copies "ID-N.recovery"; copies whose program no longer holds its
// lock are left over from one that ended without saving, and are offered
// at the next start.

#include <string>
#include <string_view>
#include <vector>

#include "file_error.h"

namespace hibinote {

class CSceduleDoc;

// What one copy holds.
struct CRecoveryCopy {
  std::string m_strPath;      // the schedule's path; empty for an untitled document
  std::string m_strTitle;     // the window's title (UTF-8), for an untitled document
  std::string m_strSchedule;  // the schedule file's bytes
  std::string m_strIdentity;  // the items' UIDs, as the identity file holds them
  std::string m_strBase;      // the version the window loaded ("" when none)
  std::string m_strBaseIdentity;
};

// $XDG_STATE_HOME/hibinote/recovery, else HOME/.local/state/hibinote/recovery;
// "" when neither is an absolute path.
std::string RecoveryFolder(const char* xdgStateHome, const char* home);

std::string FormatRecoveryCopy(const CRecoveryCopy& copy);
// False for a text that is not a whole copy.
bool ParseRecoveryCopy(std::string_view text, CRecoveryCopy& out);

// The copy of a document: its bytes and UIDs (items without one get one
// first), with base as the version loaded (may be null).
CRecoveryCopy MakeRecoveryCopy(CSceduleDoc& doc, const CSceduleDoc* base, const std::string& title);
// The document a copy holds, with its UIDs; false when damaged.
bool LoadRecoveryDocument(const std::string& bytes, const std::string& identity, CSceduleDoc& doc);

// Makes the folder (0700) where missing; refuses one that is a link, is
// not the user's, or that others may enter.
CFileResult PrepareRecoveryFolder(const std::string& folder);
// Writes a copy into the prepared folder atomically, as a private file
// (0600) that never follows a link (the state folder's side-file save).
CFileResult WriteRecoveryFile(const std::string& path, std::string_view bytes);

// The lock of one running program over its copies.
class CRecoverySession {
 public:
  CRecoverySession() = default;
  ~CRecoverySession();
  CRecoverySession(const CRecoverySession&) = delete;
  CRecoverySession& operator=(const CRecoverySession&) = delete;

  // Takes a fresh lock in the folder; false when the folder is unusable.
  bool Open(const std::string& folder);
  bool IsOpen() const { return m_nFd >= 0; }
  const std::string& Folder() const { return m_strFolder; }
  // A new copy's path in this session.
  std::string NewCopyPath();

 private:
  int m_nFd = -1;
  int m_nNext = 0;
  std::string m_strFolder;
  std::string m_strId;
};

// The copies in the folder that no running program holds, oldest first
// (an empty one, left by a program that ended during its first write of
// a copy, is removed instead).
std::vector<std::string> LeftOverRecoveryCopies(const std::string& folder);

// Removes a copy (a missing one is fine); the lock file of a session left
// with no copy goes with it when no program holds it.
void RemoveRecoveryCopy(const std::string& path);

}  // namespace hibinote
