/*
 * Shares out the COM numbers among links and devices. MapComPorts lets the links claim their
 * numbers first, then sorts the devices and gives them the lowest free numbers, and NameComPorts
 * turns that map into the port table. Everything is worked out from the arguments, and no state is
 * kept between calls.
 */
#include "link/com_numbering.h"

#include <algorithm>

namespace orvane {
namespace {

bool IsUsbAdapter(const std::string& location) {
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole string is the name.
  const std::string name = location.substr(location.rfind('/') + 1);
  return name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

// Runs of digits compare as numbers, the rest as bytes.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      std::string da = a.substr(i, ei - i);
      std::string db = b.substr(j, ej - j);
      // With leading zeros gone the longer run is the larger number, so nothing is converted and
      // no length can overflow: 2 comes before 10. A run of zeros only becomes empty.
      da.erase(0, std::min(da.find_first_not_of('0'), da.size()));
      db.erase(0, std::min(db.find_first_not_of('0'), db.size()));
      if (da.size() != db.size()) return da.size() < db.size();
      if (da != db) return da < db;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // At least one name is used up here, and it goes first: ttyS before ttyS1.
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // equal but for leading zeros: any fixed order will do
}

}  // namespace

int ComNumberOfName(const std::string& name) {
  // At most two digits can follow, so n stays below 100. The test for a leading 0 drops COM0 and
  // COM07.
  if (name.size() < 4 || name.size() > 5 || !name.starts_with("COM") || name[3] == '0') return 0;
  int n = 0;
  for (std::size_t k = 3; k < name.size(); ++k) {
    if (name[k] < '0' || name[k] > '9') return 0;
    n = n * 10 + (name[k] - '0');
  }
  return n <= kMaxComPort ? n : 0;
}

std::string ComPortName(int number) { return "COM " + std::to_string(number); }

PortTable NameComPorts(const ComPortMap& map) {
  PortTable ports;
  for (int n = 1; n <= kMaxComPort; ++n) ports[n] = {map[n], ComPortName(n)};
  return ports;
}

ComPortMap MapComPorts(std::span<const ComLinkEntry> links,
                       std::span<const SerialDeviceEntry> devices) {
  ComPortMap map;
  std::array<bool, kMaxComPort + 1> taken{};
  std::vector<std::string> named;  // canonical paths that already have a number
  for (const ComLinkEntry& link : links) {
    // The first link of a number wins; later ones are skipped.
    if (link.number < 1 || link.number > kMaxComPort || taken[link.number]) continue;
    // Kept apart from the map because a dangling link holds its number with an empty device, which
    // in the map looks like a free one.
    taken[link.number] = true;
    map[link.number] = link.device;
    if (!link.device.empty()) named.push_back(link.device);
  }

  std::vector<SerialDeviceEntry> order(devices.begin(), devices.end());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    const bool usbA = IsUsbAdapter(a.location);
    const bool usbB = IsUsbAdapter(b.location);
    if (usbA != usbB) return usbA;
    return NaturalLess(a.location.substr(a.location.rfind('/') + 1),
                       b.location.substr(b.location.rfind('/') + 1));
  });

  // Only ever moves up, as a taken number is never freed. With links on 1 and 3, ttyUSB0 gets 2
  // and ttyS0 gets 4.
  int next = 1;
  for (const SerialDeviceEntry& device : order) {
    const std::string& id = device.canonical.empty() ? device.location : device.canonical;
    if (std::find(named.begin(), named.end(), id) != named.end()) continue;
    while (next <= kMaxComPort && taken[next]) ++next;
    if (next > kMaxComPort) break;
    taken[next] = true;
    // The map gets the location, while named keeps the canonical path, so a second name for the
    // same device is passed over.
    map[next] = device.location;
    named.push_back(id);
  }
  return map;
}

bool EveryNumberLinked(std::span<const ComLinkEntry> links) {
  std::array<bool, kMaxComPort + 1> linked{};
  for (const ComLinkEntry& link : links) {
    if (link.number >= 1 && link.number <= kMaxComPort) linked[link.number] = true;
  }
  // Index 0 is never set, so counting it would make the answer always false.
  return std::all_of(linked.begin() + 1, linked.end(), [](bool b) { return b; });
}

}  // namespace orvane
