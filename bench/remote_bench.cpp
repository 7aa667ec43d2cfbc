// The remote's session check: one lookup after 1, 1,000 and 200,000 pairings, beside its floor,
// one constant-time compare of two secrets. The lookup must not grow with the pairings.
#include <benchmark/benchmark.h>

#include "remote/pairing.h"

namespace {

using orvane::remote::NewSecret;
using orvane::remote::SameSecret;
using orvane::remote::Sessions;

void BM_SessionLookup(benchmark::State& state) {
  Sessions sessions;
  QByteArray last;
  for (int i = 0; i < state.range(0); ++i) last = sessions.Open();
  const QByteArray stranger = NewSecret();
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(sessions.IsOpen(last));
    benchmark::DoNotOptimize(sessions.IsOpen(stranger));
  }
  state.counters["kept"] = static_cast<double>(sessions.Count());
}
BENCHMARK(BM_SessionLookup)->Arg(1)->Arg(1000)->Arg(200000);

void BM_SecretCompareFloor(benchmark::State& state) {
  const QByteArray a = NewSecret(), b = NewSecret();
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(SameSecret(a, b));
    benchmark::DoNotOptimize(SameSecret(b, a));
  }
}
BENCHMARK(BM_SecretCompareFloor);

}  // namespace
