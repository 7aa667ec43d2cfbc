// A recall or a reset holds the window until the unit reports its preset.
// When that report is lost on the line while the unit's keep-alives hold
// the watchdog off, the window is given back 600 ticks after the command
// ended or after the last setting the unit reported, whichever is later,
// and the panel stays online.
#include <gtest/gtest.h>

#include <functional>

#include "link/frame.h"
#include "panel/panel.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

struct Waiting {
  const char* name;
  std::function<void(Panel&)> start;
};

void PrintTo(const Waiting& w, std::ostream* os) { *os << w.name; }

class ReportWait : public ::testing::TestWithParam<Waiting> {};

TEST_P(ReportWait, GivesTheWindowBackWhenThePresetReportIsLost) {
  PanelRig r;
  r.GoOnline();
  GetParam().start(r.p);
  ASSERT_FALSE(r.p.w.Window.Enabled);
  r.Ack();
  r.Tick();
  ASSERT_FALSE(r.p.link.CommandInFlight());
  const int ended = r.ticks;  // the wait counts from the tick that ended the command
  // The report comes garbled: rejected, nothing given back.
  r.port.Receive({0xAA, 0x05, 0x03, 0x2D});
  r.Tick(3);
  EXPECT_EQ(r.port.Writes.back(), Bytes{kReplyReject});
  while (r.ticks < ended + kReportWaitTicks - 2) {
    if (r.ticks % 100 == 0) r.port.Receive(FrameOf(39, 0));  // keep-alives
    r.Tick();
  }
  EXPECT_FALSE(r.p.w.Window.Enabled) << "given back early";
  r.Tick();
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_TRUE(r.p.Online());
}

// A slow unit reports the settings a recall or reset moved one by one; each
// report starts the wait again, so the window is not given back while the
// unit is still at it. Keep-alives do not: they come for as long as the
// unit is connected.
TEST_P(ReportWait, EverySettingReportedStartsTheWaitAgain) {
  PanelRig r;
  r.GoOnline();
  GetParam().start(r.p);
  r.Ack();
  r.Tick();
  ASSERT_FALSE(r.p.link.CommandInFlight());
  int last = r.ticks;
  for (const std::uint8_t echoDelay : {100, 120, 140}) {
    while (r.ticks < last + kReportWaitTicks - 100) {
      if (r.ticks % 100 == 50) r.port.Receive(FrameOf(39, 0));  // keep-alives
      r.Tick();
    }
    r.port.Receive(FrameOf(2, echoDelay));
    r.Tick(3);
    ASSERT_EQ(r.p.w.EchoDelayDisplay.Caption, std::to_string(echoDelay));
    last = r.ticks;
    EXPECT_FALSE(r.p.w.Window.Enabled) << "given back while the unit still reports";
  }
  // The preset report never comes: the wait runs out after the last setting.
  while (r.ticks < last + kReportWaitTicks - 5) {
    if (r.ticks % 100 == 50) r.port.Receive(FrameOf(39, 0));
    r.Tick();
  }
  EXPECT_FALSE(r.p.w.Window.Enabled) << "given back early";
  r.Tick(10);
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_TRUE(r.p.Online());
}

TEST(ReportWait, EndsWhenTheReportComes) {
  PanelRig r;
  r.GoOnline();
  r.p.w.RunMode[2].UserClick();
  r.Ack();
  r.Tick();
  r.port.Receive(FrameOf(38, 2));
  r.Tick(3);
  ASSERT_TRUE(r.p.w.Window.Enabled);
  EXPECT_EQ(r.p.link.ReportWaitTicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReportWait,
    ::testing::Values(Waiting{"Recall", [](Panel& p) { p.w.RunMode[3].UserClick(); }},
                      Waiting{"Reset", [](Panel& p) { p.w.MenuReset.UserClick(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::testing
