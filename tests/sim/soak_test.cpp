// A long run of the panel against the simulated unit, in memory on a clock
// of 10 ms a tick: the unit's front panel changes settings at random, its
// line drops, rejects, garbles and delays bytes in phases, and a restless
// user moves controls, recalls and stores presets, resets the unit, saves
// and loads files, switches the language, goes offline and connects again.
// After every tick the panel must stand in a sound state:
//  - every slider and spin button within its range;
//  - at most one reply byte written in the tick;
//  - the online flag consistent (Mute, LoadFile, the Offline and Connect items);
//  - no command in flight for more than 650 ticks;
//  - the window disabled only while a recall, reset or upload waits, and
//    never idle and disabled for longer than the unit takes to report
//    (counted from the command or the last setting reported);
//  - the buffers bounded and the memory of the process flat.
// At the end the faults stop and every slider must still reach the unit.
//
// The unit's keep-alive can fall into the panel's wait for an
// acknowledgement and stand for it (the panel takes the first byte 0xAA);
// so a command the unit rejected may pass as accepted. That is the
// protocol's, and the run does not count it as lost.
//
// 100,000 ticks by default (about 17 minutes of panel time);
// ORVANE_SOAK_TICKS and ORVANE_SOAK_SEED choose another run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "files/param_file.h"
#include "link/frame.h"
#include "panel/panel.h"
#include "params/param_table.h"
#include "session/tick.h"
#include "session/wiring.h"
#include "sim_port.h"
#include "support/fake_prompts.h"
#include "support/orvane_tables.h"
#include "support/process_stats.h"
#include "support/temp_folder.h"
#include "unit_sim.h"

