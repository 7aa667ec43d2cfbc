/*
 * Turns steady time into the whole ticks that RunTick lowers its counts by. RunClockedTick takes
 * the elapsed ticks, runs the tick, then lets Settle note whether any count still runs.
 */
#include "session/tick_clock.h"

#include <chrono>
#include <climits>

#include "session/tick.h"

namespace orvane {
namespace {

constexpr std::int64_t kTickNs = std::int64_t{kTickMs} * 1'000'000;

}  // namespace

std::int64_t TickClock::SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TickClock::TickClock(Now now) : now_(std::move(now)), from_(now_()) {}

int TickClock::Take() {
  const std::int64_t now = now_();
  if (idle_) {
    // Nothing was counted since the last tick: the tick counts from now.
    from_ = now;
    return 0;
  }
  if (now <= from_) return 0;
  const std::int64_t ticks = (now - from_) / kTickNs;
  // Only whole ticks are used up: after 27 ms Take returns 2, from_ moves on 20 ms and the other 7
  // ms count towards the next call.
  from_ += ticks * kTickNs;
  return ticks > INT_MAX ? INT_MAX : static_cast<int>(ticks);
}

void TickClock::Settle(const Panel& p) {
  const bool idle = TickIsIdle(p);
  // Leaving idleness restarts the measure, so a new wait is not shortened by the idle time before
  // it.
  if (idle_ && !idle) from_ = now_();
  idle_ = idle;
}

void RunClockedTick(Panel& p, TickClock& clock) {
  RunTick(p, clock.Take());
  clock.Settle(p);
}

}  // namespace orvane
