/*
 * Ticks the panel inside a Qt event loop that lives on Run's stack; loop_ points at it only until
 * exec returns, so Quit at another time changes nothing.
 */
#include "ctl/session_loop.h"

namespace orvane::ctl {

SessionLoop::SessionLoop(Panel& panel)
    : panel_(panel), timer_(panel, [this] {
        if (afterTick_) afterTick_();
      }) {}

int SessionLoop::Run(std::function<void()> afterTick) {
  afterTick_ = std::move(afterTick);
  QEventLoop loop;
  loop_ = &loop;
  code_ = 0;
  timer_.Start();
  loop.exec();
  timer_.Stop();
  loop_ = nullptr;
  afterTick_ = nullptr;
  return code_;
}

void SessionLoop::Quit(int code) {
  if (loop_ == nullptr) return;
  code_ = code;
  timer_.Stop();
  loop_->exit(code);
}

}  // namespace orvane::ctl
