/*
 * Turns a sync state into lines of tab-separated fields and back, and derives the names of the
 * state and lock files. The helpers for escaping, splitting, digests and item bases are shared
 * with the journal, so a change to them changes both formats. FormatSyncState writes an item's
 * line before its base and text, and LoadSyncState relies on that order to find the entry they
 * belong to. Loading fills a local state and hands it over only when every line has passed.
 */
#include "sync/sync_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <vector>

#include "model/file_io.h"
#include "model/item_texts.h"
#include "model/schedule_doc.h"
#include "model/state_folder.h"
#include "sync/netrc.h"
#include "sync/state_text.h"

namespace hibinote {

namespace {

// Saving writes this version only, while loading takes both, so an older file is converted at its
// next save.
constexpr char kMagic[] = "hibinote-sync-state 2";
constexpr char kMagicBefore[] = "hibinote-sync-state 1";  // without bases and texts
// Far above the items of a full schedule and its task list: each costs
// far more memory than the bytes of its line.
constexpr size_t kMaxStateItems = 4 * CSceduleDoc::kMaxItems;

// Makes each parent in turn: "/a/b" gives "/a", then "/a/b". The search starts at 1 to skip the
// root's slash, and a folder that exists already is no failure.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

// Fields are separated by tabs; a byte that could break a line or a field
// is written as %XX.
std::string Escape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // "a b%" becomes "a%20b%25". Blanks are escaped too because FormatBase joins history points
    // with them. The unsigned byte matters: as a negative char, a UTF-8 byte would pass the <=
    // 0x20 test.
    if (b <= 0x20 || b == '%' || b == 0x7F) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the percent sign: "%41" passes, "%4" at the end of the text is
    // refused.
    if (i + 2 >= text.size()) return false;
    char* end = nullptr;
    const std::string hex = text.substr(i + 1, 2);
    const long value = std::strtol(hex.c_str(), &end, 16);
    // Both characters must have been used up: "%4G" stops after the 4 and is refused.
    if (end != hex.c_str() + 2) return false;
    out += static_cast<char>(value);
    i += 2;
  }
  return true;
}

