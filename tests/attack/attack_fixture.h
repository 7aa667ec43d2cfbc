// The attacks of a user's bad day, on the whole panel over real
// pseudo-terminals: random bytes and floods at full speed, a message box
// held open under a flood, a unit that rejects everything or answers twice,
// the line closed mid-upload, and the simulated unit under a stream with no
// pause. Each attack runs for ORVANE_ATTACK_SECONDS (1 by default, so that
// `make test` runs them in short form; `make soak` runs them for minutes),
// checks the panel after every tick, and measures the resident memory and
// the CPU time of the process that is attacked at the start and at the
// end: the memory must stay flat. ORVANE_ATTACK_SEED chooses the random
// bytes.
//
// The line is either the simulated unit of the integration tests (its
// faults set at will) or a raw pseudo-terminal registered as COM 1 that the
// test writes to as fast as the line takes bytes.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "integration/pty_panel_fixture.h"
#include "link/com_links.h"
#include "session/tick.h"
#include "support/orvane_tables.h"
#include "support/process_stats.h"
#include "support/raw_pty.h"

namespace orvane::attack {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

inline long EnvOr(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

inline double AttackSeconds() {
  return static_cast<double>(std::max(1L, EnvOr("ORVANE_ATTACK_SECONDS", 1)));
}

// Resident memory (KiB) and CPU time used (s) of a process: this one, or
// another by its pid.
struct Usage {
  long rssKiB = 0;
  double cpuSeconds = 0;
  Clock::time_point at = Clock::now();
};

inline Usage UsageOf(pid_t pid = 0) {
  Usage u;
  const std::string proc = pid == 0 ? "/proc/self" : "/proc/" + std::to_string(pid);
  std::ifstream statm(proc + "/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  u.rssKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
  // Fields 14 and 15 of stat, after the name in parentheses: user and system ticks.
  std::ifstream stat(proc + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  if (close != std::string::npos) {
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int k = 3; k <= 15 && rest >> field; ++k) {
      if (k == 14) user = std::stoull(field);
      if (k == 15) system = std::stoull(field);
    }
    u.cpuSeconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return u;
}

// Growth of the resident memory over an attack that the run may show and
// still count as flat: allocators keep some of what was freed.
inline constexpr long kFlatKiB = 2048;

// The start is taken once the attack has run a tenth of its time (the
// first reads, boxes and reconnects have settled); the end when it stops.
class Meter {
 public:
  Meter(std::string name, pid_t pid = 0) : name_(std::move(name)), pid_(pid) {}
  void Start() { start_ = UsageOf(pid_); }
  void Stop(const std::string& figures) {
    end_ = UsageOf(pid_);
    const double wall = std::chrono::duration<double>(end_.at - start_.at).count();
    std::printf(
        "attack %s: %.0f s; %s; RSS %ld KiB -> %ld KiB; CPU %.2f s -> %.2f s (%.0f %% of the "
        "time measured)\n",
        name_.c_str(), AttackSeconds(), figures.c_str(), start_.rssKiB, end_.rssKiB,
        start_.cpuSeconds, end_.cpuSeconds,
        wall > 0 ? 100.0 * (end_.cpuSeconds - start_.cpuSeconds) / wall : 0.0);
    std::fflush(stdout);
  }
  // Whether the memory stayed flat; the sanitizers' quarantine holds freed
  // memory on purpose, so there the leak checker stands in for this.
  bool Flat() const {
#ifdef ORVANE_ASAN
    return true;
#else
    return end_.rssKiB - start_.rssKiB < kFlatKiB;
#endif
  }
  long GrowthKiB() const { return end_.rssKiB - start_.rssKiB; }

 private:
  std::string name_;
  pid_t pid_;
  Usage start_, end_;
};

// A deadline in the attack's time, and the moment a tenth of it has passed.
class Span {
 public:
  Span() : start_(Clock::now()), seconds_(AttackSeconds()) {}
  bool Running() const { return Elapsed() < seconds_; }
  bool WarmedUp() const { return Elapsed() >= seconds_ / 10; }

 private:
  double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  Clock::time_point start_;
  double seconds_;
};

// A pseudo-terminal registered as COM n with no unit behind it: the test
// writes to it as fast as the line takes bytes and reads what the panel wrote.
class RawLine : public testing::RawPty {
 public:
  // Writes what the line takes now of bytes; the count written.
  std::size_t Offer(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(Fd(), bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    Written += done;
    return done;
  }
  // What the panel wrote since the last call.
  Bytes Take() {
    Bytes got = Read();
    FromPanel += got.size();
    return got;
  }

  std::size_t Written = 0;    // bytes the line took from the test
  std::size_t FromPanel = 0;  // bytes the panel wrote
};

class AttackTest : public e2e::PtyPanelTest {
 protected:
  void SetUp() override {
    e2e::PtyPanelTest::SetUp();
    if (HasFatalFailure()) return;
    ForgetUnitEvents();
  }

  // The unit's events would pile up over minutes: only the commands count.
  void ForgetUnitEvents() {
    unit_->SetEventCallback([this](const sim::SimEvent& e) {
      if (e.kind == sim::EventKind::Command) ++unitCommands_;
    });
  }

  // The line becomes a raw pseudo-terminal at COM 1, opened by the panel.
  void UseRawLine() {
    port_.Close();
    line_->Close();
    ASSERT_TRUE(raw_.Open(1));
    panel_->w.ComSelect.UserDropDown();
    ASSERT_TRUE(port_.IsOpen());
    prompts_.Messages.clear();
  }

  // One tick of the panel after ms of real time in which feed() gets to
  // write to the raw line as often as it likes.
  void RawTick(int ms, const std::function<void()>& feed) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    do {
      const std::size_t before = raw_.Written;
      if (feed) feed();
      raw_.Take();
      if (raw_.Written == before) usleep(100);
    } while (Clock::now() < end);
    RunTick(*panel_);
    ++ticks_;
  }

  // Brings the panel online over the raw line by playing the unit's part.
  void RawOnline() {
    panel_->w.MenuConnect.UserClick();
    RawTick(1, nullptr);
    raw_.Offer(Bytes{kReplyAccept});
    for (int i = 0; i < 50 && !Idle(); ++i) RawTick(1, nullptr);
    const auto report = BuildFrame(kRecallPresetParam, 0);
    raw_.Offer(report);
    for (int i = 0; i < 50 && !panel_->Online(); ++i) RawTick(1, nullptr);
    ASSERT_TRUE(panel_->Online());
  }

  // What must hold after every tick, whatever came down the line; empty
  // when it all does.
  std::string Unsound() const {
    const MainWindow& w = panel_->w;
    for (const Control* c : w.AllControls()) {
      if (auto* s = dynamic_cast<const Slider*>(c)) {
        if (s->Value() < s->Min() || s->Value() > s->Max()) return c->Name + " out of range";
      } else if (auto* s = dynamic_cast<const SpinButton*>(c)) {
        if (s->Value() < 0 || s->Value() > s->Max) return c->Name + " out of range";
      }
    }
    const bool online = w.Mute.Enabled;
    if ((w.LoadFile.Value() == 1) != online || w.MenuOffline.Enabled != online ||
        w.MenuConnect.Enabled == online) {
      return "the online flag disagrees with LoadFile or the menu items";
    }
    if (panel_->link.RxBuffer.size() > 1024) return "a read took more than the port holds";
    return {};
  }

  std::mt19937_64 rng_{static_cast<std::uint64_t>(EnvOr("ORVANE_ATTACK_SEED", 1))};
  RawLine raw_;
  long ticks_ = 0;
  long unitCommands_ = 0;
};

}  // namespace orvane::attack
