// Values the unit reports for address bytes 1 to 37: the range each accepts,
// the control state and label each gives, and no change at all on a
// rejection.
#include <gtest/gtest.h>

#include <ostream>

#include "device/device_fixture.h"
#include "params/param_table.h"
#include "support/case_name.h"
#include "support/orvane_tables.h"

namespace orvane {
namespace {

using Names = std::set<std::string>;

struct SliderCase {
  int address;
  int w;
  bool accepted;
  int value;          // the slider's Value afterwards
  const char* label;  // its value label afterwards
};
std::ostream& operator<<(std::ostream& os, const SliderCase& c) {
  return os << "address " << c.address << " w " << c.w;
}
SliderCase Rejected(int address, int w) { return {address, w, false, 0, nullptr}; }

// Both ends of every slider's accepted range, the first value beyond it, and
// the raised floor of the feedback time and the subwoofer low-pass. The
// volumes are read against their maxima after the offline state (62, 42).
const SliderCase kSliderCases[] = {
    {1, 0, true, 250, "0"},
    {1, 250, true, 0, "250"},
    Rejected(1, 251),
    Rejected(1, 255),
    {2, 0, true, 40, "0"},
    {2, 40, true, 0, "40"},
    Rejected(2, 41),
    {3, 0, true, 40, "0"},
    {3, 40, true, 0, "40"},
    Rejected(3, 41),
    {4, 0, true, 40, "0"},
    {4, 40, true, 0, "40"},
    Rejected(4, 41),
    {5, 0, true, 40, "0"},
    {5, 40, true, 0, "40"},
    Rejected(5, 41),
    {6, 0, true, 20, "-10dB"},
    {6, 10, true, 10, "0dB"},
    {6, 13, true, 7, "+3dB"},
    {6, 20, true, 0, "+10dB"},
    Rejected(6, 21),
    {7, 0, true, 20, "-10dB"},
    {7, 20, true, 0, "+10dB"},
    Rejected(7, 21),
    {8, 0, true, 20, "-10dB"},
    {8, 20, true, 0, "+10dB"},
    Rejected(8, 21),
    {9, 0, true, 20, "-10dB"},
    {9, 20, true, 0, "+10dB"},
    Rejected(9, 21),
    {10, 0, true, 20, "-10dB"},
    {10, 7, true, 13, "-3dB"},
    {10, 20, true, 0, "+10dB"},
    Rejected(10, 21),
    {11, 0, true, 40, "0"},
    {11, 40, true, 0, "40"},
    Rejected(11, 41),
    // Feedback time: below 40 raised to 40, and up to 79 the knob rests at
    // the end that stands for 80.
    {14, 0, true, 120, "40ms"},
    {14, 30, true, 120, "40ms"},
    {14, 39, true, 120, "40ms"},
    {14, 40, true, 120, "40ms"},
    {14, 79, true, 120, "79ms"},
    {14, 80, true, 120, "80ms"},
    {14, 100, true, 100, "100ms"},
    {14, 120, true, 80, "120ms"},
    Rejected(14, 121),
    {15, 0, true, 20, "-10dB"},
    {15, 20, true, 0, "+10dB"},
    Rejected(15, 21),
    {16, 0, true, 20, "-10dB"},
    {16, 20, true, 0, "+10dB"},
    Rejected(16, 21),
    {17, 0, true, 20, "-10dB"},
    {17, 20, true, 0, "+10dB"},
    Rejected(17, 21),
    // Subwoofer low-pass: the floor is 40 as well.
    {20, 0, true, 160, "40Hz"},
    {20, 10, true, 160, "40Hz"},
    {20, 39, true, 160, "40Hz"},
    {20, 40, true, 160, "40Hz"},
    {20, 100, true, 100, "100Hz"},
    {20, 160, true, 40, "160Hz"},
    Rejected(20, 161),
    {21, 0, true, 0, "L+100%"},
    {21, 7, true, 7, "L+30%"},
    {21, 10, true, 10, "0"},
    {21, 13, true, 13, "R+30%"},
    {21, 20, true, 20, "R+100%"},
    Rejected(21, 21),
    {23, 0, true, 40, "0"},
    {23, 40, true, 0, "40"},
    Rejected(23, 41),
    {25, 0, true, 20, "0"},
    {25, 20, true, 0, "20"},
    Rejected(25, 21),
    {28, 0, true, 31, "-12dB"},
    {28, 12, true, 19, "0dB"},
    {28, 31, true, 0, "+19dB"},
    Rejected(28, 32),
    {31, 0, true, 62, "0"},
    {31, 30, true, 32, "30"},
    {31, 62, true, 0, "62"},
    Rejected(31, 63),
    {32, 0, true, 42, "0"},
    {32, 42, true, 0, "42"},
    Rejected(32, 43),
    {33, 0, true, 20, "0"},
    {33, 20, true, 0, "20"},
    Rejected(33, 21),
    {34, 0, true, 20, "0"},
    {34, 20, true, 0, "20"},
    Rejected(34, 21),
    {35, 0, true, 20, "0"},
    {35, 20, true, 0, "20"},
    Rejected(35, 21),
    {36, 0, true, 62, "0"},
    {36, 62, true, 0, "62"},
    Rejected(36, 63),
};

class SliderChange : public DeviceTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderChange, SetsValueAndLabelOrChangesNothing) {
  const SliderCase& c = GetParam();
  const int param = c.address + 1;
  const Slider& slider = *SliderOf(w, param);
  const std::string tip = slider.ToolTipText;
  const PanelSnapshot before = Snapshot(w);

