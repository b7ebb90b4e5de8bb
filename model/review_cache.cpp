/*
 * Loads a schedule's digest either from a kept cut of its bytes or from the schedule itself, and
 * writes a new cut after a full read when that pays. LoadReviewDigest drives the rest: it opens
 * and stamps the schedule, derives the kept file's name from the absolute path, and lets
 * DecodeReviewCache decide whether the kept bytes still belong to that stamp. If they don't, the
 * schedule is walked with cut-keeping on, and the result is encoded, written and followed by a
 * pruning of the folder. Encoding and decoding share PutStamp and PutNumber, so their field order
 * has to change together.
 */
#include "review_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "byte_digest.h"
#include "file_io.h"
#include "input_file.h"
#include "review_digest.h"

namespace hibinote {

namespace {

constexpr char kMagic[8] = {'H', 'B', 'N', 'R', 'V', 'W', '1', '\n'};
constexpr char kSuffix[] = ".review";
// The magic, then the stamp, the path's and the cut's lengths and the
// cut's digest, as little-endian 64-bit numbers.
constexpr size_t kFields = 10;
// 8 bytes of magic and 10 numbers of 8 bytes make 88: seven for the stamp, two lengths and one
// digest. A field added to the encoder has to be counted in kFields too, or the path is looked for
// at the wrong offset.
constexpr size_t kHeader = sizeof kMagic + kFields * 8;

void PutNumber(std::string& out, uint64_t value) {
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  char bytes[8];
  std::memcpy(bytes, &value, 8);
  out.append(bytes, 8);
}

// The caller makes sure that 8 bytes are there. memcpy is used because p may be unaligned.
uint64_t GetNumber(const char* p) {
  uint64_t value;
  std::memcpy(&value, p, 8);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

uint64_t DigestOf(std::string_view bytes) {
  CByteDigest digest;
  digest.Add(bytes);
  return digest.Value();
}

void PutStamp(std::string& out, const CFileStamp& s) {
  PutNumber(out, s.m_nDevice);
  PutNumber(out, s.m_nInode);
  PutNumber(out, s.m_nSize);
  PutNumber(out, static_cast<uint64_t>(s.m_nModifiedSec));
  PutNumber(out, static_cast<uint64_t>(s.m_nModifiedNsec));
  PutNumber(out, static_cast<uint64_t>(s.m_nChangedSec));
  PutNumber(out, static_cast<uint64_t>(s.m_nChangedNsec));
}

// Accepts 16 lowercase hex digits and the suffix, 23 characters in all, as ReviewCachePath builds
// them, so pruning leaves other files in the folder alone. The length is tested first, which keeps
// name + 16 inside the string.
bool IsCacheName(const char* name) {
  const size_t length = std::strlen(name);
  const size_t suffix = sizeof kSuffix - 1;
  if (length != 16 + suffix || std::strcmp(name + 16, kSuffix) != 0) return false;
  return std::all_of(name, name + 16,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Keeps the newest kCacheFiles kept files of the folder.
void PruneCache(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  std::vector<std::pair<timespec, std::string>> kept;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!IsCacheName(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    kept.emplace_back(st.st_mtim, entry->d_name);
  }
  if (kept.size() <= static_cast<size_t>(kCacheFiles)) return;
  // Newest first, so the entries from index kCacheFiles on are the oldest: with 33 kept files,
  // just the last one is removed.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec > b.first.tv_sec
                                            : a.first.tv_nsec > b.first.tv_nsec;
  });
  for (size_t i = kCacheFiles; i < kept.size(); ++i)
    ::unlinkat(::dirfd(dir.get()), kept[i].second.c_str(), 0);
}

// Resolves symbolic links and relative parts, so different spellings of one path share a kept
// file. Empty when the path can't be resolved.
std::string AbsolutePath(const std::string& path) {
  const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace

CFileStamp CFileStamp::Of(const struct stat& st) {
  CFileStamp s;
  s.m_nDevice = static_cast<uint64_t>(st.st_dev);
  s.m_nInode = static_cast<uint64_t>(st.st_ino);
  s.m_nSize = static_cast<uint64_t>(st.st_size);
  s.m_nModifiedSec = st.st_mtim.tv_sec;
  s.m_nModifiedNsec = st.st_mtim.tv_nsec;
  s.m_nChangedSec = st.st_ctim.tv_sec;
  s.m_nChangedNsec = st.st_ctim.tv_nsec;
  return s;
}

std::string ReviewCacheFolder(const char* xdgCacheHome, const char* home) {
  std::string base;
  if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/') {
    base = xdgCacheHome;
  } else if (home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.cache";
  } else {
    return std::string();
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/hibinote/review";
}

std::string ReviewCachePath(const std::string& folder, const std::string& absolutePath) {
  char name[17];
  static constexpr char kHex[] = "0123456789abcdef";
  uint64_t digest = DigestOf(absolutePath);
  // Fills the name from its last digit back, four bits at a time, so a small digest keeps its
  // leading zeros and the name stays 16 digits long.
  for (int i = 15; i >= 0; --i, digest >>= 4) name[i] = kHex[digest & 15];
  name[16] = '\0';
  return folder + "/" + name + kSuffix;
}

std::string EncodeReviewCache(const std::string& absolutePath, const CFileStamp& stamp,
                              std::string_view cut) {
  std::string text;
  text.reserve(kHeader + absolutePath.size() + cut.size());
  text.append(kMagic, sizeof kMagic);
  PutStamp(text, stamp);
  PutNumber(text, absolutePath.size());
  PutNumber(text, cut.size());
  PutNumber(text, DigestOf(cut));
  text.append(absolutePath);
  text.append(cut);
  return text;
}

// Two paths with the same digest would share a kept file, so the path itself is compared as well.
// The size test comes first because the reads at fixed offsets rely on a complete header.
std::optional<size_t> DecodeReviewCache(std::string_view text, const std::string& absolutePath,
                                        const CFileStamp& stamp) {
  if (text.size() < kHeader || std::memcmp(text.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  std::string expected;
  PutStamp(expected, stamp);
  PutNumber(expected, absolutePath.size());
  const size_t stampAt = sizeof kMagic;
  if (text.compare(stampAt, expected.size(), expected) != 0) return std::nullopt;
  // The stamp and path length take 64 bytes after the magic, which puts the cut's length at offset
  // 72 and its digest at 80.
  const uint64_t cutLength = GetNumber(text.data() + stampAt + expected.size());
  const uint64_t cutDigest = GetNumber(text.data() + stampAt + expected.size() + 8);
  const size_t pathAt = kHeader;
  // Subtracts from the real size instead of adding the stored length, since a damaged cutLength
  // could overflow a sum.
  if (text.size() - pathAt < absolutePath.size() || text.size() - pathAt - absolutePath.size() != cutLength) {
    return std::nullopt;
  }
  if (text.compare(pathAt, absolutePath.size(), absolutePath) != 0) return std::nullopt;
  const size_t cutAt = pathAt + absolutePath.size();
  if (DigestOf(text.substr(cutAt)) != cutDigest) return std::nullopt;
  return cutAt;
}

// Both times must be settled. A change at 100 s 900 ns seen at 102 s 100 ns counts as 102 - 100 -
// 1 = 1 second apart, which is too recent; a time in the future gives a negative distance and
// fails too.
bool SettledForCache(const CFileStamp& stamp, const timespec& now) {
  const auto settled = [&now](int64_t sec, int64_t nsec) {
    // Seconds apart, rounded towards the later time: a change in the last
    // kCacheSettleSeconds, or one the clock puts ahead, is not settled.
    const int64_t apart = now.tv_sec - sec - (now.tv_nsec < nsec ? 1 : 0);
    return apart >= kCacheSettleSeconds;
  };
  return settled(stamp.m_nModifiedSec, stamp.m_nModifiedNsec) &&
         settled(stamp.m_nChangedSec, stamp.m_nChangedNsec);
}

CFileResult LoadReviewDigest(const std::string& path, const std::string& cacheFolder, CReviewDigest& digest,
                             EReviewCacheUse* use, std::optional<timespec> now) {
  EReviewCacheUse unused;
  if (use == nullptr) use = &unused;
  *use = EReviewCacheUse::FileRead;
  CInputFile file;
  // Loading by path again lets the digest report the open error itself.
  if (!file.Open(path).Ok()) return digest.Load(path);
  struct stat st {};
  if (cacheFolder.empty() || file.Size() < kCacheFrom || file.Size() > CReviewDigest::kWholeReadLimit ||
      ::fstat(file.Fd(), &st) != 0) {
    return digest.Load(file, path);
  }
  const std::string absolute = AbsolutePath(path);
  if (absolute.empty()) return digest.Load(file, path);
  // Stamped before the bytes are read: taken afterwards, a stamp could vouch for a change that the
  // read had missed.
  const CFileStamp stamp = CFileStamp::Of(st);
  const std::string keptPath = ReviewCachePath(cacheFolder, absolute);

  std::string kept;
  if (ReadSideFile(keptPath, kept, kHeader + absolute.size() + file.Size()).Ok()) {
    if (const std::optional<size_t> cutAt = DecodeReviewCache(kept, absolute, stamp)) {
      // An empty cut is the note that cutting doesn't pay, so the schedule is read with
      // cut-keeping off and use stays FileRead.
      if (*cutAt == kept.size()) return digest.Load(file, path);
      // The digest takes over the whole string, header included, because its items are views into
      // it. A failed LoadCut leaves the digest empty, and control falls through to the full read.
      if (digest.LoadCut(std::move(kept), *cutAt) == EFileError::None) {
        *use = EReviewCacheUse::CacheRead;
        CFileResult result;
        result.m_strPath = path;
        return result;
      }
    }
  }

  digest.KeepCut(true);
  CFileResult result = digest.Load(file, path);
  digest.KeepCut(false);
  const std::string& cut = digest.Cut();
  if (result.Ok() && digest.Settings().m_strPassword.empty() && !cut.empty()) {
    // A cut that is not much smaller than the file is not worth reading
    // instead of it: noting so spares later loads the making of a cut.
    const bool pays = cut.size() * kCacheShareDivisor <= file.Size();
    if (!now) {
      now.emplace();
      ::clock_gettime(CLOCK_REALTIME, &*now);
    }
    // A cut that cannot be kept costs only the next run's time.
    if (SettledForCache(stamp, *now) && MakePrivateFolders(cacheFolder) &&
        WriteSideFile(keptPath, EncodeReviewCache(absolute, stamp, pays ? std::string_view(cut) : ""),
                      PrivateFileMode())
            .Ok()) {
      *use = pays ? EReviewCacheUse::CutKept : EReviewCacheUse::WholeNoted;
      PruneCache(cacheFolder);
    }
  }
  // Frees the cut only now, because cut refers to the digest's own string until it has been
  // written.
  digest.DropCut();
  return result;
}

}  // namespace hibinote
