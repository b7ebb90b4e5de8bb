// How soon the window shows a schedule: opening the file in the program
// (body, identities, the document window and its list) up to the first
// painting of the window, at 1000, 2000 and 5459 items with five-point
// (short) and 255-point (long) histories. The review that follows the
// first painting is not timed: the window is already on the screen then.
// Runs on the offscreen platform, its settings in a temporary folder.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "bench/agenda_schedule.h"
#include "dialogs/message_box.h"
#include "model/calendar.h"
#include "model/schedule_doc.h"

namespace hibinote {
namespace {

constexpr CDate kToday{2026, 12, 20};

class CWindowFixture {
 public:
  CWindowFixture() {
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", m_dir.filePath("state").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", m_dir.filePath("cache").toLocal8Bit());
    // Any message box is answered at once instead of waiting for a user.
    CMessageBox::SetScript([](const CMessageRequest&) { return kIdOk; });
    m_app = std::make_unique<CSceduleApp>(&m_clock);
    m_app->InitInstance({}, false);
  }
  ~CWindowFixture() {
    for (CListFrame* frame : m_app->MainFrame()->Frames()) frame->Document().SetModifiedFlag(false);
    m_app->MainFrame()->CloseAllDocuments(false);
    m_app.reset();
    CMessageBox::ClearScript();
  }
  CSceduleApp& App() { return *m_app; }
  QString Path(int count, int points) {
    QString& path = m_paths[{count, points}];
    if (path.isEmpty()) {
      path = m_dir.filePath(QString("%1-%2.scd").arg(count).arg(points));
      CSceduleDoc doc;
      bench::FillAgendaSchedule(doc, count, kToday, points);
      if (!doc.Save(path.toStdString()).Ok()) std::abort();
    }
    return path;
  }

 private:
  QTemporaryDir m_dir;
  CFixedClock m_clock{kToday};
  std::unique_ptr<CSceduleApp> m_app;
  std::map<std::pair<int, int>, QString> m_paths;
};

CWindowFixture& Fixture() {
  static CWindowFixture fixture;
  return fixture;
}

void BM_OpenInTheWindow(benchmark::State& state) {
  CWindowFixture& f = Fixture();
  const QString path = f.Path(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    CListFrame* frame = f.App().OpenDocumentFile(path);
    if (frame == nullptr) {
      state.SkipWithError("open failed");
      break;
    }
    // Shown: the first painting, without the review it would start.
    frame->Document().m_bFirstDraw = 0;
    benchmark::DoNotOptimize(f.App().MainFrame()->grab());
    state.PauseTiming();
    frame->Document().SetModifiedFlag(false);
    f.App().MainFrame()->CloseAllDocuments(false);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_OpenInTheWindow)
    ->ArgNames({"items", "points"})
    ->Unit(benchmark::kMillisecond)
    ->ArgsProduct({{1000, 2000, CSceduleDoc::kMaxItems}, {5, 255}});

}  // namespace
}  // namespace hibinote

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