// Empty fields are kept, so "a", tab, tab, "b" gives three. Even an empty line gives one field,
// which is why callers may read f[0] unchecked.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// 64-bit FNV-1a; the product wraps on purpose. File names and the journal's state check depend on
// its values, so another hash would orphan the files already there.
uint64_t Fnv(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string Hex(uint64_t value) {
  // Sixteen digits and the ending NUL. The zero padding matters, as LoadSyncState refuses an item
  // digest of any other length.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return buffer;
}

// An item's texts, review mode and history as fields; a history list is
// one field of its points, each "=" and escaped, joined by blanks.
std::string FormatBase(const CSceduleData& item) {
  std::string out;
  // The texts come in the order of kItemTexts, which ParseBase follows too; reordering that table
  // would mix up the fields of saved files.
  for (const CItemText& text : kItemTexts) out += Escape(item.*text.m_pMember) + "\t";
  out += std::to_string(item.m_nReviewMode);
  for (const CTraceList& list : {item.m_pTraceYear(), item.m_pTraceMonth(), item.m_pTraceDay(),
                                 item.m_pTracePlan(), item.m_pTraceActual()}) {
    out += '\t';
    // The "=" tells an empty point from no point: the points "a" and "" give "=a =", an empty list
    // gives an empty field.
    for (size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "=" : " =") + Escape(std::string(list[i]));
  }
  return out;
}

bool ParseBase(const std::vector<std::string>& f, size_t first, CSceduleData& item) {
  // The six are the review mode and the five lists. Checking the exact count first keeps each
  // f[at++] below in range.
  if (f.size() != first + kItemTexts.size() + 6) return false;
  size_t at = first;
  for (const CItemText& text : kItemTexts) {
    // Written straight into item, so after a false return it may be half filled; the loaders here
    // then drop all they have read.
    if (!Unescape(f[at++], item.*text.m_pMember)) return false;
  }
  char* stop = nullptr;
  const long mode = std::strtol(f[at].c_str(), &stop, 10);
  // The range is tested while the value is still a long, before the cast could wrap it. An empty
  // field needs its own test, since strtol stops at its end just as after a number.
  if (f[at].empty() || *stop != '\0' || mode < INT16_MIN || mode > INT16_MAX) return false;
  item.m_nReviewMode = static_cast<int16_t>(mode);
  ++at;
  std::array<std::vector<std::string>, 5> lists;
  for (std::vector<std::string>& list : lists) {
    const std::string& field = f[at++];
    size_t start = 0;
    // For "=a =" the first pass takes "a" from 0 to 2, and the second starts at 3 and takes an
    // empty point. A point without its "=" is damage.
    while (start < field.size()) {
      size_t end = field.find(' ', start);
      if (end == std::string::npos) end = field.size();
      std::string point;
      if (field[start] != '=' || !Unescape(field.substr(start + 1, end - start - 1), point)) return false;
      list.push_back(std::move(point));
      start = end + 1;
    }
  }
  item.SetTraceLists(lists[0], lists[1], lists[2], lists[3], lists[4]);
  return true;
}

std::string SyncStateFolder() {
  // The home folder as the netrc's: HOME, else the password database's.
  const std::string netrc = DefaultNetrcPath();  // HOME/.netrc
  // Drops the seven characters of "/.netrc" to get the home folder back.
  const std::string home = netrc.empty() ? netrc : netrc.substr(0, netrc.size() - 7);
  const std::string folder = StateFolder(std::getenv("XDG_STATE_HOME"), home.c_str());
  return folder.empty() ? folder : folder + "/sync";
}

std::string SyncLockPath(const std::string& folder, const std::string& schedule) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole name is used.
  std::string name = schedule.substr(schedule.rfind('/') + 1);
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '%') c = '_';
  }
  // The name is there for people to read; the digest of the full path keeps apart schedules of the
  // same name in different folders.
  if (name.size() > 64) name.resize(64);
  // Only the schedule is hashed, not the URL, so syncs of one schedule with two collections share
  // a lock.
  return folder + "/" + name + "-" + Hex(Fnv(schedule)) + ".lock";
}

CStatus MakeStateFolder(const std::string& folder) {
  if (!MakeFolders(folder)) return Failure("cannot make the folder " + folder + ": " + std::strerror(errno));
  return {};
}

std::string SyncStatePath(const std::string& folder, const std::string& schedule, const std::string& url) {
  std::string name = schedule.substr(schedule.rfind('/') + 1);
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '%') c = '_';
  }
  if (name.size() > 64) name.resize(64);
  // The line break marks where the path ends; without it, "a" with "bc" and "ab" with "c" would
  // hash alike.
  return folder + "/" + name + "-" + Hex(Fnv(schedule + '\n' + url)) + ".state";
}