  const bool accepted = ApplyDeviceChange(panel, static_cast<std::uint8_t>(c.address),
                                          static_cast<std::uint8_t>(c.w));

  EXPECT_EQ(accepted, c.accepted);
  const std::set<std::string> changed = Changed(before, Snapshot(w));
  if (!c.accepted) {
    EXPECT_EQ(changed, Names{});
  } else {
    EXPECT_EQ(slider.Value(), c.value);
    EXPECT_EQ(DisplayOf(w, param)->Caption, c.label);
    EXPECT_EQ(slider.ToolTipText, tip);
    Names own = {Param(param).control, std::string(Param(param).control) + "Display"};
    for (const std::string& name : changed) EXPECT_TRUE(own.count(name)) << name << " changed";
  }
  EXPECT_TRUE(port.Writes.empty());
}

INSTANTIATE_TEST_SUITE_P(Ranges, SliderChange, ::testing::ValuesIn(kSliderCases),
                         testing::PrintedCaseName());

struct GroupCase {
  int address;
  int w;
  bool accepted;
  std::vector<int> red;  // the buttons of the row drawn red afterwards
};
std::ostream& operator<<(std::ostream& os, const GroupCase& c) {
  return os << "address " << c.address << " w " << c.w;
}

const GroupCase kGroupCases[] = {
    {12, 0, true, {0}},
    {12, 3, true, {3}},
    {12, 4, false, {}},
    {13, 0, true, {0}},
    {13, 3, true, {3}},
    {13, 4, false, {}},
    {18, 0, true, {0}},
    {18, 5, true, {}},
    {18, 6, true, {6}},
    {18, 10, true, {10}},
    {18, 11, false, {}},
    {19, 0, true, {0}},
    {19, 3, true, {3}},
    {19, 4, false, {}},
    // Input selection: bit 3 is Auto, the low three bits the input; the
    // upper four bits are ignored, so no value is refused.
    {26, 0, true, {0}},
    {26, 3, true, {3}},
    {26, 0x13, true, {3}},
    {26, 4, true, {4}},
    {26, 5, true, {5}},
    {26, 8, true, {0, 5}},
    {26, 9, true, {1, 5}},
    {26, 13, true, {5}},
    {26, 6, true, {}},
    {26, 7, true, {}},
    {26, 14, true, {5}},
    {26, 0xFF, true, {5}},
    {27, 0, true, {0}},
    {27, 4, true, {4}},
    {27, 5, false, {}},
    {37, 0, true, {0}},
    {37, 4, true, {4}},
    {37, 5, false, {}},
    {37, 255, false, {}},
};

class GroupChange : public DeviceTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupChange, SelectsTheReportedButtonOrChangesNothing) {
  const GroupCase& c = GetParam();
  const int param = c.address + 1;
  // Start from a selection no row is left with by any case.
  std::span<Button> row = Param(param).group(w);
  for (Button& b : row) b.BackColor = kButtonFace;
  row[1].BackColor = kRed;
  const PanelSnapshot before = Snapshot(w);

