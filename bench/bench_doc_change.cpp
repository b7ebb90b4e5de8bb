// What undo costs a command on the format's limit of 5459 items: the
// record taken before it (every item copied), the comparison after it,
// and the undo itself, for a delete of 20 items and for a sort.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/doc_recorder.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "model/sort.h"

using namespace hibinote;

namespace {

void FillDocument(CSceduleDoc& doc) {
  for (int i = 0; i < CSceduleDoc::kMaxItems; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = "item title of some length " + std::to_string(i);
    item->m_strPriority = std::string(1, static_cast<char>('A' + (i * 7) % 5));
    item->m_strYear = "27";
    item->m_strMonth = " 1";
    item->m_strDay = std::to_string(10 + (i * 3) % 17);
    item->m_strProgress = std::to_string((i * 13) % 90);
    if (i % 3 == 0) item->m_strMemo = std::string(120, 'm');
    item->m_strUid = "uid-" + std::to_string(i);
    item->RestartTrace({2026, 12, 1});
    doc.AddItem(std::move(item));
  }
}

void BM_UndoDeleteOfTwenty(benchmark::State& state) {
  CSceduleDoc doc;
  FillDocument(doc);
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) ToggleSelection(doc, 7 + i * 271);
    const CDocRecorder recorder(doc);
    DeleteSelectedItems(doc);
    const CDocChange change = recorder.Finish(doc);
    change.Undo(doc);
    ClearSelection(doc);
  }
}
BENCHMARK(BM_UndoDeleteOfTwenty)->Unit(benchmark::kMillisecond);

void BM_UndoSort(benchmark::State& state) {
  CSceduleDoc doc;
  FillDocument(doc);
  for (auto _ : state) {
    const CDocRecorder recorder(doc);
    SortItems(doc, {ESortKey::Deadline, ESortOrder::Descending});
    const CDocChange change = recorder.Finish(doc);
    change.Undo(doc);
  }
}
BENCHMARK(BM_UndoSort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
