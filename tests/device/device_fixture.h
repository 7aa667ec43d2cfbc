// A loaded panel over the fake port and prompts, for the tests of the
// unit's own frames: delivers bytes as the tick would hand them to the frame
// reader, and snapshots every control so a test can name exactly what a
// frame changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/frame_reader.h"
#include "link/commands.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"
#include "ui/panel.h"

namespace orvane {

// Every control's observable state, by name; the window's own Enabled as
// "Window".
using PanelSnapshot = std::map<std::string, std::string>;

inline std::string StateOf(const Control& c) {
  std::string s = "caption=" + c.Caption + " back=" + std::to_string(c.BackColor) +
                  " fore=" + std::to_string(c.ForeColor) + " enabled=" + std::to_string(c.Enabled) +
                  " visible=" + std::to_string(c.Visible);
  switch (c.Kind()) {
    case ControlKind::Button:
      s += " pic=" + std::to_string(static_cast<int>(static_cast<const Button&>(c).Pic));
      break;
    case ControlKind::CheckBox:
      s += " value=" + std::to_string(static_cast<const CheckBox&>(c).Value());
      break;
    case ControlKind::OptionButton:
      s += " value=" + std::to_string(static_cast<const OptionButton&>(c).Value());
      break;
    case ControlKind::SpinButton: {
      const auto& b = static_cast<const SpinButton&>(c);
      s += " value=" + std::to_string(b.Value()) + " min=" + std::to_string(b.Min) +
           " max=" + std::to_string(b.Max);
      break;
    }
    case ControlKind::Slider: {
      const auto& b = static_cast<const Slider&>(c);
      s += " value=" + std::to_string(b.Value()) + " min=" + std::to_string(b.Min()) +
           " max=" + std::to_string(b.Max()) + " tip=" + b.ToolTipText;
      break;
    }
    case ControlKind::ComboBox: {
      const auto& b = static_cast<const ComboBox&>(c);
      s += " index=" + std::to_string(b.ListIndex()) +
           " entries=" + std::to_string(b.Entries().size());
      break;
    }
    default:
      break;
  }
  return s;
}

inline PanelSnapshot Snapshot(const MainWindow& w) {
  PanelSnapshot snap;
  for (const Control* c : w.AllControls()) snap[c->Name] = StateOf(*c);
  snap["Window"] = std::to_string(w.Window.Enabled);
  return snap;
}

// The names whose state differs between two snapshots.
inline std::set<std::string> Changed(const PanelSnapshot& before, const PanelSnapshot& after) {
  std::set<std::string> names;
  for (const auto& [name, state] : after) {
    auto it = before.find(name);
    if (it == before.end() || it->second != state) names.insert(name);
  }
  return names;
}

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() : panel(port, prompts) {
    LoadWindow(panel);
    port.ClearRecords();
  }

  // Online as the unit makes it: its preset report while no connection
  // exists.
  void GoOnline() {
    Deliver({0xAA, 0x25, 0x00, 0x30});
    ASSERT_TRUE(panel.Online());
    port.ClearRecords();
  }

  // The unit's bytes wait at the port and the reader runs, with the count
  // the tick saw just before (all of them unless told otherwise).
  void Deliver(std::vector<std::uint8_t> bytes, int countSeen = -1) {
    const int n = static_cast<int>(bytes.size());
    port.Receive(std::move(bytes));
    panel.link.RxLastCount = static_cast<std::int16_t>(countSeen < 0 ? n : countSeen);
    ReadComData(panel);
  }

  testing::FakePort port;
  testing::FakePrompts prompts;
  Panel panel;
  MainWindow& w = panel.w;
};

}  // namespace orvane
