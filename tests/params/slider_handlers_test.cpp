// The 26 slider handlers: a person's move writes the value label and the
// tooltip; online it also starts the command for the slider's parameter,
// replacing any command in flight. Code that sets a slider does neither.
#include <gtest/gtest.h>

#include <ostream>

#include "params/panel_fixture.h"
#include "params/param_table.h"
#include "support/orvane_tables.h"

namespace orvane::testing {
namespace {

// What each slider sends and shows with its thumb at the top end (Value =
// Min) and at the bottom end (Value = Max), the limits at 62 and 42.
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): each end's wire and text together
struct SliderCase {
  int param;
  const char* name;
  int topWire;
  const char* topText;
  int bottomWire;
  const char* bottomText;
};
std::ostream& operator<<(std::ostream& os, const SliderCase& c) { return os << c.name; }

const SliderCase kSliders[] = {
    {2, "EchoDelay", 250, "250", 0, "0"},
    {3, "EchoRepat", 40, "40", 0, "0"},
    {4, "ReverbDelay", 40, "40", 0, "0"},
    {5, "ReverbLevel", 40, "40", 0, "0"},
    {6, "EffectLevel", 40, "40", 0, "0"},
    {7, "MicEQ100Hz", 20, "+10dB", 0, "-10dB"},
    {8, "MicEQ300Hz", 20, "+10dB", 0, "-10dB"},
    {9, "MicEQ900Hz", 20, "+10dB", 0, "-10dB"},
    {10, "MicEQ2k7Hz", 20, "+10dB", 0, "-10dB"},
    {11, "MicEQ8kHz", 20, "+10dB", 0, "-10dB"},
    {12, "MicExciter", 40, "40", 0, "0"},
    {15, "FeedbackTime", 120, "120ms", 80, "80ms"},
    {16, "MusicTreble", 20, "+10dB", 0, "-10dB"},
    {17, "MusicMid", 20, "+10dB", 0, "-10dB"},
    {18, "MusicBass", 20, "+10dB", 0, "-10dB"},
    {21, "SubwoofLpf", 160, "160Hz", 40, "40Hz"},
    {22, "MusicBalance", 0, "L+100%", 20, "R+100%"},
    {24, "MicNoiseGate", 40, "40", 0, "0"},
    {26, "SingSubwoofVolume", 20, "20", 0, "0"},
    {29, "MusicInputGain", 31, "+19dB", 0, "-12dB"},
    {32, "MusicVolume", 62, "62", 0, "0"},
    {33, "MicVolume", 42, "42", 0, "0"},
    {34, "SurroundVolume", 20, "20", 0, "0"},
    {35, "CenterVolume", 20, "20", 0, "0"},
    {36, "SubwoofVolume", 20, "20", 0, "0"},
    {37, "BgmVolume", 62, "62", 0, "0"},
};

// Variant 1 shows every slider, so that a person can move each of them.
class SliderHandlerTest : public PanelTest, public ::testing::WithParamInterface<SliderCase> {
 protected:
  SliderHandlerTest() : PanelTest(1) {}
  Slider& slider() { return *SliderOf(w, GetParam().param); }
  Label& display() { return *DisplayOf(w, GetParam().param); }
};

TEST_P(SliderHandlerTest, OfflineAMoveChangesLabelAndTooltipOnly) {
  const SliderCase& c = GetParam();
  slider().UserScroll(slider().Min());
  EXPECT_EQ(display().Caption, c.topText);
  EXPECT_EQ(slider().ToolTipText, c.topText);
  slider().UserScroll(slider().Max());
  EXPECT_EQ(display().Caption, c.bottomText);
  EXPECT_EQ(slider().ToolTipText, c.bottomText);
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_EQ(link.TxParam, 0);
  EXPECT_EQ(link.TxValue, 0);
  EXPECT_EQ(link.AckWaitTicks, 0);
  EXPECT_EQ(link.TxRetries, 0);
}

TEST_P(SliderHandlerTest, OnlineEveryMoveSendsItsParameterAtOnce) {
  const SliderCase& c = GetParam();
  GoOnline();
  slider().UserScroll(slider().Min());
  slider().UserScroll(slider().Max());
  EXPECT_EQ(Sent(),
            (std::vector<Bytes>{FrameOf(c.param, c.topWire), FrameOf(c.param, c.bottomWire)}));
  EXPECT_EQ(display().Caption, c.bottomText);
  EXPECT_EQ(slider().ToolTipText, c.bottomText);
  EXPECT_EQ(link.TxParam, c.param);
  EXPECT_EQ(link.TxValue, c.bottomWire);
  EXPECT_EQ(link.AckWaitTicks, 50);
  EXPECT_EQ(link.TxRetries, 10);
}

INSTANTIATE_TEST_SUITE_P(AllSliders, SliderHandlerTest, ::testing::ValuesIn(kSliders),
                         [](const auto& info) { return std::string(info.param.name); });

class SliderOnlineTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    GoOnline();
  }
};

