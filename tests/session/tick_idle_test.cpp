// TickIsIdle, which lets the window tick more slowly: it must hold only where a
// tick changes nothing, and stop holding as soon as there is anything to count.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "params/handlers.h"
#include "session/connection.h"
#include "session/tick.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

struct IdleCase {
  std::string name;
  std::function<void(PanelRig&)> setUp;
  bool idle;
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class TickIdle : public ::testing::TestWithParam<IdleCase> {};

TEST_P(TickIdle, HoldsOnlyWhenATickHasNothingToCount) {
  PanelRig r;
  GetParam().setUp(r);
  EXPECT_EQ(TickIsIdle(r.p), GetParam().idle);
}

INSTANTIATE_TEST_SUITE_P(
    States, TickIdle,
    ::testing::Values(IdleCase{"OfflineAfterLoad", [](PanelRig& r) { r.Tick(3); }, true},
                      IdleCase{"OnlineWatchdogCounts", [](PanelRig& r) { r.GoOnline(); }, false},
                      IdleCase{"CommandInFlight",
                               [](PanelRig& r) {
                                 MenuConnectClick(r.p);
                                 r.Tick();
                               },
                               false},
                      IdleCase{"AcknowledgedConnectBeforeTheReport",
                               [](PanelRig& r) {
                                 MenuConnectClick(r.p);
                                 r.Ack();
                                 r.Tick();
                               },
                               true},
                      IdleCase{"BytesSeenNotYetRead",
                               [](PanelRig& r) {
                                 r.port.Receive({0xAA, 0x01, 0x46});  // no frame yet
                                 r.Tick();
                               },
                               false},
                      IdleCase{"BytesReadWhileOffline",
                               [](PanelRig& r) {
                                 r.port.Receive(FrameOf(2, 70));
                                 r.Tick(3);
                               },
                               true},
                      IdleCase{"SaveButtonBlinking",
                               [](PanelRig& r) {
                                 SaveModeClick(r.p);
                                 r.Tick();
                               },
                               false},
                      IdleCase{"UploadPending", [](PanelRig& r) { r.p.link.UploadStep = 3; },
                               false},
                      IdleCase{"MessageBoxOfTheTickOpen",
                               [](PanelRig& r) { r.p.link.TickReporting = true; }, false}),
    [](const auto& info) { return info.param.name; });

// Where it holds, ticks leave the link and the port as they were.
TEST(TickIdle, IdleTicksChangeNothing) {
  PanelRig r;
  r.port.Receive(FrameOf(2, 70));
  r.Tick(3);
  ASSERT_TRUE(TickIsIdle(r.p));
  r.port.ClearRecords();
  const LinkState before = r.p.link;
  r.Tick(200);
  const LinkState& after = r.p.link;
  EXPECT_TRUE(TickIsIdle(r.p));
  EXPECT_EQ(after.TxParam, before.TxParam);
  EXPECT_EQ(after.AckWaitTicks, before.AckWaitTicks);
  EXPECT_EQ(after.LinkWatchdogTicks, before.LinkWatchdogTicks);
  EXPECT_EQ(after.SaveBlinkTicks, before.SaveBlinkTicks);
  EXPECT_EQ(after.RxQuietTicks, before.RxQuietTicks);
  EXPECT_EQ(after.RxLastCount, before.RxLastCount);
  EXPECT_EQ(after.UploadStep, before.UploadStep);
  EXPECT_TRUE(r.port.Writes.empty());
  EXPECT_TRUE(r.prompts.Messages.empty());
}

// The window draws again only what the model counted as changed: the ticks
// of an idle panel, and of an online one counting its watchdog down and
// answering the unit's keep-alive, change nothing the window draws; the Save
// button's blinking does.
TEST(TickIdle, TicksThatTouchNoControlCountNoChange) {
  PanelRig r;
  r.Tick(3);
  std::uint64_t before = r.p.w.Window.Changes();
  r.Tick(200);
  EXPECT_EQ(r.p.w.Window.Changes(), before) << "offline and idle";

  r.GoOnline();
  r.Tick(3);
  before = r.p.w.Window.Changes();
  r.port.Receive(FrameOf(39, 0));  // the unit's keep-alive
  r.Tick(100);
  EXPECT_EQ(r.p.w.Window.Changes(), before) << "online: watchdog and keep-alive";
  ASSERT_FALSE(r.port.Writes.empty()) << "the keep-alive was answered";

  SaveModeClick(r.p);
  before = r.p.w.Window.Changes();
  r.Tick(50);
  EXPECT_GT(r.p.w.Window.Changes(), before) << "the Save button turned green";
}

}  // namespace
}  // namespace orvane::testing
