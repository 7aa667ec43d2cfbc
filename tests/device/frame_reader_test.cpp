// Reception of the unit's frames: the validity test, the dispatch, the
// connection made by the preset report, and the one reply byte with its
// port orders.
#include "device/frame_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "device/device_fixture.h"
#include "panel/messages.h"
#include "session/tick.h"
#include "support/orvane_tables.h"

namespace orvane {
namespace {

using Names = std::set<std::string>;

constexpr std::uint8_t kAccept = 0xAA;
constexpr std::uint8_t kReject = 0x55;

struct FrameCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::uint8_t reply;
  Names changed;                                 // exactly these controls change
  std::function<void(const Panel&)> check = {};  // and hold these states
  int countSeen = -1;                            // RxLastCount; -1: every byte
  int shortRead = -1;                            // the read returns at most this many
};
std::ostream& operator<<(std::ostream& os, const FrameCase& c) { return os << c.name; }

const Names kEchoDelay = {"EchoDelay", "EchoDelayDisplay"};
void EchoDelayAt70(const Panel& p) {
  EXPECT_EQ(p.w.EchoDelay.Value(), 180);
  EXPECT_EQ(p.w.EchoDelayDisplay.Caption, "70");
}

const FrameCase kFrameCases[] = {
    {"EchoDelay70", {0xAA, 0x01, 0x46, 0x0E}, kAccept, kEchoDelay, EchoDelayAt70},
    {"WrongSum", {0xAA, 0x01, 0x46, 0x0F}, kReject, {}},
    {"WrongHeader", {0xAB, 0x01, 0x46, 0x0D}, kReject, {}},
    {"ThreeBytes", {0xAA, 0x01, 0x46}, kReject, {}},
    {"NothingRead", {}, kReject, {}, {}, 4},
    {"TwoFramesOnlyFirstApplied",
     {0xAA, 0x01, 0x46, 0x0E, 0xAA, 0x02, 0x05, 0x4E},
     kAccept,
     kEchoDelay,
     EchoDelayAt70},
    // The count the tick saw rules even when more bytes came before the read.
    {"CountedThreeReadFour", {0xAA, 0x01, 0x46, 0x0E}, kReject, {}, {}, 3},
    // A read shorter than the count is judged by what it returned.
    {"ShortReadOfThree", {0xAA, 0x01, 0x46, 0x0E}, kReject, {}, {}, 4, 3},
    {"ShortReadOfOne", {0xAA, 0x01, 0x46, 0x0E}, kReject, {}, {}, 4, 1},
    {"ShortReadOfAWholeFrame",
     {0xAA, 0x01, 0x46, 0x0E, 0xAA, 0x02, 0x05, 0x4E},
     kAccept,
     kEchoDelay,
     EchoDelayAt70,
     8,
     4},
    {"MuteReport",
     {0xAA, 0x00, 0x0A, 0x4B},
     kAccept,
     {"Mute"},
     [](const Panel& p) { EXPECT_EQ(p.w.Mute.BackColor, kRed); }},
    {"OtherSystemValue", {0xAA, 0x00, 0x0B, 0x4A}, kAccept, {}},
    {"AddressByte38", {0xAA, 0x26, 0x01, 0x2E}, kAccept, {}},
    {"AddressByte255", {0xAA, 0xFF, 0x01, 0x55}, kAccept, {}},
    {"EchoDelayOutOfRange", {0xAA, 0x01, 0xFB, 0x59}, kReject, {}},
    {"PresetWithWrongSum", {0xAA, 0x25, 0x00, 0x2F}, kReject, {}},
    {"PresetOutOfRange", {0xAA, 0x25, 0x05, 0x2B}, kReject, {}},
    {"PresetConnects",
     {0xAA, 0x25, 0x02, 0x2E},
     kAccept,
     {"RunMode(2)", "MenuConnect", "MenuOffline", "Mute", "StatusDisplay", "LoadFile", "ComSelect"},
     [](const Panel& p) {
       EXPECT_EQ(p.w.RunMode[2].BackColor, kRed);
       EXPECT_FALSE(p.w.MenuConnect.Enabled);
       EXPECT_TRUE(p.w.MenuOffline.Enabled);
       EXPECT_TRUE(p.Online());
       EXPECT_EQ(p.w.StatusDisplay.Caption, kStatusOnlineZh);
       EXPECT_EQ(p.w.LoadFile.Value(), 1);
       EXPECT_EQ(p.link.LinkWatchdogTicks, 500);
     }},
};

class FrameReception : public DeviceTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameReception, RepliesOnceAndChangesExactlyWhatTheFrameSays) {
  const FrameCase& c = GetParam();
  port.ShortRead = c.shortRead;
  const PanelSnapshot before = Snapshot(w);

  Deliver(c.bytes, c.countSeen);

