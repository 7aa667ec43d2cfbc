#include "session/tick_timer.h"

#include <QElapsedTimer>

#include "session/tick.h"

namespace orvane {

TickTimer::TickTimer(Panel& panel, std::function<void()> afterTick, TickClock::Now now)
    : panel_(panel), afterTick_(std::move(afterTick)), clock_(std::move(now)) {
  timer_.setInterval(kTickMs);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

TickTimer::~TickTimer() { Stop(); }

void TickTimer::Start() {
  running_ = true;
  panel_.port.SetArrivalHook([this] { OnArrival(); });
  Pace();
}

void TickTimer::Stop() {
  if (running_) panel_.port.SetArrivalHook(nullptr);
  running_ = false;
  ticking_ = false;
  timer_.stop();
}

// Bytes reached the port. Inside a tick (a box it opened runs the event loop)
// they wait for the ticks that follow, as the timer's own ticks there do.
void TickTimer::OnArrival() {
  if (running_ && depth_ == 0) Tick();
}

void TickTimer::Tick() { Run(clock_.Take()); }

void TickTimer::Step(int elapsed) {
  clock_.Take();  // what the clock counted is this step's now
  Run(elapsed);
}

void TickTimer::Run(int elapsed) {
  ++depth_;
  if (measure_) {
    QElapsedTimer clock;
    clock.start();
    RunTick(panel_, elapsed);
    lastTickNs_ = clock.nsecsElapsed();
  } else {
    RunTick(panel_, elapsed);
  }
  --depth_;
  if (afterTick_) afterTick_();
  Pace();
}

// The period set last is kept here: asking the timer (a bindable property)
// on every tick touches more of Qt than the tick itself does.
void TickTimer::Pace() {
  clock_.Settle(panel_);
  const int interval = TickPeriodMs(panel_);
  if (!running_ || interval == kNoTick) {
    if (ticking_) timer_.stop();
    ticking_ = false;
    if (interval != kNoTick) SetInterval(interval);
    return;
  }
  if (ticking_ && interval == interval_) return;
  SetInterval(interval);
  timer_.start();
  ticking_ = true;
}

void TickTimer::SetInterval(int interval) {
  if (interval == interval_) return;
  interval_ = interval;
  timer_.setInterval(interval);
}

}  // namespace orvane
