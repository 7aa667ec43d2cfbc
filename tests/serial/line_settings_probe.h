// Reads a terminal's line settings through termios2, which reports the real
// rate where the rate is a custom one. Kept apart because <asm/termbits.h>
// and <termios.h> cannot meet in one file.
#pragma once

namespace orvane::testing {

struct LineSettings {
  unsigned inputSpeed = 0;
  unsigned outputSpeed = 0;
  bool customRate = false;  // the rate is given as a number (BOTHER), not a constant
  bool eightBits = false;
  bool parity = false;
  bool twoStopBits = false;
  bool hardwareFlow = false;
  bool raw = false;  // no line editing, echo, signals, CR/LF mapping, XON/XOFF or output processing
};

// False when the ioctl fails.
bool ReadLineSettings(int fd, LineSettings* settings);

}  // namespace orvane::testing
