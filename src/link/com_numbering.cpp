#include "link/com_numbering.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "link/com_links.h"

namespace orvane {
namespace {

bool IsUsbAdapter(const std::string& location) {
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
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // equal but for leading zeros: any fixed order will do
}

// "COM7" -> 7; 0 for anything else, "COM07" included.
int ComNumberOfName(const std::string& name) {
  if (name.size() < 4 || name.size() > 5 || !name.starts_with("COM") || name[3] == '0') return 0;
  int n = 0;
  for (std::size_t k = 3; k < name.size(); ++k) {
    if (name[k] < '0' || name[k] > '9') return 0;
    n = n * 10 + (name[k] - '0');
  }
  return n <= kMaxComPort ? n : 0;
}

}  // namespace

std::string ComPortName(int number) { return "COM " + std::to_string(number); }

PortTable NameComPorts(const ComPortMap& map) {
  PortTable ports;
  for (int n = 1; n <= kMaxComPort; ++n) ports[n] = {map[n], ComPortName(n)};
  return ports;
}

std::string CanonicalPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

ComPortMap MapComPorts(std::span<const ComLinkEntry> links,
                       std::span<const SerialDeviceEntry> devices) {
  ComPortMap map;
  std::array<bool, kMaxComPort + 1> taken{};
  std::vector<std::string> named;  // canonical paths that already have a number
  for (const ComLinkEntry& link : links) {
    if (link.number < 1 || link.number > kMaxComPort || taken[link.number]) continue;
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

  int next = 1;
  for (const SerialDeviceEntry& device : order) {
    const std::string& id = device.canonical.empty() ? device.location : device.canonical;
    if (std::find(named.begin(), named.end(), id) != named.end()) continue;
    while (next <= kMaxComPort && taken[next]) ++next;
    if (next > kMaxComPort) break;
    taken[next] = true;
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
  return std::all_of(linked.begin() + 1, linked.end(), [](bool b) { return b; });
}

std::vector<dev_t> ConsoleDevices(const std::string& consolesFile, const std::string& activeFile) {
  std::vector<dev_t> consoles;
  const auto addNamed = [&consoles](const std::string& name) {
    struct stat st {};
    if (!name.empty() && stat(("/dev/" + name).c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
      consoles.push_back(st.st_rdev);
    }
  };
  // "ttyS0                -W- (EC  p a)    4:64"
  std::ifstream lines(consolesFile);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, word, last;
    words >> name;
    while (words >> word) last = word;
    unsigned major = 0, minor = 0;
    char colon = 0;
    std::istringstream number(last);
    if (number >> major >> colon >> minor && colon == ':' && number.peek() == EOF) {
      consoles.push_back(makedev(major, minor));
    } else {
      addNamed(name);
    }
  }
  // "tty0 ttyS0"
  std::ifstream active(activeFile);
  for (std::string name; active >> name;) addNamed(name);
  return consoles;
}

bool IsConsoleAlias(dev_t device) {
  constexpr unsigned kTtyMajor = 4;     // tty0 to tty63, then ttyS0 on
  constexpr unsigned kTtyAuxMajor = 5;  // tty, console (2 is ptmx)
  constexpr unsigned kVirtualConsoles = 64;
  const unsigned maj = major(device);
  const unsigned min = minor(device);
  return (maj == kTtyMajor && min < kVirtualConsoles) || (maj == kTtyAuxMajor && min <= 1);
}

bool IsConsole(const std::string& path, std::span<const dev_t> consoles) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  return IsConsoleAlias(st.st_rdev) ||
         std::find(consoles.begin(), consoles.end(), st.st_rdev) != consoles.end();
}

bool IsTerminalDevice(const std::string& path, const std::string& driversFile) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // "usbserial            /dev/ttyUSB   188 0-511 serial": name, node, major,
  // the minors (one, or first-last), type. The system's own (/dev/tty,
  // /dev/console, /dev/ptmx: "system", "system:console", ...) are no line.
  std::ifstream drivers(driversFile);
  if (!drivers) return true;
  const unsigned maj = major(st.st_rdev);
  const unsigned min = minor(st.st_rdev);
  for (std::string line; std::getline(drivers, line);) {
    std::istringstream words(line);
    std::string name, node, minors, type;
    unsigned driverMajor = 0;
    if (!(words >> name >> node >> driverMajor >> minors >> type) || driverMajor != maj ||
        type.starts_with("system")) {
      continue;
    }
    unsigned first = 0, last = 0;
    char dash = 0;
    std::istringstream range(minors);
    if (!(range >> first)) continue;
    last = first;
    if (range >> dash && (dash != '-' || !(range >> last))) continue;
    if (min >= first && min <= last) return true;
  }
  return false;
}

std::vector<ComLinkEntry> ReadComLinks(const std::string& folder, std::span<const dev_t> consoles) {
  std::vector<ComLinkEntry> links;
  if (folder.empty()) return links;
  const auto closeDir = [](DIR* d) { closedir(d); };
  std::unique_ptr<DIR, decltype(closeDir)> dir(opendir(folder.c_str()), closeDir);
  if (!dir) return links;
  while (const dirent* entry = readdir(dir.get())) {
    const int number = ComNumberOfName(entry->d_name);
    if (number == 0) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    // A dangling link, one whose owner died and left it, and one to the
    // console resolve to "".
    const bool none = ComLinkOwnerGone(path) || IsConsole(path, consoles);
    links.push_back({number, none ? std::string() : CanonicalPath(path)});
  }
  std::sort(links.begin(), links.end(),
            [](const auto& a, const auto& b) { return a.number < b.number; });
  return links;
}

}  // namespace orvane
