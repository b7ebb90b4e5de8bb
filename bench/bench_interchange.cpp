// The calendar import and export on the kinds of calendars that cost the
// most: long histories (5459 to-dos of 120 traced points each, about
// 22 MB), a million empty to-dos (refused at the first one too many), a
// to-do whose texts all need replacing, and the export of a full schedule.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "interchange/ics_export.h"
#include "interchange/ics_import.h"
#include "model/schedule_doc.h"

namespace hibinote {
namespace {

constexpr CDate kToday{2025, 6, 10};

std::string Calendar(const std::string& todos) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n" + todos + "END:VCALENDAR\r\n";
}

const std::string& LongHistories() {
  static const std::string text = [] {
    std::string todos;
    for (int i = 0; i < CSceduleDoc::kMaxItems; ++i) {
      todos += "BEGIN:VTODO\r\nUID:item-" + std::to_string(i) + "@bench\r\nSUMMARY:item " +
               std::to_string(i) +
               "\r\nDUE;VALUE=DATE:20250630\r\nPRIORITY:5\r\nX-HIBINOTE-REVIEW-MODE:1\r\n";
      for (int p = 0; p < 120; ++p)
        todos += "X-HIBINOTE-TRACE:25/%206/" + std::to_string(p % 28 + 1) + "/%2050/40\r\n";
      todos += "END:VTODO\r\n";
    }
    return Calendar(todos);
  }();
  return text;
}

void BM_ImportLongHistories(benchmark::State& state) {
  const std::string& text = LongHistories();
  for (auto _ : state) {
    CSceduleDoc doc;
    benchmark::DoNotOptimize(ImportIcs(text, kToday, doc).m_nTodos);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ImportLongHistories)->Unit(benchmark::kMillisecond);

void BM_RefuseAMillionTodos(benchmark::State& state) {
  std::string todos;
  for (int i = 0; i < 1000000; ++i) todos += "BEGIN:VTODO\r\nSUMMARY:t\r\nEND:VTODO\r\n";
  const std::string text = Calendar(todos);
  for (auto _ : state) {
    CSceduleDoc doc;
    benchmark::DoNotOptimize(ImportIcs(text, kToday, doc).Ok());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RefuseAMillionTodos)->Unit(benchmark::kMillisecond);

// Every character of a 60 KB memo needs a replacement.
void BM_ReplaceEveryCharacter(benchmark::State& state) {
  std::string memo;
  while (memo.size() < 60000) memo += "\xF0\x9F\x98\x80\xC3\xA9\xE2\x80\x93";  // 😀 é –
  const std::string text =
      Calendar("BEGIN:VTODO\r\nUID:x\r\nSUMMARY:x\r\nDESCRIPTION:" + memo + "\r\nEND:VTODO\r\n");
  for (auto _ : state) {
    CSceduleDoc doc;
    benchmark::DoNotOptimize(ImportIcs(text, kToday, doc).m_vNotes.size());
  }
}
BENCHMARK(BM_ReplaceEveryCharacter)->Unit(benchmark::kMillisecond);

void BM_ExportLongHistories(benchmark::State& state) {
  CSceduleDoc doc;
  ImportIcs(LongHistories(), kToday, doc);
  for (auto _ : state) benchmark::DoNotOptimize(ExportIcs(doc, std::time_t{1750000000}).size());
}
BENCHMARK(BM_ExportLongHistories)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hibinote

// Deadlines convert through the local zone: one zone for every run.
const bool kZoneSet = setenv("TZ", "Asia/Tokyo", 1) == 0;

BENCHMARK_MAIN();
