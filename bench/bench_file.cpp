// Loading and saving schedules of realistic size: 1000 items and the
// format's limit of 5459, with Japanese texts, memos and five-point
// histories. Opening a file makes a new document, so each load starts from
// an empty one.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "model/cp932.h"
#include "model/file_io.h"
#include "model/review_digest.h"
#include "model/schedule_doc.h"

using namespace hibinote;

namespace {

// MakeItem indexes each table modulo its length, so with 20 titles, 10 persons, 6 memos and 10
// progress texts a combination comes back after 60 items. The texts pass through Cp932FromLiteral
// before they enter an item.
constexpr std::array kTitles = {
    "見積書を作成して送付する",       "定例会議の資料を準備する", "経費精算を提出する",
    "新製品の企画書をレビューする",   "サーバーの更新作業を行う", "月次報告書を作成する",
    "大阪支店の顧客を訪問する",       "年末の挨拶状を手配する",   "社内研修に申し込む",
    "取引先との契約更新を確認する",   "ホームページを改訂する",   "来期の予算案を検討する",
    "採用面接の日程を調整する",       "展示会のブースを予約する", "品質会議の議事録を配布する",
    "在庫の棚卸しを実施する",         "請求書の発行を依頼する",   "新人研修の講師を手配する",
    "システム障害の報告書をまとめる", "部内の勉強会を企画する",
};
constexpr std::array kPersons = {"山田", "佐藤", "鈴木", "高橋", "田中",
                                 "伊藤", "渡辺", "中村", "小林", "加藤"};
// Two of the six are empty, so a third of the items have no memo.
constexpr std::array kMemos = {
    "",
    "先方の担当は営業部の小川様。\r\n単価は前回と同じで可。",
    "論点:\r\n1. 価格設定\r\n2. 発売時期\r\n3. 販売チャネル\r\n4. 広告予算",
    "法務部の確認待ち。",
    "",
    "手土産を忘れずに。\r\n駅から徒歩十分、受付は三階。\r\n帰りに本社へ連絡する。",
};
constexpr std::array kProgress = {" 0", " 5", "10", "25", "40", "55", "70", "85", "95", "完"};

// " 5", "12": the two-character form of the dialogs' lists.
std::string Two(int value) {
  // Longer numbers stay whole: MakeItem also passes 5 * 20, which gives "100".
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(text.begin(), ' ');
  return text;
}

// Everything follows from n alone, so each run measures the same items. Item 30, for example, gets
// month 7, day 3 and, as 30 is divisible by 3, the time PM, 7, 30.
std::unique_ptr<CSceduleData> MakeItem(int n) {
  const int month = 1 + n % 12;
  // At most 28, so the day exists in every month.
  const int day = 1 + n % 28;
  const bool timed = n % 3 == 0;
  auto item = std::make_unique<CSceduleData>(
      std::string(1, static_cast<char>('A' + n % 7)), "24", Two(month), Two(day), timed ? "PM" : "",
      timed ? Two(1 + n % 12) : "", timed ? "30" : "",
      Cp932FromLiteral(kTitles[static_cast<size_t>(n) % kTitles.size()]),
      Cp932FromLiteral(kProgress[static_cast<size_t>(n) % kProgress.size()]),
      Cp932FromLiteral(kMemos[static_cast<size_t>(n) % kMemos.size()]),
      Cp932FromLiteral(kPersons[static_cast<size_t>(n) % kPersons.size()]), "24", Two(month),
      Two(1 + (n + 7) % 28), Two(5 * (n % 21)), n % 10 == 0 ? "/opt/tools/report-viewer" : "",
      n % 10 == 0 ? "--calc report.ods" : "", static_cast<int16_t>(n % 2));
  // The five points step by 20 in one value (0 to 80) and by 15 in the other (0 to 60); in every
  // fifth item the last point ends with the text mark instead of 60.
  for (int point = 0; point < 5; ++point) {
    item->AppendTrace("24", std::to_string(1 + (n + point) % 12), std::to_string(1 + (n + 5 * point) % 28),
                      std::to_string(20 * point),
                      point == 4 && n % 5 == 0 ? Cp932FromLiteral("完") : std::to_string(15 * point));
  }
  return item;
}

// The documents are built once per size and shared by every benchmark.
const CSceduleDoc& Document(int items) {
  // operator[] leaves a null pointer for a size not seen before, and that is the sign to build it.
  // Map nodes do not move, so references handed out earlier stay valid when another size is added.
  static std::map<int, std::unique_ptr<CSceduleDoc>> docs;
  auto& doc = docs[items];
  if (!doc) {
    doc = std::make_unique<CSceduleDoc>();
    doc->m_strSubTitle = Cp932FromLiteral("営業部 スケジュール一覧");
    doc->m_strFollowUp = "TRUE";
    doc->m_strPassword = Cp932FromLiteral("ひみつ");
    for (int n = 0; n < items; ++n) {
      // A document short of items would falsify the rates, which Count and BM_Close work out from
      // the requested number.
      if (!doc->AddItem(MakeItem(n))) throw std::runtime_error("item refused");
    }
  }
  return *doc;
}

// The saved form of Document(items), made once per size; an empty string means not saved yet.
// Benchmarks fetch it before their timed loop, so building and saving the source is not measured.
const std::string& DocumentBytes(int items) {
  static std::map<int, std::string> bytes;
  auto& data = bytes[items];
  if (data.empty() && Document(items).SaveToBytes(data) != EFileError::None) {
    throw std::runtime_error("document does not save");
  }
  return data;
}

// A temporary folder removed when the program ends.
class CTempFolder {
 public:
  CTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hibinote-bench-XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own writable
    // buffer.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_strPath = pattern;
  }
  ~CTempFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;
  std::string File(int items) const { return m_strPath + "/bench-" + std::to_string(items) + ".scd"; }

