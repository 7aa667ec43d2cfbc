// Connect, Offline, Reset, Exit and the closing of the window, over the fake
// port: what each writes, and the state each leaves.
#include "session/connection.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "panel/messages.h"
#include "support/control_snapshot.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

const Bytes kSignOffFrame{0xAA, 0x00, 0x00, 0x55};

TEST(Connect, SendsTheModelVariantAndGoesOnlineOnThePresetReport) {
  PanelRig r;
  r.port.ClearRecords();
  r.p.w.MenuConnect.UserClick();
  EXPECT_EQ(r.port.Writes, (std::vector<Bytes>{{0xAA, 0x00, 0x03, 0x52}}));
  EXPECT_FALSE(r.p.w.ComSelect.Enabled);
  EXPECT_EQ(r.p.link.TxParam, 1);
  EXPECT_EQ(r.p.link.AckWaitTicks, 50);
  EXPECT_EQ(r.p.link.TxRetries, 10);

  // Acknowledged, but not yet online: Connect stays available.
  r.Ack();
  r.Tick();
  EXPECT_FALSE(r.p.link.CommandInFlight());
  EXPECT_FALSE(r.p.Online());
  EXPECT_TRUE(r.p.w.MenuConnect.Enabled);
  EXPECT_FALSE(r.p.w.ComSelect.Enabled);
  EXPECT_EQ(r.p.link.LinkWatchdogTicks, 0);

  r.port.Receive(FrameOf(38, 0));
  r.Tick();
  EXPECT_TRUE(r.p.Online());
  EXPECT_FALSE(r.p.w.MenuConnect.Enabled);
  EXPECT_TRUE(r.p.w.MenuOffline.Enabled);
  EXPECT_EQ(r.p.w.LoadFile.Value(), 1);
  EXPECT_EQ(r.p.link.LinkWatchdogTicks, 500);
  EXPECT_EQ(r.p.w.StatusDisplay.Caption, kStatusOnlineZh);
  EXPECT_TRUE(r.prompts.Messages.empty());
}

// A unit that reports its preset while the port is open brings the panel
// online without Connect; the port list is locked then too, so that no
// rescan closes the port under an online panel.
TEST(Connect, APresetReportWithoutConnectLocksThePortList) {
  PanelRig r;
  ASSERT_TRUE(r.p.w.ComSelect.Enabled);
  r.port.Receive(FrameOf(38, 3));
  r.Tick(3);
  EXPECT_TRUE(r.p.Online());
  EXPECT_FALSE(r.p.w.ComSelect.Enabled);
  r.p.w.MenuOffline.UserClick();
  EXPECT_TRUE(r.p.w.ComSelect.Enabled);
}

// Commands given where they have nothing to do: nothing reaches the port,
// no control changes, the link state stays as it was, and the only message
// is the one the case names.
struct IdleCommand {
  const char* name;
  bool portOpen;
  std::function<void(PanelRig&)> before;  // brings the panel to the case's state
  std::function<void(Panel&)> command;
  std::optional<Message> message;
};
void PrintTo(const IdleCommand& c, std::ostream* os) { *os << c.name; }

// What a command starts or stops in the link state.
auto CommandFields(const LinkState& l) {
  return std::make_tuple(l.TxFrame, l.TxParam, l.TxValue, l.TxRetries, l.AckWaitTicks,
                         l.LinkWatchdogTicks, l.UploadStep, l.ReportWaitTicks);
}

class CommandWithNothingToDo : public ::testing::TestWithParam<IdleCommand> {};

TEST_P(CommandWithNothingToDo, ChangesNothing) {
  const IdleCommand& c = GetParam();
  PanelRig r(c.portOpen ? std::map<int, OpenResult>{{1, OpenResult::Ok}}
                        : std::map<int, OpenResult>{});
  if (c.before) c.before(r);
  const bool online = r.p.Online();
  r.port.ClearRecords();
  r.prompts.Messages.clear();
  const PanelSnapshot controls = Snapshot(r.p.w);
  const auto link = CommandFields(r.p.link);

  c.command(r.p);

  EXPECT_EQ(r.port.Log, std::vector<std::string>{});
  EXPECT_EQ(Changed(controls, Snapshot(r.p.w)), std::set<std::string>{});
  EXPECT_EQ(CommandFields(r.p.link), link);
  EXPECT_EQ(r.p.Online(), online);
  if (c.message) {
    ASSERT_EQ(r.prompts.Messages.size(), 1u);
    EXPECT_EQ(r.prompts.Messages[0].text, MessageText(*c.message, kChinese));
  } else {
    EXPECT_TRUE(r.prompts.Messages.empty());
  }
}

