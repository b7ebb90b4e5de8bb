// Replays every input the fuzzer keeps in fuzz/regressions/ through the
// round-trip property, plus documents the tests make themselves, so a
// finding stays fixed in the ordinary (gcc) test run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "fuzz/digest_oracle.h"
#include "fuzz/round_trip_oracle.h"
#include "model/archive.h"
#include "model/calendar.h"
#include "model/demo_schedule.h"
#include "model/file_io.h"
#include "model/ini_file.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "test_util.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RegressionFiles() { return test::RegressionFiles(HIBINOTE_FUZZ_REGRESSIONS_DIR, true); }

// A wrong folder would make the replay below pass with nothing replayed.
TEST(FuzzRegressions, FolderHoldsInputs) {
  const std::vector<fs::path> files = RegressionFiles();
  ASSERT_FALSE(files.empty()) << HIBINOTE_FUZZ_REGRESSIONS_DIR;
  const bool hasInput = std::any_of(files.begin(), files.end(), [](const fs::path& path) {
    return path.filename() != "README" && !test::ReadRaw(path.string()).empty();
  });
  EXPECT_TRUE(hasInput);
}

class FuzzRegressionReplay : public ::testing::TestWithParam<fs::path> {};

// Each input runs in a child with limited memory: an input that makes the
// reader build far more than it holds fails here rather than passing slowly.
TEST_P(FuzzRegressionReplay, RoundTripHolds) {
  const std::string bytes = test::ReadRaw(GetParam().string());
  const int status = test::RunWithMemoryLimit(size_t{512} << 20, [&] {
    std::string why;
    if (RoundTripHolds(bytes, &why)) return 0;
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << GetParam() << ": the replay died (status " << status << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0) << GetParam() << ": the round trip is broken (reason above)";
}

TEST_P(FuzzRegressionReplay, DigestAgrees) {
  const std::string bytes = test::ReadRaw(GetParam().string());
  const int status = test::RunWithMemoryLimit(size_t{512} << 20, [&] {
    std::string why;
    if (DigestAgrees(bytes, &why)) return 0;
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << GetParam() << ": the replay died (status " << status << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0) << GetParam() << ": the digest differs (reason above)";
}

std::string TestName(const ::testing::TestParamInfo<fs::path>& info) {
  return test::RegressionCaseName(info.param) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Files, FuzzRegressionReplay, ::testing::ValuesIn(RegressionFiles()), TestName);

std::string SavedBytes(const CSceduleDoc& doc) {
  std::string bytes;
  EXPECT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  return bytes;
}

std::string NewDocument() { return SavedBytes(CSceduleDoc()); }

std::string DemoSchedule() {
  CSceduleDoc doc;
  FillDemoSchedule(doc, CDate{2024, 3, 15});
  return SavedBytes(doc);
}

// The writer never shares a list; the reader must accept files that do and
// then write each list out in full.
std::string SharedHistoryLists() {
  test::CBytes b;
  auto texts = [&b](const char* title) {
    for (const char* text :
         {"A", "24", " 3", "15", "", "", "", title, "40", "", "Yamada", "24", " 3", "20", "60"}) {
      b.Str(text);
    }
  };
  auto list = [&b](std::initializer_list<const char*> entries) {
    b.Word(static_cast<uint16_t>(entries.size()));
    for (const char* entry : entries) b.Str(entry);
  };
  b.Str(".").NewClass("CObArray", 0).Word(2);
  // First item 4: year list 6 shared by its month list, then lists 7, 8, 9.
  b.NewClass("CSceduleData", 1);
  texts("first");
  b.NewClass("CStringArray", 0);
  list({"24", "24"});
  b.Word(6).Word(0x8005);
  list({"1", "8"});
  b.Word(0x8005);
  list({"0", "30"});
  b.Word(0x8005);
  list({"0", "20"});
  b.Str("").Str("").Word(1);
  // Second item 10 shares four of the first item's lists.
  b.Word(0x8003);
  texts("second");
  b.Word(6).Word(7).Word(0x8005);
  list({"2", "9"});
  b.Word(8).Word(9).Str("").Str("").Word(0);
  b.Str("FALSE").Str(" 7").Str(" 0").Str("");
  b.NewClass("CDWordArray", 0).Word(10);
  for (uint32_t color : DefaultColors()) b.DWord(color);
  b.Str("FALSE").NewClass("CListFont", 1);
  b.Word(0xFFF2).Word(0).Word(0).Word(0).Word(400).Bytes({0, 0, 0, 1, 0, 0, 0, 0});
  b.Str("FixedSys").Word(0).Str("shared").Str("");
  return b.str();
}

// A file in which the list font's class would take index `fontClass`: the
// items spend extra indices on class definitions written again, which the
// reader accepts and the writer never does. The font object takes the next.
std::string IndexTableFile(uint32_t fontClass) {
  test::CBytes b;
  uint32_t next = 1;  // index 0 is never handed out
  auto newClass = [&](const char* name, uint16_t schema) {
    b.NewClass(name, schema);
    next += 2;  // the class, then the object
  };
  b.Str(".");
  newClass("CObArray", 0);
  const size_t countAt = b.str().size();  // the item count, filled in below
  b.Word(0);
  // The colour table's class and object come between the items and the font.
  const uint32_t itemsEnd = fontClass - 2;
  uint16_t items = 0;
  while (next < itemsEnd) {
    const uint32_t left = itemsEnd - next;
    // An item takes 6 indices, plus one per list whose class is written again:
    // eleven at a time, then what lands exactly on the end.
    const uint32_t extra = items == 0 ? 5 : (left >= 17 ? 11 : left > 11 ? left - 6 : left) - 6;
    if (items == 0) {
      newClass("CSceduleData", 1);
    } else {
      b.Word(0x8003);
      next += 1;
    }
    for (int i = 0; i < 15; ++i) b.Str("");
    for (uint32_t list = 0; list < 5; ++list) {
      if (list < extra) {
        newClass("CStringArray", 0);
      } else {
        b.Word(0x8005);
        next += 1;
      }
      b.Word(0);
    }
    b.Str("").Str("").Word(0);
    ++items;
  }
  b.Str("FALSE").Str(" 7").Str(" 0").Str("");
  newClass("CDWordArray", 0);
  b.Word(10);
  for (uint32_t color : DefaultColors()) b.DWord(color);
  b.Str("FALSE");
  b.NewClass("CListFont", 1);
  b.Word(0xFFF2).Word(0).Word(0).Word(0).Word(400).Bytes({0, 0, 0, 1, 0, 0, 0, 0});
  b.Str("FixedSys").Word(0).Str("limit").Str("");
  std::string bytes = b.str();
  bytes[countAt] = static_cast<char>(items & 0xFF);
  bytes[countAt + 1] = static_cast<char>(items >> 8);
  return bytes;
}

TEST(FuzzSeeds, LoadAndRoundTrip) {
  struct CCase {
    const char* m_pszName;
    std::string m_strBytes;
    EFileError m_eLoad;
    int m_nItems;  // when it loads
  };
  const CCase cases[] = {
      {"new document", NewDocument(), EFileError::None, 0},
      {"demo schedule", DemoSchedule(), EFileError::None, 12},
      {"shared history lists", SharedHistoryLists(), EFileError::None, 2},
      // The font object takes 0x7FFD, the last index an object may take.
      {"index table full", IndexTableFile(0x7FFC), EFileError::None, 2978},
      // The font's class fits, the font object does not.
      {"object index past the limit", IndexTableFile(0x7FFD), EFileError::BadIndex, 0},
      // Not even the font's class fits.
      {"class index past the limit", IndexTableFile(0x7FFE), EFileError::BadIndex, 0},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CSceduleDoc doc;
    EXPECT_EQ(doc.LoadFromBytes(c.m_strBytes), c.m_eLoad);
    EXPECT_EQ(doc.ItemCount(), c.m_nItems);
    std::string why;
    EXPECT_TRUE(RoundTripHolds(c.m_strBytes, &why)) << why;
    EXPECT_TRUE(DigestAgrees(c.m_strBytes, &why)) << why;
  }
}

// ---- files that ask for more than they hold ----

// Where the hostile files are written: a private folder, removed after.
class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hibinote-hostile-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_strDir = templ;
  }
  void TearDown() override {
    std::error_code ec;
    if (!m_strDir.empty()) fs::remove_all(m_strDir, ec);
  }

  // Writes body, then makes the file `size` bytes long; a larger size
  // leaves a hole that takes no disk space.
  std::string Write(const std::string& name, const std::string& body, uint64_t size = 0) {
    const std::string path = m_strDir + "/" + name;
    test::WriteRaw(path, body);
    if (size > body.size()) {
      EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0) << "cannot make a sparse file";
    }
    return path;
  }

  std::string m_strDir;
};

