// The device facts of a POSIX system behind the COM numbering: which nodes
// are consoles and terminals (by their device numbers, as the kernel's files
// list them), and the links of the links folder.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "link/com_links.h"
#include "link/com_numbering.h"

namespace orvane {

static_assert(sizeof(dev_t) <= sizeof(DeviceNumber), "a device number fits DeviceNumber");

std::string CanonicalPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

std::vector<DeviceNumber> ConsoleDevices(const std::string& consolesFile,
                                         const std::string& activeFile) {
  std::vector<DeviceNumber> consoles;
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

bool IsConsoleAlias(DeviceNumber device) {
  constexpr unsigned kTtyMajor = 4;     // tty0 to tty63, then ttyS0 on
  constexpr unsigned kTtyAuxMajor = 5;  // tty, console (2 is ptmx)
  constexpr unsigned kVirtualConsoles = 64;
  const unsigned maj = major(device);
  const unsigned min = minor(device);
  return (maj == kTtyMajor && min < kVirtualConsoles) || (maj == kTtyAuxMajor && min <= 1);
}

bool IsConsole(const std::string& path, std::span<const DeviceNumber> consoles) {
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

std::vector<ComLinkEntry> ReadComLinks(const std::string& folder,
                                       std::span<const DeviceNumber> consoles) {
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