void GoOnline(PanelRig& r) { r.GoOnline(); }
// Connect given and acknowledged, but the unit has not reported its preset:
// not online yet.
void ConnectAcknowledged(PanelRig& r) {
  r.p.w.MenuConnect.UserClick();
  r.Accept();
  ASSERT_FALSE(r.p.Online());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandWithNothingToDo,
    ::testing::Values(
        // The menu item is disabled online; the command guards itself too.
        IdleCommand{"ConnectWhileOnline", true, GoOnline, MenuConnectClick, std::nullopt},
        IdleCommand{"ConnectWithThePortClosed", false, nullptr,
                    [](Panel& p) { p.w.MenuConnect.UserClick(); }, Message::SelectCom},
        IdleCommand{"ResetWhileOffline", true, nullptr, [](Panel& p) { p.w.MenuReset.UserClick(); },
                    std::nullopt},
        IdleCommand{"ResetWithThePortClosed", false, nullptr,
                    [](Panel& p) { p.w.MenuReset.UserClick(); }, std::nullopt},
        IdleCommand{"ResetAfterConnectAcknowledgedWithoutPresetReport", true, ConnectAcknowledged,
                    [](Panel& p) { p.w.MenuReset.UserClick(); }, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Offline, WritesOnlyTheSignOffFrameThenEntersTheOfflineState) {
  PanelRig r;
  r.GoOnline();
  // Settings whose controls the offline state puts back: none of that may
  // reach the unit.
  for (int i = 0; i < 22; ++i) r.p.w.MaxMusicVolume.UserDown();
  r.p.w.MaxMicVolume.UserDown();
  r.p.w.SuperBass.SetValue(1);
  r.p.w.SurroundMode2.SetValue(true);
  r.Ack();
  r.Tick();
  r.Ack();
  r.Tick();
  ASSERT_FALSE(r.p.link.CommandInFlight());
  ASSERT_EQ(r.p.w.MaxMusicVolume.Value(), 40);
  r.port.ClearRecords();

  r.p.w.MenuOffline.UserClick();
  EXPECT_EQ(r.port.Writes, (std::vector<Bytes>{kSignOffFrame}));
  EXPECT_FALSE(r.p.Online());
  EXPECT_TRUE(r.p.w.MenuConnect.Enabled);
  EXPECT_TRUE(r.p.w.ComSelect.Enabled);
  EXPECT_FALSE(r.p.link.CommandInFlight());
  EXPECT_EQ(r.p.w.MaxMusicVolume.Value(), 62);
  EXPECT_TRUE(r.port.IsOpen());

  // The sign-off is not awaited.
  r.Tick(700);
  EXPECT_EQ(r.port.Writes.size(), 1u);
  EXPECT_TRUE(r.prompts.Messages.empty());
}

TEST(Offline, OfflineAlreadyStillWritesTheSignOffFrame) {
  PanelRig r;
  r.port.ClearRecords();
  MenuOfflineClick(r.p);
  EXPECT_EQ(r.port.Writes, (std::vector<Bytes>{kSignOffFrame}));
}

TEST(Reset, OnlineWaitsForThePresetReportWithTheWindowDisabled) {
  PanelRig r;
  r.GoOnline();
  r.p.w.MenuReset.UserClick();
  EXPECT_EQ(r.port.Writes, (std::vector<Bytes>{{0xAA, 0x00, 0x0B, 0x4A}}));
  EXPECT_EQ(r.p.link.AckWaitTicks, 200);
  EXPECT_EQ(r.p.link.TxRetries, 10);
  EXPECT_FALSE(r.p.w.Window.Enabled);
  r.Ack();
  r.Tick(10);
  EXPECT_FALSE(r.p.w.Window.Enabled);
  r.port.Receive(FrameOf(38, 0));
  r.Tick(3);
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_TRUE(r.p.Online());
}

TEST(Reset, UnitSilentAfterTheAcknowledgementIsLostAndTheWindowGivenBack) {
  PanelRig r;
  r.GoOnline();
  r.p.w.MenuReset.UserClick();
  r.Ack();
  r.Tick();
  r.Tick(499);
  EXPECT_FALSE(r.p.w.Window.Enabled);
  EXPECT_TRUE(r.prompts.Messages.empty());
  r.Tick();
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::Offline, kChinese));
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_FALSE(r.p.Online());
}

// Exit and closing the window, with the port open or closed.
struct EndCase {
  const char* name;
  std::function<void(Panel&)> end;
  bool portOpen;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndOfProgram : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfProgram, SignsOffWhenThePortIsOpenAndWaitsForTheFrameToLeave) {
  const EndCase& c = GetParam();
  PanelRig r(c.portOpen ? std::map<int, OpenResult>{{1, OpenResult::Ok}}
                        : std::map<int, OpenResult>{});
  r.port.ClearRecords();
  c.end(r.p);
  EXPECT_TRUE(r.prompts.Ended);
  if (c.portOpen) {
    EXPECT_EQ(r.port.Writes, (std::vector<Bytes>{kSignOffFrame}));
    EXPECT_EQ(r.port.Log, (std::vector<std::string>{"clear-out", "clear-in", "write", "drain"}));
    // Briefly: a unit or adapter that never takes the frame must not hold the end up.
    EXPECT_GT(r.port.DrainTimeoutMs, 0);
    EXPECT_LE(r.port.DrainTimeoutMs, 1000);
  } else {
    EXPECT_TRUE(r.port.Writes.empty());
    for (const std::string& op : r.port.Log) EXPECT_NE(op, "drain");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndOfProgram,
    ::testing::Values(EndCase{"ExitPortOpen", [](Panel& p) { p.w.MenuExit.UserClick(); }, true},
                      EndCase{"ExitPortClosed", [](Panel& p) { p.w.MenuExit.UserClick(); }, false},
                      EndCase{"ClosePortOpen", WindowUnload, true},
                      EndCase{"ClosePortClosed", WindowUnload, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::testing
