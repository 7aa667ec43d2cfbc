#include "session/tick_timer.h"

#include <QElapsedTimer>

namespace orvane {

TickTimer::TickTimer(Panel& panel, std::function<void()> afterTick)
    : panel_(panel), afterTick_(std::move(afterTick)) {
  timer_.setInterval(kTickMs);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void TickTimer::Tick() {
  if (measure_) {
    QElapsedTimer clock;
    clock.start();
    RunTick(panel_);
    lastTickNs_ = clock.nsecsElapsed();
  } else {
    RunTick(panel_);
  }
  if (afterTick_) afterTick_();
  Pace();
}

// The period set last is kept here: asking the timer (a bindable property)
// on every tick touches more of Qt than the tick itself does.
void TickTimer::Pace() {
  const int interval = TickPeriodMs(panel_);
  if (interval == interval_) return;
  interval_ = interval;
  timer_.setInterval(interval);
}

}  // namespace orvane
