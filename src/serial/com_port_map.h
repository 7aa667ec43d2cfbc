// The COM numbering of this machine, the panel's port enumerator: the rule of
// link/com_numbering.h over the links folder and Qt's enumeration of the
// serial devices, each number named "COM n". The map is read afresh on every
// use, adapters come and go; only Qt's enumeration, which is slow, is reused
// for half a second, and left out where links fix the number asked for, or
// every number.
#pragma once

#include <functional>
#include <vector>

#include "link/com_numbering.h"
#include "link/port_enumerator.h"

namespace orvane {

// The device numbers of the consoles, asked afresh at every look.
using ConsoleSource = std::function<std::vector<DeviceNumber>()>;
// The serial devices of the system, as Qt enumerates them.
using SerialDeviceSource = std::function<std::vector<SerialDeviceEntry>()>;

// Qt's enumeration of the serial devices, reused for half a second.
std::vector<SerialDeviceEntry> EnumeratedSerialDevices();

// The map of this machine now: the links folder and the system's serial
// devices (by default Qt's enumeration), every console left out (IsConsole):
// those given, and the aliases of IsConsoleAlias.
ComPortMap ReadComPortMap(std::span<const DeviceNumber> consoles,
                          const SerialDeviceSource& devices = EnumeratedSerialDevices);
// The same with the consoles the kernel names (ConsoleDevices()).
ComPortMap ReadComPortMap();
// The device of one COM number now ("" for none): a link COMn fixes it
// whatever the system's devices are, so only a number without a link asks
// for the slow enumeration.
std::string ReadComPortDevice(int number, std::span<const DeviceNumber> consoles,
                              const SerialDeviceSource& devices = EnumeratedSerialDevices);

class ComPortEnumerator : public PortEnumerator {
 public:
  // By default the consoles the kernel names (ConsoleDevices()) and Qt's
  // enumeration; the tests declare stand-ins of their own.
  explicit ComPortEnumerator(ConsoleSource consoles = {}, SerialDeviceSource devices = {});

  PortTable Ports() override;
  PortIdentity PortOf(int number) override;

 private:
  ConsoleSource consoles_;
  SerialDeviceSource devices_;
};

}  // namespace orvane