// What the child reports: the error kind, or kLoadedBase + the item count.
constexpr int kLoadedBase = 100;
// Far below what any of these files would build if loaded naively.
constexpr size_t kMemoryLimit = size_t{512} << 20;

int LoadOutcome(const CSceduleDoc& doc, EFileError error) {
  if (error != EFileError::None) return static_cast<int>(error);
  return kLoadedBase + std::min(doc.ItemCount(), 100);
}

TEST_F(HostileFiles, LoadsWithinAMemoryLimit) {
  constexpr uint64_t kTerabyte = uint64_t{1} << 40;
  const std::string newDocument = NewDocument();
  // 5459 items whose 27,295 history lists all refer back to one list of
  // sixteen 65,535-byte texts: 1.3 MB asking for 28 GB.
  const std::string amplified = test::SharedListsFile(5459, 16, 65535);
  ASSERT_GT(amplified.size(), 1'000'000u);
  ASSERT_LT(amplified.size(), 1'400'000u);
  struct CCase {
    const char* m_pszName;
    std::string m_strBody;
    uint64_t m_nSize;  // 0: the body alone
    int m_nOutcome;
  };
  const CCase cases[] = {
      {"1.3 MB sharing one list of 1 MB", amplified, 0, static_cast<int>(EFileError::BadIndex)},
      {"300 KB sharing one list of 128 KB", test::SharedListsFile(5459, 2, 65535), 0,
       static_cast<int>(EFileError::BadIndex)},
      {"a little sharing of short texts", test::SharedListsFile(40, 20, 10), 0, kLoadedBase + 40},
      {"sharing that a 1 TB tail must not pay for", amplified, kTerabyte,
       static_cast<int>(EFileError::BadIndex)},
      {"new document followed by a 1 TB hole", newDocument, kTerabyte, kLoadedBase},
      {"1 TB of zero bytes", "", kTerabyte, static_cast<int>(EFileError::BadClass)},
      {"demo schedule followed by a 1 TB hole", DemoSchedule(), kTerabyte, kLoadedBase + 12},
  };
  int n = 0;
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    const std::string path = Write("hostile" + std::to_string(n++) + ".scd", c.m_strBody, c.m_nSize);
    for (const bool fromFile : {true, false}) {
      if (!fromFile && c.m_nSize > 0) continue;  // a hole is only a file's
      SCOPED_TRACE(fromFile ? "loaded from the file" : "loaded from the bytes");
      const int status = test::RunWithMemoryLimit(kMemoryLimit, [&] {
        CSceduleDoc doc;
        if (fromFile) return LoadOutcome(doc, doc.Load(path).m_eError);
        return LoadOutcome(doc, doc.LoadFromBytes(c.m_strBody));
      });
      ASSERT_TRUE(WIFEXITED(status)) << "the load died (status " << status << ")";
      EXPECT_EQ(WEXITSTATUS(status), c.m_nOutcome);
      if (c.m_nOutcome < kLoadedBase) {
        EXPECT_EQ(FormatFileMessage(static_cast<EFileError>(c.m_nOutcome), path), kMsgBadFormat);
      }
    }
  }
}

