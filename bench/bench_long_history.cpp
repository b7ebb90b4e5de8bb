// What long histories cost: opening a schedule as the window does (the
// body and the items' identities), looking at it as check does, reading
// what the agenda reads (whole, and through its review cache), and the
// calendar and CSV exports, at 1000, 2000 and 5459 items with five-point
// (short) and 255-point (long) histories. The files are made at start in
// a temporary folder. Peak memory is a whole-process figure: see
// bench/long_history_peaks.sh.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "bench/agenda_schedule.h"
#include "interchange/csv_export.h"
#include "interchange/ics_export.h"
#include "interchange/ics_import.h"
#include "model/review_cache.h"
#include "model/review_digest.h"

namespace hibinote {
namespace {

constexpr CDate kToday{2026, 12, 20};

class CFiles {
 public:
  CFiles() {
    std::string templ = (std::filesystem::temp_directory_path() / "hibinote-bench-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) m_strDir = templ;
  }
  ~CFiles() {
    std::error_code ec;
    if (!m_strDir.empty()) std::filesystem::remove_all(m_strDir, ec);
  }
  const std::string& Dir() const { return m_strDir; }
  // The schedule of count items with histories of points points, with its identities beside it.
  const std::string& Path(int count, int points) {
    auto& path = m_paths[{count, points}];
    if (path.empty()) {
      path = m_strDir + "/" + std::to_string(count) + "-" + std::to_string(points) + ".scd";
      CSceduleDoc doc;
      bench::FillAgendaSchedule(doc, count, kToday, points);
      if (!doc.Save(path).Ok()) std::abort();
    }
    return path;
  }

 private:
  std::string m_strDir;
  std::map<std::pair<int, int>, std::string> m_paths;
};

CFiles& Files() {
  static CFiles files;
  return files;
}

int Count(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
int Points(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

// Body and identities, as the window opens a schedule.
void BM_OpenAsTheWindowDoes(benchmark::State& state) {
  const std::string& path = Files().Path(Count(state), Points(state));
  for (auto _ : state) {
    CSceduleDoc doc;
    if (!doc.Load(path).Ok()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.ItemCount());
  }
}

// The body alone, as check reads it.
void BM_ReadTheBody(benchmark::State& state) {
  const std::string& path = Files().Path(Count(state), Points(state));
  for (auto _ : state) {
    CSceduleDoc doc;
    if (!doc.LoadBody(path).Ok()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.ItemCount());
  }
}

// What the agenda reads: the file walked whole, and its kept cut once the
// file is left alone (the cache folder is the bench's own; the stamp is
// held against a time past the settling).
void TimeAgendaDigest(benchmark::State& state, bool cached) {
  const std::string& path = Files().Path(Count(state), Points(state));
  const std::string folder = Files().Dir() + "/cache";
  timespec later{};
  ::clock_gettime(CLOCK_REALTIME, &later);
  later.tv_sec += 3600;
  for (auto _ : state) {
    CReviewDigest digest;
    if (!LoadReviewDigest(path, cached ? folder : std::string(), digest, nullptr, later).Ok()) {
      state.SkipWithError("load failed");
    }
    benchmark::DoNotOptimize(digest.ItemCount());
  }
}
void BM_AgendaDigestWhole(benchmark::State& state) { TimeAgendaDigest(state, false); }
void BM_AgendaDigestCached(benchmark::State& state) { TimeAgendaDigest(state, true); }

template <class Export>
void TimeExport(benchmark::State& state, Export exportTo) {
  CSceduleDoc doc;
  if (!doc.Load(Files().Path(Count(state), Points(state))).Ok()) state.SkipWithError("load failed");
  size_t bytes = 0;
  for (auto _ : state) {
    size_t written = 0;
    exportTo(doc, [&written](std::string_view piece) {
      written += piece.size();
      return true;
    });
    benchmark::DoNotOptimize(written);
    bytes += written;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ExportIcs(benchmark::State& state) {
  TimeExport(state, [](const CSceduleDoc& doc, const FnWriteBytes& write) {
    ExportIcs(doc, std::time_t{1750000000}, write);
  });
}

void BM_ExportCsv(benchmark::State& state) {
  TimeExport(state, [](const CSceduleDoc& doc, const FnWriteBytes& write) {
    ExportCsv(doc, nullptr, ECsvEncoding::Utf8WithBom, write);
  });
}

void BM_ImportIcs(benchmark::State& state) {
  CSceduleDoc doc;
  if (!doc.Load(Files().Path(Count(state), Points(state))).Ok()) state.SkipWithError("load failed");
  const std::string text = ExportIcs(doc, std::time_t{1750000000});
  for (auto _ : state) {
    CSceduleDoc back;
    benchmark::DoNotOptimize(ImportIcs(text, kToday, back).m_nTodos);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"items", "points"})->Unit(benchmark::kMillisecond);
  for (const int points : {5, 255}) {
    for (const int count : {1000, 2000, CSceduleDoc::kMaxItems}) bench->Args({count, points});
  }
}

BENCHMARK(BM_OpenAsTheWindowDoes)->Apply(Sizes);
BENCHMARK(BM_ReadTheBody)->Apply(Sizes);
BENCHMARK(BM_AgendaDigestWhole)->Apply(Sizes);
BENCHMARK(BM_AgendaDigestCached)->Apply(Sizes);
BENCHMARK(BM_ExportIcs)->Apply(Sizes);
BENCHMARK(BM_ExportCsv)->Apply(Sizes);
BENCHMARK(BM_ImportIcs)->Apply(Sizes);

}  // namespace
}  // namespace hibinote

BENCHMARK_MAIN();