namespace orvane::testing {
namespace {

constexpr std::int64_t kTickMs = 10;
constexpr int kMaxInFlightTicks = 650;
// A disabled window with no command in flight waits for the unit's preset
// report, and gives up kReportWaitTicks after the command or the last
// setting the unit reported.
constexpr int kMaxHeldIdleTicks = kReportWaitTicks;
constexpr std::size_t kMaxBufferBytes = 256;
constexpr long kMaxRssGrowthKiB = 1024;

long EnvOr(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

struct Figures {
  long ticks = 0, frames = 0, replies = 0, unitChanges = 0, userMoves = 0, recalls = 0, resets = 0,
       loads = 0, offlines = 0, connects = 0, messages = 0, maxInFlight = 0, maxHeldIdle = 0;
};

class Soak {
 public:
  explicit Soak(std::uint64_t seed) : unit_(seed), port_(unit_), rng_(seed) {
    unit_.SetEventCallback([](const sim::SimEvent&) {});  // nothing kept
    prompts_.Folder = folder_.Path().string();
    LoadWindow(p_);
  }

  const Figures& Stats() const { return f_; }
  Panel& P() { return p_; }
  sim::UnitSim& Unit() { return unit_; }

  // One tick of the panel and the checks after it; false once one failed.
  bool Tick() {
    now_ += kTickMs;
    port_.Advance(now_);
    const long replies = port_.Replies;
    RunTick(p_);
    ++f_.ticks;
    f_.messages += static_cast<long>(prompts_.Messages.size());
    prompts_.Messages.clear();
    return Check(port_.Replies - replies);
  }

  // What the unit, its line and the user may do before the next tick.
  void Act() {
    if (f_.ticks % 1000 == 0) PickFaults();
    if (Chance(50)) {
      unit_.RandomFrontPanelChange();
      ++f_.unitChanges;
    }
    if (!p_.w.Window.Enabled) return;  // nobody can touch a disabled window
    if (!p_.Online()) {
      if (p_.w.MenuConnect.Enabled && !p_.link.CommandInFlight() && Chance(100)) {
        p_.w.MenuConnect.UserClick();
        ++f_.connects;
      }
      if (Chance(400)) MoveAControl();  // offline: nothing may be sent
      return;
    }
    if (Chance(200)) MoveAControl();
    if (Chance(3000)) {
      p_.w.RunMode[Pick(5)].UserClick();
      ++f_.recalls;
      Expect(Wait::Recall);
    }
    if (Chance(4000)) {  // store: the Save button, then a preset
      p_.w.SaveMode.UserClick();
      p_.w.RunMode[Pick(5)].UserClick();
    }
    if (Chance(6000)) {
      p_.w.MenuReset.UserClick();
      ++f_.resets;
      Expect(Wait::Reset);
    }
    if (Chance(4000)) SaveAndLoad();
    if (Chance(10000)) p_.w.MenuChineseEnglish.UserClick();
    if (Chance(9000)) {
      p_.w.MenuOffline.UserClick();
      ++f_.offlines;
    }
  }

  // Runs ticks until the panel is online with nothing in flight.
  bool SettleOnline(int maxTicks) {
    int lastClick = -1000;
    for (int i = 0; i < maxTicks; ++i) {
      if (p_.Online() && !p_.link.CommandInFlight() && p_.w.Window.Enabled) return true;
      // Connect, and give the unit time to report before trying again.
      if (!p_.Online() && p_.w.Window.Enabled && !p_.link.CommandInFlight() &&
          i - lastClick > 200) {
        p_.w.MenuConnect.UserClick();
        lastClick = i;
      }
      if (!Tick()) return false;
    }
    return false;
  }

  std::string failure;

 private:
  enum class Wait { None, Recall, Reset, Upload };

  bool Chance(int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(rng_) == 1; }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void Expect(Wait w) {
    if (!p_.w.Window.Enabled) waiting_ = w;
  }

  void PickFaults() {
    sim::Faults faults;
    const int roll = Pick(100);
    if (roll < 45) {
      // a clean line
    } else if (roll < 65) {
      faults.dropRate = 0.05 + 0.05 * Pick(6);
    } else if (roll < 75) {
      faults.rejectAll = true;
    } else if (roll < 88) {
      faults.corruptRate = 0.01 * (1 + Pick(3));
    } else if (roll < 95) {
      faults.latencyMs = std::int64_t{10} * (1 + Pick(20));
    } else {
      faults.silent = true;  // the unit hangs: the watchdog and failed sends
    }
    unit_.SetFaults(faults);
  }

  void MoveAControl() {
    MainWindow& w = p_.w;
    ++f_.userMoves;
    switch (Pick(8)) {
      case 0:
      case 1:
      case 2: {
        const auto sliders = SliderParams();
        Slider* s = SliderOf(w, sliders[Pick(static_cast<int>(sliders.size()))]);
        s->UserScroll(s->Min() + Pick(s->Max() - s->Min() + 1));
        break;
      }
      case 3: {
        std::span<Button> rows[] = {w.MusicSelect,  w.MusicVocal,  w.MusicPitch,
                                    w.FeedbackMode, w.KaraokeMode, w.EchoMode};
        std::span<Button> row = rows[Pick(6)];
        row[Pick(static_cast<int>(row.size()))].UserClick();
        break;
      }
      case 4:
        w.SuperBass.UserClick();
        break;
      case 5:
        (Pick(2) == 0 ? w.SurroundMode1 : w.SurroundMode2).UserClick();
        break;
      case 6: {
        SpinButton& spin = Pick(2) == 0 ? w.MaxMusicVolume : w.MaxMicVolume;
        Pick(2) == 0 ? spin.UserUp() : spin.UserDown();
        break;
      }
      default:
        w.Mute.UserClick();
        break;
    }
  }

  void SaveAndLoad() {
    const std::string file = folder_.File("soak.dat");
    prompts_.NextFileName = file;
    p_.w.MenuSaveFile.UserClick();
    prompts_.NextFileName = file;
    p_.w.MenuOpenFile.UserClick();
    ++f_.loads;
    Expect(Wait::Upload);
  }

  bool Fail(const std::string& what) {
    failure = "tick " + std::to_string(f_.ticks) + ": " + what;
    return false;
  }

  bool Check(long replies) {
    const MainWindow& w = p_.w;
    const LinkState& l = p_.link;
    for (const Control* c : w.AllControls()) {
      if (auto* s = dynamic_cast<const Slider*>(c)) {
        if (s->Value() < s->Min() || s->Value() > s->Max()) return Fail(c->Name + " out of range");
      } else if (auto* s = dynamic_cast<const SpinButton*>(c)) {
        if (s->Value() < 0 || s->Value() > s->Max) return Fail(c->Name + " out of range");
      }
    }
    if (replies > 1) return Fail(std::to_string(replies) + " replies in one tick");

    const bool online = w.Mute.Enabled;
    if ((w.LoadFile.Value() == 1) != online || w.MenuOffline.Enabled != online ||
        w.MenuConnect.Enabled == online) {
      return Fail("the online flag disagrees with LoadFile or the menu items");
    }

    // A frame went out with the whole budget of sends left: a new command,
    // which starts its own count (a resend has spent one).
    const bool started = port_.Frames > framesSeen_ && l.TxRetries == kSendBudget;
    framesSeen_ = port_.Frames;
    if (!l.CommandInFlight()) {
      inFlight_ = 0;
    } else if (started) {
      inFlight_ = 1;
    } else if (++inFlight_ > kMaxInFlightTicks) {
      return Fail("command for parameter " + std::to_string(l.TxParam) + " in flight for " +
                  std::to_string(inFlight_) + " ticks");
    }
    f_.maxInFlight = std::max<long>(f_.maxInFlight, inFlight_);

    if (w.Window.Enabled) {
      waiting_ = Wait::None;
      heldIdle_ = 0;
    } else {
      if (waiting_ == Wait::None) return Fail("window disabled with nothing to wait for");
      // The wait starts again at every setting the unit reports meanwhile.
      const bool restarted = l.ReportWaitTicks > lastReportWait_;
      heldIdle_ = l.CommandInFlight() || restarted ? 0 : heldIdle_ + 1;
      f_.maxHeldIdle = std::max<long>(f_.maxHeldIdle, heldIdle_);
      if (heldIdle_ > kMaxHeldIdleTicks) {
        return Fail("window held for " + std::to_string(heldIdle_) +
                    " ticks after the last command (waiting for " +
                    (waiting_ == Wait::Recall  ? "a recall"
                     : waiting_ == Wait::Reset ? "a reset"
                                               : "an upload") +
                    ")");
      }
    }

    lastReportWait_ = l.ReportWaitTicks;
    if (l.RxBuffer.capacity() > kMaxBufferBytes || port_.MostWaiting > kMaxBufferBytes) {
      return Fail("receive buffers grew");
    }
    f_.frames = port_.Frames;
    f_.replies = port_.Replies;
    return true;
  }

  sim::UnitSim unit_;
  SimPort port_;
  FakePrompts prompts_;
  Panel p_{OrvaneUnit(), port_, prompts_};
  std::mt19937_64 rng_;
  TempFolder folder_{"orvane-soak"};
  std::int64_t now_ = 0;
  Figures f_;
  Wait waiting_ = Wait::None;
  int inFlight_ = 0;
  long framesSeen_ = 0;
  int heldIdle_ = 0;
  int lastReportWait_ = 0;
};

TEST(Soak, PanelStaysSoundThroughFaultsAndKeepsReachingTheUnit) {
  const long ticks = EnvOr("ORVANE_SOAK_TICKS", 100000);
  const auto seed = static_cast<std::uint64_t>(EnvOr("ORVANE_SOAK_SEED", 1));
  Soak soak(seed);
  ASSERT_TRUE(soak.SettleOnline(2000)) << soak.failure;

  long rssStart = 0;
  for (long t = 0; t < ticks; ++t) {
    // Measured once the first saves, loads, resets and reconnects have run.
    if (t == std::min(ticks - 1, 10000L)) rssStart = RssKiB();
    soak.Act();
    ASSERT_TRUE(soak.Tick()) << soak.failure << " (seed " << seed << ")";
  }
  const long rssEnd = RssKiB();

  // The line clears: the panel connects again and every slider it shows
  // reaches the unit.
  soak.Unit().SetFaults({});
  ASSERT_TRUE(soak.SettleOnline(3000)) << soak.failure;
  Panel& p = soak.P();
  for (const std::uint8_t param : SliderParams()) {
    Slider* s = SliderOf(p.w, param);
    if (!s->Visible) continue;
    s->UserScroll(s->Value() == s->Min() ? s->Max() : s->Min());
    ASSERT_TRUE(soak.SettleOnline(700)) << soak.failure;
    EXPECT_EQ(soak.Unit().Value(param), ToWire(p.w, param)) << s->Name;
  }

  const Figures& f = soak.Stats();
  std::printf(
      "soak: %ld ticks, seed %llu; panel frames %ld, replies %ld; unit changes %ld; user moves "
      "%ld, recalls %ld, resets %ld, loads %ld, offline %ld, connects %ld; messages %ld; longest "
      "command %ld ticks, longest idle hold %ld ticks; RSS %ld KiB -> %ld KiB\n",
      f.ticks, static_cast<unsigned long long>(seed), f.frames, f.replies, f.unitChanges,
      f.userMoves, f.recalls, f.resets, f.loads, f.offlines, f.connects, f.messages, f.maxInFlight,
      f.maxHeldIdle, rssStart, rssEnd);
#ifndef ORVANE_ASAN
  // The sanitizer's quarantine holds freed memory on purpose; there the leak
  // checker stands in for this bound.
  EXPECT_LT(rssEnd - rssStart, kMaxRssGrowthKiB);
#endif
}

}  // namespace
}  // namespace orvane::testing
