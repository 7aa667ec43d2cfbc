/*
 * Asks the kernel for a terminal's termios2 and turns its speeds and flag bits into plain fields
 * that a test can compare. When the call fails, the caller's settings stay as they were.
 */
#include "serial/line_settings_probe.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace orvane::testing {

bool ReadLineSettings(int fd, LineSettings* settings) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  settings->inputSpeed = tio.c_ispeed;
  settings->outputSpeed = tio.c_ospeed;
  settings->customRate = (tio.c_cflag & CBAUD) == BOTHER;
  // The character size takes up several bits, so the whole field is compared: testing for non-zero
  // would also accept six or seven bits.
  settings->eightBits = (tio.c_cflag & CSIZE) == CS8;
  settings->parity = (tio.c_cflag & PARENB) != 0;
  settings->twoStopBits = (tio.c_cflag & CSTOPB) != 0;
  settings->hardwareFlow = (tio.c_cflag & CRTSCTS) != 0;
  settings->raw = (tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 &&
                  (tio.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP)) == 0 &&
                  (tio.c_oflag & OPOST) == 0;
  return true;
}

}  // namespace orvane::testing