bool LoadSyncState(const std::string& path, CSyncState& out, std::string& complaint, std::string* bytes) {
  out = CSyncState();
  std::string text;
  const CFileResult read = ReadSideFile(path, text);
  // Set before parsing, so the caller gets the bytes of a damaged state as well.
  if (bytes != nullptr) *bytes = read.Ok() ? text : std::string();
  if (!read.Ok()) {
    // No file leaves out empty and counts as success, while an empty file is refused as damaged
    // further down.
    if (read.m_eError == EFileError::NotFound) return true;
    complaint = "cannot read the sync state " + path + ": " + FileErrorReason(read);
    return false;
  }
  CSyncState state;
  size_t start = 0;
  int number = 0;
  const auto bad = [&]() {
    complaint = "the sync state " + path + " is damaged (line " + std::to_string(number) + ")";
    return false;
  };
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) return bad();  // a file always ends in a line break
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (number == 1) {
      if (line != kMagic && line != kMagicBefore) return bad();
      continue;
    }
    const std::vector<std::string> f = Split(line);
    std::string a, b, c;
    // A base or a text follows its item's line.
    const auto entry = [&]() -> CSyncEntry* {
      if (f.size() < 2 || !Unescape(f[1], a)) return nullptr;
      // A base or text whose UID has no item line before it finds nothing, and the state is
      // refused.
      const auto found = state.m_mapItems.find(a);
      return found == state.m_mapItems.end() ? nullptr : &found->second;
    };
    if (f[0] == "url" && f.size() == 2 && Unescape(f[1], a)) {
      state.m_strUrl = a;
    } else if (f[0] == "schedule" && f.size() == 2 && Unescape(f[1], a)) {
      state.m_strSchedule = a;
    } else if (f[0] == "token" && f.size() == 2 && Unescape(f[1], a)) {
      state.m_strSyncToken = a;
    } else if (f[0] == "item" && f.size() == 5 && Unescape(f[1], a) && Unescape(f[2], b) &&
               Unescape(f[3], c)) {
      char* stop = nullptr;
      const unsigned long long digest = std::strtoull(f[4].c_str(), &stop, 16);
      if (f[4].size() != 16 || stop != f[4].c_str() + 16) return bad();
      // A repeated item line replaces the whole entry, along with any base and text read for it so
      // far.
      state.m_mapItems[a] = CSyncEntry{b, c, digest};
      if (state.m_mapItems.size() > kMaxStateItems) return bad();
    } else if (f[0] == "base") {
      CSyncEntry* known = entry();
      // The base starts at index 2, after the kind and the UID. The flag is set only once all of
      // it has parsed.
      if (known == nullptr || !ParseBase(f, 2, known->m_base)) return bad();
      known->m_bHasBase = true;
    } else if (f[0] == "text") {
      CSyncEntry* known = entry();
      if (known == nullptr || f.size() != 3 || !Unescape(f[2], known->m_strText)) return bad();
    } else if (f[0] == "other" && f.size() == 3 && Unescape(f[1], a) && Unescape(f[2], b)) {
      state.m_mapOthers[a] = b;
    } else {
      // An unknown kind of line, or a known one with the wrong number of fields, spoils the whole
      // state rather than being skipped.
      return bad();
    }
  }
  if (number == 0) return bad();
  out = std::move(state);
  return true;
}

std::string FormatSyncState(const CSyncState& state) {
  std::string text = std::string(kMagic) + "\n";
  text += "url\t" + Escape(state.m_strUrl) + "\n";
  text += "schedule\t" + Escape(state.m_strSchedule) + "\n";
  text += "token\t" + Escape(state.m_strSyncToken) + "\n";
  // The maps iterate in key order, so equal states give equal bytes, which SaveSyncState's
  // comparison needs.
  for (const auto& [uid, entry] : state.m_mapItems) {
    text += "item\t" + Escape(uid) + "\t" + Escape(entry.m_strPath) + "\t" + Escape(entry.m_strEtag) + "\t" +
            Hex(entry.m_nDigest) + "\n";
    if (entry.m_bHasBase) text += "base\t" + Escape(uid) + "\t" + FormatBase(entry.m_base) + "\n";
    if (!entry.m_strText.empty()) text += "text\t" + Escape(uid) + "\t" + Escape(entry.m_strText) + "\n";
  }
  for (const auto& [itemPath, etag] : state.m_mapOthers) {
    text += "other\t" + Escape(itemPath) + "\t" + Escape(etag) + "\n";
  }
  return text;
}

CStatus SaveSyncState(const std::string& path, const CSyncState& state, const std::string& previous) {
  const std::string text = FormatSyncState(state);
  // Skips the write when nothing changed. An empty previous means nothing to compare with, so the
  // file is written.
  if (!previous.empty() && text == previous) return {};
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0 || !MakeFolders(path.substr(0, slash))) {
    return Failure("cannot make the folder for the sync state " + path + ": " + std::strerror(errno));
  }
  const CFileResult written = WriteSideFile(path, text, PrivateFileMode());
  if (!written.Ok()) return Failure("cannot write the sync state " + path + ": " + FileErrorReason(written));
  return {};
}

}  // namespace hibinote