  EXPECT_EQ(Changed(before, Snapshot(w)), c.changed);
  if (c.check) c.check(panel);
  ASSERT_EQ(port.Writes.size(), 1u);
  EXPECT_EQ(port.Writes[0], std::vector<std::uint8_t>{c.reply});
  EXPECT_EQ(port.Log, (std::vector<std::string>{"read", "clear-out", "write", "clear-in"}));
  EXPECT_TRUE(port.Rx.empty());
  EXPECT_EQ(panel.link.AckReply, c.reply);
  EXPECT_EQ(panel.link.RxQuietTicks, 0);
  EXPECT_EQ(panel.link.RxLastCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, FrameReception, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, ValidFrameIsRememberedAndLeavesTheCommandStateAlone) {
  Deliver({0xAA, 0x01, 0x46, 0x0E});
  EXPECT_EQ(panel.link.RxParamByte, 0x01);
  EXPECT_EQ(panel.link.RxValue, 0x46);
  EXPECT_EQ(panel.link.TxParam, 0);
  EXPECT_EQ(panel.link.AckWaitTicks, 0);
}

TEST_F(DeviceTest, PresetDuringAConnectionGivesTheWindowBack) {
  GoOnline();
  w.Window.Enabled = false;  // as a recall or a reset leaves it
  const PanelSnapshot before = Snapshot(w);

  Deliver({0xAA, 0x25, 0x03, 0x2D});

  EXPECT_EQ(Changed(before, Snapshot(w)), (Names{"Window", "RunMode(0)", "RunMode(3)"}));
  EXPECT_TRUE(w.Window.Enabled);
  EXPECT_EQ(w.RunMode[3].BackColor, kRed);
  EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{{kAccept}}));
}

TEST_F(DeviceTest, RejectedPresetKeepsTheWindowWaiting) {
  GoOnline();
  w.Window.Enabled = false;
  Deliver({0xAA, 0x25, 0x05, 0x2B});
  EXPECT_FALSE(w.Window.Enabled);
  EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{{kReject}}));
}

// A change reported while online is answered with the reply byte alone: the
// handlers that setting a check box, an option or a spin button runs must
// not send a command back.
TEST_F(DeviceTest, OnlineReportsOfCodeTriggeredControlsSendOnlyTheReply) {
  GoOnline();
  for (const std::vector<std::uint8_t>& frame :
       std::vector<std::vector<std::uint8_t>>{{0xAA, 0x16, 0x01, 0x3E},  // super bass on
                                              {0xAA, 0x18, 0x01, 0x3C},  // surround mode 2
                                              {0xAA, 0x1D, 0x28, 0x10},  // maximum music volume 40
                                              {0xAA, 0x1E, 0x14, 0x23}}) {  // maximum mic volume 20
    port.ClearRecords();
    Deliver(frame);
    EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{{kAccept}}))
        << "address byte " << int(frame[1]);
    EXPECT_EQ(panel.link.TxParam, 0);
  }
  EXPECT_EQ(w.SuperBass.Value(), 1);
  EXPECT_TRUE(w.SurroundMode2.Value());
  EXPECT_EQ(w.MaxMusicVolume.Value(), 40);
  EXPECT_EQ(w.MaxMicVolume.Value(), 20);
}

// The tick hands the frame over once the count has stood still, and the
// reader answers it once.
TEST_F(DeviceTest, TickReadsAFrameOnceItsCountStandsStill) {
  port.Receive({0xAA, 0x01, 0x46, 0x0E});
  for (int i = 0; i < 10; ++i) RunTick(panel);

  EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{{kAccept}}));
  EXPECT_EQ(w.EchoDelayDisplay.Caption, "70");
  EXPECT_TRUE(port.Rx.empty());
}

TEST_F(DeviceTest, TickBringsThePanelOnlineOnThePresetReport) {
  port.Receive({0xAA, 0x25, 0x00, 0x30});
  for (int i = 0; i < 10 && !panel.Online(); ++i) RunTick(panel);

  EXPECT_TRUE(panel.Online());
  EXPECT_EQ(w.RunMode[0].BackColor, kRed);
  EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{{kAccept}}));
}

// Connect end to end: the unit acknowledges the connect command, then
// reports its preset; only the report makes the panel online.
TEST_F(DeviceTest, ConnectIsCompletedByThePresetReportAfterTheAcknowledgement) {
  w.MenuConnect.UserClick();
  ASSERT_EQ(port.Frames(), (std::vector<std::vector<std::uint8_t>>{{0xAA, 0x00, 0x03, 0x52}}));
  port.ClearRecords();

  port.Receive({0xAA});
  for (int i = 0; i < 10; ++i) RunTick(panel);
  EXPECT_EQ(panel.link.TxParam, 0);
  EXPECT_FALSE(panel.Online());
  EXPECT_TRUE(port.Writes.empty());  // an acknowledgement is not answered

  port.Receive({0xAA, 0x25, 0x01, 0x2F});
  for (int i = 0; i < 10; ++i) RunTick(panel);
  EXPECT_TRUE(panel.Online());
  EXPECT_EQ(w.RunMode[1].BackColor, kRed);
  EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{{kAccept}}));
}

// A port that has gone away: nothing to read, nothing written, no crash.
TEST_F(DeviceTest, ClosedPortIsReadAsNothing) {
  port.Close();
  port.ClearRecords();
  const PanelSnapshot before = Snapshot(w);
  panel.link.RxLastCount = 4;
  ReadComData(panel);
  EXPECT_EQ(Changed(before, Snapshot(w)), Names{});
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_EQ(panel.link.RxLastCount, 0);
}

TEST_F(DeviceTest, TickRejectsAFrameCutShortByTheRead) {
  port.ShortRead = 3;
  port.Receive({0xAA, 0x01, 0x46, 0x0E});
  const PanelSnapshot before = Snapshot(w);
  for (int i = 0; i < 10; ++i) RunTick(panel);

  EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{{kReject}}));
  EXPECT_EQ(Changed(before, Snapshot(w)), Names{});
}

}  // namespace
}  // namespace orvane
