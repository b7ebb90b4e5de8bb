// The find bar's search on the format's limit of 5459 items: one keystroke
// (a new pattern, then the search from the focus row) with the items'
// folded texts kept from the keystroke before, and the first search after
// every item changed. The pattern found in no item reads every item: the
// slowest keystroke; " 1999" is in one title only, read after nearly all.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/cp932.h"
#include "model/find_text.h"
#include "model/schedule_doc.h"

using namespace hibinote;

namespace {

// Titles, memos and persons of the sizes and scripts a schedule holds:
// kanji and kana, half-width katakana, Latin letters, a memo of lines.
void FillDocument(CSceduleDoc& doc) {
  const std::string titles[] = {
      Cp932FromLiteral("報告書の提出と見直し"), Cp932FromLiteral("ｱﾝｹｰﾄ集計 第３四半期"),
      Cp932FromLiteral("Quarterly review ＡＢＣ社"), Cp932FromLiteral("会議の準備（資料・議事録）")};
  const std::string memo = Cp932FromLiteral(
      "前回の議事録を確認し、資料を人数分用意する。\r\nｻｰﾊﾞｰの共有フォルダに置く。\r\n"
      "Check the figures with the sales team before Friday.");
  const std::string persons[] = {Cp932FromLiteral("山田"), Cp932FromLiteral("ｽｽﾞｷ"), "Tanaka", ""};
  for (int i = 0; i < CSceduleDoc::kMaxItems; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = titles[i % 4] + " " + std::to_string(i);
    if (i % 3 == 0) item->m_strMemo = memo;
    item->m_strPerson = persons[i % 4];
    doc.AddItem(std::move(item));
  }
}

void BM_FindKeystroke(benchmark::State& state) {
  CSceduleDoc doc;
  FillDocument(doc);
  CItemFinder finder;
  const std::string pattern = Cp932FromLiteral(state.range(0) == 0 ? "見つからない" : " 1999");
  finder.SetPattern(pattern);
  finder.Find(doc, 0, true);  // the keystrokes before made the folded texts
  int found = 0;
  for (auto _ : state) {
    finder.SetPattern(pattern);
    found = finder.Find(doc, 2000, true).m_nIndex;
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(found < 0 ? "no match" : "match");
}
BENCHMARK(BM_FindKeystroke)->Arg(0)->Arg(1)->ArgNames({"found"})->Unit(benchmark::kMicrosecond);

void BM_FindAfterEveryItemChanged(benchmark::State& state) {
  CSceduleDoc doc;
  FillDocument(doc);
  CItemFinder finder;
  finder.SetPattern(Cp932FromLiteral("見つからない"));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string mark = std::to_string(round++);
    for (auto& item : doc.m_pItemArray) item->m_strPerson = mark;
    state.ResumeTiming();
    benchmark::DoNotOptimize(finder.Find(doc, 0, true).m_nIndex);
  }
}
BENCHMARK(BM_FindAfterEveryItemChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
