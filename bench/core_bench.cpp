// The hot paths of the core: the tick with nothing to do, the tick that
// reads a frame from the unit and applies it, and the conversions of every
// parameter row.
#include <benchmark/benchmark.h>

#include "link/frame.h"
#include "params/param_table.h"
#include "session/tick.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane {
namespace {

// A panel loaded as the program loads it, over the fake port.
using Bench = testing::PanelRig;

void BM_IdleTick(benchmark::State& state) {
  Bench b;
  for ([[maybe_unused]] auto _ : state) RunTick(b.p);
  state.counters["count_reads_per_tick"] = benchmark::Counter(
      static_cast<double>(b.port.CountReads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleTick);

// Three ticks: the count is seen, stands still, and the frame is read,
// applied (echo delay to 70) and answered.
void BM_FrameFromTheUnit(benchmark::State& state) {
  Bench b;
  std::uint8_t v = 0;
  for ([[maybe_unused]] auto _ : state) {
    v = static_cast<std::uint8_t>((v + 1) % 251);
    const auto f = BuildFrame(2, v);
    b.port.Receive({f.begin(), f.end()});
    RunTick(b.p);
    RunTick(b.p);
    RunTick(b.p);
    b.port.Writes.clear();
    b.port.Log.clear();
  }
}
BENCHMARK(BM_FrameFromTheUnit);

void BM_LabelTextEveryRow(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state) {
    for (const ParamRow& r : AllParams()) {
      if (r.format == LabelFormat::None) continue;
      benchmark::DoNotOptimize(LabelText(r.number, r.wireMax / 2));
    }
  }
}
BENCHMARK(BM_LabelTextEveryRow);

void BM_ToWireEveryRow(benchmark::State& state) {
  Bench b;
  for ([[maybe_unused]] auto _ : state) {
    for (const ParamRow& r : AllParams()) {
      if (r.mapping == WireMapping::Command) continue;
      benchmark::DoNotOptimize(ToWire(b.p.w, r.number));
    }
  }
}
BENCHMARK(BM_ToWireEveryRow);

}  // namespace
}  // namespace orvane
