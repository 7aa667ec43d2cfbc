// Every column of every parameter row holds against the panel the model
// builds: the row's control is the control of that name, of its kind, with
// the design range of the row; every state of the control gives a wire
// value within the row's wire range, both ends included; what the unit may
// report names a state of the control; and the offline state shows each
// row's default.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "params/param_table.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane {
namespace {

std::string RowName(const ::testing::TestParamInfo<int>& info) {
  const ParamRow& r = Param(info.param);
  return "P" + std::to_string(r.number) + (r.control ? r.control : "System");
}

class ParamColumns : public ::testing::TestWithParam<int> {
 protected:
  const ParamRow& row = Param(GetParam());
  MainWindow w;

  // The wire values of the control's states `first` to `last`, each set
  // by `set`.
  template <typename Set>
  std::set<int> WireOfStates(int first, int last, Set set) {
    std::set<int> wires;
    for (int state = first; state <= last; ++state) {
      set(state);
      wires.insert(ToWire(w, row.number));
    }
    return wires;
  }

  void ExpectWireRange(const std::set<int>& wires) {
    ASSERT_FALSE(wires.empty());
    EXPECT_EQ(*wires.begin(), row.wireMin);
    EXPECT_EQ(*wires.rbegin(), row.wireMax);
  }
};

TEST_P(ParamColumns, ControlHasTheRowsKindAndRanges) {
  switch (row.kind) {
    case ParamKind::Command:
      EXPECT_EQ(row.control, nullptr);
      EXPECT_EQ(row.mapping, WireMapping::Command);
      break;
    case ParamKind::Slider: {
      Slider& s = w.*(row.slider);
      EXPECT_EQ(w.FindControl(row.control), &s);
      EXPECT_EQ(w.FindControl(std::string(row.control) + "Display"), &(w.*(row.display)));
      EXPECT_EQ(s.Min(), row.rangeMin);
      EXPECT_EQ(s.Max(), row.rangeMax);
      EXPECT_NE(row.format, LabelFormat::None);
      ExpectWireRange(WireOfStates(s.Min(), s.Max(), [&](int v) { s.SetValue(v); }));
      break;
    }
    case ParamKind::Group:
    case ParamKind::Preset: {
      std::span<Button> buttons = row.group(w);
      EXPECT_EQ(w.FindControl(std::string(row.control) + "(0)"), &buttons[0]);
      EXPECT_EQ(row.rangeMin, 0);
      EXPECT_EQ(row.rangeMax + 1, static_cast<int>(buttons.size()));
      for (int i = row.rangeMin; i <= row.rangeMax; ++i) {
        row.select(w, i);
        EXPECT_EQ(row.selected(w), i) << "button " << i;
      }
      ExpectWireRange(WireOfStates(row.rangeMin, row.rangeMax, [&](int i) { row.select(w, i); }));
      break;
    }
    case ParamKind::CheckBox: {
      CheckBox& c = w.*(row.check);
      EXPECT_EQ(w.FindControl(row.control), &c);
      ExpectWireRange(WireOfStates(row.rangeMin, row.rangeMax, [&](int v) { c.SetValue(v); }));
      break;
    }
    case ParamKind::OptionPair: {
      EXPECT_EQ(w.FindControl(row.control), &(w.*(row.options[0])));
      ExpectWireRange(WireOfStates(row.rangeMin, row.rangeMax,
                                   [&](int i) { (w.*(row.options[i])).SetValue(true); }));
      break;
    }
    case ParamKind::Spin: {
      SpinButton& spin = w.*(row.spin);
      EXPECT_EQ(w.FindControl(row.control), &spin);
      EXPECT_EQ(w.FindControl(std::string(row.control) + "Display"), &(w.*(row.display)));
      EXPECT_EQ(spin.Min, row.rangeMin);
      EXPECT_EQ(spin.Max, row.rangeMax);
      // The volume it governs reaches as far as the limit can.
      ASSERT_NE(SliderOf(w, row.chained), nullptr);
      EXPECT_EQ(Param(row.chained).rangeMax, row.rangeMax);
      ExpectWireRange(WireOfStates(spin.Min, spin.Max, [&](int v) { spin.SetValue(v); }));
      break;
    }
  }
}

// A report of the unit names a state of the control: up to the top of its
// design range (the volumes up to the highest limit), and for the input
// selection every byte, of which the flag bits count.
TEST_P(ParamColumns, DeviceRangeNamesAStateOfTheControl) {
  if (row.device.max < 0) {
    EXPECT_TRUE(row.kind == ParamKind::Command || row.number == kStorePresetParam);
    return;
  }
  EXPECT_LE(row.device.floor, row.rangeMax);
  if (row.mapping == WireMapping::SourceCode) {
    EXPECT_EQ(row.device.max, 255);
  } else {
    EXPECT_EQ(row.device.max, row.rangeMax);
  }
}

// After the offline state each control stands for its row's default; the
// preset row has none selected.
TEST_P(ParamColumns, OfflineStateShowsTheDefault) {
  testing::PanelRig r;
  if (row.kind == ParamKind::Command) return;
  if (row.offline == kNoSelection) {
    EXPECT_EQ(row.selected(r.p.w), -1);
    return;
  }
  EXPECT_EQ(ToWire(r.p.w, row.number), row.offline);
  if (row.display) {
    EXPECT_EQ((r.p.w.*(row.display)).Caption, LabelText(row.number, row.offline));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ParamColumns, ::testing::Range(1, kParamCount + 1), RowName);

TEST(ParamLists, SlidersAndSelectorRowsAreTheRowsOfTheirKind) {
  std::set<int> sliders(SliderParams().begin(), SliderParams().end());
  std::set<int> selectors(SelectorParams().begin(), SelectorParams().end());
  for (const ParamRow& r : AllParams()) {
    EXPECT_EQ(sliders.count(r.number), r.kind == ParamKind::Slider ? 1u : 0u) << r.number;
    EXPECT_EQ(selectors.count(r.number), r.kind == ParamKind::Group ? 1u : 0u) << r.number;
  }
  EXPECT_EQ(selectors, (std::set<int>{13, 14, 19, 20, 27, 28}));
}

}  // namespace
}  // namespace orvane
