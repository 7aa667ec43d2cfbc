// Settings as orvane-ctl takes and prints them: a control by the name it has
// in the panel's code (case does not matter) and a value as the panel shows
// it: the value label's text for a slider or a spin button ("+3dB", "120ms",
// "L+30%", "100Hz", "20"), the caption of a selector button ("CD", "b2",
// "Stereo"; the key-change centre is "0"), "on" or "off" for the super bass
// box. What the panel shows is read from the panel model, never worked out
// beside it. The controls, names and values are those of the unit's profile
// (panel/unit_profile.h) the panel is built on; orvane-ctl's is the Orvane
// unit's.
//
// A setting is put on the panel the way a person puts it there: a slider
// scrolled, a button clicked, a spin arrow pressed once. A check box, an
// option pair and a spin button send only when their value changes; one that
// already shows the value asked for is first set silently to its neighbour,
// disabled around it as the frame reader does for the unit's reports, so the
// click then sends exactly the frame of that value.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ctl/ctl_prompts.h"
#include "panel/panel.h"
#include "params/param_table.h"

namespace orvane::ctl {

struct Setting {
  int param = 0;      // the parameter the control sends
  std::string name;   // the control's name as the panel's code spells it
  int value = 0;      // the wire value; a selector row's button index
  std::string shown;  // what the panel shows for it
};

// An offline panel of this build on `unit` (handlers wired, defaults, the
// variant's layout) that no window draws and no port reaches.
struct OfflinePanel {
  explicit OfflinePanel(const UnitProfile& unit);
  ClosedPort port;
  CtlPrompts prompts;
  Panel p;
};

// The name orvane-ctl gives a parameter's control; "" for the system
// parameter and the presets.
std::string SettingName(const ParamTable& params, int param);
// The controls `set` can move on this build, in the order of the table.
std::vector<std::string> SettableNames(const UnitProfile& unit);
// The setting "NAME=VALUE" stands for; nothing, with the reason in error
// (the names there are, or the values the control takes), when the panel
// has no such control or could never show that value.
std::optional<Setting> ParseSetting(const UnitProfile& unit, std::string_view text,
                                    std::string& error);

// What the panel shows for a parameter now.
std::string ShownValue(const Panel& p, int param);

// Puts the setting on the panel as a person would; online the handler sends
// its frame. Returns "" or why the panel does not take it now (a volume
// above its limit, a control that is locked), having changed nothing.
std::string ApplySetting(Panel& p, const Setting& s);
// Puts the settings in order on an offline panel of `unit`: "" when it takes
// them all, otherwise why it refuses the first it does not take.
std::string CheckSettings(const UnitProfile& unit, std::span<const Setting> settings);

}  // namespace orvane::ctl
