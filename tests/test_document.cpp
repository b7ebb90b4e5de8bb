// The document: defaults, loading from files, selection flags, row classes
// and the demo schedule.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/demo_schedule.h"
#include "model/row_class.h"
#include "model/text_number.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "review_fixture.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;

// Owns a private folder for one test and deletes it with its contents on leaving the scope, also
// when an ASSERT ends the test early.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the final name over the X characters, so it needs a writable string and not a
    // literal.
    std::string templ = (fs::temp_directory_path() / "hibinote-doc-XXXXXX").string();
    // The result points into templ, so it must be copied into m_path before the constructor
    // returns.
    m_path = mkdtemp(templ.data());
  }
  // A file with no permission bits can still be removed, because deleting depends on the rights of
  // the folder.
  ~TempDir() { fs::remove_all(m_path); }
  // Builds a path without creating anything, which the missing-file cases rely on.
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  fs::path m_path;
};

TEST(Document, Defaults) {
  CSceduleDoc doc;
  EXPECT_EQ(doc.m_sizeDoc, (CSize16{2000, 4000}));
  EXPECT_EQ(doc.m_strDateSep, ".");
  EXPECT_EQ(doc.m_pColorArray, DefaultColors());
  EXPECT_EQ(doc.m_pColorArray[kColorDueToday], Rgb(128, 0, 128));
  EXPECT_EQ(doc.m_nSelCount, 0);
  // With no items yet, this starts at the last index of the 1024 initial flags, not at 0.
  EXPECT_EQ(doc.m_nSelLast, 1023);
  EXPECT_EQ(doc.m_szSelect, std::string(1024, '0'));
  EXPECT_EQ(doc.m_bFirstDraw, 1);
  // Numbers below ten are kept as text padded with a space to two characters.
  EXPECT_EQ(doc.m_strFollowDays, " 7");
  EXPECT_EQ(doc.m_strFollowProgress, " 0");
  EXPECT_EQ(doc.m_strFollowUp, "FALSE");
  EXPECT_EQ(doc.m_strAutoDelete, "");
  // The document holds its texts in CP932, so the default has to be decoded before it is compared
  // with a UTF-8 literal.
  EXPECT_EQ(Cp932ToUtf8(doc.m_strSubTitle).m_strText, "スケジュール一覧");
  EXPECT_EQ(doc.m_strReserved, "FALSE");
  EXPECT_EQ(doc.m_strPassword, "");
  EXPECT_EQ(doc.m_sizeBitmap1, (CSize16{16, 16}));
  EXPECT_FALSE(doc.IsModified());
}

