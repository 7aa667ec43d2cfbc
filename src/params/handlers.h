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
// (13, 14, 19, 20, 27, 28).
void GroupClick(Panel& p, int param, int index);
// Click of SuperBass (raised whenever its value changes).
void SuperBassClick(Panel& p);
// Click of SurroundMode1 (option 0) or SurroundMode2 (option 1).
void SurroundModeClick(Panel& p, int option);
// Value change of MaxMusicVolume (param 30) or MaxMicVolume (param 31).
void MaxVolumeChange(Panel& p, int param);
void MuteClick(Panel& p);
void SaveModeClick(Panel& p);
void RunModeClick(Panel& p, int index);

}  // namespace orvane
