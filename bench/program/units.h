// The simulated units the panel finds at start: each the same unit and
// pseudo-terminal transport that orvane-sim runs, registered as COM 1 to
// COM n in the benchmark's own links folder, each on a thread of its own that
// sleeps in poll(2) until the panel writes. Every frame a unit reads and every
// byte it sends is kept with the time it happened, so the benchmark can time
// a move or an upload to the moment the frame was on the line.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pty_transport.h"
#include "unit_sim.h"

namespace orvane::bench {

struct LineEvent {
  std::int64_t ns = 0;
  sim::EventKind kind = sim::EventKind::Note;
  std::vector<std::uint8_t> bytes;
  int param = 0;
  bool ok = false;
};

class UnitLine {
 public:
  UnitLine();
  ~UnitLine();
  UnitLine(const UnitLine&) = delete;
  UnitLine& operator=(const UnitLine&) = delete;

  // Registers as COM `com` and starts serving; false, with the reason, if not.
  bool Start(int com, std::string& error);
  void Stop();
  const std::string& Device() const { return line_.DevicePath(); }

  // The frames read (Command), bytes sent (BytesOut) and the replies to the
  // unit's own frames (Reply; ok: 0xAA) since `ns`.
  std::vector<LineEvent> Since(std::int64_t ns) const;
  bool Connected() const { return connected_; }

  // The reply latency of orvane-sim's --latency, and the front-panel changes
  // of its --random-changes (one every `changeEveryMs`, 0: none), set on the
  // unit's own thread; returns once they are in force.
  void Configure(int latencyMs, int changeEveryMs);
  // Front-panel changes made so far (what the unit offered the panel).
  long ChangesMade() const { return changes_; }
  // Keeps the panel's end of the line open from here, so that the programs
  // that open and close it in turn find it as a cable's end: the unit's
  // transport never takes the line for hung up between them (it looks at a
  // hung-up line again only every 20 ms, which would fall into the next
  // program's first frame at random). Nothing is read through it; Flush drops
  // what the unit sent after the last program closed (its reply to a
  // sign-off, say).
  bool HoldLine();
  void Flush();

 private:
  void Record(const sim::SimEvent& e);
  void Serve();

  sim::UnitSim unit_;
  sim::PtyTransport line_{unit_};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> connected_{false};
  std::atomic<long> changes_{0};
  int held_ = -1;
  mutable std::mutex mutex_;
  std::vector<LineEvent> events_;
  std::vector<std::function<void()>> tasks_;  // for the unit's thread, under mutex_
  int changeEveryMs_ = 0;                     // the unit's thread's own
  std::int64_t nextChangeMs_ = 0;
};

// COM 1 to COM n, all of them serving before Start returns.
class Units {
 public:
  bool Start(int count, std::string& error);
  void Stop();
  UnitLine& Com(int n) { return *lines_.at(n - 1); }

 private:
  std::vector<std::unique_ptr<UnitLine>> lines_;
};

}  // namespace orvane::bench
