/*
 * Keeps a sync's writes as tab-separated lines, one record per line, and reads them back into one
 * item per UID. Open only stores what the header must name; Load parses into a local map and
 * adopts it once every whole line has passed. The four record methods build their text and hand it
 * to Append, which has Start open or create the file on first use. m_bAppend and m_nKeep carry
 * Load's verdict to Start: continue the file and cut it to that length, or replace it. Open
 * therefore comes first, and Load, if used, before the first record.
 */
#include "sync/sync_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "model/file_io.h"
#include "model/item_texts.h"
#include "model/schedule_doc.h"
#include "sync/state_text.h"

namespace hibinote {

namespace {

// Load compares the whole first line with this, so a journal that begins with any other text is
// refused as damaged.
constexpr char kMagic[] = "hibinote-sync-journal 1";
// Far above one run's uploads of a full schedule.
constexpr uint64_t kMaxJournalBytes = uint64_t{256} << 20;
// Far above the items of a full schedule and its task list, too: each
// costs far more memory than the bytes of its line.
constexpr size_t kMaxJournalItems = 4 * CSceduleDoc::kMaxItems;

// Gives "/x" for "/x/y", "/" for "/y" and "." for a bare "y".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// An unlink is only sure to outlast a power loss once the folder itself is flushed. This is best
// effort: failures are not reported.
void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string SyncJournalPath(const std::string& statePath) {
  static constexpr char kState[] = ".state";
  std::string path = statePath;
  // "/s/a.state" becomes "/s/a.journal". A path without the suffix just gains ".journal".
  if (path.size() > 6 && path.compare(path.size() - 6, 6, kState) == 0) path.resize(path.size() - 6);
  return path + ".journal";
}

CSyncJournal::~CSyncJournal() {
  if (m_fd >= 0) ::close(m_fd);
}

void CSyncJournal::Open(const std::string& path, const std::string& schedule, const std::string& url,
                        const std::string& stateText) {
  m_strPath = path;
  m_strSchedule = schedule;
  m_strUrl = url;
  // Only a digest of the state's bytes is kept; Header writes it and Load compares it to tell
  // whether that state has been replaced.
  m_strState = Hex(Fnv(stateText));
  m_mapItems.clear();
  m_bAppend = false;
}

// Load checks these four lines by their number, so their order is part of the format. Escaping
// keeps a tab or line break in a path from adding a field or a line.
std::string CSyncJournal::Header() const {
  return std::string(kMagic) + "\nschedule\t" + Escape(m_strSchedule) + "\nurl\t" + Escape(m_strUrl) +
         "\nstate\t" + m_strState + "\n";
}

void CSyncJournal::Load(std::string& complaint) {
  complaint.clear();
  m_mapItems.clear();
  // While this stays false, Start replaces whatever file is there, so each early return below
  // means a fresh journal at the next write.
  m_bAppend = false;
  std::string text;
  const CFileResult read = ReadSideFile(m_strPath, text, kMaxJournalBytes);
  if (!read.Ok()) {
    // A missing journal is the normal case after a completed sync and gives no complaint.
    if (read.m_eError != EFileError::NotFound)
      complaint = "cannot read the sync journal " + m_strPath + ": " + FileErrorReason(read) + "; ignored";
    return;
  }
  // Not written by this user's syncs, and not one to go on with.
  struct stat st {};
  if (::lstat(m_strPath.c_str(), &st) == 0 && st.st_uid != ::geteuid()) {
    complaint = "the sync journal " + m_strPath + " is another user's; ignored";
    return;
  }
  // The header is written whole (atomically); a record cut off at the end
  // was never sent.
  const size_t whole = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
  // Filled apart from m_mapItems, so that a bad line found late leaves no half-read items behind.
  std::map<std::string, CJournalItem> items;
  size_t start = 0;
  int number = 0;
  bool spent = false;
  const auto bad = [&]() {
    complaint =
        "the sync journal " + m_strPath + " is damaged (line " + std::to_string(number) + "); ignored";
  };
  while (start < whole) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    const std::vector<std::string> f = Split(line);
    std::string a, b, c;
    if (number == 1) {
      if (line != kMagic) return bad();
      continue;
    }
    if (number <= 4) {
      static constexpr const char* kNames[] = {"schedule", "url", "state"};
      if (f.size() != 2 || f[0] != kNames[number - 2] || !Unescape(f[1], a)) return bad();
      if (number == 2 && a != m_strSchedule) {
        complaint = "the sync journal " + m_strPath + " is another schedule's; ignored";
        return;
      }
      if (number == 3 && a != m_strUrl) {
        complaint = "the sync journal " + m_strPath + " is another collection's; ignored";
        return;
      }
      // Begun over an older state: that sync's state was saved after it.
      if (number == 4) spent = a != m_strState;
      continue;
    }
    // Each record has at least a kind, a UID and a path field; "saved" leaves the path empty but
    // still writes its tab.
    if (f.size() < 3 || !Unescape(f[1], a) || !Unescape(f[2], b) || a.empty()) return bad();
    CJournalItem& item = items[a];
    // The entry is already inserted here, so exactly kMaxJournalItems items pass and one more is
    // refused.
    if (items.size() > kMaxJournalItems) return bad();
    // Fields are put, UID, path, body, then the base from index 4. A second put for the same UID
    // replaces the pending write but leaves m_done, the last answered one, as it was.
    if (f[0] == "put") {
      CJournalWrite write;
      write.m_strPath = b;
      if (f.size() < 4 || !Unescape(f[3], write.m_strBody) || !ParseBase(f, 4, write.m_loaded)) return bad();
      item.m_pending = std::move(write);
    } else if (f[0] == "delete" && f.size() == 3) {
      CJournalWrite write;
      write.m_bDelete = true;
      write.m_strPath = b;
      item.m_pending = std::move(write);
    } else if (f[0] == "done" && f.size() >= 4 && Unescape(f[3], c)) {
      // An answer must follow its own request: without a pending write to the same path the
      // records are out of order.
      if (!item.m_pending || item.m_pending->m_strPath != b) return bad();
      // More than four fields means the agreed item follows the ETag. A deletion has none, so one
      // there counts as damage.
      if (f.size() > 4) {
        if (item.m_pending->m_bDelete || !ParseBase(f, 4, item.m_pending->m_agreed)) return bad();
        item.m_pending->m_bHasAgreed = true;
      }
      item.m_pending->m_bDone = true;
      item.m_pending->m_strEtag = c;
      item.m_done = std::move(item.m_pending);
      // Moving out of an optional leaves it engaged, so without the reset the answered write would
      // still look pending.
      item.m_pending.reset();
    } else if (f[0] == "took" && f.size() >= 5 && Unescape(f[3], c)) {
      // An item taken from the server becomes a finished write at once, with the same item as
      // loaded and agreed, and replaces what was known of that UID.
      CJournalWrite write;
      write.m_strPath = b;
      write.m_strEtag = c;
      if (!Unescape(f[4], write.m_strBody) || !ParseBase(f, 5, write.m_agreed)) return bad();
      write.m_loaded = write.m_agreed;
      write.m_bDone = write.m_bHasAgreed = write.m_bSaved = true;
      // The schedule's save came after any write of it.
      item.m_done = std::move(write);
      item.m_pending.reset();
    } else if (f[0] == "saved" && f.size() == 3 && b.empty()) {
      // Only an answered write with an agreed item can be marked saved, so "saved" must come after
      // a "done" that carried one.
      if (!item.m_done || !item.m_done->m_bHasAgreed) return bad();
      item.m_done->m_bSaved = true;
    } else {
      return bad();
    }
  }
  // An empty file or an incomplete header ends here.
  if (number < 4) return bad();
  // Judged after the loop, so a spent journal that also has a damaged line is reported and kept,
  // not removed.
  if (spent) {
    // Of no use now, and kept it could pass for the journal of a state
    // begun afresh: one begun over no state names the same bytes.
    if (::unlink(m_strPath.c_str()) == 0) SyncFolder(m_strPath);
    return;
  }
  m_mapItems = std::move(items);
  m_bAppend = true;
  // Start cuts the file to this length, which drops the torn tail.
  m_nKeep = whole;
}

CStatus CSyncJournal::Fault(const std::string& what, int err) const {
  return Failure("cannot " + what + " the sync journal " + m_strPath + ": " + std::strerror(err) +
                 "; nothing more was sent");
}

// The file to append to: the current journal, less a record cut off at
// its end, or a new one.
CStatus CSyncJournal::Start() {
  // The file is opened once; later records reuse the descriptor.
  if (m_fd >= 0) return {};
  if (!m_bAppend) {
    const CFileResult made = WriteSideFile(m_strPath, Header(), PrivateFileMode());
    if (!made.Ok()) {
      return Failure("cannot write the sync journal " + m_strPath + ": " + FileErrorReason(made) +
                     "; nothing more was sent");
    }
    // Set before the open below, so that if it fails, the next attempt goes on with the header
    // just written.
    m_nKeep = Header().size();
    m_bAppend = true;
  }
  // Never waits: a FIFO put in its place has no reader, and is refused below.
  const int fd = ::open(m_strPath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fault("open", errno);
  struct stat st {};
  // Checked on the open descriptor, not the path, so the file examined is the one written to.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return Fault("open", EPERM);
  }
  // With 460 whole bytes in a file of 500, the last 40 go; otherwise the next record would be
  // glued to the fragment and make a damaged line.
  if (static_cast<uint64_t>(st.st_size) > m_nKeep && ::ftruncate(fd, static_cast<off_t>(m_nKeep)) != 0) {
    // close may change errno, so it is saved first.
    const int err = errno;
    ::close(fd);
    return Fault("write", err);
  }
  m_fd = fd;
  return {};
}

CStatus CSyncJournal::Append(const std::string& line) {
  if (const CStatus started = Start(); !started.Ok()) return started;
  const char* at = line.data();
  size_t left = line.size();
  // write may take only part of the record, so the loop goes on from where it stopped. A return of
  // 0 is treated as EIO, since retrying it could loop forever.
  while (left > 0) {
    const ssize_t wrote = ::write(m_fd, at, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return Fault("write", wrote < 0 ? errno : EIO);
    at += wrote;
    left -= static_cast<size_t>(wrote);
  }
  // The caller sends its request after this returns, so the record must be on disk by then, not
  // just in the page cache.
  if (::fsync(m_fd) != 0) return Fault("write", errno);
  m_nKeep += line.size();
  return {};
}

// The body's line breaks are escaped, so a calendar text of many lines is still one record.
CStatus CSyncJournal::Upload(const std::string& uid, const std::string& path, const std::string& body,
                             const CSceduleData& loaded) {
  return Append("put\t" + Escape(uid) + "\t" + Escape(path) + "\t" + Escape(body) + "\t" +
                FormatBase(loaded) + "\n");
}

CStatus CSyncJournal::Deletion(const std::string& uid, const std::string& path) {
  return Append("delete\t" + Escape(uid) + "\t" + Escape(path) + "\n");
}

CStatus CSyncJournal::Done(const std::string& uid, const std::string& path, const std::string& etag,
                           const CSceduleData* agreed) {
  // Without an agreed item the record ends after the ETag, and Load then leaves m_bHasAgreed
  // false.
  return Append("done\t" + Escape(uid) + "\t" + Escape(path) + "\t" + Escape(etag) +
                (agreed != nullptr ? "\t" + FormatBase(*agreed) : std::string()) + "\n");
}

CStatus CSyncJournal::Saved(const std::vector<std::string>& uploaded,
                            const std::vector<CJournalTaken>& taken) {
  // All lines go out in one Append, so a single fsync covers them. If that is cut short, the lines
  // that are whole still count.
  std::string lines;
  for (const std::string& uid : uploaded) lines += "saved\t" + Escape(uid) + "\t\n";
  for (const CJournalTaken& item : taken) {
    lines += "took\t" + Escape(item.m_strUid) + "\t" + Escape(item.m_strPath) + "\t" +
             Escape(item.m_strEtag) + "\t" + Escape(item.m_strText) + "\t" + FormatBase(item.m_agreed) + "\n";
  }
  // With nothing to say, no journal is created.
  return lines.empty() ? CStatus() : Append(lines);
}

CStatus CSyncJournal::Remove() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  // With the descriptor closed and this cleared, a later record would begin a new journal.
  m_bAppend = false;
  m_mapItems.clear();
  if (::unlink(m_strPath.c_str()) != 0) {
    const int err = errno;
    // Already gone is the result wanted, as when the sync never wrote a record.
    if (err == ENOENT) return {};
    return Failure("cannot remove the sync journal " + m_strPath + ": " + std::strerror(err));
  }
  SyncFolder(m_strPath);
  return {};
}

}  // namespace hibinote
