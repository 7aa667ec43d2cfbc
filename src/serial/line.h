// What the real port asks of the system's own calls beyond Qt's port: whether a
// device may be opened, whether an open line hung up or has input, and how
// much output the driver still holds. The handle is the port's (QSerialPort's
// handle()).
#pragma once

#include <QtGlobal>
#include <string>

namespace orvane {

// Whether the user may read and write the node at path, asked of the node
// itself, so that "not in the dialout group" is told apart from a device that
// another program holds, which Qt reports the same way.
enum class DeviceAccess { Allowed, Missing, Denied, Other };
DeviceAccess AccessOfDevice(const std::string& path);

// Whether the line reports a hang-up or an error now, without waiting.
bool LineHungUp(qintptr handle);

// What an open line holds now, without waiting: nothing (or it could not be
// asked), input to read, or a hang-up or an error.
enum class LineInput { None, Ready, HungUp };
LineInput InputOfLine(qintptr handle);

// The bytes the driver still has to send; -1 when it cannot be asked.
int LineOutputQueued(qintptr handle);

}  // namespace orvane
