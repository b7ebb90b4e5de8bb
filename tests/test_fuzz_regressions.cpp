// Replays every input the fuzzer keeps in fuzz/regressions/ through the
// round-trip property, plus documents the tests make themselves, so a
// finding stays fixed in the ordinary (gcc) test run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/round_trip_oracle.h"
#include "model/calendar.h"
#include "model/demo_schedule.h"
#include "model/schedule_doc.h"
#include "test_util.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RegressionFiles() {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(HIBINOTE_FUZZ_REGRESSIONS_DIR, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A wrong folder would make the replay below pass with nothing replayed.
TEST(FuzzRegressions, FolderHoldsInputs) {
  const std::vector<fs::path> files = RegressionFiles();
  ASSERT_FALSE(files.empty()) << HIBINOTE_FUZZ_REGRESSIONS_DIR;
  const bool hasInput = std::any_of(files.begin(), files.end(), [](const fs::path& path) {
    return path.filename() != "README" && !ReadBytes(path).empty();
  });
  EXPECT_TRUE(hasInput);
}

class FuzzRegressionReplay : public ::testing::TestWithParam<fs::path> {};

TEST_P(FuzzRegressionReplay, RoundTripHolds) {
  const std::string bytes = ReadBytes(GetParam());
  std::string why;
  EXPECT_TRUE(RoundTripHolds(bytes, &why)) << GetParam() << ": " << why;
}

std::string TestName(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.filename().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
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
    for (const char* text : {"A", "24", " 3", "15", "", "", "", title, "40", "", "Yamada", "24", " 3", "20", "60"}) {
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
  }
}

}  // namespace
}  // namespace hibinote
