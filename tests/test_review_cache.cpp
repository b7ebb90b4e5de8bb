// The review cache of long schedules: a kept cut stands for its own file
// exactly as it is and for nothing else, gives the digest the file gives,
// and anything amiss with it means reading the file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "fuzz/digest_oracle.h"
#include "model/cp932.h"
#include "model/review_cache.h"
#include "model/review_digest.h"
#include "model/schedule_doc.h"
#include "review_fixture.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;

// Tests loading review digests through an on-disk cache and the format of the files that cache
// keeps. The fixture saves one long schedule in a fresh folder, and its loading helper compares
// each digest with a plain load of the same file, then returns the route the load took for the
// test to assert on. Loads share state only through the files on disk, so their order matters: the
// first may keep a cut that the next one reads. The clock is passed in, an hour ahead by default,
// so that files written a moment ago count as settled. The last three tests use made-up stamps,
// times and folders instead.
timespec Later() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec += 3600;
  return now;
}

class ReviewCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_strDir = (fs::temp_directory_path() / "hibinote-review-cache-XXXXXX").string();
    // mkdtemp fills in the X's inside the string itself, so the paths below can only be built
    // after this call.
    ASSERT_NE(::mkdtemp(m_strDir.data()), nullptr);
    // Not created here: the first load that keeps something has to make the whole chain of
    // folders.
    m_strFolder = m_strDir + "/cache/hibinote/review";
    m_strPath = m_strDir + "/long.scd";
    test::FillLongReviewSchedule(m_doc);
    ASSERT_TRUE(m_doc.Save(m_strPath).Ok());
  }
  void TearDown() override { fs::remove_all(m_strDir); }

  // Loads path through the cache as of now; the digest must be the one of
  // the file as it is.
  EReviewCacheUse LoadAndCheck(const std::string& path, timespec now = Later()) {
    CReviewDigest digest;
    EReviewCacheUse use = EReviewCacheUse::FileRead;
    const CFileResult result = LoadReviewDigest(path, m_strFolder, digest, &use, now);
    // EXPECT rather than ASSERT, since a fatal assertion can only return from a function without a
    // result.
    EXPECT_TRUE(result.Ok()) << FileErrorName(result.m_eError);
    EXPECT_EQ(result.m_strPath, path);
    CSceduleDoc loaded;
    // The reference is read straight from the schedule at this moment, so an outdated cut shows up
    // as a disagreement.
    EXPECT_TRUE(loaded.Load(path).Ok());
    std::string why;
    EXPECT_TRUE(DigestAgreesWith(loaded, EFileError::None, digest, EFileError::None, "cache", &why)) << why;
    return use;
  }
  // Named after the canonical path, so a link and its target share one kept file. fs::canonical
  // throws for a missing path, so the schedule must exist when this is called.
  std::string KeptPath(const std::string& path) const {
    return ReviewCachePath(m_strFolder, fs::canonical(path).string());
  }
  // A folder that was never made counts as empty, which lets tests check that nothing was kept.
  std::vector<std::string> Kept() const {
    if (!fs::exists(m_strFolder)) return {};
    return test::Names(m_strFolder);
  }

  std::string m_strDir;
  std::string m_strFolder;
  std::string m_strPath;
  CSceduleDoc m_doc;
};

