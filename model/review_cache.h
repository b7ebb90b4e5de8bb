#pragma once
// What the open-time review reads of a long schedule, kept between runs:
// the file's bytes with every history list cut to its newest point (see
// CReviewDigest::Cut), so that the agenda and the reminders of a file that
// has not changed read a fraction of its bytes.
//
// A kept cut stands for the file only while the file is the very one it
// was cut from: the same device, inode, size, and modification and change
// times to the nanosecond. A file changed less than two seconds before it
// was cut is not kept, since a second change within the same tick of the
// file system's clock would leave every one of those the same. The change
// time cannot be set by a program, so nothing but the clock going back can
// make an edited file look unchanged. A file with a password is never
// kept: its texts are not to lie outside it.
//
// Kept in $XDG_CACHE_HOME/hibinote/review (else HOME/.cache/...), one
// private file per schedule, named after a digest of its absolute path,
// which the file holds too; the newest kCacheFiles are kept. Anything amiss
// with a kept file (damaged, another file's, unreadable) means reading the
// schedule itself, as without the cache.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "file_error.h"

namespace hibinote {

class CReviewDigest;

// A file as the system describes it, for telling whether it has changed.
struct CFileStamp {
  uint64_t m_nDevice = 0;
  uint64_t m_nInode = 0;
  uint64_t m_nSize = 0;
  int64_t m_nModifiedSec = 0;
  int64_t m_nModifiedNsec = 0;
  int64_t m_nChangedSec = 0;
  int64_t m_nChangedNsec = 0;

  static CFileStamp Of(const struct stat& st);
  bool operator==(const CFileStamp&) const = default;
};

// Files smaller than this are read as they are: a cut would save little.
inline constexpr uint64_t kCacheFrom = uint64_t{256} << 10;
// A cut is kept only if it is at most this share of the file.
inline constexpr uint64_t kCacheShareDivisor = 2;
inline constexpr int kCacheFiles = 32;
inline constexpr int64_t kCacheSettleSeconds = 2;

// The folder; empty when neither variable names an absolute path.
std::string ReviewCacheFolder(const char* xdgCacheHome, const char* home);
// The kept file of the schedule at an absolute path.
std::string ReviewCachePath(const std::string& folder, const std::string& absolutePath);

// A kept file's bytes, and the cut they hold if they are whole and of this
// file as stamped: the offset of the cut in text. An empty cut notes that
// the file's cut does not pay: the file itself is read.
std::string EncodeReviewCache(const std::string& absolutePath, const CFileStamp& stamp, std::string_view cut);
std::optional<size_t> DecodeReviewCache(std::string_view text, const std::string& absolutePath,
                                        const CFileStamp& stamp);
// Whether a file so stamped may be kept at the time now.
bool SettledForCache(const CFileStamp& stamp, const timespec& now);

// How a load went: the file read, the cache read instead, the file read
// and its cut kept, or the file read and noted as one whose cut does not
// pay (so that later loads read it without making a cut).
enum class EReviewCacheUse { FileRead, CacheRead, CutKept, WholeNoted };

// Loads the schedule at path into digest, through the cache folder when it
// holds the file as it is, else from the file, keeping its cut there when
// that pays. Errors are the file's own, exactly as CReviewDigest::Load
// gives them; the cache's never show. An empty folder means no cache. now
// is the time the file's stamp is held against (unset: the clock's).
CFileResult LoadReviewDigest(const std::string& path, const std::string& cacheFolder, CReviewDigest& digest,
                             EReviewCacheUse* use = nullptr, std::optional<timespec> now = std::nullopt);

}  // namespace hibinote
