// Every byte the unit may send for every address byte, against the device
// range of the parameter table: accepted exactly up to the row's top,
// rejected above it with nothing changed, never applied for the rows the
// unit's frame does not touch, and never answered with a frame.
#include <gtest/gtest.h>

#include "device/frame_reader.h"
#include "params/param_table.h"
#include "support/control_snapshot.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane {
namespace {

TEST(DeviceRange, EveryByteOfEveryAddressIsJudgedByItsRow) {
  testing::PanelRig r;
  for (int address = 0; address <= kParamCount + 1; ++address) {
    const ParamRow* row = FindParam(address + 1);
    const int max = row ? row->device.max : -1;
    for (int value = 0; value <= 255; ++value) {
      const bool expected = value <= max;
      const bool last = value == 255 || value == max + 1;
      const PanelSnapshot before = last ? Snapshot(r.p.w) : PanelSnapshot{};
      const bool accepted = ApplyDeviceChange(r.p, static_cast<std::uint8_t>(address),
                                              static_cast<std::uint8_t>(value));
      ASSERT_EQ(accepted, expected) << "address " << address << " value " << value;
      if (!accepted && last) {
        EXPECT_EQ(Changed(before, Snapshot(r.p.w)), std::set<std::string>{})
            << "address " << address << " value " << value;
      }
    }
  }
  EXPECT_TRUE(r.port.Writes.empty());
}

// Below its floor a report is taken as the floor; the value label shows it.
TEST(DeviceRange, ReportsBelowTheFloorAreRaisedToIt) {
  testing::PanelRig r;
  for (const ParamRow& row : AllParams()) {
    if (row.device.floor == 0) continue;
    const auto address = static_cast<std::uint8_t>(row.number - 1);
    ASSERT_TRUE(ApplyDeviceChange(r.p, address, 0)) << row.control;
    EXPECT_EQ(r.p.link.RxValue, row.device.floor) << row.control;
    EXPECT_EQ(DisplayOf(r.p.w, row.number)->Caption, LabelText(row.number, row.device.floor));
  }
}

}  // namespace
}  // namespace orvane
