// Every byte the unit may send for every address byte, against the values
// the panel takes from the unit, written out: accepted exactly up to the
// address's top, refused above it with nothing changed, and never answered
// with a frame. The system frame (address 0), the stored preset (38) and
// the addresses no parameter has are refused whatever they carry. (What an
// accepted value shows, the floors of 40 included, is device_change_test's.)
#include <gtest/gtest.h>

#include "device/frame_reader.h"
#include "support/control_snapshot.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane {
namespace {

struct AddressCase {
  const char* name;
  int address;
  int top;  // the highest value taken; -1: none is
};

class DeviceRanges : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DeviceRanges, TakesEveryValueUpToTheTopAndNoneAbove) {
  const AddressCase& c = GetParam();
  testing::PanelRig r;
  r.port.ClearRecords();
  for (int value = 0; value <= 255; ++value) {
    // A refusal changes nothing: looked at for the first value refused and for 255.
    const bool look = value == c.top + 1 || value == 255;
    const PanelSnapshot before = look ? Snapshot(r.p.w) : PanelSnapshot{};
    const bool accepted = ApplyDeviceChange(r.p, static_cast<std::uint8_t>(c.address),
                                            static_cast<std::uint8_t>(value));
    ASSERT_EQ(accepted, value <= c.top) << "value " << value;
    if (look && !accepted) {
      EXPECT_EQ(Changed(before, Snapshot(r.p.w)), std::set<std::string>{}) << "value " << value;
    }
  }
  EXPECT_TRUE(r.port.Writes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, DeviceRanges,
    ::testing::Values(AddressCase{"SystemFrame", 0, -1}, AddressCase{"EchoDelay", 1, 250},
                      AddressCase{"EchoRepat", 2, 40}, AddressCase{"ReverbDelay", 3, 40},
                      AddressCase{"ReverbLevel", 4, 40}, AddressCase{"EffectLevel", 5, 40},
                      AddressCase{"MicEQ100Hz", 6, 20}, AddressCase{"MicEQ300Hz", 7, 20},
                      AddressCase{"MicEQ900Hz", 8, 20}, AddressCase{"MicEQ2k7Hz", 9, 20},
                      AddressCase{"MicEQ8kHz", 10, 20}, AddressCase{"MicExciter", 11, 40},
                      AddressCase{"EchoMode", 12, 3}, AddressCase{"FeedbackMode", 13, 3},
                      AddressCase{"FeedbackTime", 14, 120}, AddressCase{"MusicTreble", 15, 20},
                      AddressCase{"MusicMid", 16, 20}, AddressCase{"MusicBass", 17, 20},
                      AddressCase{"MusicPitch", 18, 10}, AddressCase{"MusicVocal", 19, 3},
                      AddressCase{"SubwoofLpf", 20, 160}, AddressCase{"MusicBalance", 21, 20},
                      AddressCase{"SuperBass", 22, 1}, AddressCase{"MicNoiseGate", 23, 40},
                      AddressCase{"SurroundMode", 24, 1}, AddressCase{"SingSubwoofVolume", 25, 20},
                      // Its upper four bits carry nothing, so every byte is taken.
                      AddressCase{"MusicSelect", 26, 255}, AddressCase{"KaraokeMode", 27, 4},
                      AddressCase{"MusicInputGain", 28, 31}, AddressCase{"MaxMusicVolume", 29, 62},
                      AddressCase{"MaxMicVolume", 30, 42}, AddressCase{"MusicVolume", 31, 62},
                      AddressCase{"MicVolume", 32, 42}, AddressCase{"SurroundVolume", 33, 20},
                      AddressCase{"CenterVolume", 34, 20}, AddressCase{"SubwoofVolume", 35, 20},
                      AddressCase{"BgmVolume", 36, 62}, AddressCase{"RunMode", 37, 4},
                      AddressCase{"StoredPreset", 38, -1}, AddressCase{"NoParameter39", 39, -1},
                      AddressCase{"NoParameter255", 255, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
