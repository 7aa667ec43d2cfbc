/*
 * Runs simulated units behind pseudo-terminals and keeps a timed log of their traffic. Serve, on a
 * thread for each UnitLine, takes turns at queued tasks, a front-panel change that is due and the
 * transport's wait; the unit's callback goes to Record, which stamps what it keeps. Since reads
 * that log from other threads, so mutex_ guards it along with the task queue. Stop ends a line for
 * good, as nothing clears stop_ again.
 */
#include "program/units.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>

#include "program/x_session.h"

namespace orvane::bench {

UnitLine::UnitLine() {
  unit_.SetEventCallback([this](const sim::SimEvent& e) { Record(e); });
}

UnitLine::~UnitLine() { Stop(); }

bool UnitLine::Start(int com, std::string& error) {
  if (!line_.Open(com, error)) return false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// The unit sleeps in poll(2) until the panel writes or one of its own timers
// is due; the bound only lets it see the stop flag and the tasks. The
// front-panel changes are made as orvane-sim makes them: each on its due
// time, the next one a period later.
void UnitLine::Serve() {
  while (!stop_) {
    std::vector<std::function<void()>> tasks;
    {
      const std::lock_guard lock(mutex_);
      // The tasks are taken out under the lock but run without it: an event raised by one would
      // enter Record, which locks the same non-recursive mutex.
      tasks.swap(tasks_);
    }
    for (auto& t : tasks) t();
    const std::int64_t now = line_.NowMs();
    int wait = 100;
    if (changeEveryMs_ > 0) {
      if (now >= nextChangeMs_) {
        unit_.RandomFrontPanelChange();
        ++changes_;
        // Adding to the due time, not to now, keeps the schedule from drifting. With a period of
        // 50, a change due at 1000 and now at 1120, the next is due at 1050, the wait clamps to 0
        // and the following turns catch up one change each.
        nextChangeMs_ += changeEveryMs_;
      }
      wait = static_cast<int>(std::clamp<std::int64_t>(nextChangeMs_ - line_.NowMs(), 0, wait));
    }
    if (!line_.RunOnce(wait)) break;
  }
}

void UnitLine::Configure(int latencyMs, int changeEveryMs) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back([&, latencyMs, changeEveryMs] {
      sim::Faults f = unit_.GetFaults();
      f.latencyMs = latencyMs;
      unit_.SetFaults(f);
      changeEveryMs_ = changeEveryMs;
      nextChangeMs_ = line_.NowMs() + changeEveryMs;
      const std::lock_guard l(m);
      done = true;
      cv.notify_one();
    });
  }
  std::unique_lock l(m);
  cv.wait_for(l, std::chrono::seconds(2), [&] { return done; });
}

void UnitLine::Stop() {
  stop_ = true;
  // The thread uses line_ until it is joined, so the line is closed only after that.
  if (thread_.joinable()) thread_.join();
  if (held_ >= 0) close(held_);
  held_ = -1;
  line_.Close();
}

bool UnitLine::HoldLine() {
  if (held_ < 0) held_ = open(Device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return held_ >= 0;
}

void UnitLine::Flush() {
  if (held_ >= 0) tcflush(held_, TCIFLUSH);
}

void UnitLine::Record(const sim::SimEvent& e) {
  if (e.kind != sim::EventKind::Command && e.kind != sim::EventKind::BytesOut &&
      e.kind != sim::EventKind::Reply) {
    return;
  }
  LineEvent r;
  // The stamp is taken before the lock, so waiting for a long Since does not make the event look
  // later.
  r.ns = NowNs();
  r.kind = e.kind;
  r.bytes = e.bytes;
  r.ok = e.ok;
  if (e.kind == sim::EventKind::Command && e.bytes.size() >= 3) {
    r.param = e.bytes[1] + 1;
    if (r.ok && r.param == 1 && e.bytes[2] >= 1 && e.bytes[2] <= 3) connected_ = true;
    if (r.ok && r.param == 1 && e.bytes[2] == 0) connected_ = false;
  }
  if (e.kind == sim::EventKind::Reply && e.bytes.size() >= 2) r.param = e.bytes[1] + 1;
  const std::lock_guard lock(mutex_);
  events_.push_back(std::move(r));
}

std::vector<LineEvent> UnitLine::Since(std::int64_t ns) const {
  const std::lock_guard lock(mutex_);
  std::vector<LineEvent> out;
  for (const LineEvent& e : events_) {
    if (e.ns >= ns) out.push_back(e);
  }
  return out;
}

bool Units::Start(int count, std::string& error) {
  for (int n = 1; n <= count; ++n) {
    lines_.push_back(std::make_unique<UnitLine>());
    if (!lines_.back()->Start(n, error)) return false;
  }
  return true;
}

void Units::Stop() {
  for (auto& l : lines_) l->Stop();
  lines_.clear();
}

}  // namespace orvane::bench
