// Painting the list: the layout plus painting of one screen of a schedule
// at the format's limit of 5459 items, at the top and at the last screen.
// Only the exposed rows are laid out, so both should cost the same.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "model/calendar.h"
#include "model/demo_schedule.h"
#include "model/program_settings.h"
#include "model/schedule_doc.h"
#include "view/list_view.h"

using namespace hibinote;

namespace {

constexpr int kScreenWidth = 1000;
constexpr int kScreenHeight = 700;

struct CPaintFixture {
  CFixedClock m_clock{CDate{2026, 12, 20}};
  CProgramSettings m_settings;
  CSceduleDoc m_doc;
  // Declared after the document, settings and clock it points to, so it is destroyed before them.
  std::unique_ptr<CListView> m_view;
  QImage m_image{kScreenWidth, kScreenHeight, QImage::Format_RGB32};

  CPaintFixture() {
    // The demo's twelve items, repeated up to the limit.
    CSceduleDoc demo;
    FillDemoSchedule(demo, m_clock.Today());
    while (m_doc.CanAddItem()) {
      // Item i is a copy of demo item i modulo the demo's count, each in its own allocation that
      // the document takes over.
      m_doc.AddItem(std::make_unique<CSceduleData>(demo.Item(m_doc.ItemCount() % demo.ItemCount())));
    }
    // Selects rows 0, 7, 14 and so on, so that a screen holds both selected and plain rows.
    for (int i = 0; i < m_doc.ItemCount(); i += 7) m_doc.SetSelected(i, true);
    m_doc.m_bFirstDraw = 0;
    m_view = std::make_unique<CListView>(&m_doc, &m_settings, &m_clock);
    m_view->resize(kScreenWidth, kScreenHeight);
  }

  void PaintScreen(int top) {
    QPainter painter(&m_image);
    // Moves canvas row top to image row 0: with top = 5000, rows 5000 to 5699 land on 0 to 699.
    // The clip is set afterwards and is therefore given in canvas coordinates.
    painter.translate(0, -top);
    painter.setClipRect(QRect(0, top, kScreenWidth, kScreenHeight));
    m_view->OnDraw(painter, top, top + kScreenHeight);
  }
};

CPaintFixture& Fixture() {
  // Built at the first benchmark that asks for it, which is after main has created the
  // QApplication that widgets need.
  static CPaintFixture fixture;
  return fixture;
}

void BM_PaintFirstScreen(benchmark::State& state) {
  CPaintFixture& f = Fixture();
  for (auto _ : state) {
    f.PaintScreen(0);
    benchmark::DoNotOptimize(f.m_image.constBits());
  }
}
BENCHMARK(BM_PaintFirstScreen)->Unit(benchmark::kMicrosecond);

void BM_PaintLastScreen(benchmark::State& state) {
  CPaintFixture& f = Fixture();
  const int top = f.m_view->CanvasHeight() - kScreenHeight;
  for (auto _ : state) {
    f.PaintScreen(top);
    benchmark::DoNotOptimize(f.m_image.constBits());
  }
}
BENCHMARK(BM_PaintLastScreen)->Unit(benchmark::kMicrosecond);

void BM_LayoutLastScreen(benchmark::State& state) {
  CPaintFixture& f = Fixture();
  // Taken once before the loop, so that only Build is timed, without any painting.
  const CListLayout layout = f.m_view->Layout();
  const CListContext ctx = f.m_view->Context();
  const int top = f.m_view->CanvasHeight() - kScreenHeight;
  std::vector<CDrawOp> ops;
  for (auto _ : state) {
    // Empties the list but keeps its storage; otherwise each pass would add another screen of
    // operations.
    ops.clear();
    layout.Build(f.m_doc, ctx, top, top + kScreenHeight, ops);
    benchmark::DoNotOptimize(ops.data());
  }
}
BENCHMARK(BM_LayoutLastScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The final 0 leaves a platform already set in the environment alone. It has to come before
  // QApplication, which picks its platform plugin on construction.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
