// The port enumerator: which ports the machine has now, in which order, under
// which names. It is the one place that knows what a port list entry stands
// for; the session only opens numbers and shows what the enumerator names
// them, so another numbering (another platform's) or another transport comes
// in as another enumerator, and the port list, the selection and the tick stay
// as they are.
//
// The port list holds numbers 1 to kMaxComPort, in ascending order, each
// opened by its number (SerialPort::Open). Each number has a name, what its
// entry reads, whether or not a port stands behind it now; the selection reads
// the number back from the name (PortNumberOfName), so a name is three
// characters, a blank and the number, as "COM 7" is. The panel's own
// enumerator is the COM numbering of this machine (ComPortEnumerator,
// serial/com_port_map.h; its pure rules in link/com_numbering.h).
//
// A port can also be given by itself, as `orvane-ctl --port /dev/ttyUSB0`
// does (SerialPort::OpenDevice): then it needs no number.
#pragma once

#include <array>
#include <string>

namespace orvane {

// Highest number the port list ever holds: COM 16.
inline constexpr int kMaxComPort = 16;

// A port as the panel knows it: where it is and how it is shown.
struct PortIdentity {
  // What opening the port opens: a device path on Linux ("/dev/ttyUSB0");
  // "" when nothing stands behind the port now. The port list's tooltip.
  std::string device;
  // How the panel shows it: the port list's entry ("COM 3"), or the path a
  // port was given by.
  std::string name;

  bool operator==(const PortIdentity&) const = default;
};

// Index n is the port of number n; index 0 is unused.
using PortTable = std::array<PortIdentity, kMaxComPort + 1>;

class PortEnumerator {
 public:
  virtual ~PortEnumerator() = default;
  // Every number's port now.
  virtual PortTable Ports() = 0;
  // The port of one number (1 to kMaxComPort) now: what Ports() gives it,
  // looking at no more of the machine than that number needs. An opening
  // asks this, a scan Ports().
  virtual PortIdentity PortOf(int number) = 0;
};

// The number a port list entry names, as the selection has always read it:
// its first four characters read as zeros, then the number at the start of
// the rest, rounded ("COM 7" is 7, "COM 16" is 16). Out of range it is no
// number of the list (0 for a text that names none).
long PortNumberOfName(std::string name);

}  // namespace orvane
