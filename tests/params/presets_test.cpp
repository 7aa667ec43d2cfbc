// Mute, the effect presets and the Save button: the mute toggle, the recall
// that holds the window until the unit reports its preset, and the store
// armed for 500 ticks.
#include <gtest/gtest.h>

#include "params/panel_fixture.h"

namespace orvane::testing {
namespace {

class PresetsOnlineTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    GoOnline();
  }
};

TEST_F(PresetsOnlineTest, MuteTwiceSendsTwoTogglesAndEndsInButtonFace) {
  w.Mute.UserClick();
  EXPECT_EQ(w.Mute.BackColor, kRed);
  EXPECT_EQ(link.TxParam, 1);
  EXPECT_EQ(link.AckWaitTicks, 50);
  EXPECT_EQ(link.TxRetries, 10);
  Accept();
  w.Mute.UserClick();
  EXPECT_EQ(w.Mute.BackColor, kButtonFace);
  EXPECT_EQ(Sent(), (std::vector<Bytes>{FrameOf(1, 10), FrameOf(1, 10)}));
}

TEST_F(PresetsOnlineTest, MuteDuringACommandInFlightDoesNothing) {
  w.MusicMid.UserScroll(4);
  Tick(10);
  w.Mute.UserClick();
  EXPECT_EQ(w.Mute.BackColor, kButtonFace);
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(17, 16)});
  EXPECT_EQ(link.TxParam, 17);
  EXPECT_EQ(link.AckWaitTicks, 40);
}

// The window takes no input from the recall until the unit reports
// parameter 38; the acknowledgement alone does not give it back.
TEST_F(PresetsOnlineTest, RecallHoldsTheWindowUntilTheUnitReportsItsPreset) {
  w.RunMode[2].UserClick();  // "效果3"
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(38, 2)});
  EXPECT_EQ(w.RunMode[2].BackColor, kRed);
  EXPECT_FALSE(w.Window.Enabled);
  Accept();
  w.EchoDelay.UserScroll(0);
  w.Mute.UserClick();
  EXPECT_EQ(Sent().size(), 1u);
  Report(2, 100);  // another report is applied, the window stays held
  EXPECT_EQ(w.EchoDelayDisplay.Caption, "100");
  EXPECT_FALSE(w.Window.Enabled);
  Report(38, 2);
  EXPECT_TRUE(w.Window.Enabled);
  EXPECT_EQ(w.RunMode[2].BackColor, kRed);
  EXPECT_EQ(Sent().size(), 1u);
}

// A unit that accepts the recall and then falls silent does not keep the
// window held: the watchdog takes the panel offline, which gives it back.
TEST_F(PresetsOnlineTest, ASilentUnitAfterARecallGivesTheWindowBackOffline) {
  w.RunMode[1].UserClick();
  Accept();
  Tick(499);
  EXPECT_FALSE(w.Window.Enabled);
  Tick(1);
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_FALSE(panel.Online());
  EXPECT_TRUE(w.Window.Enabled);
}

// The adapter pulled just as a preset is recalled: the next tick tells the
// user and goes offline, and the window is not left held.
TEST_F(PresetsOnlineTest, APortLostDuringARecallGivesTheWindowBack) {
  port.Fail();
  w.RunMode[3].UserClick();
  EXPECT_FALSE(w.Window.Enabled);
  Tick();
  EXPECT_EQ(prompts.Messages.size(), 1u);
  EXPECT_FALSE(panel.Online());
  EXPECT_TRUE(w.Window.Enabled);
}

TEST_F(PresetsOnlineTest, SaveThenAPresetStoresIt) {
  w.SaveMode.UserClick();
  EXPECT_EQ(w.SaveMode.BackColor, kRed);
  TickAlive(60);  // green at 450 ticks left
  EXPECT_EQ(w.SaveMode.BackColor, kGreen);
  w.RunMode[4].UserClick();  // "效果5"
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(39, 4)});
  EXPECT_EQ(link.TxParam, 39);
  EXPECT_EQ(link.AckWaitTicks, 50);
  EXPECT_EQ(link.TxRetries, 10);
  EXPECT_EQ(link.SaveBlinkTicks, 0);
  EXPECT_EQ(w.SaveMode.BackColor, kButtonFace);
  EXPECT_EQ(w.RunMode[4].BackColor, kRed);
  EXPECT_TRUE(w.Window.Enabled);
  Accept();
  TickAlive(200);
  EXPECT_EQ(w.SaveMode.BackColor, kButtonFace);  // the blinking has stopped
  w.RunMode[1].UserClick();                      // and the next click recalls
  EXPECT_EQ(Sent().back(), FrameOf(38, 1));
}

TEST_F(PresetsOnlineTest, FiveHundredTicksDisarmTheStore) {
  w.SaveMode.UserClick();
  TickAlive(499);
  EXPECT_NE(w.SaveMode.BackColor, kButtonFace);
  TickAlive(1);
  EXPECT_EQ(w.SaveMode.BackColor, kButtonFace);
  EXPECT_EQ(link.SaveBlinkTicks, 0);
  w.RunMode[0].UserClick();
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(38, 0)});
  EXPECT_FALSE(w.Window.Enabled);
}

TEST_F(PresetsOnlineTest, ASecondSaveClickRestartsTheCount) {
  w.SaveMode.UserClick();
  TickAlive(300);
  w.SaveMode.UserClick();
  TickAlive(300);
  w.RunMode[3].UserClick();
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(39, 3)});
}

// Offline the Save button arms and blinks all the same, but a preset click
// neither repaints, sends nor disarms.
TEST_F(PanelTest, OfflinePresetsDoNothingAndDoNotDisarm) {
  w.SaveMode.UserClick();
  Tick(10);
  w.RunMode[4].UserClick();
  for (const Button& b : w.RunMode) EXPECT_EQ(b.BackColor, kButtonFace);
  EXPECT_EQ(link.SaveBlinkTicks, 490);
  EXPECT_TRUE(w.Window.Enabled);
  Tick(40);
  EXPECT_EQ(w.SaveMode.BackColor, kGreen);
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_FALSE(link.CommandInFlight());
}

}  // namespace
}  // namespace orvane::testing
