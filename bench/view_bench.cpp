// The window's share of the hot paths: the sync of the widgets with the model
// after an event that changed nothing (what every idle tick of RunTimer pays),
// after one that changed one control, and the whole tick of the window.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "panel/panel.h"
#include "serial/com_port_map.h"
#include "support/panel_rig.h"
#include "window/panel_window.h"

namespace orvane {
namespace {

struct Bench : testing::PanelRig {
  PanelWindow* window = nullptr;
  Bench() {
    window = new PanelWindow(p);
    window->show();
    QApplication::processEvents();
  }
  ~Bench() {
    window->RunTimer().stop();
    delete window;
  }
};

void BM_SyncNothingChanged(benchmark::State& state) {
  Bench b;
  for ([[maybe_unused]] auto _ : state) b.window->Sync();
}
BENCHMARK(BM_SyncNothingChanged);

// A person moves a slider (offline: its label and tooltip change), then the
// sync that follows the event.
void BM_SyncOneControlChanged(benchmark::State& state) {
  Bench b;
  Slider& s = b.p.w.EchoDelay;
  int v = 0;
  for ([[maybe_unused]] auto _ : state) {
    v = v == 60 ? 61 : 60;
    s.UserScroll(v);
    b.window->Sync();
  }
}
BENCHMARK(BM_SyncOneControlChanged);

// The same move without the sync, to tell the model's part from the view's.
void BM_ScrollModelOnly(benchmark::State& state) {
  Bench b;
  Slider& s = b.p.w.EchoDelay;
  int v = 0;
  for ([[maybe_unused]] auto _ : state) {
    v = v == 60 ? 61 : 60;
    s.UserScroll(v);
  }
}
BENCHMARK(BM_ScrollModelOnly);

// One tick of RunTimer as the program runs it, with nothing to do: the
// panel's tick and the window's sync.
void BM_WindowTickIdle(benchmark::State& state) {
  Bench b;
  b.port.CountReads = 0;
  for ([[maybe_unused]] auto _ : state) b.window->Tick();
  state.counters["count_reads_per_tick"] = benchmark::Counter(
      static_cast<double>(b.port.CountReads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowTickIdle);

// The whole window painted again with nothing changed (an expose): every
// widget's paint event into the window's backing store, with Qt's text and
// style caches warm.
void BM_RepaintWholeWindow(benchmark::State& state) {
  Bench b;
  for ([[maybe_unused]] auto _ : state) b.window->repaint();
}
BENCHMARK(BM_RepaintWholeWindow)->Unit(benchmark::kMicrosecond);

// A load of a parameter file online drawn: every value the load changed and
// the greyed window, then given back; what the window does around an upload.
void BM_LoadDrawnAndGivenBack(benchmark::State& state) {
  Bench b;
  int round = 0;
  for ([[maybe_unused]] auto _ : state) {
    const int v = (round++ % 2) ? 5 : 15;
    for (Slider* s : {&b.p.w.MusicTreble, &b.p.w.MusicMid, &b.p.w.MusicBass, &b.p.w.MicEQ100Hz}) {
      s->SetValue(v);
    }
    b.p.w.Window.Enabled = false;
    b.window->Sync();
    b.window->repaint();
    b.p.w.Window.Enabled = true;
    b.window->Sync();
    b.window->repaint();
  }
}
BENCHMARK(BM_LoadDrawnAndGivenBack)->Unit(benchmark::kMicrosecond);

// The COM number map as the port reads it on every open: the links folder
// and Qt's enumeration of the serial devices of this machine.
void BM_ReadComPortMap(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(ReadComPortMap());
}
BENCHMARK(BM_ReadComPortMap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
