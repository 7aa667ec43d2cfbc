// The waits of the link in wall time. RunTimer's ticks come at whatever
// period (2, 10 or 50 ms, the times TickPeriodMs asks for, ticks at once
// when bytes arrive, a person's input in between), and every wait still ends
// when its time has passed: each tick stands for the time since the one
// before (TickClock). The rig runs the panel on a clock of its own, with a
// unit that answers each frame 1 ms after it went out or stays silent, and
// counts time, not ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "link/frame.h"
#include "panel/messages.h"
#include "session/connection.h"
#include "session/tick.h"
#include "session/tick_clock.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

// How RunTimer's ticks come, and whether a person keeps moving a slider.
struct Mix {
  const char* name;
  int periodMs;  // 0: the period TickPeriodMs asks for
  int inputEveryMs = 0;
};

struct ClockedRig : PanelRig {
  double nowMs = 0;
  TickClock clock{[this] { return static_cast<std::int64_t>(std::llround(nowMs * 1e6)); }};
  bool unitAnswers = false;
  std::optional<double> ackDueMs;
  double nextKeepAliveMs = 1000;
  std::size_t framesSeen = 0;
  std::vector<double> sendMs;  // when each frame of the panel's went out
  Mix mix{"", 0};
  double nextTickMs = 0;
  double nextInputMs = 0;
  int interval = 0;  // the timer's period, as last set

  explicit ClockedRig(const Mix& m) : mix(m) {}

  void NoteSends() {
    for (; framesSeen < port.Frames().size(); ++framesSeen) {
      sendMs.push_back(nowMs);
      if (unitAnswers) ackDueMs = nowMs + 1;
    }
  }
  // The time to the timer's next tick; a paced timer with nothing to do waits
  // for ever (an hour here).
  int Period() const {
    if (mix.periodMs > 0) return mix.periodMs;
    const int period = TickPeriodMs(p);
    return period == kNoTick ? 3'600'000 : period;
  }
  void ClockedTick() {
    RunClockedTick(p, clock);
    ++ticks;
    NoteSends();
  }
  // After an event of the window: the clock settles, and a paced timer takes
  // its new period from now on when the period changed.
  void AfterEvent() {
    clock.Settle(p);
    NoteSends();
    if (mix.periodMs == 0 && Period() != interval) Schedule();
  }
  // A tick on arrival is followed by the timer's pacing, as after any tick.
  void AfterArrival() {
    if (mix.periodMs == 0 && Period() != interval) Schedule();
  }
  void Schedule() {
    interval = Period();
    nextTickMs = nowMs + std::max<double>(interval, 0.01);
  }
  void MoveSlider() {
    p.w.EchoDelay.UserScroll(p.w.EchoDelay.Value() == 60 ? 61 : 60);
    AfterEvent();
  }
  // The next thing that happens: the timer's tick, the unit's bytes (which
  // bring a tick at once, as a running RunTimer's arrival hook does), or a
  // person's input.
  void Step() {
    double next = nextTickMs;
    int what = 0;
    if (ackDueMs && *ackDueMs < next) next = *ackDueMs, what = 1;
    if (unitAnswers && nextKeepAliveMs < next) next = nextKeepAliveMs, what = 2;
    if (mix.inputEveryMs > 0 && nextInputMs < next) next = nextInputMs, what = 3;
    nowMs = next;
    switch (what) {
      case 0:
        ClockedTick();
        Schedule();
        break;
      case 1:
        ackDueMs.reset();
        Ack();
        ClockedTick();
        AfterArrival();
        break;
      case 2:
        nextKeepAliveMs += 1000;
        port.Receive(FrameOf(39, 0));
        ClockedTick();
        AfterArrival();
        break;
      default:
        nextInputMs += mix.inputEveryMs;
        MoveSlider();
        break;
    }
  }
  // Runs until done() holds, at most maxMs of the rig's time; the time then.
  double RunUntil(const std::function<bool()>& done, double maxMs) {
    const double end = nowMs + maxMs;
    while (!done() && nowMs < end) Step();
    return nowMs;
  }
  // Online, from the unit's preset report, with the time starting then.
  void Online() {
    Schedule();
    nextInputMs = mix.inputEveryMs;
    port.Receive(FrameOf(38, 0));
    nowMs = 1;
    ClockedTick();
    ASSERT_TRUE(p.Online());
    port.ClearRecords();
    Schedule();
  }
};

