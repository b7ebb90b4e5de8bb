/*
 * Packs a document's unsaved state into one text and back, and looks after the folder where such
 * texts are kept. A session locks a file named after its ID and builds its copies' names from that
 * ID, so the part of a name before the last dash leads from a copy to its lock. The scan for
 * left-over copies and the removal both probe that lock to tell a running program's copies from
 * abandoned ones. NewCopyPath gives a path only after Open has succeeded, and Open needs a folder
 * that PrepareRecoveryFolder accepts.
 */
#include "recovery_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

#include "file_io.h"
#include "item_identity.h"
#include "schedule_doc.h"
#include "state_folder.h"

namespace hibinote {
namespace {

constexpr std::string_view kMagic = "hibinote-recovery 1\n";
constexpr std::string_view kSuffix = ".recovery";
constexpr std::string_view kLockSuffix = ".lock";

using CCopyMember = std::string CRecoveryCopy::*;
// The order here is part of the format: writer and parser both walk this table. Renaming, moving
// or adding an entry makes copies already on disk unreadable unless the parser is taught both
// forms.
constexpr std::pair<std::string_view, CCopyMember> kSections[] = {
    {"path", &CRecoveryCopy::m_strPath},         {"title", &CRecoveryCopy::m_strTitle},
    {"schedule", &CRecoveryCopy::m_strSchedule}, {"uids", &CRecoveryCopy::m_strIdentity},
    {"base", &CRecoveryCopy::m_strBase},         {"baseuids", &CRecoveryCopy::m_strBaseIdentity},
};

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "ID" of "ID-N.recovery".
std::string SessionOf(std::string_view name) {
  // The last dash counts, so an ID may hold dashes itself: "a-b-3.recovery" gives "a-b". A name
  // without a dash gives "", which the callers treat as no session.
  const size_t dash = name.rfind('-');
  return dash == std::string_view::npos ? std::string() : std::string(name.substr(0, dash));
}

// True when a running program holds the session's lock.
bool IsHeld(const std::string& lockPath) {
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A shared request conflicts with the session's exclusive lock, while two programs probing at
  // once do not block each other. flock ties a lock to the open file, so this fresh open also
  // finds the lock of a session in the same process. A lock file that is missing or cannot be
  // opened counts as not held.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

}  // namespace

std::string RecoveryFolder(const char* xdgStateHome, const char* home) {
  const std::string folder = StateFolder(xdgStateHome, home);
  // An empty answer is passed on as it is; adding the suffix would turn it into "/recovery" at the
  // root.
  return folder.empty() ? folder : folder + "/recovery";
}

std::string FormatRecoveryCopy(const CRecoveryCopy& copy) {
  std::string text(kMagic);
  for (const auto& [name, member] : kSections) {
    const std::string& value = copy.*member;
    // The byte count lets a value hold newlines or any other byte: the title "ab" becomes "title
    // 2", a newline, "ab" and a newline.
    text.append(name).append(" ").append(std::to_string(value.size())).append("\n");
    text.append(value).append("\n");
  }
  return text;
}

// All or nothing: the sections are gathered in a local copy, and out stays untouched unless the
// whole text fits.
bool ParseRecoveryCopy(std::string_view text, CRecoveryCopy& out) {
  CRecoveryCopy copy;
  if (text.substr(0, kMagic.size()) != kMagic) return false;
  text.remove_prefix(kMagic.size());
  for (const auto& [name, member] : kSections) {
    const size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, lineEnd);
    // The length test comes first so that line[name.size()] is in range; it also demands at least
    // one character after the blank.
    if (line.size() <= name.size() + 1 || line.substr(0, name.size()) != name || line[name.size()] != ' ')
      return false;
    size_t size = 0;
    const std::string_view digits = line.substr(name.size() + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    // Overflow and a missing number come back as an error; the end test also refuses a number with
    // a tail, such as "12x".
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    text.remove_prefix(lineEnd + 1);
    // Comparing size first keeps text[size] in range and size + 1 below from overflowing. For "ab"
    // and its newline with size 2, text[2] is the newline and three bytes are removed.
    if (size >= text.size() || text[size] != '\n') return false;
    copy.*member = std::string(text.substr(0, size));
    text.remove_prefix(size + 1);
  }
  if (!text.empty()) return false;
  out = std::move(copy);
  return true;
}

CRecoveryCopy MakeRecoveryCopy(CSceduleDoc& doc, const CSceduleDoc* base, const std::string& title) {
  CRecoveryCopy copy;
  // Must precede FormatItemIdentity, and is why doc is not const. The base is const and is written
  // with the UIDs it already has.
  EnsureItemUids(doc);
  copy.m_strPath = doc.GetPathName();
  copy.m_strTitle = title;
  doc.SaveToBytes(copy.m_strSchedule);
  copy.m_strIdentity = FormatItemIdentity(doc);
  if (base != nullptr) {
    base->SaveToBytes(copy.m_strBase);
    copy.m_strBaseIdentity = FormatItemIdentity(*base);
  }
  return copy;
}

// The schedule bytes alone decide the result; the identity is applied afterwards, to the items the
// load has made.
bool LoadRecoveryDocument(const std::string& bytes, const std::string& identity, CSceduleDoc& doc) {
  if (doc.LoadFromBytes(bytes) != EFileError::None) return false;
  ApplyItemIdentity(identity, doc);
  return true;
}

CFileResult PrepareRecoveryFolder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/' || !MakePrivateFolders(folder)) {
    return {EFileError::CreateFailed, errno != 0 ? errno : ENOENT, folder};
  }
  // One made earlier by someone else, or opened to others, is not used.
  struct stat st {};
  // lstat describes a link itself, so a link to a directory fails the S_ISDIR test below; stat
  // would follow it.
  if (::lstat(folder.c_str(), &st) != 0) return {EFileError::CreateFailed, errno, folder};
  // 077 selects the group and other bits: 0700 passes, while 0750 leaves 050 and is refused.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    return {EFileError::CreateFailed, EPERM, folder};
  }
  return {EFileError::None, 0, folder};
}

