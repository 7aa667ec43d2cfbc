// The master volume limits: a step of a spin button rescales its volume
// slider and, online, sends the limit; the volume follows once the unit has
// accepted the limit, and is itself awaited and resent like any command.
#include <gtest/gtest.h>

#include "params/panel_fixture.h"

namespace orvane::testing {
namespace {

// Steps a spin button with its arrows, as a person holding one down would.
void SpinTo(SpinButton& spin, int target) {
  while (spin.Value() > target) spin.UserDown();
  while (spin.Value() < target) spin.UserUp();
}

TEST_F(PanelTest, SpinButtonsRepeatEveryHundredMilliseconds) {
  EXPECT_EQ(w.MaxMusicVolume.RepeatDelayMs, 100);
  EXPECT_EQ(w.MaxMicVolume.RepeatDelayMs, 100);
}

TEST_F(PanelTest, OfflineALimitRescalesItsSliderWithoutAFrame) {
  ASSERT_EQ(w.MusicVolumeDisplay.Caption, "30");
  w.MaxMusicVolume.UserDown();
  EXPECT_EQ(w.MaxMusicVolumeDisplay.Caption, "61");
  EXPECT_EQ(w.MusicVolume.Max(), 61);
  EXPECT_EQ(w.MusicVolume.Value(), 31);
  SpinTo(w.MaxMusicVolume, 25);
  EXPECT_EQ(w.MaxMusicVolumeDisplay.Caption, "25");
  EXPECT_EQ(w.MusicVolumeDisplay.Caption, "25");
  EXPECT_EQ(w.MusicVolume.Max(), 25);
  EXPECT_EQ(w.MusicVolume.Value(), 0);
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_FALSE(link.CommandInFlight());
}

class LimitOnlineTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    GoOnline();
  }
};

// The two worked examples, one after the other.
TEST_F(LimitOnlineTest, LoweringThenRaisingTheMusicLimit) {
  ASSERT_EQ(w.MusicVolumeDisplay.Caption, "30");
  SpinTo(w.MaxMusicVolume, 29);
  EXPECT_EQ(w.MaxMusicVolumeDisplay.Caption, "29");
  EXPECT_EQ(w.MusicVolumeDisplay.Caption, "29");
  EXPECT_EQ(w.MusicVolume.Max(), 29);
  EXPECT_EQ(w.MusicVolume.Value(), 0);
  EXPECT_EQ(Sent().back(), FrameOf(30, 29));
  EXPECT_EQ(link.TxParam, 30);
  port.ClearRecords();
  Accept();
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(32, 29)});
  Accept();
  EXPECT_FALSE(link.CommandInFlight());

  port.ClearRecords();
  SpinTo(w.MaxMusicVolume, 40);
  EXPECT_EQ(w.MaxMusicVolumeDisplay.Caption, "40");
  EXPECT_EQ(w.MusicVolumeDisplay.Caption, "29");
  EXPECT_EQ(w.MusicVolume.Max(), 40);
  EXPECT_EQ(w.MusicVolume.Value(), 11);
  EXPECT_EQ(Sent().size(), 11u);
  EXPECT_EQ(Sent().back(), FrameOf(30, 40));
  port.ClearRecords();
  Accept();
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(32, 29)});
}

TEST_F(LimitOnlineTest, MicLimitStopsAtItsBounds) {
  w.MaxMicVolume.UserUp();  // already 42
  EXPECT_EQ(w.MaxMicVolume.Value(), 42);
  EXPECT_TRUE(Sent().empty());
  SpinTo(w.MaxMicVolume, 1);
  port.ClearRecords();
  w.MaxMicVolume.UserDown();
  EXPECT_EQ(w.MaxMicVolume.Value(), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(w.MaxMicVolumeDisplay.Caption, "1");
  EXPECT_EQ(w.MicVolumeDisplay.Caption, "1");
  EXPECT_EQ(w.MicVolume.Max(), 1);
  EXPECT_EQ(link.TxParam, 31);
  EXPECT_EQ(link.TxValue, 1);
  Accept();
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(33, 1)});
  Accept();
  // The microphone volume is now 0 or 1.
  w.MicVolume.UserScroll(1);
  w.MicVolume.UserScroll(-5);
  EXPECT_EQ(Sent(), (std::vector<Bytes>{FrameOf(33, 1), FrameOf(33, 0), FrameOf(33, 1)}));
}

// While the unit rejects the limit or stays silent, the limit is repeated
// and no volume goes out; the volume follows the accepted repetition.
TEST_F(LimitOnlineTest, TheVolumeFollowsOnlyAnAcceptedLimit) {
  w.MaxMusicVolume.UserDown();
  Reject();
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(30, 61)});
  EXPECT_EQ(link.TxParam, 30);
  Tick(50);
  EXPECT_EQ(Sent(), (std::vector<Bytes>{FrameOf(30, 61), FrameOf(30, 61)}));
  Accept();
  EXPECT_EQ(Sent().back(), FrameOf(32, 30));
  EXPECT_EQ(link.TxParam, 32);
}

// The chained volume is a command of its own: awaited, resent every 50
// ticks and reported as a failure after its tenth send.
TEST_F(LimitOnlineTest, TheChainedVolumeIsAwaitedAndResent) {
  w.MaxMicVolume.UserDown();
  Accept();
  EXPECT_EQ(link.TxParam, 33);
  EXPECT_EQ(link.TxValue, 30);
  EXPECT_EQ(link.TxRetries, 10);
  Tick(52);
  EXPECT_EQ(Sent().back(), FrameOf(33, 30));
  EXPECT_EQ(Sent().size(), 3u);  // the limit, the volume, one resend
  // The unit answers each resend with a rejection: heard, so the watchdog
  // stays fed, but never accepted.
  for (int i = 0; i < 500 && prompts.Messages.empty(); ++i) {
    const std::size_t before = Sent().size();
    Tick();
    if (Sent().size() != before) port.Receive({kReplyReject});
  }
  EXPECT_EQ(Sent().size(), 11u);  // the volume went out 10 times
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0].text, "数据发送失败！！！");
  EXPECT_FALSE(panel.Online());
}

// The unit's report of a limit sets the spin button with it disabled: the
// handler neither rescales from the volume label nor sends.
TEST_F(LimitOnlineTest, ADisabledSpinButtonChangesNothingElse) {
  w.MaxMusicVolume.Enabled = false;
  w.MaxMusicVolume.SetValue(20);
  w.MaxMusicVolume.Enabled = true;
  EXPECT_EQ(w.MaxMusicVolumeDisplay.Caption, "62");
  EXPECT_EQ(w.MusicVolumeDisplay.Caption, "30");
  EXPECT_EQ(w.MusicVolume.Max(), 62);
  EXPECT_EQ(w.MusicVolume.Value(), 32);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(link.CommandInFlight());

  Report(31, 20);
  EXPECT_EQ(w.MaxMicVolume.Value(), 20);
  EXPECT_EQ(w.MicVolumeDisplay.Caption, "30");
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(link.CommandInFlight());
}

}  // namespace
}  // namespace orvane::testing
