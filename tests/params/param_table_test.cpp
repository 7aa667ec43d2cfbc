/*
 * Checks the conversions between control states, wire values and label text on a bare MainWindow,
 * with no panel, port or session involved. Label cases go from a wire value to its text, while the
 * state cases go from a control to its wire value through ToWire. The round trip joins both
 * directions for the sliders, and a further test pins the numbering that these lookups by
 * parameter number rely on. Where a slider's maximum matters, it must be set before the value,
 * because the conversion reads the slider's current range.
 */
#include "params/param_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "model/selector.h"
#include "support/case_name.h"
#include "support/orvane_tables.h"

namespace orvane {
namespace {

// The input is the wire value, not the slider position; the two run in opposite directions for
// many rows.
struct LabelCase {
  int param;
  int wire;
  const char* text;
};
// gtest prints a failing parameter through this operator, so the message shows both numbers that
// select the text.
std::ostream& operator<<(std::ostream& os, const LabelCase& c) {
  return os << "param " << c.param << " wire " << c.wire;
}
class LabelTextTest : public ::testing::TestWithParam<LabelCase> {};
TEST_P(LabelTextTest, GivesTheTextOfTheRow) {
  EXPECT_EQ(LabelText(GetParam().param, GetParam().wire), GetParam().text);
}
// Parameter 16 reads as wire minus 10, so 11 gives "+1dB"; parameter 29 subtracts 12, so 31 gives
// "+19dB". Zero carries no sign. The balance counts ten percent per step away from 10: wire 7 is
// three steps to the left, "L+30%", and 13 is "R+30%".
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

// Param is called only with numbers that have a row. The numbers just outside the range, 0 and 40,
// go through FindParam, which answers them with null.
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
  // Three limits show that the conversion follows the current maximum. The microphone's maximum
  // stops at 42, so the passes give it 42, 40 and 1.
  for (int musicMax : {62, 40, 1}) {
    w.MusicVolume.SetMax(musicMax);
    w.MicVolume.SetMax(musicMax > 42 ? 42 : musicMax);
    for (std::uint8_t n : SliderParams()) {
      Slider& s = *SliderOf(w, n);
      for (int v = s.Min(); v <= s.Max(); ++v) {
        s.SetValue(v);
        const int wire = ToWire(w, n);
        // With the music maximum at 40, Value 0 becomes wire 40 and has to come back as 0; a
        // conversion using 62 in one direction only would miss by 22.
        EXPECT_EQ(FromWire(w, n, wire), v) << Param(n).control << " value " << v;
        // An error that cancels out in both directions would pass the round trip, so the sign of
        // the wire value is checked separately.
        EXPECT_GE(wire, 0);
      }
    }
  }
}

// The wire value of a control state set from code: the ends of the sliders
// whose mapping or range is not the common one, and the controls that are
// not sliders.
struct WireCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::function<void(MainWindow&)> set;
  int param;
  int wire;
};
// gtest finds this by argument-dependent lookup and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

class ToWireTest : public ::testing::TestWithParam<WireCase> {};

TEST_P(ToWireTest, GivesTheRowsWireValue) {
  MainWindow w;
  GetParam().set(w);
  EXPECT_EQ(ToWire(w, GetParam().param), GetParam().wire);
}

// Inverted sliders send Min + Max - Value: the low-pass slider at 40 gives 40 + 160 - 40 = 160,
// and the input gain at 19 gives 0 + 31 - 19 = 12.
INSTANTIATE_TEST_SUITE_P(
    States, ToWireTest,
    ::testing::Values(
        // The music volume's Max is its limit's value: 40 here, not 62.
        WireCase{"MusicVolumeTopAtLimit40",
                 [](MainWindow& w) {
                   w.MusicVolume.SetMax(40);
                   w.MusicVolume.SetValue(0);
                 },
                 32, 40},
        WireCase{"MusicVolumeBottomAtLimit40",
                 [](MainWindow& w) {
                   // Value 40 is the bottom end only once the maximum is 40; against a maximum of
                   // 62 it would give 22 instead of 0.
                   w.MusicVolume.SetMax(40);
                   w.MusicVolume.SetValue(40);
                 },
                 32, 0},
        WireCase{"EchoDelayTop", [](MainWindow& w) { w.EchoDelay.SetValue(0); }, 2, 250},
        WireCase{"EchoDelayBottom", [](MainWindow& w) { w.EchoDelay.SetValue(250); }, 2, 0},
        WireCase{"SubwoofLpfTop", [](MainWindow& w) { w.SubwoofLpf.SetValue(40); }, 21, 160},
        WireCase{"SubwoofLpfBottom", [](MainWindow& w) { w.SubwoofLpf.SetValue(160); }, 21, 40},
        WireCase{"FeedbackTimeTop", [](MainWindow& w) { w.FeedbackTime.SetValue(80); }, 15, 120},
        WireCase{"FeedbackTimeBottom", [](MainWindow& w) { w.FeedbackTime.SetValue(120); }, 15, 80},
        WireCase{"InputGainCentre", [](MainWindow& w) { w.MusicInputGain.SetValue(19); }, 29, 12},
        // The balance is sent as the slider stands: its top end is 0.
        WireCase{"BalanceTop", [](MainWindow& w) { w.MusicBalance.SetValue(0); }, 22, 0},
        WireCase{"BalanceCentre", [](MainWindow& w) { w.MusicBalance.SetValue(10); }, 22, 10},
        WireCase{"BalanceBottom", [](MainWindow& w) { w.MusicBalance.SetValue(20); }, 22, 20},
        // "Auto" is sent as 8, never as its index 5.
        WireCase{"MusicSelectAuto", [](MainWindow& w) { SelectButton(w.MusicSelect, 5); }, 27, 8},
        WireCase{"MusicSelectDvd", [](MainWindow& w) { SelectButton(w.MusicSelect, 3); }, 27, 3},
        WireCase{"PitchCentre", [](MainWindow& w) { SelectPitch(w, 5); }, 19, 5},
        WireCase{"PitchSharp2", [](MainWindow& w) { SelectPitch(w, 7); }, 19, 7},
        WireCase{"EchoModeStereoPlus", [](MainWindow& w) { SelectButton(w.EchoMode, 3); }, 13, 3},
        WireCase{"SuperBassChecked", [](MainWindow& w) { w.SuperBass.SetValue(1); }, 23, 1},
        WireCase{"SuperBassCleared",
                 [](MainWindow& w) {
                   // Checking the box first makes the 0 come from clearing it, not from the state
                   // the window started in.
                   w.SuperBass.SetValue(1);
                   w.SuperBass.SetValue(0);
                 },
                 23, 0},
        WireCase{"SurroundMode2", [](MainWindow& w) { w.SurroundMode2.SetValue(true); }, 25, 1},
        WireCase{"SurroundMode1",
                 [](MainWindow& w) {
                   // Choosing the second option first means the 0 proves that choosing the first
                   // one releases it.
                   w.SurroundMode2.SetValue(true);
                   w.SurroundMode1.SetValue(true);
                 },
                 25, 0},
        WireCase{"MaxMusicVolume", [](MainWindow& w) { w.MaxMusicVolume.SetValue(40); }, 30, 40}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
