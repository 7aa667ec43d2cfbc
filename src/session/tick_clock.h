// The wall time a tick of RunTimer stands for (see RunTick): the whole ticks
// of kTickMs since the tick before, the rest carried to the next, so that the
// link's counts last their time whatever the ticks' periods. While nothing is
// counted (TickIsIdle) the clock stands still: the first count that starts,
// by an event or a tick, counts from that moment, not from the idle tick
// before it.
#pragma once

#include <cstdint>
#include <functional>

#include "panel/panel.h"

namespace orvane {

class TickClock {
 public:
  // Monotonic nanoseconds; the steady clock unless a test gives its own.
  using Now = std::function<std::int64_t()>;
  static std::int64_t SteadyNs();

  explicit TickClock(Now now = SteadyNs);

  // Before a tick: the ticks of kTickMs it stands for.
  int Take();
  // After every tick and every event that may have started something.
  void Settle(const Panel& p);

 private:
  Now now_;
  std::int64_t from_;  // the time counted up to
  bool idle_ = true;
};

// One tick as RunTimer runs it: the ticks the clock says passed, then the
// clock settled on what the tick left.
void RunClockedTick(Panel& p, TickClock& clock);

}  // namespace orvane
