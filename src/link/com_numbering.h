// Which device each COM number 1 to 16 stands for on Linux. A link COMn in
// the links folder fixes number n (a link whose device is gone keeps its
// number as a port that does not exist, so a vanished simulated unit never
// hands its number to some other device). The serial devices Qt enumerates
// then take the free numbers from 1 up: USB adapters (ttyUSB*, ttyACM*)
// first, as those are what a user plugs in for the unit, then the others.
// Within a group devices go by name in natural order (ttyUSB2 before
// ttyUSB10), so a number does not jump when a tenth adapter appears. A device
// a link already names gets no second number. Numbers above 16 are never
// given. Every console is left out, whether a link names it or Qt lists it
// (see IsConsole). These are the rules of the panel's port enumerator, pure
// in com_numbering.cpp, the system's device facts in com_numbering_posix.cpp;
// serial/com_port_map.h applies them to the machine's devices as Qt
// enumerates them (see link/port_enumerator.h for what an enumerator is).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/com_links.h"

namespace orvane {

// A device node's number (major and minor), as the system gives it: the
// consoles are known by it. The platform's own type fits in it.
using DeviceNumber = std::uint64_t;

// "COM7" -> 7; 0 for anything else, "COM07" included.
int ComNumberOfName(const std::string& name);

// One COMn link of the links folder.
struct ComLinkEntry {
  int number = 0;      // n of COMn
  std::string device;  // canonical path of the target; empty when the link dangles
};

// One serial device as Qt enumerates it.
struct SerialDeviceEntry {
  std::string location;   // the system location, e.g. /dev/ttyUSB0
  std::string canonical;  // the same with every symlink resolved
};

// Index n holds the device of COM n; index 0 is unused; "" means no port.
using ComPortMap = std::array<std::string, kMaxComPort + 1>;

// The port list's entry of COM n: "COM", a blank and the number ("COM 7").
std::string ComPortName(int number);
// The map as the enumerator gives it: each number named, with its device.
PortTable NameComPorts(const ComPortMap& map);

// The rule above, on given entries; touches nothing outside.
ComPortMap MapComPorts(std::span<const ComLinkEntry> links,
                       std::span<const SerialDeviceEntry> devices);

// Whether links fix every number from 1 to 16, so that no enumerated device
// can get one (and the slow enumeration can be left out).
bool EveryNumberLinked(std::span<const ComLinkEntry> links);

// The devices the kernel uses as its console, by device number: those that
// /proc/consoles lists (each line ends in major:minor) and those that
// /sys/class/tty/console/active names (under /dev). A serial console is no
// port for the unit: it is never listed, so never opened nor written. It is
// known by what the kernel says, not by its name. A file that cannot be read
// adds nothing.
std::vector<DeviceNumber> ConsoleDevices(
    const std::string& consolesFile = "/proc/consoles",
    const std::string& activeFile = "/sys/class/tty/console/active");
// Whether a device number is a console whatever the kernel files say: the
// process's own terminal /dev/tty (5:0), /dev/console (5:1), and the virtual
// consoles /dev/tty0 to /dev/tty63 (4:0 to 4:63; 4:64 on is ttyS0 on).
// Frames written to any of them land on a screen or on the console.
bool IsConsoleAlias(DeviceNumber device);
// Whether the device at path (links followed) is a console: one of consoles
// (as ConsoleDevices gives them) or an alias above. Known by the node's device
// number, so any name or link for it is caught; only stat() is asked, the
// device is never opened.
bool IsConsole(const std::string& path, std::span<const DeviceNumber> consoles);

// Whether the node at path (links followed) is a terminal device, of one of
// the tty drivers that drivers (as /proc/tty/drivers) lists by device numbers:
// a serial port, an adapter, a pseudo-terminal; not one of the system's own
// (/dev/tty, /dev/console, /dev/ptmx), which are no line to anything. Known
// without opening it: a port given by its path is opened only when it is
// one, for opening some other devices acts already (a watchdog starts, a
// tape rewinds). Where the list cannot be read, every character device
// counts as one.
bool IsTerminalDevice(const std::string& path,
                      const std::string& driversFile = "/proc/tty/drivers");

// The COMn symlinks (n 1 to 16) of a folder; other entries are ignored. A
// link to a console (IsConsole) reads as a link whose device is gone.
std::vector<ComLinkEntry> ReadComLinks(const std::string& folder,
                                       std::span<const DeviceNumber> consoles = {});

// The canonical path of a file, every symlink resolved; "" when it does not resolve.
std::string CanonicalPath(const std::string& path);

}  // namespace orvane
