// The period of RunTimer (TickPeriodMs): short ticks after a frame goes out
// until its reply is read or five have passed, then 10 ms again; 50 ms while
// idle, as before. The rig runs the ticks on a clock of its own at the
// periods the panel asks for, with a unit that answers each frame a given
// time after it went out, so the tests see when things happen as well as in
// which tick.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "panel/messages.h"
#include "params/handlers.h"
#include "support/case_name.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

struct PacedRig : PanelRig {
  double nowMs = 0;
  std::optional<double> replyAfterMs;  // none: the unit answers nothing
  std::vector<double> replyDue;        // when the replies of frames sent reach the port
  std::vector<double> sendMs;          // when each frame went out
  std::vector<int> sendTicks;
  std::size_t framesSeen = 0;

  // After an event or a tick: the frames that went out meanwhile.
  void NoteSends() {
    for (; framesSeen < port.Frames().size(); ++framesSeen) {
      sendMs.push_back(nowMs);
      sendTicks.push_back(ticks);
      if (replyAfterMs) replyDue.push_back(nowMs + *replyAfterMs);
    }
  }
  // The next tick, when the period asked for after the last one has passed.
  void PacedTick() {
    nowMs += TickPeriodMs(p);
    for (auto it = replyDue.begin(); it != replyDue.end();) {
      if (*it <= nowMs) {
        Ack();
        it = replyDue.erase(it);
      } else {
        ++it;
      }
    }
    Tick();
    NoteSends();
  }
  void PacedTicks(int n) {
    for (int i = 0; i < n; ++i) PacedTick();
  }
  // Paced ticks until a tick opens a box (at most 700): the tick and the time
  // it opened at, or tick -1.
  struct Opened {
    int tick = -1;
    double ms = 0;
  };
  Opened PacedTicksUntilABoxOpens() {
    Opened first;
    prompts.WhileMessageOpen = [&] {
      if (first.tick < 0) first = {ticks, nowMs};
    };
    while (first.tick < 0 && ticks < 700) PacedTick();
    prompts.WhileMessageOpen = nullptr;
    return first;
  }
  // A person moves the echo delay slider (online: one command).
  void MoveSlider() {
    p.w.EchoDelay.UserScroll(p.w.EchoDelay.Value() == 60 ? 61 : 60);
    NoteSends();
  }
};

TEST(TickPeriod, AfterAFrameTheTicksComeShortUntilTheReplyIsRead) {
  PacedRig r;
  r.GoOnline();
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs) << "online, the watchdog counts";
  r.replyAfterMs = 0.3;  // a prompt line: frame and reply take 1.74 ms at 28800 baud
  r.MoveSlider();
  ASSERT_EQ(r.sendMs.size(), 1u);
  EXPECT_EQ(TickPeriodMs(r.p), kShortTickMs);
  r.PacedTick();
  EXPECT_DOUBLE_EQ(r.nowMs, 2.0);
  EXPECT_FALSE(r.p.link.CommandInFlight()) << "read in the first short tick";
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs);
}

TEST(TickPeriod, WithoutAReplyFiveShortTicksThenTenMilliseconds) {
  PacedRig r;
  r.GoOnline();
  r.MoveSlider();
  std::vector<int> periods;
  for (int i = 0; i < 8; ++i) {
    periods.push_back(TickPeriodMs(r.p));
    r.PacedTick();
  }
  EXPECT_EQ(periods, (std::vector<int>{2, 2, 2, 2, 2, 10, 10, 10}));
  EXPECT_TRUE(r.p.link.CommandInFlight());
  EXPECT_EQ(r.p.link.AckWaitTicks, kAckWaitTicks - 8) << "each short tick counts as a tick";
}

// A reply that an adapter hands over late is read at the first tick after it:
// a short one within 10 ms of the send, a 10 ms one later.
struct LateCase {
  double replyAfterMs;
  double readAtMs;
  int readAtTick;
};

class LateReply : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateReply, IsReadAtTheFirstTickAfterIt) {
  PacedRig r;
  r.GoOnline();
  r.replyAfterMs = GetParam().replyAfterMs;
  r.MoveSlider();
  int tick = 0;
  while (r.p.link.CommandInFlight() && tick < 60) {
    r.PacedTick();
    ++tick;
  }
  EXPECT_EQ(tick, GetParam().readAtTick);
  EXPECT_DOUBLE_EQ(r.nowMs, GetParam().readAtMs);
  EXPECT_EQ(r.port.Frames().size(), 1u) << "answered before any resend";
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, LateReply,
    ::testing::Values(LateCase{0.3, 2, 1}, LateCase{2.5, 4, 2}, LateCase{7, 8, 4},
                      LateCase{10, 10, 5}, LateCase{12, 20, 6}, LateCase{25, 30, 7}),
    [](const auto& info) {
      return "After" + testing::CaseName(::testing::PrintToString(info.param.replyAfterMs)) + "ms";
    });

