/*
 * Runs simulated units on pseudo-terminals, a thread to each line, and logs their traffic. Record
 * stamps and appends under a mutex, so another thread can call Since while the line is still
 * serving. A stopped line stays stopped, because nothing clears its stop flag.
 */
#include "program/units.h"

#include "program/x_session.h"

namespace orvane::bench {

UnitLine::UnitLine() {
  unit_.SetEventCallback([this](const sim::SimEvent& e) { Record(e); });
}

UnitLine::~UnitLine() { Stop(); }

bool UnitLine::Start(int com, std::string& error) {
  if (!line_.Open(com, error)) return false;
  // The unit sleeps in poll(2) until the panel writes or one of its own timers
  // is due; the bound only lets it see the stop flag.
  thread_ = std::thread([this] {
    while (!stop_ && line_.RunOnce(100)) {
    }
  });
  return true;
}

void UnitLine::Stop() {
  stop_ = true;
  // The destructor calls Stop again, so a thread already joined or never started must pass.
  // Joining comes before Close so the loop cannot touch a closed line.
  if (thread_.joinable()) thread_.join();
  line_.Close();
}

void UnitLine::Record(const sim::SimEvent& e) {
  if (e.kind != sim::EventKind::Command && e.kind != sim::EventKind::BytesOut) return;
  LineEvent r;
  r.ns = NowNs();
  r.kind = e.kind;
  r.bytes = e.bytes;
  r.ok = e.ok;
  if (e.kind == sim::EventKind::Command && e.bytes.size() >= 3) {
    // Byte 1 counts parameters from zero: 0 there is parameter 1, whose value 1 to 3 connects and
    // 0 disconnects.
    r.param = e.bytes[1] + 1;
    if (r.ok && r.param == 1 && e.bytes[2] >= 1 && e.bytes[2] <= 3) connected_ = true;
    if (r.ok && r.param == 1 && e.bytes[2] == 0) connected_ = false;
  }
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
