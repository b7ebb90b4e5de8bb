// Writes the fuzzer's seed corpus into the folder given: documents the
// program itself saves, plus hand-made files with shared history lists that
// the writer never produces but the reader must accept.
//
// usage: hibinote_fuzz_seeds FOLDER

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "model/archive.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/demo_schedule.h"
#include "model/schedule_doc.h"

using namespace hibinote;

namespace {

// A fixed day keeps the corpus the same from run to run.
constexpr CDate kToday{2024, 3, 15};

// Varies the fields with n so that a few items cover many combinations. Item 0 is "A", done,
// without time or memo, and has an application to start (0 % 4 is 0); item 1 is "B", day 11, with
// the time PM 3:30, a memo, progress 40 and no application. The trace is restarted last, once the
// fields are filled.
std::unique_ptr<CSceduleData> MakeItem(int n) {
  auto item = std::make_unique<CSceduleData>(
      std::string(1, static_cast<char>('A' + n % 7)), "24", " 3", std::to_string(10 + n % 20),
      n % 2 ? "PM" : "", n % 2 ? " 3" : "", n % 2 ? "30" : "",
      Cp932FromLiteral("打ち合わせの議事録をまとめる") + std::to_string(n), n % 3 ? "40" : kProgressDone,
      n % 2 ? Cp932FromLiteral("議題:\r\n1. 予算\r\n2. 日程") : "", Cp932FromLiteral("山田"), "24", " 3",
      "20", "60", n % 4 ? "" : "/usr/bin/true", n % 4 ? "" : "--help", static_cast<int16_t>(n % 2));
  item->RestartTrace(kToday);
  return item;
}

// Counts from 0, so a document with one item always holds the n = 0 variant, the finished one with
// an application.
void AddItems(CSceduleDoc& doc, int count) {
  for (int n = 0; n < count; ++n) doc.AddItem(MakeItem(n));
}

// The fixed part of a document after its item list, as the document writes it.
void WriteDocumentTail(CArchiveWriter& ar, const CSceduleDoc& doc) {
  // These values carry no names in the file: order and type alone tell the reader what each one
  // is, so this sequence must follow the document's own. The password goes in scrambled, as a
  // plain one would be unscrambled into something else on loading.
  ar.WriteString(doc.m_strFollowUp);
  ar.WriteString(doc.m_strFollowDays);
  ar.WriteString(doc.m_strFollowProgress);
  ar.WriteString(doc.m_strAutoDelete);
  ar.WriteDWordArray(doc.m_pColorArray);
  ar.WriteString(doc.m_strReserved);
  ar.WriteObjectTag(EClass::ListFont);
  doc.m_pListFont.Serialize(ar);
  ar.WriteString(doc.m_strSubTitle);
  ar.WriteString(ScramblePassword(doc.m_strPassword));
}

// Writes fifteen strings, in the order of the first fifteen arguments in MakeItem. The five
// history lists must follow directly, then WriteItemEnd.
void WriteItemTexts(CArchiveWriter& ar, int n) {
  const std::string texts[] = {"B",  "24", " 4",   " 1", "",   "",   "",  "Title " + std::to_string(n),
                               "20", "",   "Sato", "24", " 3", "25", "40"};
  for (const std::string& text : texts) ar.WriteString(text);
}

// Closes an item after its lists with two strings and a word, the counterparts of MakeItem's last
// three arguments.
void WriteItemEnd(CArchiveWriter& ar) {
  ar.WriteString("");
  ar.WriteString("");
  ar.WriteWord(1);
}

void WriteList(CArchiveWriter& ar, const std::vector<std::string>& list) { ar.WriteStringArray(list); }

// Two items whose history lists refer back to lists read before them: in
// the same item and in the item before. Indices: item array 2, first item
// 4, its lists 6 (year, shared by month), 7, 8, 9; second item 10, its new
// day list 11.
std::string SharedListsFile() {
  // Supplies only the default settings before and after the items; its own item list stays empty
  // and is not written.
  CSceduleDoc doc;
  CArchiveWriter ar;
  ar.WriteString(doc.m_strDateSep);
  ar.WriteObjectTag(EClass::ObArray);
  // Must equal the number of items written below.
  ar.WriteCount(2);

  ar.WriteObjectTag(EClass::SceduleData);
  WriteItemTexts(ar, 1);
  WriteList(ar, {"24", "24", "24"});
  // A bare index in place of a list refers back to one already read, here the list just written.
  // Indices count classes as well as objects at their first use: array class 1 and array 2, item
  // class 3 and item 4, list class 5 and this list 6. Adding or moving an object above shifts them
  // all.
  ar.WriteWord(6);
  WriteList(ar, {"1", "8", "15"});
  WriteList(ar, {"0", "30", "60"});
  WriteList(ar, {"0", "20", "50"});
  WriteItemEnd(ar);

  ar.WriteObjectTag(EClass::SceduleData);
  WriteItemTexts(ar, 2);
  // The second item's month list is 7, which the first item used for its days, so one list serves
  // two different fields. Only the day list is new.
  ar.WriteWord(6);
  ar.WriteWord(7);
  WriteList(ar, {"2", "9", "16"});
  ar.WriteWord(8);
  ar.WriteWord(9);
  WriteItemEnd(ar);

  WriteDocumentTail(ar, doc);
  return ar.TakeData();
}

// A seed is a name, used in the file name and in error messages, and a function that changes a
// default document.
struct CSeed {
  const char* m_pszName;
  std::function<void(CSceduleDoc&)> m_fnFill;
};

// Names must differ from each other and from the two added in main, as a repeated name would
// overwrite the earlier file.
const CSeed kSeeds[] = {
    {"new", [](CSceduleDoc&) {}},
    {"demo", [](CSceduleDoc& doc) { FillDemoSchedule(doc, kToday); }},
    {"items_0_settings",
     [](CSceduleDoc& doc) {
       doc.m_strDateSep = "/";
       doc.m_strFollowUp = "TRUE";
       doc.m_strFollowDays = "31";
       doc.m_strFollowProgress = kProgressDone;
       doc.m_strAutoDelete = "TRUE";
       doc.m_strSubTitle = Cp932FromLiteral("開発部 予定表");
     }},
    {"items_1", [](CSceduleDoc& doc) { AddItems(doc, 1); }},
    {"items_3", [](CSceduleDoc& doc) { AddItems(doc, 3); }},
    {"items_100", [](CSceduleDoc& doc) { AddItems(doc, 100); }},
    {"long_strings",
     [](CSceduleDoc& doc) {
       auto item = MakeItem(0);
       item->m_strTitle.assign(254, 'T');
       item->m_strPerson.assign(255, 'P');
       item->m_strAppPath.assign(1000, '/');
       item->m_strMemo.clear();
       // Adds whole lines until the size reaches 20000 bytes, so no two-byte character is cut. The
       // first line is 15 bytes: 12 for the text, one digit and the line end.
       for (int line = 0; item->m_strMemo.size() < 20000; ++line) {
         item->m_strMemo += Cp932FromLiteral("長いメモの行") + std::to_string(line) + "\r\n";
       }
       doc.AddItem(std::move(item));
       doc.m_strSubTitle.assign(300, 'S');
       doc.m_pListFont.m_strFaceName.assign(40, 'F');  // longer than the font record holds
     }},
    {"password",
     [](CSceduleDoc& doc) {
       AddItems(doc, 1);
       // The raw bytes are joined on after the conversion, because 0xFF cannot occur in the UTF-8
       // text that it takes.
       doc.m_strPassword = Cp932FromLiteral("秘密ﾊﾟｽ") + "\xFF\x01";
     }},
    {"trace_5_points",
     [](CSceduleDoc& doc) {
       auto item = MakeItem(1);
       for (int point = 0; point < 4; ++point) {
         // AddTracePoint takes no arguments, so the item's fields must be set before each call.
         // The points run from day 16, plan 20, progress 15 to day 19, plan 80, progress 60.
         item->m_strCheckDay = std::to_string(16 + point);
         item->m_strCheckPlan = std::to_string(20 * (point + 1));
         item->m_strProgress = std::to_string(15 * (point + 1));
         item->AddTracePoint();
       }
       doc.AddItem(std::move(item));
     }},
    {"trace_unequal",
     [](CSceduleDoc& doc) {
       auto item = MakeItem(2);
       // The lists get lengths 3, 2, 0 and 5, while the plan keeps what the item already had, so
       // the reader meets histories whose lists do not match.
       item->SetTraceLists({"24", "24", "24"}, {"3", "3"}, {}, item->m_pTracePlan().ToVector(),
                           {"0", "10", "20", "30", kProgressDone});
       doc.AddItem(std::move(item));
     }},
    {"colours_3",
     [](CSceduleDoc& doc) {
       // Replaces the whole colour table, whereas the next seed appends two values to the default
       // one.
       doc.m_pColorArray = {1, 2, 3};
     }},
    {"colours_12",
     [](CSceduleDoc& doc) {
       doc.m_pColorArray.push_back(0x00ABCDEF);
       doc.m_pColorArray.push_back(0xFFFFFFFF);
     }},
    {"font",
     [](CSceduleDoc& doc) {
       CListFont& font = doc.m_pListFont;
       font.m_nHeight = -20;
       font.m_nEscapement = 900;
       font.m_nWeight = 700;
       font.m_nPointSize = 150;
       font.m_bItalic = 1;
       font.m_nCharSet = 128;
       font.m_strFaceName = Cp932FromLiteral("ＭＳ ゴシック");
     }},
};

bool WriteFile(const std::string& path, const std::string& bytes) {
  // If the file cannot be opened, for instance because the folder does not exist, the stream is
  // already in a failed state, the write does nothing and the last line returns false.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Works in two passes: all seeds are first built in memory, so a document that cannot be saved
// stops the run before the folder is touched. Each is then loaded back before it is written; a
// failure there leaves the files already written in place. Returns 2 for wrong usage and 1 for a
// failed seed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: hibinote_fuzz_seeds FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<std::pair<std::string, std::string>> files;
  for (const CSeed& seed : kSeeds) {
    CSceduleDoc doc;
    seed.m_fnFill(doc);
    std::string bytes;
    const EFileError error = doc.SaveToBytes(bytes);
    if (error != EFileError::None) {
      std::cerr << "hibinote_fuzz_seeds: " << seed.m_pszName << ": " << FileErrorName(error) << "\n";
      return 1;
    }
    files.emplace_back(seed.m_pszName, std::move(bytes));
  }
  files.emplace_back("shared_lists", SharedListsFile());
  {
    CSceduleDoc doc;
    std::string bytes;
    doc.SaveToBytes(bytes);
    files.emplace_back("trailing_bytes", bytes + "\xFF\xFF\x00\x00garbage");
  }

  for (const auto& [name, bytes] : files) {
    // Every seed must load, or it teaches the fuzzer nothing about the body.
    CSceduleDoc check;
    if (check.LoadFromBytes(bytes) != EFileError::None) {
      std::cerr << "hibinote_fuzz_seeds: " << name << " does not load\n";
      return 1;
    }
    if (!WriteFile(folder + "/seed_" + name + ".scd", bytes)) {
      std::cerr << "hibinote_fuzz_seeds: cannot write into " << folder << "\n";
      return 1;
    }
  }
  std::cout << "hibinote_fuzz_seeds: " << files.size() << " seeds in " << folder << "\n";
  return 0;
}