TEST_F(SliderOnlineTest, BassAtItsCentreSendsTenAndShowsZeroDecibel) {
  w.MusicBass.UserScroll(10);
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(18, 10)});
  EXPECT_EQ(w.MusicBassDisplay.Caption, "0dB");
  EXPECT_EQ(w.MusicBass.ToolTipText, "0dB");
}

TEST_F(SliderOnlineTest, BalanceAtItsBottomSendsTwenty) {
  w.MusicBalance.UserScroll(20);
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(22, 20)});
  EXPECT_EQ(w.MusicBalanceDisplay.Caption, "R+100%");
}

TEST_F(SliderOnlineTest, MusicVolumeAtTheTopSendsTheLimit) {
  for (int i = 0; i < 22; ++i) w.MaxMusicVolume.UserDown();
  ASSERT_EQ(w.MaxMusicVolume.Value(), 40);
  Accept();  // the limit, then the chained volume
  Accept();
  port.ClearRecords();
  w.MusicVolume.UserScroll(0);
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(32, 40)});
  EXPECT_EQ(w.MusicVolumeDisplay.Caption, "40");
}

// The new command replaces the one in flight with a fresh wait and budget,
// and the acknowledgement that follows is taken for it.
TEST_F(SliderOnlineTest, AMoveReplacesTheCommandInFlight) {
  w.EchoDelay.UserScroll(0);
  Tick(120);  // two resends of EchoDelay
  ASSERT_EQ(link.TxParam, 2);
  ASSERT_EQ(link.TxRetries, 8);
  w.MusicTreble.UserScroll(5);
  EXPECT_EQ(link.TxParam, 16);
  EXPECT_EQ(link.TxValue, 15);
  EXPECT_EQ(link.AckWaitTicks, 50);
  EXPECT_EQ(link.TxRetries, 10);
  EXPECT_EQ(Sent().back(), FrameOf(16, 15));
  Tick(60);
  EXPECT_EQ(Sent().back(), FrameOf(16, 15));  // only the new frame is repeated
  Accept();
  EXPECT_FALSE(link.CommandInFlight());
}

// Values set from code (here the unit's report of the slider) send nothing
// and leave the tooltip as the last move of a person left it.
TEST_F(SliderOnlineTest, CodeThatSetsASliderSendsNothingAndKeepsTheTooltip) {
  w.EchoRepat.UserScroll(30);
  Accept();
  ASSERT_EQ(w.EchoRepat.ToolTipText, "10");
  port.ClearRecords();
  Report(3, 35);
  EXPECT_EQ(w.EchoRepat.Value(), 5);
  EXPECT_EQ(w.EchoRepatDisplay.Caption, "35");
  EXPECT_EQ(w.EchoRepat.ToolTipText, "10");
  w.EchoRepat.SetValue(0);
  EXPECT_EQ(w.EchoRepat.ToolTipText, "10");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(port.AllWritten(), Bytes{kReplyAccept});  // only the reply to the report
  EXPECT_FALSE(link.CommandInFlight());
}

}  // namespace
}  // namespace orvane::testing