TEST_F(ReviewCacheTest, ALongScheduleIsReadFromItsCutUntilItChanges) {
  EXPECT_EQ(LoadAndCheck(m_strPath), EReviewCacheUse::CutKept);
  struct stat st {};
  ASSERT_EQ(::stat(KeptPath(m_strPath).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // The kept file must be under a quarter of the schedule: for 400,000 bytes, fewer than 100,000.
  EXPECT_LT(static_cast<uint64_t>(st.st_size) * 4, fs::file_size(m_strPath));
  ASSERT_EQ(::stat(m_strFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(LoadAndCheck(m_strPath), EReviewCacheUse::CacheRead);
  // Through another name of the same file.
  const std::string link = m_strDir + "/link.scd";
  ASSERT_EQ(::symlink(m_strPath.c_str(), link.c_str()), 0);
  // The helper also expects the result to carry the link's path as given, not the resolved one.
  EXPECT_EQ(LoadAndCheck(link), EReviewCacheUse::CacheRead);

  // Each change is seen, however little it leaves different.
  const std::string bytes = test::ReadRaw(m_strPath);
  const std::string first = Cp932FromLiteral("企画書を提出する0");
  // The eight characters take two bytes each in CP932 and the digit one, 17 in all, so this is the
  // start of the title plus 16.
  const size_t title = bytes.find(first) + first.size() - 1;  // its number
  ASSERT_LT(title, bytes.size());
  struct CChange {
    const char* m_szName;
    std::function<void()> m_fnChange;
  };
  const CChange changes[] = {
      {"one byte in place, the modification time put back",
       [&] {
         struct stat before {};
         ASSERT_EQ(::stat(m_strPath.c_str(), &before), 0);
         const int fd = ::open(m_strPath.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::pwrite(fd, "9", 1, static_cast<off_t>(title)), 1);
         const timespec times[2] = {before.st_atim, before.st_mtim};
         // Size, inode and modification time are now as before. The change time cannot be set by a
         // program, so it is what gives the write away.
         ASSERT_EQ(::futimens(fd, times), 0);
         ::close(fd);
       }},
      {"saved again with other titles",
       [&] {
         CSceduleDoc other;
         test::FillLongReviewSchedule(other, "x");
         ASSERT_TRUE(other.Save(m_strPath).Ok());
       }},
      {"shortened to one item",
       [&] {
         CSceduleDoc other;
         test::FillReviewSchedule(other);
         ASSERT_TRUE(other.Save(m_strPath).Ok());
       }},
      {"the first again", [&] { ASSERT_TRUE(m_doc.Save(m_strPath).Ok()); }},
  };
  for (const CChange& change : changes) {
    SCOPED_TRACE(change.m_szName);
    change.m_fnChange();
    // Not one fixed route: the shortened schedule is too small to keep and gives FileRead, while a
    // long one may be cut anew. The changes build on each other, and the last brings back the
    // first contents without making an earlier cut valid again.
    EXPECT_NE(LoadAndCheck(m_strPath), EReviewCacheUse::CacheRead);
  }
}

TEST_F(ReviewCacheTest, AFileChangedJustNowIsNotKept) {
  struct stat st {};
  ASSERT_EQ(::stat(m_strPath.c_str(), &st), 0);
  timespec soon = st.st_ctim;
  // One second short of the settling time, counted from the file's own change time rather than
  // from the clock.
  soon.tv_sec += kCacheSettleSeconds - 1;
  EXPECT_EQ(LoadAndCheck(m_strPath, soon), EReviewCacheUse::FileRead);
  EXPECT_TRUE(Kept().empty());
  // The same untouched file is kept once the time passed in is late enough, so only its age stood
  // in the way.
  EXPECT_EQ(LoadAndCheck(m_strPath), EReviewCacheUse::CutKept);
}

TEST_F(ReviewCacheTest, AnythingAmissWithTheKeptFileMeansReadingTheSchedule) {
  ASSERT_EQ(LoadAndCheck(m_strPath), EReviewCacheUse::CutKept);
  const std::string kept = KeptPath(m_strPath);
  const std::string good = test::ReadRaw(kept);
  const std::string other = m_strDir + "/other";
  // This copy lies outside the cache folder and serves as the link's target below.
  test::WriteRaw(other, good);
  struct CCase {
    const char* m_szName;
    std::function<void()> m_fnSpoil;
    EReviewCacheUse m_eUse;  // what the load after it does
  };
  const CCase cases[] = {
      {"a byte of the cut changed",
       [&] {
         // A title's last byte, so that the cut still reads.
         std::string bad = good;
         const std::string title = Cp932FromLiteral("予算案の検討7");
         // 7 becomes 8 with the length unchanged. Were the cut accepted, the digest would hold a
         // wrong title and the comparison in LoadAndCheck would fail.
         bad[bad.find(title) + title.size() - 1] = '8';
         test::WriteRaw(kept, bad, 0600);
       },
       EReviewCacheUse::CutKept},
      {"cut short", [&] { test::WriteRaw(kept, good.substr(0, good.size() - 1), 0600); },
       EReviewCacheUse::CutKept},
      {"empty", [&] { test::WriteRaw(kept, "", 0600); }, EReviewCacheUse::CutKept},
      {"a link to a good copy",
       [&] {
         // symlink fails if the name is taken, so the kept file has to go first.
         fs::remove(kept);
         ASSERT_EQ(::symlink(other.c_str(), kept.c_str()), 0);
       },
       EReviewCacheUse::FileRead},
      {"a named pipe",
       [&] {
         fs::remove(kept);
         // Opening a pipe without a writer normally blocks a reader, so this case also shows that
         // the load does not hang.
         ASSERT_EQ(::mkfifo(kept.c_str(), 0600), 0);
       },
       EReviewCacheUse::FileRead},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_szName);
    c.m_fnSpoil();
    // Spoiled regular files are replaced by a new cut, while a link or a pipe is left standing and
    // nothing is kept.
    EXPECT_EQ(LoadAndCheck(m_strPath), c.m_eUse);
    // Removes the link or pipe itself. Writing without this could go through the link into the
    // good copy, or wait on the pipe.
    fs::remove(kept);
    test::WriteRaw(kept, good, 0600);
    // Shows that the restored file works again, so each case starts from a usable cache.
    ASSERT_EQ(LoadAndCheck(m_strPath), EReviewCacheUse::CacheRead);
  }
  // The link was neither followed nor replaced.
  EXPECT_TRUE(test::HasBytes(other, good));
}

// A large file with short histories has a cut nearly as long as itself:
// only a note is kept, and later loads read the file without making a cut
// until it changes.
TEST_F(ReviewCacheTest, AFileWhoseCutDoesNotPayIsNotedAndReadWhole) {
  CSceduleDoc doc;
  test::FillLongReviewSchedule(doc);
  for (int i = 0; i < doc.ItemCount(); ++i) {
    doc.Item(i).RestartTrace({2026, 12, 1});
    // The long memos make up for the dropped histories and keep the file large enough to be
    // considered for the cache.
    doc.Item(i).m_strMemo = std::string(800, 'm');
  }
  const std::string path = m_strDir + "/short.scd";
  ASSERT_TRUE(doc.Save(path).Ok());
  // Below this size the file would be read whole for being short, and the test would show nothing
  // about notes.
  ASSERT_GE(fs::file_size(path), kCacheFrom);
  EXPECT_EQ(LoadAndCheck(path), EReviewCacheUse::WholeNoted);
  ASSERT_EQ(Kept().size(), 1u);
  EXPECT_LT(fs::file_size(KeptPath(path)), 1024u) << "a note, not a cut";
  EXPECT_EQ(LoadAndCheck(path), EReviewCacheUse::FileRead);
  // Loaded once more to show that reading by the note does not use it up.
  EXPECT_EQ(LoadAndCheck(path), EReviewCacheUse::FileRead);

  doc.Item(0).m_strTitle = "changed";
  ASSERT_TRUE(doc.Save(path).Ok());
  // The saved change ends the old note, so the cut is weighed again and a new note written.
  EXPECT_EQ(LoadAndCheck(path), EReviewCacheUse::WholeNoted);
  EXPECT_EQ(LoadAndCheck(path), EReviewCacheUse::FileRead);
}

TEST_F(ReviewCacheTest, WhatIsNeverKept) {
  struct CCase {
    const char* m_szName;
    std::function<void(CSceduleDoc&)> m_fnFill;
  };
  const CCase cases[] = {
      {"a password",
       [](CSceduleDoc& doc) {
         test::FillLongReviewSchedule(doc);
         doc.m_strPassword = "KEY";
       }},
      {"a short file", [](CSceduleDoc& doc) { test::FillReviewSchedule(doc); }},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_szName);
    CSceduleDoc doc;
    c.m_fnFill(doc);
    const std::string path = m_strDir + "/never.scd";
    ASSERT_TRUE(doc.Save(path).Ok());
    CReviewDigest digest;
    // Starts as a value the test does not expect, so a load that left it unset would fail the
    // check.
    EReviewCacheUse use = EReviewCacheUse::CacheRead;
    ASSERT_TRUE(LoadReviewDigest(path, m_strFolder, digest, &use, Later()).Ok());
    EXPECT_EQ(use, EReviewCacheUse::FileRead);
    EXPECT_EQ(digest.ItemCount(), static_cast<size_t>(doc.ItemCount()));
    EXPECT_TRUE(Kept().empty());
  }
  // Nor with no folder to keep it in.
  CReviewDigest digest;
  EReviewCacheUse use = EReviewCacheUse::CacheRead;
  // This long schedule would be kept if there were a folder, so the empty folder name alone
  // decides the route.
  ASSERT_TRUE(LoadReviewDigest(m_strPath, "", digest, &use, Later()).Ok());
  EXPECT_EQ(use, EReviewCacheUse::FileRead);
}

// A damaged schedule is refused with its own error even while a cut of
// the way it was is kept.
TEST_F(ReviewCacheTest, ErrorsAreTheSchedulesOwn) {
  ASSERT_EQ(LoadAndCheck(m_strPath), EReviewCacheUse::CutKept);
  const std::string bytes = test::ReadRaw(m_strPath);
  // Shortened in place under the same path, so the earlier cut is still there under the name this
  // load looks for.
  ASSERT_EQ(::truncate(m_strPath.c_str(), static_cast<off_t>(bytes.size() / 2)), 0);
  struct CCase {
    std::string m_strPath;
    EFileError m_eError;
  };
  const CCase cases[] = {
      {m_strPath, EFileError::EndOfFile},
      {m_strDir + "/missing.scd", EFileError::NotFound},
      {m_strDir, EFileError::OpenFailed},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_strPath);
    CReviewDigest digest;
    const CFileResult result = LoadReviewDigest(c.m_strPath, m_strFolder, digest, nullptr, Later());
    EXPECT_EQ(result.m_eError, c.m_eError);
    EXPECT_EQ(result.m_strPath, c.m_strPath);
    // A failed load leaves no items behind, even where the first half of the schedule is still
    // there to read.
    EXPECT_EQ(digest.ItemCount(), 0u);
  }
}

TEST_F(ReviewCacheTest, KeepsTheNewestFiles) {
  const std::string bytes = test::ReadRaw(m_strPath);
  std::string last;
  // Each copy has its own path and so its own kept file. Three more are made than may stay, so
  // three have to go.
  for (int i = 0; i < kCacheFiles + 3; ++i) {
    last = m_strDir + "/copy" + std::to_string(i) + ".scd";
    test::WriteRaw(last, bytes);
    ASSERT_EQ(LoadAndCheck(last), EReviewCacheUse::CutKept);
  }
  EXPECT_EQ(Kept().size(), static_cast<size_t>(kCacheFiles));
  EXPECT_TRUE(fs::exists(KeptPath(last)));
}

TEST(ReviewCacheFile, StandsOnlyForTheFileItWasMadeFrom) {
  const std::string path = "/home/user/plan.scd";
  const CFileStamp stamp{1, 2, 3, 4, 5, 6, 7};
  const std::string cut = "the cut bytes";
  const std::string text = EncodeReviewCache(path, stamp, cut);
  // Gives the offset at which the cut starts within the text, or nothing if the text does not
  // stand for this path and stamp.
  const std::optional<size_t> at = DecodeReviewCache(text, path, stamp);
  ASSERT_TRUE(at);
  EXPECT_EQ(text.substr(*at), cut);

  // Each copy differs from the stamp by one in a single field, so leaving any of the seven out of
  // the comparison would fail.
  std::vector<CFileStamp> others(7, stamp);
  ++others[0].m_nDevice;
  ++others[1].m_nInode;
  ++others[2].m_nSize;
  ++others[3].m_nModifiedSec;
  ++others[4].m_nModifiedNsec;
  ++others[5].m_nChangedSec;
  ++others[6].m_nChangedNsec;
  for (const CFileStamp& other : others) EXPECT_FALSE(DecodeReviewCache(text, path, other));
  EXPECT_FALSE(DecodeReviewCache(text, "/home/user/plan.scc", stamp));
  // The right path is a prefix of this one, so the comparison must cover the full length.
  EXPECT_FALSE(DecodeReviewCache(text, "/home/user/plan.scd2", stamp));
  for (size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    // Flips one bit at every position, in the part before the cut as well as in the cut itself.
    changed[at] ^= 0x20;
    EXPECT_FALSE(DecodeReviewCache(changed, path, stamp)) << "byte " << at;
    EXPECT_FALSE(DecodeReviewCache(text.substr(0, at), path, stamp)) << "cut at " << at;
  }
  // Extra bytes at the end count as damage just as missing ones do.
  EXPECT_FALSE(DecodeReviewCache(text + "x", path, stamp));
}

TEST(ReviewCacheFile, OnlyAFileLeftAloneForAWhileIsKept) {
  const timespec now{1000, 500};
  struct CCase {
    int64_t m_nModified[2];
    int64_t m_nChanged[2];
    bool m_bSettled;
  };
  // Both times must lie at least two seconds back. From 998 s 500 ns to now is exactly two seconds
  // and passes; 998 s 501 ns is a nanosecond short and fails. A time ahead of the clock gives a
  // negative age and must not pass as old.
  const CCase cases[] = {
      {{990, 0}, {990, 0}, true},        {{998, 500}, {998, 500}, true},  // just settled
      {{998, 501}, {990, 0}, false},                                      // modified a nanosecond too late
      {{990, 0}, {998, 501}, false},                                      // changed too late
      {{1000, 500}, {1000, 500}, false}, {{990, 0}, {1005, 0}, false},    // ahead of the clock
  };
  for (const CCase& c : cases) {
    CFileStamp stamp;
    stamp.m_nModifiedSec = c.m_nModified[0];
    stamp.m_nModifiedNsec = c.m_nModified[1];
    stamp.m_nChangedSec = c.m_nChanged[0];
    stamp.m_nChangedNsec = c.m_nChanged[1];
    EXPECT_EQ(SettledForCache(stamp, now), c.m_bSettled)
        << c.m_nModified[0] << "." << c.m_nModified[1] << " " << c.m_nChanged[0] << "." << c.m_nChanged[1];
  }
}

// The first argument is the cache base and the second the home folder. A base that is null, empty
// or relative is passed over for .cache under home.
TEST(ReviewCacheFile, FolderFollowsTheBaseDirectoryRules) {
  EXPECT_EQ(ReviewCacheFolder("/c", "/h"), "/c/hibinote/review");
  EXPECT_EQ(ReviewCacheFolder("/c//", "/h"), "/c/hibinote/review");
  EXPECT_EQ(ReviewCacheFolder("relative", "/h"), "/h/.cache/hibinote/review");
  EXPECT_EQ(ReviewCacheFolder(nullptr, "/h"), "/h/.cache/hibinote/review");
  // With no absolute path to build on the result is empty, which LoadReviewDigest takes as having
  // nowhere to keep a cut.
  EXPECT_EQ(ReviewCacheFolder("", "relative"), "");
  EXPECT_EQ(ReviewCacheFolder(nullptr, nullptr), "");
}

}  // namespace
}  // namespace hibinote