// One wait: how it starts (at the rig's time 0 of the wait), what ends it,
// and how long it lasts in wall time.
struct Wait {
  const char* name;
  bool online;
  bool unitAnswers;
  std::function<void(ClockedRig&)> start;
  std::function<bool(ClockedRig&)> ended;
  double ms;
};

bool ABoxOpened(ClockedRig& r) { return !r.prompts.Messages.empty(); }
bool SecondSend(ClockedRig& r) { return r.sendMs.size() >= 2; }

const Wait kWaits[] = {
    {"AcknowledgementResend", false, false, [](ClockedRig& r) { MenuConnectClick(r.p); },
     SecondSend, 500},
    {"FailureAfterTenSends", false, false, [](ClockedRig& r) { MenuConnectClick(r.p); }, ABoxOpened,
     5000},
    {"ResetFirstWait", true, false, [](ClockedRig& r) { MenuResetClick(r.p); }, SecondSend, 2000},
    {"Watchdog", true, false, [](ClockedRig&) {}, ABoxOpened, 5000},
    {"ReportWait", true, true, [](ClockedRig& r) { r.p.w.RunMode[2].UserClick(); },
     [](ClockedRig& r) -> bool { return r.p.w.Window.Enabled; }, 6000 + 1},
    {"SaveWindow", true, true, [](ClockedRig& r) { r.p.w.SaveMode.UserClick(); },
     [](ClockedRig& r) { return r.p.link.SaveBlinkTicks == 0; }, 5000},
    {"SaveBlink", true, true, [](ClockedRig& r) { r.p.w.SaveMode.UserClick(); },
     [](ClockedRig& r) { return r.p.w.SaveMode.BackColor == kGreen; }, 500},
};

const Mix kMixes[] = {
    {"Every2ms", 2},
    {"Every10ms", 10},
    {"Every50ms", 50},
    {"Paced", 0},
    {"PacedInputEvery16ms", 0, 16},
    {"PacedInputEvery30ms", 0, 30},
    {"Every2msInputEvery16ms", 2, 16},
};

class WaitInWallTime : public ::testing::TestWithParam<std::tuple<Wait, Mix>> {};

TEST_P(WaitInWallTime, EndsWithinFivePercentOfItsTime) {
  // Named, not bound: a lambda below uses `wait`, and clang before 16 cannot capture a binding.
  const Wait& wait = std::get<0>(GetParam());
  const Mix& mix = std::get<1>(GetParam());
  ClockedRig r(mix);
  r.unitAnswers = wait.unitAnswers;
  if (wait.online) {
    r.Online();
  } else {
    // Idle for a while first: the wait counts from its start, not from the
    // idle tick before it.
    r.nextInputMs = mix.inputEveryMs;
    r.Schedule();
    r.RunUntil([] { return false; }, 137);
  }
  r.prompts.Messages.clear();
  const double start = r.nowMs;
  r.sendMs.clear();
  r.framesSeen = r.port.Frames().size();
  wait.start(r);
  r.AfterEvent();
  const double end = r.RunUntil([&] { return wait.ended(r); }, wait.ms * 2);
  ASSERT_TRUE(wait.ended(r)) << "never ended";
  EXPECT_NEAR(end - start, wait.ms, wait.ms * 0.05);
}

