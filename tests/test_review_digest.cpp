// The review digest against a loaded document: the same items, settings
// and errors, through its own walk and over its size limit, and the same
// notices as the opening review files.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "fuzz/digest_oracle.h"
#include "model/review.h"
#include "model/review_digest.h"
#include "model/schedule_doc.h"
#include "review_fixture.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;

// The review schedule with the shapes a walk can trip over: a title in the
// long length form, an item without history and one whose date lists
// differ in length.
void FillAwkwardSchedule(CSceduleDoc& doc) {
  test::FillReviewSchedule(doc);
  doc.Item(2).m_strTitle = std::string(300, 'x');
  doc.Item(3).ClearTrace();
  const CSceduleData& longer = doc.Item(6);
  std::vector<std::string> day = longer.m_pTraceDay().ToVector();
  day.push_back("20");
  doc.Item(6).SetTraceLists(longer.m_pTraceYear().ToVector(), longer.m_pTraceMonth().ToVector(), day,
                            longer.m_pTracePlan().ToVector(), longer.m_pTraceActual().ToVector());
  doc.m_strPassword = "KEY";
}

std::string Saved(const CSceduleDoc& doc) {
  std::string bytes;
  EXPECT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  return bytes;
}

TEST(ReviewDigest, SeesWhatALoadedDocumentHolds) {
  CSceduleDoc doc;
  FillAwkwardSchedule(doc);
  const std::string bytes = Saved(doc);
  std::string why;
  EXPECT_TRUE(DigestAgrees(bytes, &why)) << why;

  CReviewDigest digest;
  ASSERT_EQ(digest.LoadFromBytes(bytes), EFileError::None);
  ASSERT_EQ(digest.ItemCount(), 7u);
  EXPECT_EQ(digest.Item(2).m_strTitle, std::string(300, 'x'));
  EXPECT_FALSE(digest.Item(3).m_bTraced);
  EXPECT_EQ(digest.Item(6).m_nTraceDay, 20);
  EXPECT_EQ(digest.Settings().m_strPassword, "KEY");
}

// Every cut and every changed byte of a small file: the digest refuses
// exactly what a load refuses, with the same error.
TEST(ReviewDigest, RefusesWhatALoadRefuses) {
  CSceduleDoc doc;
  FillAwkwardSchedule(doc);
  const std::string bytes = Saved(doc);
  std::string why;
  for (size_t length = 0; length < bytes.size(); ++length) {
    ASSERT_TRUE(DigestAgrees(std::string_view(bytes).substr(0, length), &why))
        << "cut at " << length << ": " << why;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string changed = bytes;
      changed[at] = static_cast<char>(static_cast<unsigned char>(changed[at]) ^ flip);
      ASSERT_TRUE(DigestAgrees(changed, &why)) << "byte " << at << " ^ " << int{flip} << ": " << why;
    }
  }
}

TEST(ReviewDigest, ReadsFilesAndReportsTheirErrors) {
  std::string dir = (fs::temp_directory_path() / "hibinote-digest-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  CSceduleDoc doc;
  FillAwkwardSchedule(doc);
  const std::string path = dir + "/awkward.scd";
  ASSERT_TRUE(doc.Save(path).Ok());
  CSceduleDoc loaded;
  ASSERT_TRUE(loaded.Load(path).Ok());
  for (const uint64_t limit : {CReviewDigest::kWholeReadLimit, uint64_t{0}}) {
    SCOPED_TRACE(limit);
    CReviewDigest digest;
    ASSERT_TRUE(digest.Load(path, limit).Ok());
    std::string why;
    EXPECT_TRUE(DigestAgreesWith(loaded, EFileError::None, digest, EFileError::None, "file", &why)) << why;
  }

  struct CCase {
    std::string m_strPath;
    EFileError m_eError;
  };
  test::WriteRaw(dir + "/cut.scd", Saved(doc).substr(0, 40));
  const CCase cases[] = {
      {dir + "/missing.scd", EFileError::NotFound},
      {dir, EFileError::OpenFailed},
      {dir + "/cut.scd", EFileError::EndOfFile},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_strPath);
    CReviewDigest digest;
    const CFileResult result = digest.Load(c.m_strPath);
    EXPECT_EQ(result.m_eError, c.m_eError);
    EXPECT_EQ(result.m_strPath, c.m_strPath);
    EXPECT_EQ(digest.ItemCount(), 0u);
  }
  fs::remove_all(dir);
}

// What the agenda builds from a digest is what the opening review files,
// on days that put the items into every notice.
TEST(ReviewDigest, ClassifiesAsTheOpeningReview) {
  CSceduleDoc source;
  FillAwkwardSchedule(source);
  source.Item(1).m_strAmPm = "PM";
  const std::string bytes = Saved(source);
  for (const CDate today :
       {test::kReviewToday, CDate{2026, 12, 15}, CDate{2026, 12, 24}, CDate{2027, 1, 31}}) {
    for (const bool timeOfDay : {false, true}) {
      SCOPED_TRACE(std::to_string(today.m_nMonth) + "/" + std::to_string(today.m_nDay));
      CProgramSettings settings;
      settings.m_bTimeInDeadline = timeOfDay ? 1 : 0;
      const CFixedClock clock(today);

      CSceduleDoc doc;
      ASSERT_EQ(doc.LoadFromBytes(bytes), EFileError::None);
      const CClassifyContext docCtx = MakeClassifyContext(doc, today, clock, &settings);
      std::vector<std::string> deleted;
      for (int i = 0; i < doc.ItemCount(); ++i) {
        if (WouldAutoDelete(ReviewFacts(doc.Item(i)), docCtx)) deleted.push_back(doc.Item(i).m_strTitle);
      }
      RunReviewClassification(doc, docCtx);

      // The agenda's walk: the one review order over the digest.
      CReviewDigest digest;
      ASSERT_EQ(digest.LoadFromBytes(bytes), EFileError::None);
      const CClassifyContext ctx = MakeClassifyContext(digest.Settings(), today, clock, &settings);
      std::vector<std::string> digestDeleted, overdue, checkPoint, dueToday, followUp;
      ReviewInOrder(
          digest.ItemCount(), [&digest](size_t i) { return digest.Item(i); }, ctx,
          [&](size_t, const CReviewFacts& item) { digestDeleted.emplace_back(item.m_strTitle); },
          [&](size_t, const CReviewFacts& item, const CReviewClass& c) {
            if (c.m_bOverdue) overdue.emplace_back(item.m_strTitle);
            if (c.m_bCheckPoint) checkPoint.emplace_back(item.m_strTitle);
            if (c.m_bDueToday) dueToday.push_back(DueTodayLine(item, timeOfDay));
            if (c.m_bFollowUp) followUp.push_back(FollowUpLine(item));
          });
      std::vector<std::string> docOverdue, docCheckPoint;
      for (const CSceduleData* item : doc.m_pOverdueItems) docOverdue.push_back(item->m_strTitle);
      for (const CSceduleData* item : doc.m_pCheckPointItems) docCheckPoint.push_back(item->m_strTitle);
      EXPECT_EQ(digestDeleted, deleted);
      EXPECT_EQ(overdue, docOverdue);
      EXPECT_EQ(checkPoint, docCheckPoint);
      EXPECT_EQ(dueToday, doc.m_pDueTodayList);
      EXPECT_EQ(followUp, doc.m_pFollowUpList);
    }
  }
}

}  // namespace
}  // namespace hibinote
