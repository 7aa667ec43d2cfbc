// The tick of RunTimer, counted in ticks over the fake port: the command in
// flight with its resends and failure, acknowledgements, frames from the
// unit, the watchdog, the Save button's blinking and the upload hook.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "model/leading_number.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "params/param_table.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

// Ticks at which frames went out and the tick of the first message box.
struct Schedule {
  std::vector<int> sendTicks;
  int messageTick = -1;
};

// Ticks until a message box opens (or maxTicks), noting every frame written.
// With rejectEach the unit answers every frame with 0x55, which keeps the
// watchdog of an online panel fed without acknowledging anything.
Schedule RunUntilMessage(PanelRig& r, int maxTicks, bool rejectEach = false) {
  Schedule s;
  r.prompts.WhileMessageOpen = [&] {
    if (s.messageTick < 0) s.messageTick = r.ticks;
  };
  if (rejectEach) r.port.Receive({kReplyReject});
  std::size_t frames = r.port.Frames().size();
  for (int i = 0; i < maxTicks && s.messageTick < 0; ++i) {
    r.Tick();
    if (r.port.Frames().size() != frames) {
      s.sendTicks.push_back(r.ticks);
      if (rejectEach) r.port.Receive({kReplyReject});
    }
    frames = r.port.Frames().size();
  }
  r.prompts.WhileMessageOpen = nullptr;
  return s;
}

// The sends of a command whose wait after the first send is firstWait:
// the first at startTick, then every 50 ticks, 10 in all.
std::vector<int> TenSends(int startTick, int firstWait) {
  std::vector<int> t{startTick};
  for (int k = 0; k < 9; ++k) t.push_back(startTick + firstWait + 50 * k);
  return t;
}

void ExpectOfflineState(const Panel& p) {
  EXPECT_FALSE(p.Online());
  EXPECT_TRUE(p.w.MenuConnect.Enabled);
  EXPECT_FALSE(p.w.MenuOffline.Enabled);
  EXPECT_TRUE(p.w.ComSelect.Enabled);
  EXPECT_TRUE(p.w.Window.Enabled);
  EXPECT_FALSE(p.link.CommandInFlight());
  EXPECT_EQ(p.link.LinkWatchdogTicks, 0);
  EXPECT_EQ(p.w.LoadFile.Value(), 0);
}

TEST(Tick, IdleTickReadsTheReceiveCountOnceAndNothingElse) {
  PanelRig r;
  r.port.ClearRecords();
  r.port.CountReads = 0;
  r.Tick();
  EXPECT_EQ(r.port.CountReads, 1);
  EXPECT_TRUE(r.port.Log.empty());

  // Online, the watchdog counts down but the port sees just the one count.
  r.GoOnline();
  r.port.CountReads = 0;
  r.Tick();
  EXPECT_EQ(r.port.CountReads, 1);
  EXPECT_TRUE(r.port.Log.empty());
  EXPECT_EQ(r.p.link.LinkWatchdogTicks, 499);
}

// A command that the unit never accepts. Online, the unit rejects each
// send, since a silent unit would be lost to the watchdog in the same tick.
struct UnansweredCase {
  const char* name;
  bool online;
  std::function<void(Panel&)> start;
  Bytes frame;  // empty: only the address byte is checked
  std::uint8_t address;
  int firstWait;
  bool windowDisabledMeanwhile;
};
void PrintTo(const UnansweredCase& c, std::ostream* os) { *os << c.name; }

class UnansweredCommand : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(UnansweredCommand, GoesOutTenTimesThenFailsOnceAndGoesOffline) {
  const UnansweredCase& c = GetParam();
  PanelRig r;
  if (c.online) r.GoOnline();
  r.port.ClearRecords();
  c.start(r.p);
  ASSERT_EQ(r.port.Frames().size(), 1u);
  EXPECT_EQ(r.p.w.Window.Enabled, !c.windowDisabledMeanwhile);

