// The serial port the program drives: the one place main() gets it from, so
// that the program's start does not depend on how the port is built.
#pragma once

#include <memory>

#include "link/serial_port.h"

namespace orvane {

std::unique_ptr<SerialPort> MakeRealPort();

}  // namespace orvane
