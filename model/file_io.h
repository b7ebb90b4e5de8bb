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
#include <optional>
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
// than maxBytes is refused (OpenFailed, EFBIG) rather than swallowed, and
// what is not a regular file is refused as NotRegular.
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

// The file a path names, through its symbolic links; the path itself when
// it is no link or a dangling one.
std::string ResolveSymbolicLink(const std::string& path);

// ---- files the programs keep for themselves ---------------------------------
//
// Beside a schedule (its identities, a sync's conflicts) and in the state
// folder (the reminders, the sync state), and the settings: nobody else
// may aim them at another file. They are read and written only as regular
// files of their own: a symbolic link in the last part of the path is
// neither followed nor replaced (IsLink), a folder, pipe, device or socket
// is refused (NotRegular), and reading never waits on a pipe. The save is
// the atomic one above; the mode and owner come from CSideFileMode, never
// from whatever stands in the file's place.

struct CSideFileMode {
  // The permission bits; unset: a replaced file's, a new file 0666 less
  // the umask (set-id bits are never given).
  std::optional<mode_t> m_mode;
  // Given where the saver may (root gives both, a member the group); a
  // group that cannot be given gets no more than others may.
  std::optional<uid_t> m_uid;
  std::optional<gid_t> m_gid;
};

// Beside a schedule: no more open than the schedule (its permission bits
// less execute and set-id), and its owner and group. Through a link, the
// schedule is the file it points to; one that cannot be looked at gives 0600.
CSideFileMode NeighbourFileMode(const std::string& schedulePath);
// In the state folder: the saver's alone.
CSideFileMode PrivateFileMode();

CFileResult ReadSideFile(const std::string& path, std::string& out, uint64_t maxBytes = uint64_t{256} << 20);
CFileResult WriteSideFile(const std::string& path, std::string_view data, const CSideFileMode& mode,
                          const CFileOps& ops = CFileOps::Posix());

// Makes the folder and each missing folder above it, private to the user
// (0700); true when the folder is there (as a folder, not through a link
// in its last part).
bool MakePrivateFolders(const std::string& folder);

}  // namespace hibinote
