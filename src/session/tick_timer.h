// RunTimer: the one timer of the panel, a precise QTimer that runs RunTick,
// then a hook of the program that owns it (the window brings its widgets in
// line; orvane-ctl looks at what the tick did). Both programs tick through
// this class, so the panel and orvane-ctl count the same waits in the same
// wall time.
//
// Each tick stands for the wall time since the one before (TickClock), and the
// next comes when TickPeriodMs (tick.h) says: when a wait runs out, or
// never while nothing runs. While the timer runs, bytes that reach the port
// and a port that fails bring a tick at once (the port's arrival hook), so an
// acknowledgement or a frame of the unit's is taken as it comes.
#pragma once

#include <QTimer>
#include <functional>

#include "panel/panel.h"
#include "session/tick.h"
#include "session/tick_clock.h"

namespace orvane {

class TickTimer {
 public:
  static constexpr int kTickMs = ::orvane::kTickMs;

  TickTimer(Panel& panel, std::function<void()> afterTick,
            TickClock::Now now = TickClock::SteadyNs);
  ~TickTimer();
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  // Starts the timer and the ticks on arrival; Stop ends both.
  void Start();
  void Stop();
  QTimer& Timer() { return timer_; }
  // One tick: RunTick for the time that passed, the hook, then Pace().
  void Tick();
  // One tick standing for `elapsed` ticks whatever the clock says: for
  // callers that step the panel by hand (tests, benchmarks).
  void Step(int elapsed = 1);
  // After an event that may have started something: the clock settles (a
  // wait that starts counts from now) and the next tick's period is set.
  void Pace();
  // With measuring on, LastTickNs is what RunTick took in the last tick.
  void MeasureTicks(bool on) { measure_ = on; }
  qint64 LastTickNs() const { return lastTickNs_; }

 private:
  void OnArrival();
  void Run(int elapsed);
  void SetInterval(int interval);

  Panel& panel_;
  std::function<void()> afterTick_;
  TickClock clock_;
  QTimer timer_;
  bool measure_ = false;
  bool running_ = false;
  int depth_ = 0;  // ticks under way: a nested event loop (a box) may run inside one
  qint64 lastTickNs_ = 0;
  int interval_ = kTickMs;  // the timer's period, as last set
  bool ticking_ = false;    // the timer is started (kept here, not asked of the timer)
};

}  // namespace orvane
