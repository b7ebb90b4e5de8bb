// The sort command on the format's limit of 5459 items, by each key, and
// the forecast at its slowest: an average so small that the day count runs
// to the calendar's reach before it stops.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/predict.h"
#include "model/schedule_doc.h"
#include "model/sort.h"
#include "model/text_number.h"

using namespace hibinote;

namespace {

void FillDocument(CSceduleDoc& doc, int count) {
  unsigned seed = 2026;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
  };
  for (int i = 0; i < count; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strPriority = std::string(1, static_cast<char>('A' + next() % 7));
    item->m_strYear = YearListText(1994 + next() % 17);
    item->m_strMonth = MonthDayListText(1 + next() % 12);
    item->m_strDay = MonthDayListText(1 + next() % 28);
    if (next() % 2 == 0) {
      item->m_strAmPm = next() % 2 == 0 ? "AM" : "PM";
      item->m_strHour = MonthDayListText(1 + next() % 12);
      item->m_strMinute = "30";
    }
    item->m_strProgress =
        next() % 21 == 20 ? std::string(kProgressDone) : MonthDayListText(5 * (next() % 20));
    doc.AddItem(std::move(item));
  }
}

void BM_SortLimit(benchmark::State& state) {
  const ESortKey key = static_cast<ESortKey>(state.range(0));
  CSceduleDoc doc;
  FillDocument(doc, CSceduleDoc::kMaxItems);
  bool ascending = true;
  for (auto _ : state) {
    // Alternate the direction so that every run reorders the items.
    SortItems(doc, {key, ascending ? ESortOrder::Ascending : ESortOrder::Descending});
    ascending = !ascending;
  }
}
BENCHMARK(BM_SortLimit)->Arg(1)->Arg(2)->Arg(3)->ArgNames({"key"});

void BM_PredictSlowest(benchmark::State& state) {
  CSceduleData item;
  item.m_strProgress = " 5";
  item.m_strYear = "27";
  item.m_strMonth = " 1";
  item.m_strDay = "31";
  item.SetTraceLists({"94", "26"}, {"1", "12"}, {"1", "15"}, {"0", "0"}, {"0", "5"});
  for (auto _ : state) benchmark::DoNotOptimize(PredictCompletion(&item, {2026, 12, 20}));
}
BENCHMARK(BM_PredictSlowest);

}  // namespace

BENCHMARK_MAIN();