// A file read whole (the settings file) that is huge is refused, not swallowed.
TEST_F(HostileFiles, FilesReadWholeRefuseHugeOnes) {
  const std::string huge = Write("huge.ini", "[Settings]\nBeep=1\n", uint64_t{1} << 40);
  const std::string small = Write("small.ini", "[Settings]\nBeep=1\n");
  const int status = test::RunWithMemoryLimit(kMemoryLimit, [&] {
    std::string text;
    const CFileResult refused = ReadWholeFile(huge, text);
    if (refused.m_eError != EFileError::OpenFailed || !text.empty()) return 1;
    CIniFile ini;
    if (ini.Load(huge).Ok()) return 2;
    if (!ReadWholeFile(small, text).Ok() || text != "[Settings]\nBeep=1\n") return 3;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "the read died (status " << status << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Whatever the buffer's size, a file read through it loads as its bytes do.
TEST_F(HostileFiles, BufferedReadingMatchesTheBytes) {
  CSceduleDoc long_texts;
  FillDemoSchedule(long_texts, CDate{2024, 3, 15});
  long_texts.Item(0).m_strMemo.assign(65535, 'm');
  long_texts.Item(1).m_strTitle.assign(300, 't');
  const std::string files[] = {NewDocument(), DemoSchedule(), SavedBytes(long_texts), SharedHistoryLists(),
                               test::SharedListsFile(40, 20, 10)};
  for (const std::string& bytes : files) {
    CSceduleDoc fromBytes;
    ASSERT_EQ(fromBytes.LoadFromBytes(bytes), EFileError::None);
    for (const size_t cut : {size_t{0}, size_t{1}, bytes.size() / 2}) {
      const std::string body = bytes.substr(0, bytes.size() - cut);
      CSceduleDoc cutBytes;
      const EFileError expected = cutBytes.LoadFromBytes(body);
      ASSERT_EQ(expected == EFileError::None, cut == 0);
      const std::string path = Write("buffered.scd", body);
      for (const size_t buffer :
           {size_t{1}, size_t{64}, size_t{65}, size_t{100}, size_t{4096}, size_t{70000}}) {
        SCOPED_TRACE(::testing::Message() << bytes.size() << " bytes less " << cut << ", buffer " << buffer);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        CArchiveReader ar(fd, body.size(), buffer);
        CSceduleDoc fromFile;
        EXPECT_EQ(fromFile.LoadFrom(ar), expected);
        ::close(fd);
        if (expected == EFileError::None) {
          EXPECT_TRUE(fromFile.SameContent(fromBytes));
        }
      }
    }
  }
}

}  // namespace
}  // namespace hibinote
