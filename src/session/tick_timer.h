// RunTimer: the one timer of the panel, a precise QTimer that runs RunTick,
// then a hook of the program that owns it (the window brings its widgets in
// line; orvane-ctl looks at what the tick did). Both programs tick through
// this class, so the panel and orvane-ctl count the same waits at the same
// period.
//
// The period is 10 ms, and 50 ms while the tick has nothing to count
// (TickIsIdle: offline, nothing in flight, no blinking, no upload, no bytes
// seen): an idle panel then wakes 20 times a second, not 100. The first tick
// that sees bytes brings the 10 ms back; no wait of the link is ever counted
// on the slow ticks.
#pragma once

#include <QTimer>
#include <functional>

#include "panel/panel.h"

namespace orvane {

class TickTimer {
 public:
  static constexpr int kTickMs = 10;
  static constexpr int kIdleTickMs = 50;

  TickTimer(Panel& panel, std::function<void()> afterTick);
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  void Start() { timer_.start(); }
  void Stop() { timer_.stop(); }
  QTimer& Timer() { return timer_; }
  // One tick: RunTick, the hook, then Pace().
  void Tick();
  // The period for the next tick, by TickIsIdle; also after an event that
  // may have started something.
  void Pace();

 private:
  Panel& panel_;
  std::function<void()> afterTick_;
  QTimer timer_;
};

}  // namespace orvane
