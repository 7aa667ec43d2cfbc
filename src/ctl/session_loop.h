// The session's event loop for a program without a window: RunTimer (the
// panel's TickTimer, same period, same idle rule) ticking the panel inside a
// Qt event loop, with a hook after every tick, until someone quits it. Other
// Qt events (sockets, signals turned into notifiers) are served meanwhile,
// so a program can drive the panel from them and look at the result in the
// hook, as the window does in its Sync.
#pragma once

#include <QEventLoop>
#include <functional>

#include "panel/panel.h"
#include "session/tick_timer.h"

namespace orvane::ctl {

class SessionLoop {
 public:
  explicit SessionLoop(Panel& panel);
  SessionLoop(const SessionLoop&) = delete;
  SessionLoop& operator=(const SessionLoop&) = delete;

  // Ticks the panel until Quit(); afterTick runs after every tick, and may
  // quit. Returns the code given to Quit(). Not reentrant.
  int Run(std::function<void()> afterTick);
  // Ends Run() once the current event returns; harmless when not running.
  void Quit(int code);
  bool Running() const { return loop_ != nullptr; }
  // After an event that may have started something (a page of the remote): the next tick comes
  // at the normal period, as after the window's own events.
  void Pace() { timer_.Pace(); }
  Panel& panel() { return panel_; }

 private:
  Panel& panel_;
  std::function<void()> afterTick_;
  TickTimer timer_;
  QEventLoop* loop_ = nullptr;
  int code_ = 0;
};

}  // namespace orvane::ctl