TEST(Document, LoadFailuresNameTheSituation) {
  TempDir dir;
  const std::string empty = dir.File("empty.scd");
  std::ofstream(empty).close();
  const std::string folder = dir.File("folder.scd");
  fs::create_directory(folder);
  struct Case {
    std::string path;
    EFileError error;
  };
  // The third path goes through a regular file as if it were a folder. The system gives that a
  // different error from a missing name, yet both count as NotFound. The empty file does open and
  // fails at the first read.
  const Case cases[] = {
      {dir.File("missing.scd"), EFileError::NotFound},
      {dir.File("missing/x.scd"), EFileError::NotFound},
      {empty + "/x.scd", EFileError::NotFound},
      {empty, EFileError::EndOfFile},
      {folder, EFileError::OpenFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CSceduleDoc doc;
    const CFileResult result = doc.Load(c.path);
    EXPECT_EQ(result.m_eError, c.error);
    // The result carries the path for the message, while the document itself must not take the
    // name of a file it could not load.
    EXPECT_EQ(result.m_strPath, c.path);
    EXPECT_TRUE(doc.GetPathName().empty());
  }
  EXPECT_EQ(
      FormatFileMessage(EFileError::NotFound, "/a/b.scd"),
      "/a/"
      "b.scd\nこのファイルは見つかりません。\nパスとファイル名が正しいことを確認してから設定してください。");
}

TEST(Document, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  TempDir dir;
  const std::string path = dir.File("locked.scd");
  CSceduleDoc doc;
  // The file is valid before its permissions are removed, so the load can fail for no reason but
  // access.
  ASSERT_TRUE(doc.Save(path).Ok());
  chmod(path.c_str(), 0);
  EXPECT_EQ(CSceduleDoc().Load(path).m_eError, EFileError::AccessDeniedRead);
}

TEST(Document, SaveAndLoadKeepPathAndModifiedFlag) {
  TempDir dir;
  const std::string path = dir.File("a.scd");
  CSceduleDoc doc;
  FillDemoSchedule(doc, {2026, 12, 20});
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.Save(path).Ok());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetPathName(), path);

  CSceduleDoc back;
  // Set beforehand so that the check after loading shows Load clearing the flag, not just a new
  // document's default.
  back.SetModifiedFlag();
  ASSERT_TRUE(back.Load(path).Ok());
  EXPECT_FALSE(back.IsModified());
  EXPECT_TRUE(back.SameContent(doc));
  // The file must hold exactly the serialized bytes. The lambda is called on the spot because
  // SaveToBytes returns its bytes through an argument.
  EXPECT_EQ(fs::file_size(path), [&] {
    std::string bytes;
    doc.SaveToBytes(bytes);
    return bytes.size();
  }());
}

TEST(Document, SelectionFlagsGrowWithTheItems) {
  CSceduleDoc doc;
  // 1500 items go past the 1024 flags a new document has, so the string must grow with them.
  for (int i = 0; i < 1500; ++i) ASSERT_TRUE(doc.AddItem(std::make_unique<CSceduleData>()));
  ASSERT_EQ(doc.m_szSelect.size(), 1500u);
  doc.SetSelected(1400, true);
  EXPECT_TRUE(doc.IsSelected(1400));
  EXPECT_EQ(doc.m_nSelCount, 1);
  EXPECT_EQ(doc.m_nSelLast, 1400);  // raised above the initial 1023
  doc.SetSelected(1400, true);      // already set: no double count
  EXPECT_EQ(doc.m_nSelCount, 1);
  doc.SetSelected(1400, false);
  EXPECT_EQ(doc.m_nSelCount, 0);
  // Index 1500 is one past the last item; the call must leave the count as it is.
  doc.SetSelected(1500, true);  // no such item
  EXPECT_EQ(doc.m_nSelCount, 0);

  // Loading sizes the flags for the file's items.
  std::string bytes;
  ASSERT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  CSceduleDoc back;
  ASSERT_EQ(back.LoadFromBytes(bytes), EFileError::None);
  EXPECT_EQ(back.m_szSelect.size(), 1500u);
}