 private:
  std::string m_strPath;
};

// Created at the first call, so a run without file benchmarks makes no folder; the static's
// destructor removes it at normal exit.
CTempFolder& Temp() {
  static CTempFolder folder;
  return folder;
}

// Called after the timed loop, when iterations() is the full number of rounds. Bytes are counted
// by the size of the saved form, for files as well.
void Count(benchmark::State& state, int items) {
  state.SetItemsProcessed(state.iterations() * items);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentBytes(items).size()));
}

// Closing the document is measured on its own (BM_Close), not with the load.
void CloseUntimed(benchmark::State& state, std::unique_ptr<CSceduleDoc>& doc) {
  // The reset has to happen while the clock is stopped; left to the end of the loop body, the
  // destructor would run inside the measured time.
  state.PauseTiming();
  doc.reset();
  state.ResumeTiming();
}

void BM_LoadFromBytes(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::string& bytes = DocumentBytes(items);
  for (auto _ : state) {
    auto doc = std::make_unique<CSceduleDoc>();
    if (doc->LoadFromBytes(bytes) != EFileError::None) state.SkipWithError("load failed");
    // Makes the loaded items count as used, so the optimizer cannot drop the work.
    benchmark::DoNotOptimize(doc->m_pItemArray.data());
    CloseUntimed(state, doc);
  }
  Count(state, items);
}

void BM_LoadFile(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::string path = Temp().File(items);
  // Written before the loop, so only reading is timed. The file has just been written and will
  // usually come from the system's cache, not the disk.
  if (!WriteFileAtomically(path, DocumentBytes(items)).Ok()) {
    state.SkipWithError("cannot write the file");
    return;
  }
  for (auto _ : state) {
    auto doc = std::make_unique<CSceduleDoc>();
    if (!doc->Load(path).Ok()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc->m_pItemArray.data());
    CloseUntimed(state, doc);
  }
  Count(state, items);
}

// What the command-line agenda reads instead of a document: the review's
// view of every item, nothing built (compare with BM_LoadFromBytes).
void BM_DigestFromBytes(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::string& bytes = DocumentBytes(items);
  for (auto _ : state) {
    // Unlike the documents in the load benchmarks, the digest is also destroyed inside the
    // measured time.
    CReviewDigest digest;
    if (digest.LoadFromBytes(bytes) != EFileError::None) state.SkipWithError("digest failed");
    benchmark::DoNotOptimize(digest.ItemCount());
  }
  Count(state, items);
}

// Destroying a loaded document: what closing its window costs the model.
void BM_Close(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::string& bytes = DocumentBytes(items);
  for (auto _ : state) {
    // The reverse of the load benchmarks: loading runs with the clock stopped and only the reset
    // is timed. No byte rate is set, as nothing is read in the timed part.
    state.PauseTiming();
    auto doc = std::make_unique<CSceduleDoc>();
    if (doc->LoadFromBytes(bytes) != EFileError::None) state.SkipWithError("load failed");
    state.ResumeTiming();
    doc.reset();
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_SaveToBytes(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const CSceduleDoc& doc = Document(items);
  // Declared outside the loop, so freeing the text is not part of each round.
  std::string out;
  for (auto _ : state) {
    if (doc.SaveToBytes(out) != EFileError::None) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(out.data());
  }
  Count(state, items);
}

// Saving writes a temporary file, fsyncs it and the folder and renames.
void SaveFile(benchmark::State& state, const CFileOps& ops) {
  const int items = static_cast<int>(state.range(0));
  const std::string& bytes = DocumentBytes(items);
  // A document of its own, loaded from the bytes, because Document hands out its shared one as
  // const.
  CSceduleDoc doc;
  if (doc.LoadFromBytes(bytes) != EFileError::None) {
    state.SkipWithError("load failed");
    return;
  }
  // The same path as in BM_LoadFile, which writes the file anew before reading, so the benchmarks
  // can run in any order. From the second round on, each save replaces an existing file.
  const std::string path = Temp().File(items);
  for (auto _ : state) {
    if (!doc.Save(path, ops).Ok()) state.SkipWithError("save failed");
  }
  Count(state, items);
}

void BM_SaveFile(benchmark::State& state) { SaveFile(state, CFileOps::Posix()); }

// The same without the file's fsync (the folder's stays): less disk wait.
void BM_SaveFileNoDataSync(benchmark::State& state) {
  // Takes the real write function and puts a sync that reports success (0) without doing anything
  // in the second place.
  static const CFileOps noSync{CFileOps::Posix().m_fnWrite, [](int) { return 0; }};
  SaveFile(state, noSync);
}

constexpr int64_t kSizes[] = {1000, CSceduleDoc::kMaxItems};

void Sizes(benchmark::internal::Benchmark* bench) {
  // Each size becomes a separate run and arrives as state.range(0).
  for (int64_t size : kSizes) bench->Arg(size);
  bench->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_LoadFromBytes)->Apply(Sizes);
BENCHMARK(BM_LoadFile)->Apply(Sizes);
BENCHMARK(BM_DigestFromBytes)->Apply(Sizes);
BENCHMARK(BM_Close)->Apply(Sizes);
BENCHMARK(BM_SaveToBytes)->Apply(Sizes);
// Waiting for fsync uses hardly any CPU time, so rates and the number of rounds are based on wall
// time here. BM_SaveFileNoDataSync keeps the default CPU time: compare the two by their wall
// times, not by items per second.
BENCHMARK(BM_SaveFile)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_SaveFileNoDataSync)->Apply(Sizes);

BENCHMARK_MAIN();