  EXPECT_EQ(ApplyDeviceChange(panel, static_cast<std::uint8_t>(c.address),
                              static_cast<std::uint8_t>(c.w)),
            c.accepted);

  if (!c.accepted) {
    EXPECT_EQ(Changed(before, Snapshot(w)), Names{});
    return;
  }
  std::vector<int> red;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i].BackColor == kRed) red.push_back(static_cast<int>(i));
    EXPECT_TRUE(row[i].BackColor == kRed || row[i].BackColor == kButtonFace) << i;
  }
  EXPECT_EQ(red, c.red);
  const std::string prefix = std::string(Param(param).control) + "(";
  for (const std::string& name : Changed(before, Snapshot(w))) {
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << name << " changed";
  }
  if (param == 19) {
    EXPECT_EQ(w.MusicPitch[5].Pic, c.w == 5 ? Picture::PitchPG : Picture::PitchPY);
  }
  EXPECT_TRUE(port.Writes.empty());
}

INSTANTIATE_TEST_SUITE_P(Ranges, GroupChange, ::testing::ValuesIn(kGroupCases),
                         testing::PrintedCaseName());

TEST_F(DeviceTest, ReportedValueKeepsTheAdjustmentItWasAppliedWith) {
  ASSERT_TRUE(ApplyDeviceChange(panel, 20, 10));
  EXPECT_EQ(panel.link.RxValue, 40);
  ASSERT_TRUE(ApplyDeviceChange(panel, 26, 0x19));
  EXPECT_EQ(panel.link.RxValue, 9);
}

// The check box, the options and the spin buttons run their handlers when
// set from code; online, those handlers would send. They must not.
class CodeTriggeredChange : public DeviceTest {
 protected:
  void SetUp() override { GoOnline(); }
  // Applies a report and expects it accepted with nothing sent and the
  // control left enabled.
  void Apply(int address, int value, const Control& control) {
    EXPECT_TRUE(ApplyDeviceChange(panel, static_cast<std::uint8_t>(address),
                                  static_cast<std::uint8_t>(value)));
    EXPECT_TRUE(port.Writes.empty());
    EXPECT_EQ(panel.link.TxParam, 0);
    EXPECT_TRUE(control.Enabled);
  }
  void ExpectRejected(int address, int value) {
    const PanelSnapshot before = Snapshot(w);
    EXPECT_FALSE(ApplyDeviceChange(panel, static_cast<std::uint8_t>(address),
                                   static_cast<std::uint8_t>(value)));
    EXPECT_EQ(Changed(before, Snapshot(w)), Names{});
  }
};

TEST_F(CodeTriggeredChange, SuperBassFollowsTheUnitSilently) {
  Apply(22, 1, w.SuperBass);
  EXPECT_EQ(w.SuperBass.Value(), 1);
  Apply(22, 0, w.SuperBass);
  EXPECT_EQ(w.SuperBass.Value(), 0);
  ExpectRejected(22, 2);
}

TEST_F(CodeTriggeredChange, SurroundModeFollowsTheUnitSilentlyEvenWhereHidden) {
  ASSERT_FALSE(w.SurroundMode2.Visible);  // this build's variant hides the options
  Apply(24, 1, w.SurroundMode2);
  EXPECT_TRUE(w.SurroundMode2.Value());
  EXPECT_FALSE(w.SurroundMode1.Value());
  Apply(24, 0, w.SurroundMode1);
  EXPECT_TRUE(w.SurroundMode1.Value());
  EXPECT_FALSE(w.SurroundMode2.Value());
  ExpectRejected(24, 2);
}

