// What a person could see of every control, by name, so a test can say
// exactly what an event changed: caption, colours, enabled, visible, and the
// value of each kind of control. The window's own Enabled is "Window".
#pragma once

#include <map>
#include <set>
#include <string>

#include "model/window_model.h"

namespace orvane {

using PanelSnapshot = std::map<std::string, std::string>;

// withToolTip: the slider tooltips are part of the state (the offline state
// and the unit's reports leave them as they are, so some tests leave them out).
inline std::string StateOf(const Control& c, bool withToolTip = true) {
  std::string s = "caption=" + c.Caption.Get() + " back=" + std::to_string(c.BackColor) +
                  " fore=" + std::to_string(c.ForeColor) + " enabled=" + std::to_string(c.Enabled) +
                  " visible=" + std::to_string(c.Visible);
  switch (c.Kind()) {
    case ControlKind::Button:
      s += " pic=" + std::to_string(static_cast<int>(static_cast<const Button&>(c).Pic.Get()));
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
           " max=" + std::to_string(b.Max());
      if (withToolTip) s += " tip=" + b.ToolTipText.Get();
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

inline PanelSnapshot Snapshot(const MainWindow& w, bool withToolTips = true) {
  PanelSnapshot snap;
  for (const Control* c : w.AllControls()) snap[c->Name] = StateOf(*c, withToolTips);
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

}  // namespace orvane