// The waits stay counts of ticks: a connect the unit never answers goes out
// at ticks 0, 50, ..., 450 and fails at tick 500, as before; only the five
// ticks after each send are short, so each wait lasts 5 x 2 + 45 x 10 ms.
TEST(TickPeriod, EveryCountStaysACountOfTicks) {
  PacedRig r;
  r.PacedTicks(3);
  r.ticks = 0;
  const double start = r.nowMs;
  MenuConnectClick(r.p);
  r.NoteSends();
  const PacedRig::Opened box = r.PacedTicksUntilABoxOpens();
  EXPECT_EQ(r.sendTicks, (std::vector<int>{0, 50, 100, 150, 200, 250, 300, 350, 400, 450}));
  EXPECT_EQ(box.tick, 500);
  for (std::size_t i = 1; i < r.sendMs.size(); ++i) {
    EXPECT_DOUBLE_EQ(r.sendMs[i] - r.sendMs[i - 1], 460.0) << "send " << i;
  }
  EXPECT_DOUBLE_EQ(box.ms - start, 10 * 460.0);
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
}

// A reject byte is a reply too: the short ticks end when it is read, and the
// command is sent again after its 50 ticks.
TEST(TickPeriod, ARejectEndsTheShortTicksAndTheCommandWaitsItsFiftyTicks) {
  PacedRig r;
  r.PacedTicks(3);
  r.ticks = 0;
  MenuConnectClick(r.p);
  r.NoteSends();
  r.port.Receive({kReplyReject});
  r.PacedTick();
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs);
  while (r.sendTicks.size() < 2 && r.ticks < 100) r.PacedTick();
  ASSERT_EQ(r.sendTicks, (std::vector<int>{0, 50}));
  EXPECT_DOUBLE_EQ(r.sendMs[1] - r.sendMs[0], 2 + 49 * 10.0);
}

// The watchdog, with nothing sent, counts 500 ticks of 10 ms as before.
TEST(TickPeriod, TheWatchdogStillLastsFiveHundredTicksOfTenMilliseconds) {
  PacedRig r;
  r.GoOnline();
  const PacedRig::Opened box = r.PacedTicksUntilABoxOpens();
  EXPECT_EQ(box.tick, 500);
  EXPECT_DOUBLE_EQ(box.ms, 5000.0);
}

// An upload runs one step a tick, each in the short tick that reads the
// acknowledgement of the one before; the first step goes out at the first
// tick after the load, 2 ms later.
TEST(TickPeriod, AnUploadRunsOneStepAShortTick) {
  PacedRig r;
  r.GoOnline();
  r.replyAfterMs = 0.3;
  r.p.w.Window.Enabled = false;
  r.p.link.UploadStep = 1;  // as the load leaves it
  EXPECT_EQ(TickPeriodMs(r.p), kShortTickMs) << "the first step is due";
  while (r.p.link.UploadStep != 0 && r.ticks < 100) r.PacedTick();
  ASSERT_EQ(r.sendTicks.size(), 26u);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(r.sendTicks[i], i + 1) << "step " << i + 1;
  EXPECT_EQ(r.ticks, 27) << "the closing step in the tick of the last acknowledgement";
  EXPECT_DOUBLE_EQ(r.nowMs, 27 * 2.0);
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs);
}

// The idle rule is as it was: 50 ms with nothing to count, 10 ms as soon as
// bytes are seen, 50 ms again once they are read; a frame sent offline gets
// its short ticks, and an acknowledged connect that waits for the report is
// idle again.
TEST(TickPeriod, TheIdleRuleIsUnchanged) {
  PacedRig r;
  r.PacedTicks(3);
  EXPECT_EQ(TickPeriodMs(r.p), kIdleTickMs);
  r.port.Receive(FrameOf(2, 70));
  r.PacedTick();
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs);
  r.PacedTicks(2);
  EXPECT_EQ(TickPeriodMs(r.p), kIdleTickMs) << "the frame has been read";

  MenuConnectClick(r.p);
  r.NoteSends();
  EXPECT_EQ(TickPeriodMs(r.p), kShortTickMs);
  r.Ack();
  r.PacedTick();
  EXPECT_EQ(TickPeriodMs(r.p), kIdleTickMs);
}

// While a message box of the tick is open the ticks do nothing, and come at
// 10 ms whatever was sent just before.
TEST(TickPeriod, NoShortTicksWhileABoxOfTheTickIsOpen) {
  PacedRig r;
  r.GoOnline();
  r.MoveSlider();
  r.p.link.TickReporting = true;
  EXPECT_EQ(TickPeriodMs(r.p), kTickMs);
}

}  // namespace
}  // namespace orvane::testing
