/*
 * Keeps a UID for each item in a file beside the schedule and finds the right item for each UID
 * again after a load. FormatItemIdentity writes one line per item: the escaped UID, a digest of
 * the whole item and one of its title. ApplyItemIdentity parses those lines, pairs them with the
 * items from the surest sign to the weakest, and leaves EnsureItemUids to fill the gaps. Load and
 * Save wrap these two with the file access, and MatchLostIdentities runs them on a document in
 * memory.
 */
#include "item_identity.h"

#include "archive.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "item_texts.h"
#include "schedule_doc.h"

namespace hibinote {

namespace {

constexpr std::string_view kHeader = "hibinote item identities 2";
// The earlier form: the full fingerprints are ItemFingerprint's.
constexpr std::string_view kHeaderFirst = "hibinote item identities 1";
// Far above what 5459 items of the longest UIDs take.
constexpr uint64_t kMaxIdentityBytes = uint64_t{8} << 20;

// One line of the identity file. m_bUsed is set once an item has taken the entry, or from the
// start for an unreadable line, so no UID is handed out twice from one entry.
struct CEntry {
  std::string m_strUid;
  uint64_t m_nFull = 0;
  uint64_t m_nTitle = 0;
  bool m_bUsed = false;
};

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a, continued over several pieces through hash. The results are stored in files, so a change
// here makes the stored title hashes match no longer.
void Mix(uint64_t& hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= kFnvPrime;
  }
  // The length ends each piece, so that no two lists of texts hash alike
  // merely by moving bytes from one text to the next.
  for (size_t n = bytes.size(), i = 0; i < 8; ++i, n >>= 8) {
    hash ^= n & 0xFF;
    hash *= kFnvPrime;
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that IsHex has accepted; anything else would fall through to the last line.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Writes leading zeros too, as ParseHex64 accepts exactly 16 digits.
void AppendHex64(std::string& out, uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

bool ParseHex64(std::string_view text, uint64_t& value) {
  if (text.size() != 16) return false;
  value = 0;
  for (const char c : text) {
    if (!IsHex(c)) return false;
    value = (value << 4) | static_cast<uint64_t>(HexValue(c));
  }
  return true;
}

// UIDs may hold blanks and '%'; the file's fields are split by blanks.
void AppendEscaped(std::string& out, std::string_view uid) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const char c : uid) {
    const auto b = static_cast<uint8_t>(c);
    // "a b%" becomes "a%20b%25". Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
    if (b <= 0x20 || b == 0x7F || c == '%') {
      out += '%';
      out += kDigits[b >> 4];
      out += kDigits[b & 0xF];
    } else {
      out += c;
    }
  }
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%2" at the end fails, and the line counts as damaged.
    if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return false;
    out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return true;
}

// Reads the entries; false when the text is not an identity file at all.
// Lines that cannot be read are skipped and flag the file as damaged.
bool ParseEntries(std::string_view text, std::vector<CEntry>& entries, bool& damaged, bool& firstForm) {
  size_t at = text.find('\n');
  if (at == std::string_view::npos) return false;
  firstForm = text.substr(0, at) == kHeaderFirst;
  if (text.substr(0, at) != kHeader && !firstForm) return false;
  ++at;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      damaged = true;  // a cut-off last line
      break;
    }
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (entries.size() >= static_cast<size_t>(CSceduleDoc::kMaxItems)) {
      damaged = true;
      break;
    }
    // The UID has no blank left in it, so the first two blanks bound the fields. When either is
    // missing, second is npos and the test below stops before any substr uses it.
    const size_t first = line.find(' ');
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    CEntry entry;
    if (second == std::string_view::npos || !Unescape(line.substr(0, first), entry.m_strUid) ||
        !ParseHex64(line.substr(first + 1, second - first - 1), entry.m_nFull) ||
        !ParseHex64(line.substr(second + 1), entry.m_nTitle) || !IsUsableUid(entry.m_strUid)) {
      damaged = true;
      // Already marked used, the empty entry is never given to an item. It keeps entry i beside
      // item i and the entry count right, both of which ApplyItemIdentity relies on.
      entries.push_back({});  // keeps the places of the lines after it
      entries.back().m_bUsed = true;
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

// Gives unmatched items the first unused entry with the same key.
template <typename KeyOf>
void MatchByKey(std::vector<CEntry>& entries, std::vector<int>& match, const std::vector<uint64_t>& keys,
                KeyOf keyOf) {
  // Indexing the free entries by key avoids comparing each item with each entry. They are added
  // from the last to the first, so that pop_back yields the earliest and items with equal keys are
  // matched in list order.
  std::unordered_map<uint64_t, std::vector<size_t>> byKey;
  for (size_t e = entries.size(); e-- > 0;) {
    if (!entries[e].m_bUsed) byKey[keyOf(entries[e])].push_back(e);
  }
  for (size_t i = 0; i < match.size(); ++i) {
    if (match[i] >= 0) continue;
    auto found = byKey.find(keys[i]);
    if (found == byKey.end()) continue;
    auto& candidates = found->second;  // in reverse order: the earliest is last
    while (!candidates.empty() && entries[candidates.back()].m_bUsed) candidates.pop_back();
    if (candidates.empty()) continue;
    match[i] = static_cast<int>(candidates.back());
    entries[candidates.back()].m_bUsed = true;
    candidates.pop_back();
  }
}

}  // namespace

// The link is resolved first, so that a schedule opened through a link or directly has one
// identity file. "/a/plan" gives "/a/.plan.uids", and a bare "plan" gives ".plan.uids".
std::string ItemIdentityPath(const std::string& schedulePath) {
  const std::string target = ResolveSymbolicLink(schedulePath);
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".uids";
}

std::string NewItemUid() {
  std::array<uint8_t, 16> bytes{};
  size_t got = 0;
  while (got < bytes.size()) {
    // getrandom may return fewer bytes than asked or be interrupted, so the loop goes on until the
    // array is full. Another error leaves it, and random_device then fills all 16 bytes anew.
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  if (got < bytes.size()) {
    std::random_device device;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(device());
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string uid;
  uid.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36 characters
    // in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) uid += '-';
    uid += kDigits[bytes[i] >> 4];
    uid += kDigits[bytes[i] & 0xF];
  }
  return uid;
}

// Blanks are allowed, as the file escapes them; control characters are not.
bool IsUsableUid(std::string_view uid) {
  if (uid.empty() || uid.size() > kMaxUidBytes) return false;
  for (const char c : uid) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

int EnsureItemUids(CSceduleDoc& doc) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(static_cast<size_t>(doc.ItemCount()));
  // Fresh UIDs go in after the scan, so that one never clashes with a kept
  // UID further down the list.
  std::vector<int> fresh;
  for (int i = 0; i < doc.ItemCount(); ++i) {
    const std::string& uid = doc.Item(i).m_strUid;
    // Of items that share a UID the first keeps it. The set holds views into the document's own
    // strings, but an item listed as fresh has none there: an unusable UID is not inserted, and a
    // duplicate's insert fails. Its string can thus be replaced below.
    if (!IsUsableUid(uid) || !seen.insert(uid).second) fresh.push_back(i);
  }
  for (const int i : fresh) {
    std::string uid;
    do {
      uid = NewItemUid();
    } while (seen.count(uid) != 0);
    doc.Item(i).m_strUid = std::move(uid);
    // Inserted only after the move, from the stored string; a view of the local uid would dangle
    // after this round.
    seen.insert(doc.Item(i).m_strUid);
  }
  return static_cast<int>(fresh.size());
}

// Entries of the first file form are compared with this value, so the order and the bytes mixed
// here must stay as they are.
uint64_t ItemFingerprint(const CSceduleData& item) {
  uint64_t hash = kFnvOffset;
  for (const CItemText& text : kItemTexts) Mix(hash, item.*text.m_pMember);
  const char mode[2] = {static_cast<char>(item.m_nReviewMode & 0xFF),
                        static_cast<char>(item.m_nReviewMode >> 8)};
  Mix(hash, std::string_view(mode, 2));
  for (const CTraceList& list : {item.m_pTraceYear(), item.m_pTraceMonth(), item.m_pTraceDay(),
                                 item.m_pTracePlan(), item.m_pTraceActual()}) {
    // Marks the start of each list, so that a point moved from the end of one list to the start of
    // the next changes the hash.
    Mix(hash, std::string_view("\x01", 1));
    for (const std::string_view point : list) Mix(hash, point);
  }
  return hash;
}

// Digests the bytes that Serialize would write. ApplyItemIdentity takes digests passed in by the
// caller in place of this one, so both must come to the same number for the same item.
uint64_t ItemBodyDigest(const CSceduleData& item) {
  try {
    CArchiveWriter ar;
    ar.BeginDigest();
    item.Serialize(ar);
    return ar.TakeDigest();
  } catch (const CArchiveException&) {
    // A text too long for a file: no file holds the item, any digest will do.
    return ItemFingerprint(item);
  }
}

// Covers the title alone, so an item whose memo or history changed can still be found.
uint64_t TitleFingerprint(const CSceduleData& item) {
  uint64_t hash = kFnvOffset;
  Mix(hash, item.m_strTitle);
  return hash;
}

std::string FormatItemIdentity(const CSceduleDoc& doc) {
  std::string text(kHeader);
  text += '\n';
  // A 36-byte UID, two hashes of 16 digits, two blanks and the newline take 71 bytes; longer UIDs
  // merely make the string grow.
  text.reserve(text.size() + static_cast<size_t>(doc.ItemCount()) * 72);
  for (int i = 0; i < doc.ItemCount(); ++i) {
    const CSceduleData& item = doc.Item(i);
    AppendEscaped(text, item.m_strUid);
    text += ' ';
    AppendHex64(text, ItemBodyDigest(item));
    text += ' ';
    AppendHex64(text, TitleFingerprint(item));
    text += '\n';
  }
  return text;
}

// An empty text is no damage: each item then gets a new UID. The digests in read are used only
// when there is one for each item and the file is not of the first form.
CIdentityMatch ApplyItemIdentity(std::string_view text, CSceduleDoc& doc, const std::vector<uint64_t>* read) {
  CIdentityMatch result;
  std::vector<CEntry> entries;
  bool firstForm = false;
  if (!text.empty() && !ParseEntries(text, entries, result.m_bDamaged, firstForm)) {
    result.m_bDamaged = true;
    entries.clear();
  }
  result.m_bOutdated = firstForm;
  const size_t count = static_cast<size_t>(doc.ItemCount());
  std::vector<uint64_t> full(count);
  std::vector<uint64_t> title(count);
  for (size_t i = 0; i < count; ++i) {
    const CSceduleData& item = doc.Item(static_cast<int>(i));
    if (firstForm) {
      full[i] = ItemFingerprint(item);
    } else {
      full[i] = read != nullptr && read->size() == count ? (*read)[i] : ItemBodyDigest(item);
    }
    title[i] = TitleFingerprint(item);
  }
  std::vector<int> match(count, -1);
  // The usual case: the file was written with this schedule.
  for (size_t i = 0; i < count && i < entries.size(); ++i) {
    if (!entries[i].m_bUsed && entries[i].m_nFull == full[i]) {
      match[i] = static_cast<int>(i);
      entries[i].m_bUsed = true;
    }
  }
  MatchByKey(entries, match, full, [](const CEntry& e) { return e.m_nFull; });
  MatchByKey(entries, match, title, [](const CEntry& e) { return e.m_nTitle; });
  // An item whose title and content both changed is still taken for the one at its place, but only
  // if the counts agree; after an insertion or a removal the places would no longer correspond.
  if (entries.size() == count) {
    for (size_t i = 0; i < count; ++i) {
      if (match[i] < 0 && !entries[i].m_bUsed) {
        match[i] = static_cast<int>(i);
        entries[i].m_bUsed = true;
      }
    }
  }
  for (size_t i = 0; i < count; ++i) {
    CSceduleData& item = doc.Item(static_cast<int>(i));
    // Each entry is matched at most once, so its string can be moved out. The empty string left
    // for an unmatched item makes EnsureItemUids give it a new UID.
    item.m_strUid =
        match[i] >= 0 ? std::move(entries[static_cast<size_t>(match[i])].m_strUid) : std::string();
  }
  result.m_nMade = EnsureItemUids(doc);
  result.m_nKept = static_cast<int>(count) - result.m_nMade;
  return result;
}

CIdentityMatch LoadItemIdentity(const std::string& schedulePath, CSceduleDoc& doc,
                                const std::vector<uint64_t>* digests) {
  std::string text;
  const CFileResult read = ReadSideFile(ItemIdentityPath(schedulePath), text, kMaxIdentityBytes);
  const bool missing = !read.Ok() && read.m_eError == EFileError::NotFound;
  if (!read.Ok()) text.clear();
  CIdentityMatch result = ApplyItemIdentity(text, doc, digests);
  // Set after the matching, which starts a result of its own. A missing file is not damage, while
  // one that is there but cannot be read is.
  if (!read.Ok() && !missing) result.m_bDamaged = true;
  return result;
}

// The digests come from doc as it is now, so it should hold what the schedule file holds; an item
// that differs is found again only by title or place.
CFileResult SaveItemIdentity(const std::string& schedulePath, const CSceduleDoc& doc, const CFileOps& ops) {
  return WriteSideFile(ItemIdentityPath(schedulePath), FormatItemIdentity(doc),
                       NeighbourFileMode(schedulePath), ops);
}

bool MatchLostIdentities(const CSceduleDoc& known, const std::string& schedulePath, CSceduleDoc& loaded) {
  const CIdentityMatch& match = loaded.IdentityMatch();
  // Goes on only when not a single UID was kept and at least one was made, so a partly matched or
  // empty document is left alone.
  if (match.m_nKept != 0 || match.m_nMade == 0) return false;
  ApplyItemIdentity(FormatItemIdentity(known), loaded);
  // Written or not, the next load is matched the same way again.
  static_cast<void>(SaveItemIdentity(schedulePath, loaded));
  return true;
}

}  // namespace hibinote