// The limit moves the spin button, its label and the governed slider's Max;
// the slider's Value and label stay until the unit reports the volume.
TEST_F(CodeTriggeredChange, MaxMusicVolumeMovesOnlyTheSlidersMax) {
  ASSERT_TRUE(ApplyDeviceChange(panel, 31, 50));
  const int value = w.MusicVolume.Value();
  const PanelSnapshot before = Snapshot(w);

  Apply(29, 40, w.MaxMusicVolume);

  EXPECT_EQ(Changed(before, Snapshot(w)),
            (Names{"MaxMusicVolume", "MaxMusicVolumeDisplay", "MusicVolume"}));
  EXPECT_EQ(w.MaxMusicVolume.Value(), 40);
  EXPECT_EQ(w.MaxMusicVolumeDisplay.Caption, "40");
  EXPECT_EQ(w.MusicVolume.Max(), 40);
  EXPECT_EQ(w.MusicVolume.Value(), value);
  EXPECT_EQ(w.MusicVolumeDisplay.Caption, "50");

  // A volume above the new maximum leaves the knob at its Min end.
  ASSERT_TRUE(ApplyDeviceChange(panel, 31, 50));
  EXPECT_EQ(w.MusicVolume.Value(), 0);
  EXPECT_EQ(w.MusicVolumeDisplay.Caption, "50");
  ASSERT_TRUE(ApplyDeviceChange(panel, 31, 30));
  EXPECT_EQ(w.MusicVolume.Value(), 10);
  EXPECT_TRUE(port.Writes.empty());
}

TEST_F(CodeTriggeredChange, MaxMicVolumeMovesOnlyTheSlidersMax) {
  const PanelSnapshot before = Snapshot(w);
  Apply(30, 20, w.MaxMicVolume);
  EXPECT_EQ(Changed(before, Snapshot(w)),
            (Names{"MaxMicVolume", "MaxMicVolumeDisplay", "MicVolume"}));
  EXPECT_EQ(w.MaxMicVolume.Value(), 20);
  EXPECT_EQ(w.MaxMicVolumeDisplay.Caption, "20");
  EXPECT_EQ(w.MicVolume.Max(), 20);
  EXPECT_EQ(w.MicVolumeDisplay.Caption, "30");
}

TEST_F(CodeTriggeredChange, MaxVolumeRangesEndAtTheSpinButtonsTop) {
  Apply(29, 62, w.MaxMusicVolume);
  EXPECT_EQ(w.MusicVolume.Max(), 62);
  ExpectRejected(29, 63);
  Apply(30, 42, w.MaxMicVolume);
  EXPECT_EQ(w.MicVolume.Max(), 42);
  ExpectRejected(30, 43);
}

// A limit of 0 is shown as the unit has it; the next click up gives 1.
TEST_F(CodeTriggeredChange, MaxVolumeOfZeroIsShownAndTheUpArrowGivesOne) {
  Apply(29, 0, w.MaxMusicVolume);
  EXPECT_EQ(w.MaxMusicVolume.Value(), 0);
  EXPECT_EQ(w.MaxMusicVolumeDisplay.Caption, "0");
  EXPECT_EQ(w.MusicVolume.Max(), 0);
  EXPECT_EQ(w.MusicVolume.Value(), 0);

  w.MaxMusicVolume.UserUp();
  EXPECT_EQ(w.MaxMusicVolume.Value(), 1);
  EXPECT_EQ(w.MusicVolume.Max(), 1);
}

TEST_F(DeviceTest, AddressBytesOutsideOneToThirtySevenAreRefused) {
  const PanelSnapshot before = Snapshot(w);
  EXPECT_FALSE(ApplyDeviceChange(panel, 0, 10));
  EXPECT_FALSE(ApplyDeviceChange(panel, 38, 0));
  EXPECT_EQ(Changed(before, Snapshot(w)), Names{});
}

}  // namespace
}  // namespace orvane