INSTANTIATE_TEST_SUITE_P(Mixes, WaitInWallTime,
                         ::testing::Combine(::testing::ValuesIn(kWaits),
                                            ::testing::ValuesIn(kMixes)),
                         [](const ::testing::TestParamInfo<std::tuple<Wait, Mix>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The clock itself: whole ticks of 10 ms, the rest carried; standing still
// while nothing is counted, so a wait counts from its start.
TEST(TickClock, CountsWholeTicksAndCarriesTheRest) {
  std::int64_t now = 0;
  TickClock clock([&] { return now; });
  PanelRig r;
  r.GoOnline();  // the watchdog counts: not idle
  clock.Settle(r.p);
  now = 4'000'000;
  EXPECT_EQ(clock.Take(), 0);
  now = 13'000'000;
  EXPECT_EQ(clock.Take(), 1);
  now = 20'000'000;
  EXPECT_EQ(clock.Take(), 1) << "7 ms carried, 3 more";
  now = 3'020'000'000;
  EXPECT_EQ(clock.Take(), 300) << "a stall of 3 s counts as 3 s";
}

TEST(TickClock, StandsStillWhileNothingIsCounted) {
  std::int64_t now = 0;
  TickClock clock([&] { return now; });
  PanelRig r;
  clock.Settle(r.p);  // offline and idle
  now = 45'000'000;
  EXPECT_EQ(clock.Take(), 0);
  now = 49'000'000;
  MenuConnectClick(r.p);
  clock.Settle(r.p);  // the acknowledgement wait starts here
  now = 58'000'000;
  EXPECT_EQ(clock.Take(), 0);
  now = 59'000'000;
  EXPECT_EQ(clock.Take(), 1);
}

// The time to the next tick: to the soonest point where a running count makes
// the tick act, 10 ms while bytes wait for their quiet ticks, at once while an
// upload step waits, and never while nothing runs or a box of the tick is open.
TEST(TickPeriod, IsTheTimeToWhatTheTickHasToDoNext) {
  PanelRig r;
  EXPECT_EQ(TickPeriodMs(r.p), kNoTick) << "offline and idle";
  MenuConnectClick(r.p);
  EXPECT_EQ(TickPeriodMs(r.p), 500) << "the acknowledgement wait runs out";
  r.Tick(20);
  EXPECT_EQ(TickPeriodMs(r.p), 300);
  r.Accept();
  EXPECT_EQ(TickPeriodMs(r.p), kNoTick) << "acknowledged, the report may take its time";
  r.port.Receive({0x12});
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs) << "bytes at the port";
  r.Tick();
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs) << "bytes that form no frame wait for quiet ticks";
  r.Tick(2);
  EXPECT_EQ(TickPeriodMs(r.p), kNoTick) << "read";
  r.GoOnline();
  EXPECT_EQ(TickPeriodMs(r.p), 5000) << "online, only the watchdog runs";
  r.p.w.SaveMode.UserClick();
  EXPECT_EQ(TickPeriodMs(r.p), 500) << "the Save button's first colour change";
  r.Tick(13);
  EXPECT_EQ(TickPeriodMs(r.p), 370);
  r.TickAlive(400);  // the blinking is over
  r.p.link.UploadStep = 1;
  r.Report(2, 70);  // answered in the tick just run
  EXPECT_FALSE(r.p.link.CommandInFlight()) << "no step right behind the reply";
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs);
  r.Tick();
  EXPECT_TRUE(r.p.link.CommandInFlight()) << "the step went at the next tick";
  PanelRig q;
  q.GoOnline();
  q.Tick();
  q.p.link.UploadStep = 1;
  EXPECT_EQ(TickPeriodMs(q.p), kAtOnceTickMs) << "the first step is due";
  r.p.link.TickReporting = true;
  EXPECT_EQ(TickPeriodMs(r.p), kNoTick) << "the ticks under a box do nothing";
}

// An upload runs one step a tick, each in the tick that reads the
// acknowledgement of the one before: on a line that answers 2 ms after each
// frame, with the ticks that arrivals bring, 26 steps take 26 x 2 ms.
TEST(TickPeriod, AnUploadStepsOnEachAcknowledgement) {
  ClockedRig r(Mix{"Paced", 0});
  r.unitAnswers = true;
  r.Online();
  r.nowMs += 20;
  r.ClockedTick();  // the reply to the preset report is long out
  r.p.w.Window.Enabled = false;
  r.p.link.UploadStep = 1;  // as the load leaves it
  r.AfterEvent();
  const double start = r.nowMs;
  r.RunUntil([&] { return r.p.link.UploadStep == 0; }, 1000);
  ASSERT_EQ(r.sendMs.size(), 26u);
  EXPECT_NEAR(r.nowMs - start, 26 * 1.0, 0.5);
  EXPECT_TRUE(r.p.w.Window.Enabled);
}

}  // namespace
}  // namespace orvane::testing
