// The map of COM numbers to the devices of this machine now: the rule of
// link/com_numbering.h over the links folder and Qt's enumeration of the
// serial devices. The map is read afresh on every use, adapters come and go;
// only Qt's enumeration, which is slow, is reused for half a second, and left
// out where links fix every number.
#pragma once

#include "link/com_numbering.h"

namespace orvane {

// The map of this machine now: the links folder and Qt's port enumeration,
// every console left out (IsConsole): those the kernel names, and consoles.
ComPortMap ReadComPortMap(std::span<const dev_t> consoles);
// The same with the consoles the kernel names (ConsoleDevices()).
ComPortMap ReadComPortMap();
// The device of one COM number now ("" for none): a link COMn fixes it
// whatever the system's devices are, so only a number without a link asks
// Qt's slow enumeration.
std::string ReadComPortDevice(int number, std::span<const dev_t> consoles);

}  // namespace orvane
