// RunTimer: the one timer of the panel, a precise QTimer that runs RunTick,
// then a hook of the program that owns it (the window brings its widgets in
// line; orvane-ctl looks at what the tick did). Both programs tick through
// this class, so the panel and orvane-ctl count the same waits at the same
// period.
//
// The period of each next tick is TickPeriodMs (session.h): 10 ms; 50 ms
// while the tick has nothing to count; 2 ms for a few ticks after a frame
// went out. Every count stays a count of ticks; the timer alone starts them.
#pragma once

#include <QTimer>
#include <functional>

#include "panel/panel.h"
#include "session/session.h"

namespace orvane {

class TickTimer {
 public:
  static constexpr int kTickMs = ::orvane::kTickMs;
  static constexpr int kIdleTickMs = ::orvane::kIdleTickMs;
  static constexpr int kShortTickMs = ::orvane::kShortTickMs;

  TickTimer(Panel& panel, std::function<void()> afterTick);
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  void Start() { timer_.start(); }
  void Stop() { timer_.stop(); }
  QTimer& Timer() { return timer_; }
  // One tick: RunTick, the hook, then Pace().
  void Tick();
  // The period for the next tick, by TickPeriodMs; also after an event that
  // may have started something.
  void Pace();
  // With measuring on, LastTickNs is what RunTick took in the last tick.
  void MeasureTicks(bool on) { measure_ = on; }
  qint64 LastTickNs() const { return lastTickNs_; }

 private:
  Panel& panel_;
  std::function<void()> afterTick_;
  QTimer timer_;
  bool measure_ = false;
  qint64 lastTickNs_ = 0;
  int interval_ = kTickMs;  // the timer's period, as last set
};

}  // namespace orvane
