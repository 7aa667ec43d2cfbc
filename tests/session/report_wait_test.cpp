// A recall or a reset holds the window until the unit reports its preset.
// When that report is lost on the line while the unit's keep-alives hold
// the watchdog off, the window is given back 600 ticks after the command
// ended, and the panel stays online.
#include <gtest/gtest.h>

#include <functional>

#include "link/frame.h"
#include "session/session.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

struct Waiting {
  const char* name;
  std::function<void(Panel&)> start;
};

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
