#include "serial/com_port_map.h"

#include <QElapsedTimer>
#include <QSerialPortInfo>
#include <mutex>

#include "link/com_links.h"

namespace orvane {
namespace {

// Qt's enumeration walks every tty the system has (a few hundred on many
// machines), and the port scan asks for the map twice for each of the 16
// numbers: once to open, once for the entry's tooltip. One enumeration serves
// every call within this span, so a scan pays for it once; an adapter plugged
// in meanwhile shows at the next look after it. The links are read every time.
constexpr qint64 kEnumerationReuseMs = 500;

}  // namespace

// Locked: a prepared scan reads the map on a thread of its own (qt_serial_port.h).
std::vector<SerialDeviceEntry> EnumeratedSerialDevices() {
  static std::mutex reading;
  static std::vector<SerialDeviceEntry> devices;
  static QElapsedTimer age;
  const std::lock_guard<std::mutex> hold(reading);
  if (!age.isValid() || age.elapsed() > kEnumerationReuseMs) {
    devices.clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
      const std::string location = info.systemLocation().toStdString();
      devices.push_back({location, CanonicalPath(location)});
    }
    age.start();
  }
  return devices;
}

ComPortMap ReadComPortMap() { return ReadComPortMap(ConsoleDevices()); }

std::string ReadComPortDevice(int number, std::span<const DeviceNumber> consoles,
                              const SerialDeviceSource& devices) {
  if (number < 1 || number > kMaxComPort) return {};
  const std::vector<ComLinkEntry> links = ReadComLinks(ComLinksFolder(), consoles);
  for (const ComLinkEntry& link : links) {
    if (link.number == number) return MapComPorts(links, {})[number];
  }
  return ReadComPortMap(consoles, devices)[number];
}

ComPortMap ReadComPortMap(std::span<const DeviceNumber> consoles,
                          const SerialDeviceSource& devices) {
  const std::vector<ComLinkEntry> links = ReadComLinks(ComLinksFolder(), consoles);
  // Links that fix every number leave no number to a device: the slow
  // enumeration is left out.
  if (EveryNumberLinked(links)) return MapComPorts(links, {});
  std::vector<SerialDeviceEntry> listed = devices();
  std::erase_if(listed,
                [&](const SerialDeviceEntry& d) { return IsConsole(d.location, consoles); });
  return MapComPorts(links, listed);
}

ComPortEnumerator::ComPortEnumerator(ConsoleSource consoles, SerialDeviceSource devices)
    : consoles_(std::move(consoles)), devices_(std::move(devices)) {
  if (!consoles_) consoles_ = [] { return ConsoleDevices(); };
  if (!devices_) devices_ = EnumeratedSerialDevices;
}

PortTable ComPortEnumerator::Ports() { return NameComPorts(ReadComPortMap(consoles_(), devices_)); }

PortIdentity ComPortEnumerator::PortOf(int number) {
  if (number < 1 || number > kMaxComPort) return {};
  return {ReadComPortDevice(number, consoles_(), devices_), ComPortName(number)};
}

}  // namespace orvane