  const Schedule s = RunUntilMessage(r, 1000, c.online);
  std::vector<int> sends{0};
  sends.insert(sends.end(), s.sendTicks.begin(), s.sendTicks.end());
  EXPECT_EQ(sends, TenSends(0, c.firstWait));
  EXPECT_EQ(s.messageTick, c.firstWait + 450);
  for (const Bytes& f : r.port.Frames()) {
    EXPECT_EQ(f[1], c.address);
    if (!c.frame.empty()) {
      EXPECT_EQ(f, c.frame);
    }
  }
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::Error, kChinese));
  ExpectOfflineState(r.p);

  r.Tick(1000);
  EXPECT_EQ(r.port.Frames().size(), 10u);
  EXPECT_EQ(r.prompts.Messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UnansweredCommand,
    ::testing::Values(
        UnansweredCase{
            "Slider", true, [](Panel& p) { p.w.MusicTreble.UserScroll(3); }, {}, 15, 50, false},
        UnansweredCase{"Connect",
                       false,
                       [](Panel& p) { p.w.MenuConnect.UserClick(); },
                       {0xAA, 0x00, 0x03, 0x52},
                       0,
                       50,
                       false},
        UnansweredCase{"Reset",
                       true,
                       [](Panel& p) { p.w.MenuReset.UserClick(); },
                       {0xAA, 0x00, 0x0B, 0x4A},
                       0,
                       200,
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// The frame that follows the acknowledgement of a volume limit carries the
// volume and is a command of its own.
struct ChainCase {
  const char* name;
  SpinButton MainWindow::*limit;
  Label MainWindow::*volumeDisplay;
  std::uint8_t limitParam;
  std::uint8_t volumeParam;
};
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class ChainedVolume : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainedVolume, IsSentInTheTickOfTheAcknowledgementAndTrackedLikeAnyCommand) {
  const ChainCase& c = GetParam();
  PanelRig r;
  r.GoOnline();
  (r.p.w.*c.limit).UserDown();
  ASSERT_EQ(r.port.Frames().size(), 1u);
  EXPECT_EQ(r.port.Frames()[0][1], c.limitParam - 1);

  r.Tick(10);
  r.Ack();
  r.Tick();
  const int chainTick = r.ticks;
  ASSERT_EQ(r.port.Frames().size(), 2u);
  const auto shown =
      static_cast<std::uint8_t>(LeadingWholeNumber((r.p.w.*c.volumeDisplay).Caption));
  EXPECT_EQ(r.port.Frames()[1], FrameOf(c.volumeParam, shown));
  EXPECT_EQ(r.p.link.TxParam, c.volumeParam);

  const Schedule s = RunUntilMessage(r, 1000, true);
  std::vector<int> sends{chainTick};
  sends.insert(sends.end(), s.sendTicks.begin(), s.sendTicks.end());
  EXPECT_EQ(sends, TenSends(chainTick, 50));
  EXPECT_EQ(s.messageTick, chainTick + 500);
  EXPECT_EQ(r.prompts.Messages.size(), 1u);
  ExpectOfflineState(r.p);
}

INSTANTIATE_TEST_SUITE_P(Limits, ChainedVolume,
                         ::testing::Values(ChainCase{"Music", &MainWindow::MaxMusicVolume,
                                                     &MainWindow::MusicVolumeDisplay, 30, 32},
                                           ChainCase{"Mic", &MainWindow::MaxMicVolume,
                                                     &MainWindow::MicVolumeDisplay, 31, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tick, AcknowledgedChainedVolumeEndsTheCommand) {
  PanelRig r;
  r.GoOnline();
  r.p.w.MaxMusicVolume.UserDown();
  r.Ack();
  r.Tick();
  r.Ack();
  r.Tick();
  EXPECT_FALSE(r.p.link.CommandInFlight());
  r.Tick(400);
  EXPECT_EQ(r.port.Frames().size(), 2u);
  EXPECT_TRUE(r.prompts.Messages.empty());
}

TEST(Tick, RejectionIsDroppedAndTheCommandResent) {
  PanelRig r;
  r.GoOnline();
  r.p.w.MusicTreble.UserScroll(3);
  const Bytes frame = r.port.Frames()[0];
  r.port.Receive({kReplyReject});
  r.Tick();
  EXPECT_TRUE(r.port.Rx.empty());
  EXPECT_EQ(r.p.link.TxParam, 16);
  EXPECT_EQ(r.port.Writes.size(), 1u);  // no reply to a reply

  r.Tick(48);
  EXPECT_EQ(r.port.Writes.size(), 1u);
  r.Tick();
  ASSERT_EQ(r.port.Writes.size(), 2u);
  EXPECT_EQ(r.port.Writes[1], frame);

  r.Ack();
  r.Tick();
  EXPECT_FALSE(r.p.link.CommandInFlight());
}

TEST(Tick, UnitFrameArrivingWhileACommandIsInFlightAcknowledgesIt) {
  PanelRig r;
  r.GoOnline();
  r.p.w.MusicTreble.UserScroll(3);
  const std::string midShown = r.p.w.MusicMidDisplay.Caption;
  r.port.Receive(FrameOf(17, 3));
  r.Tick();
  EXPECT_FALSE(r.p.link.CommandInFlight());
  EXPECT_TRUE(r.port.Rx.empty());
  EXPECT_EQ(r.p.w.MusicMidDisplay.Caption, midShown);  // its other bytes are dropped
  EXPECT_EQ(r.port.Writes.size(), 1u);                 // and the unit gets no reply
}

// Bytes from the unit, in pieces that arrive before consecutive ticks: a
// whole valid frame is read and answered in the tick that sees its fourth
// byte; bytes that form no frame once the receive count has stood still for
// two ticks, on the third tick after their last byte.
struct ArrivalCase {
  const char* name;
  std::vector<Bytes> pieces;
  int readAtTick;
  std::uint8_t reply;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class UnitFrameArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(UnitFrameArrival, IsReadAsSoonAsItIsWholeElseAfterTwoQuietTicks) {
  const ArrivalCase& c = GetParam();
  PanelRig r;
  r.port.ClearRecords();
  const std::string before = r.p.w.MusicTrebleDisplay.Caption;
  for (std::size_t i = 0; r.ticks < c.readAtTick - 1; ++i) {
    if (i < c.pieces.size()) r.port.Receive(c.pieces[i]);
    r.Tick();
  }
  EXPECT_TRUE(r.port.Writes.empty());
  EXPECT_EQ(r.p.w.MusicTrebleDisplay.Caption, before);
  if (static_cast<std::size_t>(r.ticks) < c.pieces.size()) r.port.Receive(c.pieces[r.ticks]);
  r.Tick();
  EXPECT_EQ(r.port.Writes, (std::vector<Bytes>{{c.reply}}));
  EXPECT_EQ(r.p.w.MusicTrebleDisplay.Caption, c.reply == kReplyAccept ? LabelText(16, 15) : before);
  EXPECT_TRUE(r.port.Rx.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, UnitFrameArrival,
    ::testing::Values(ArrivalCase{"Whole", {FrameOf(16, 15)}, 1, kReplyAccept},
                      ArrivalCase{"Split", {{0xAA, 0x0F}, {0x0F, 0x37}}, 2, kReplyAccept},
                      ArrivalCase{
                          "SplitThreeWays", {{0xAA}, {0x0F, 0x0F}, {0x37}}, 3, kReplyAccept},
                      ArrivalCase{"WrongSum", {{0xAA, 0x0F, 0x0F, 0x38}}, 3, kReplyReject},
                      ArrivalCase{"Short", {{0xAA, 0x0F}, {0x0F}}, 4, kReplyReject}),
    [](const auto& info) { return std::string(info.param.name); });

// The watchdog, started when the panel went online (tick 0).
struct WatchdogCase {
  const char* name;
  int bytesBeforeTick;  // a harmless frame from the unit arrives before this tick; 0: none
  int lostAtTick;
};
void PrintTo(const WatchdogCase& c, std::ostream* os) { *os << c.name; }

class Watchdog : public ::testing::TestWithParam<WatchdogCase> {};

TEST_P(Watchdog, RunsOut500TicksAfterTheLastTickWithBytes) {
  const WatchdogCase& c = GetParam();
  PanelRig r;
  r.GoOnline();
  while (r.ticks < c.lostAtTick - 1) {
    if (r.ticks + 1 == c.bytesBeforeTick) r.port.Receive(FrameOf(16, 10));
    r.Tick();
  }
  EXPECT_TRUE(r.p.Online());
  EXPECT_TRUE(r.prompts.Messages.empty());
  if (r.ticks + 1 == c.bytesBeforeTick) r.port.Receive(FrameOf(16, 10));
  r.Tick();
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::Offline, kChinese));
  ExpectOfflineState(r.p);

  // Offline, bytes from the unit do not switch the watchdog on again.
  r.port.Receive(FrameOf(16, 10));
  r.Tick(5);
  EXPECT_EQ(r.p.link.LinkWatchdogTicks, 0);
  EXPECT_EQ(r.prompts.Messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Watchdog,
                         ::testing::Values(WatchdogCase{"Silent", 0, 500},
                                           WatchdogCase{"BytesRestartIt", 201, 701},
                                           WatchdogCase{"BytesInTheLastTickComeTooLate", 500, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

// Failures reported from inside the tick, while the timer keeps firing under
// the open box.
struct ReportCase {
  const char* name;
  bool online;
  bool english;
  std::function<void(PanelRig&)> provoke;
  Message message;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ReportedOnce : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportedOnce, TicksUnderTheOpenBoxReportNothingAgain) {
  const ReportCase& c = GetParam();
  PanelRig r;
  if (c.english) ChineseEnglishSwitch(r.p);
  if (c.online) r.GoOnline();
  c.provoke(r);
  std::size_t framesUnderBox = 0;
  r.prompts.WhileMessageOpen = [&] {
    if (r.prompts.Messages.size() > 1) return;  // a second box: counted, not nested further
    const std::size_t before = r.port.Frames().size();
    r.Tick(1000);
    framesUnderBox = r.port.Frames().size() - before;
  };
  r.Tick(700);
  r.prompts.WhileMessageOpen = nullptr;
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(c.message, c.english ? kEnglish : kChinese));
  EXPECT_EQ(r.prompts.Messages[0].caption, "Orvane-C V1.0");
  EXPECT_EQ(framesUnderBox, 0u);
  ExpectOfflineState(r.p);
  r.Tick(1000);
  EXPECT_EQ(r.prompts.Messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReportedOnce,
    ::testing::Values(ReportCase{"LostUnit", true, false, [](PanelRig&) {}, Message::Offline},
                      ReportCase{"SendFailure", false, true,
                                 [](PanelRig& r) { r.p.w.MenuConnect.UserClick(); },
                                 Message::Error},
                      ReportCase{"PortFailedInUse", true, true, [](PanelRig& r) { r.port.Fail(); },
                                 Message::PortLost}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tick, PortFailingInUseIsClosedAndToldAtTheNextTick) {
  PanelRig r;
  r.GoOnline();
  r.p.w.MusicTreble.UserScroll(3);
  r.port.Fail();
  r.Tick();
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::PortLost, kChinese));
  EXPECT_FALSE(r.port.IsOpen());
  ExpectOfflineState(r.p);

  // Connect now asks for a valid port instead of writing into nothing.
  r.p.w.MenuConnect.UserClick();
  ASSERT_EQ(r.prompts.Messages.size(), 2u);
  EXPECT_EQ(r.prompts.Messages[1].text, MessageText(Message::SelectCom, kChinese));
}

struct BlinkCase {
  const char* name;
  std::int16_t ticks;
  Color start;
};
void PrintTo(const BlinkCase& c, std::ostream* os) { *os << c.name; }

class SaveBlink : public ::testing::TestWithParam<BlinkCase> {};

// Ticks left at a multiple of 50 turn red into green and anything else into
// red; at 0 the button returns to button face.
TEST_P(SaveBlink, ChangesColourEvery50TicksAndEndsInButtonFace) {
  const BlinkCase& c = GetParam();
  PanelRig r;
  r.p.link.SaveBlinkTicks = c.ticks;
  r.p.w.SaveMode.BackColor = c.start;
  Color expected = c.start;
  for (int left = c.ticks - 1; left >= 0; --left) {
    r.Tick();
    if (left == 0) {
      expected = kButtonFace;
    } else if (left % 50 == 0) {
      expected = expected == kRed ? kGreen : kRed;
    }
    ASSERT_EQ(r.p.w.SaveMode.BackColor, expected) << left << " ticks left";
  }
  r.Tick(100);
  EXPECT_EQ(r.p.w.SaveMode.BackColor, kButtonFace);
}

INSTANTIATE_TEST_SUITE_P(Starts, SaveBlink,
                         ::testing::Values(BlinkCase{"Red", 500, kRed},
                                           BlinkCase{"ButtonFace", 120, kButtonFace},
                                           BlinkCase{"Green", 70, kGreen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tick, SaveButtonPressedBlinksGreenAt450LeftAndRedAt400) {
  PanelRig r;
  r.p.w.SaveMode.UserClick();
  EXPECT_EQ(r.p.w.SaveMode.BackColor, kRed);
  r.Tick(49);
  EXPECT_EQ(r.p.w.SaveMode.BackColor, kRed);
  r.Tick();
  EXPECT_EQ(r.p.w.SaveMode.BackColor, kGreen);
  r.Tick(50);
  EXPECT_EQ(r.p.w.SaveMode.BackColor, kRed);
  r.Tick(400);
  EXPECT_EQ(r.p.w.SaveMode.BackColor, kButtonFace);
}

TEST(Tick, UploadStepRunsInTheTickOfTheAcknowledgement) {
  PanelRig r;
  r.GoOnline();
  r.p.w.MusicTreble.UserScroll(3);
  r.p.link.UploadStep = 1;
  r.Tick(20);
  EXPECT_EQ(r.p.link.UploadStep, 1);  // waits while a command is in flight
  r.Ack();
  r.Tick();
  EXPECT_NE(r.p.link.UploadStep, 1);
}

}  // namespace
}  // namespace orvane::testing
