// The list's table for a screen reader at the format's limit of 5459
// items: what every paint adds while a reader listens (the comparison with
// what the reader was last told), a paint with and without that, and the
// texts of one row as a reader asks for them.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "model/calendar.h"
#include "model/demo_schedule.h"
#include "model/program_settings.h"
#include "model/schedule_doc.h"
#include "view/list_accessible.h"
#include "view/list_view.h"

using namespace hibinote;

namespace {

constexpr int kScreenWidth = 1000;
constexpr int kScreenHeight = 700;

void Discard(QAccessibleEvent*) {}

struct CReaderFixture {
  CFixedClock m_clock{CDate{2026, 12, 20}};
  CProgramSettings m_settings;
  CSceduleDoc m_doc;
  std::unique_ptr<CListView> m_view;
  QImage m_image{kScreenWidth, kScreenHeight, QImage::Format_RGB32};

  CReaderFixture() {
    CSceduleDoc demo;
    FillDemoSchedule(demo, m_clock.Today());
    while (m_doc.CanAddItem()) {
      m_doc.AddItem(std::make_unique<CSceduleData>(demo.Item(m_doc.ItemCount() % demo.ItemCount())));
    }
    for (int i = 0; i < m_doc.ItemCount(); i += 7) m_doc.SetSelected(i, true);
    m_doc.m_bFirstDraw = 0;
    m_view = std::make_unique<CListView>(&m_doc, &m_settings, &m_clock);
    m_view->resize(kScreenWidth, kScreenHeight);
  }

  void PaintLastScreen() {
    const int top = m_view->CanvasHeight() - kScreenHeight;
    QPainter painter(&m_image);
    painter.translate(0, -top);
    painter.setClipRect(QRect(0, top, kScreenWidth, kScreenHeight));
    m_view->OnDraw(painter, top, top + kScreenHeight);
  }
};

CReaderFixture& Fixture() {
  static CReaderFixture fixture;
  return fixture;
}

// No reader: the paint of the painting benchmark.
void BM_PaintWithoutReader(benchmark::State& state) {
  CReaderFixture& f = Fixture();
  CListAccessible::SetEventSink(nullptr);
  for (auto _ : state) {
    f.PaintLastScreen();
    benchmark::DoNotOptimize(f.m_image.constBits());
  }
}
BENCHMARK(BM_PaintWithoutReader)->Unit(benchmark::kMicrosecond);

// A reader listens and holds the table: each paint compares the selection.
void BM_PaintWithReader(benchmark::State& state) {
  CReaderFixture& f = Fixture();
  CListAccessible::SetEventSink(Discard);
  QAccessible::queryAccessibleInterface(f.m_view.get());
  for (auto _ : state) {
    f.PaintLastScreen();
    benchmark::DoNotOptimize(f.m_image.constBits());
  }
  CListAccessible::SetEventSink(nullptr);
}
BENCHMARK(BM_PaintWithReader)->Unit(benchmark::kMicrosecond);

void BM_CompareUnchanged(benchmark::State& state) {
  CReaderFixture& f = Fixture();
  CListAccessible::SetEventSink(Discard);
  QAccessible::queryAccessibleInterface(f.m_view.get());
  for (auto _ : state) NotifyListAccessible(*f.m_view);
  CListAccessible::SetEventSink(nullptr);
}
BENCHMARK(BM_CompareUnchanged)->Unit(benchmark::kMicrosecond);

// The seven cells and the class of the last row, as a reader reads a row.
void BM_ReadOneRow(benchmark::State& state) {
  CReaderFixture& f = Fixture();
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(f.m_view.get())->tableInterface();
  const int row = f.m_doc.ItemCount() - 1;
  for (auto _ : state) {
    for (int column = 0; column < CListAccessible::kColumns; ++column) {
      benchmark::DoNotOptimize(table->cellAt(row, column)->text(QAccessible::Name));
    }
    benchmark::DoNotOptimize(table->rowDescription(row));
  }
}
BENCHMARK(BM_ReadOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
