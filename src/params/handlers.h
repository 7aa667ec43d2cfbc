// The handlers of the controls that send a parameter. Offline they change
// the screen only; online each starts a command for its parameter at once,
// replacing any command in flight. Mute is the exception: a click while a
// command is in flight is dropped (no colour change, nothing sent), never
// queued, so the person clicks again once the unit has answered.
#pragma once

#include <cstdint>

#include "panel/panel.h"

namespace orvane {

// A person moved the slider of parameter `param` (its Scroll).
void SliderScroll(Panel& p, int param);
// A person clicked button `index` of the selector row of parameter `param`
// (one of the table's Selectors()).
void GroupClick(Panel& p, int param, int index);
// Click of the check box of parameter `param`, SuperBass (raised whenever
// its value changes).
void CheckBoxClick(Panel& p, int param);
// Click of option 0 or 1 of the option pair of parameter `param`,
// SurroundMode1 or SurroundMode2.
void OptionClick(Panel& p, int param, int option);
// Value change of the spin button of a volume limit (a Spin row): the
// limit rescales the volume it governs.
void MaxVolumeChange(Panel& p, int param);
void MuteClick(Panel& p);
void SaveModeClick(Panel& p);
void RunModeClick(Panel& p, int index);

}  // namespace orvane
