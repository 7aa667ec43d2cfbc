#include "params/param_table.h"

#include <gtest/gtest.h>

#include <ostream>

#include "model/selector.h"
#include "support/case_name.h"
#include "support/orvane_tables.h"

namespace orvane {
namespace {

struct LabelCase {
  int param;
  int wire;
  const char* text;
};
std::ostream& operator<<(std::ostream& os, const LabelCase& c) {
  return os << "param " << c.param << " wire " << c.wire;
}
class LabelTextTest : public ::testing::TestWithParam<LabelCase> {};
TEST_P(LabelTextTest, GivesTheTextOfTheRow) {
  EXPECT_EQ(LabelText(GetParam().param, GetParam().wire), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Examples, LabelTextTest,
                         ::testing::Values(LabelCase{16, 0, "-10dB"}, LabelCase{16, 9, "-1dB"},
                                           LabelCase{16, 10, "0dB"}, LabelCase{16, 11, "+1dB"},
                                           LabelCase{16, 20, "+10dB"}, LabelCase{29, 0, "-12dB"},
                                           LabelCase{29, 12, "0dB"}, LabelCase{29, 13, "+1dB"},
                                           LabelCase{29, 31, "+19dB"}, LabelCase{22, 0, "L+100%"},
                                           LabelCase{22, 9, "L+10%"}, LabelCase{22, 10, "0"},
                                           LabelCase{22, 11, "R+10%"}, LabelCase{22, 20, "R+100%"},
                                           LabelCase{21, 40, "40Hz"}, LabelCase{21, 100, "100Hz"},
                                           LabelCase{21, 160, "160Hz"}, LabelCase{15, 80, "80ms"},
                                           LabelCase{15, 120, "120ms"}, LabelCase{2, 180, "180"},
                                           LabelCase{7, 13, "+3dB"}, LabelCase{7, 7, "-3dB"},
                                           LabelCase{22, 7, "L+30%"}, LabelCase{22, 13, "R+30%"}),
                         testing::PrintedCaseName());

TEST(ParamTable, NumbersAndAddressesCoverOneToThirtyNine) {
  ASSERT_EQ(AllParams().size(), 39u);
  for (int n = 1; n <= 39; ++n) EXPECT_EQ(Param(n).number, n);
  EXPECT_EQ(FindParam(0), nullptr);
  EXPECT_EQ(FindParam(40), nullptr);
  EXPECT_EQ(SliderParams().size(), 26u);
}

// For every slider and every Value of its range, FromWire(ToWire) gives the
// Value back, with the two volume maxima moved as the limits move them.
TEST(ParamTable, SlidersRoundTripEveryValue) {
  MainWindow w;
  for (int musicMax : {62, 40, 1}) {
    w.MusicVolume.SetMax(musicMax);
    w.MicVolume.SetMax(musicMax > 42 ? 42 : musicMax);
    for (std::uint8_t n : SliderParams()) {
      Slider& s = *SliderOf(w, n);
      for (int v = s.Min(); v <= s.Max(); ++v) {
        s.SetValue(v);
        const int wire = ToWire(w, n);
        EXPECT_EQ(FromWire(w, n, wire), v) << Param(n).control << " value " << v;
        EXPECT_GE(wire, 0);
      }
    }
  }
}

TEST(ParamTable, SliderEnds) {
  MainWindow w;
  w.MusicVolume.SetMax(40);
  w.MusicVolume.SetValue(0);
  EXPECT_EQ(ToWire(w, 32), 40);
  w.MusicVolume.SetValue(40);
  EXPECT_EQ(ToWire(w, 32), 0);
  w.SubwoofLpf.SetValue(40);
  EXPECT_EQ(ToWire(w, 21), 160);
  w.SubwoofLpf.SetValue(160);
  EXPECT_EQ(ToWire(w, 21), 40);
  w.FeedbackTime.SetValue(80);
  EXPECT_EQ(ToWire(w, 15), 120);
  w.MusicBalance.SetValue(0);
  EXPECT_EQ(ToWire(w, 22), 0);
  w.MusicBalance.SetValue(20);
  EXPECT_EQ(ToWire(w, 22), 20);
}

TEST(ParamTable, ControlsOtherThanSliders) {
  MainWindow w;
  SelectButton(w.MusicSelect, 5);
  EXPECT_EQ(ToWire(w, 27), 8);  // "Auto" is sent as 8, never 5
  SelectButton(w.MusicSelect, 3);
  EXPECT_EQ(ToWire(w, 27), 3);
  SelectPitch(w, 5);
  EXPECT_EQ(ToWire(w, 19), 5);
  SelectPitch(w, 7);
  EXPECT_EQ(ToWire(w, 19), 7);
  w.SuperBass.SetValue(1);
  EXPECT_EQ(ToWire(w, 23), 1);
  w.SuperBass.SetValue(0);
  EXPECT_EQ(ToWire(w, 23), 0);
  w.SurroundMode2.SetValue(true);
  EXPECT_EQ(ToWire(w, 25), 1);
  EXPECT_FALSE(w.SurroundMode1.Value());
}

}  // namespace
}  // namespace orvane