TEST(RowClass, Table) {
  const CDate today{2026, 12, 20};
  const long T = today.DayNumber();
  // The last day of the follow-up range, 27 December here. A due date on it is still inside.
  const long F = AddDaysTo(today, 7).DayNumber();
  struct Case {
    const char* name;
    CDate due;
    const char* progress;
    const char* threshold;
    ERowClass expected;
  };
  // Follow-up needs both a due date up to F and a progress no higher than the threshold. On 27
  // December " 0" passes and " 5" does not; on the 28th " 0" is too late. A threshold of "完"
  // counts as 0, so a progress of " 5" is already above it.
  const Case cases[] = {
      {"yesterday, done", {2026, 12, 19}, "完", " 0", ERowClass::Normal},
      {"yesterday, 95", {2026, 12, 19}, "95", " 0", ERowClass::Overdue},
      {"today, done", {2026, 12, 20}, "完", " 0", ERowClass::Normal},
      {"today", {2026, 12, 20}, "50", " 0", ERowClass::DueToday},
      {"in 7 days, 0", {2026, 12, 27}, " 0", " 0", ERowClass::FollowUp},
      {"in 7 days, 5", {2026, 12, 27}, " 5", " 0", ERowClass::Normal},
      {"in 8 days, 0", {2026, 12, 28}, " 0", " 0", ERowClass::Normal},
      {"in 3 days, at threshold", {2026, 12, 23}, "30", "30", ERowClass::FollowUp},
      {"threshold done counts 0", {2026, 12, 23}, " 5", "完", ERowClass::Normal},
      {"last century is overdue", {1999, 12, 31}, "10", " 0", ERowClass::Overdue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSceduleData item;
    item.m_strYear = YearListText(c.due.m_nYear);
    item.m_strMonth = std::to_string(c.due.m_nMonth);
    item.m_strDay = std::to_string(c.due.m_nDay);
    // Progress and threshold are compared in CP932, so the UTF-8 literal "完" has to be converted
    // first.
    item.m_strProgress = Cp932FromLiteral(c.progress);
    EXPECT_EQ(test::ClassifyRowOn(item, T, F, Cp932FromLiteral(c.threshold)), c.expected);
  }
}

TEST(RowClass, YearEndHorizonAcrossTheCentury) {
  // 28 December 1999 + 7 days is 4 January 2000: "00" dates are in reach.
  for (int yearBase : {1995, 1999}) {
    const CDate today{yearBase, 12, 28};
    const long F = AddDaysTo(today, 7).DayNumber();
    CSceduleData item;
    item.m_strProgress = " 0";
    item.m_strYear = YearListText(yearBase + 1);
    item.m_strMonth = " 1";
    item.m_strDay = " 4";
    EXPECT_EQ(test::ClassifyRowOn(item, today.DayNumber(), F, " 0"), ERowClass::FollowUp) << yearBase;
    // One day past the range: the same item must fall back to Normal.
    item.m_strDay = " 5";
    EXPECT_EQ(test::ClassifyRowOn(item, today.DayNumber(), F, " 0"), ERowClass::Normal) << yearBase;
  }
}

TEST(DemoSchedule, ShowsEveryRowClassAndBothModes) {
  // Besides a plain date, one lies at the end of February and one on the last day of a year, so
  // the demo's dates must cross month and year ends correctly.
  for (const CDate today : {CDate{2026, 12, 20}, CDate{2027, 2, 27}, CDate{2092, 12, 31}}) {
    CSceduleDoc doc;
    FillDemoSchedule(doc, today);
    ASSERT_GE(doc.ItemCount(), 10);
    // The range comes from the document's own setting, so the classes are counted the way this
    // schedule defines them.
    const long F = AddDaysTo(today, ReadNumber(doc.m_strFollowDays)).DayNumber();
    int counts[4] = {0, 0, 0, 0};
    int modes[2] = {0, 0};
    bool memo = false, time = false, history = false;
    for (int i = 0; i < doc.ItemCount(); ++i) {
      const CSceduleData& item = doc.Item(i);
      // The class value is used as an index, so ERowClass must stay within 0 to 3; a further class
      // needs a larger array.
      ++counts[static_cast<int>(test::ClassifyRowOn(item, today.DayNumber(), F, doc.m_strFollowProgress))];
      ++modes[item.m_nReviewMode];
      // These gather over the whole list: one item with a memo, one with a time and one with three
      // history entries are enough, and they need not be the same item.
      memo |= !item.m_strMemo.empty();
      time |= !item.m_strAmPm.empty();
      history |= item.TraceCount() >= 3;
      EXPECT_TRUE(Cp932ToUtf8(item.m_strTitle).m_bOk);
    }
    for (int c = 0; c < 4; ++c) EXPECT_GT(counts[c], 0) << "class " << c;
    EXPECT_GT(modes[0], 0);
    EXPECT_GT(modes[1], 0);
    EXPECT_TRUE(memo && time && history);
  }
}

}  // namespace
}  // namespace hibinote