CFileResult WriteRecoveryFile(const std::string& path, std::string_view bytes) {
  return WriteSideFile(path, bytes, PrivateFileMode());
}

CRecoverySession::~CRecoverySession() {
  if (m_nFd < 0) return;
  // Copies that are still there belong to windows that ended unsaved: the
  // lock file stays, unheld, beside them.
  bool copiesLeft = false;
  for (const std::string& name : Names(m_strFolder)) {
    if (EndsWith(name, kSuffix) && SessionOf(name) == m_strId) copiesLeft = true;
  }
  // The name goes while the lock is still held; closing the descriptor is what releases it.
  if (!copiesLeft) ::unlink((m_strFolder + "/" + m_strId + std::string(kLockSuffix)).c_str());
  ::close(m_nFd);
}

bool CRecoverySession::Open(const std::string& folder) {
  if (!PrepareRecoveryFolder(folder).Ok()) return false;
  const std::string id = NewItemUid();
  const std::string lock = folder + "/" + id + std::string(kLockSuffix);
  // O_EXCL refuses an existing file, so two sessions cannot end up sharing one ID.
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Another program's probe can hold its shared lock for a moment between the creation and this
  // call; Open then gives up and takes its file away.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    ::unlink(lock.c_str());
    return false;
  }
  // Set only once the lock is held, so IsOpen stays false after a failed Open.
  m_nFd = fd;
  m_strFolder = folder;
  m_strId = id;
  return true;
}

std::string CRecoverySession::NewCopyPath() {
  if (m_nFd < 0) return std::string();
  // Counts up before use, so the first copy is "ID-1.recovery" and later calls get new numbers. No
  // file is created here.
  return m_strFolder + "/" + m_strId + "-" + std::to_string(++m_nNext) + std::string(kSuffix);
}

std::vector<std::string> LeftOverRecoveryCopies(const std::string& folder) {
  std::vector<std::pair<timespec, std::string>> found;
  // The names are read into a vector beforehand, so removing files inside the loop does not
  // disturb the listing.
  for (const std::string& name : Names(folder)) {
    if (!EndsWith(name, kSuffix) || name[0] == '.') continue;
    const std::string session = SessionOf(name);
    if (session.empty() || IsHeld(folder + "/" + session + std::string(kLockSuffix))) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // The empty file a first write starts from: its program ended before
    // the copy was in place, so there is nothing to offer.
    if (st.st_size == 0) {
      RemoveRecoveryCopy(path);
      continue;
    }
    found.emplace_back(st.st_mtim, path);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec < b.first.tv_sec;
    if (a.first.tv_nsec != b.first.tv_nsec) return a.first.tv_nsec < b.first.tv_nsec;
    // Equal times fall back to the path, which gives the result a fixed order.
    return a.second < b.second;
  });
  std::vector<std::string> paths;
  for (auto& entry : found) paths.push_back(std::move(entry.second));
  return paths;
}

void RemoveRecoveryCopy(const std::string& path) {
  if (path.empty()) return;
  ::unlink(path.c_str());
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return;
  const std::string folder = path.substr(0, slash);
  const std::string session = SessionOf(std::string_view(path).substr(slash + 1));
  if (session.empty()) return;
  // Looks again after the unlink: while a sibling copy remains, the lock file stays beside it.
  for (const std::string& name : Names(folder)) {
    if (EndsWith(name, kSuffix) && SessionOf(name) == session) return;
  }
  const std::string lock = folder + "/" + session + std::string(kLockSuffix);
  // When a live session drops its last copy, its own lock tests as held and stays for the copies
  // to come.
  if (!IsHeld(lock)) ::unlink(lock.c_str());
}

}  // namespace hibinote
