// Frames the unit sends on its own: a change made on the unit, its mute
// report and its preset report. ReadComData takes the waiting bytes (those
// the tick holds, then the port's), checks the first four, applies a valid frame and always answers
// with one reply byte: 0xAA accepts, 0x55 rejects.
#pragma once

#include <cstdint>

#include "panel/panel.h"

namespace orvane {

void ReadComData(Panel& p);

// Applies the unit's value w for an address byte (1 to 37: the rows with a
// device range) to the panel, exactly as if the user had set it, and sends
// nothing. False when w fails the row's device range, or the address names
// no such row; the panel is then unchanged.
bool ApplyDeviceChange(Panel& p, std::uint8_t address, std::uint8_t w);

}  // namespace orvane
