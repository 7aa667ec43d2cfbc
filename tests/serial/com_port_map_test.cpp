// The COM numbers of this machine as the port scan reads them.
#include "serial/com_port_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSerialPortInfo>
#include <vector>

namespace orvane {
namespace {

// Whatever the kernel's console is here, no COM number stands for it (where
// the console is a serial port that Qt lists, as /dev/ttyS0 often is, it
// would otherwise be COM 1, opened by every scan and written by Connect).
TEST(ComPortMapTest, NeverNamesThisMachinesConsole) {
  const std::vector<dev_t> consoles = ConsoleDevices();
  if (consoles.empty()) GTEST_SKIP() << "the kernel names no console here";
  const ComPortMap map = ReadComPortMap();
  for (int n = 1; n <= kMaxComPort; ++n) {
    EXPECT_FALSE(!map[n].empty() && IsConsole(map[n], consoles)) << "COM " << n << ": " << map[n];
  }
}

// A device that Qt's enumeration lists is left out when it is a console:
// every device listed here is declared one (nothing is opened).
TEST(ComPortMapTest, LeavesOutEveryListedDeviceThatIsAConsole) {
  std::vector<dev_t> declared;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    struct stat st {};
    if (stat(info.systemLocation().toStdString().c_str(), &st) == 0) declared.push_back(st.st_rdev);
  }
  if (declared.empty()) GTEST_SKIP() << "Qt lists no serial device here";
  const ComPortMap map = ReadComPortMap(declared);
  for (int n = 1; n <= kMaxComPort; ++n) {
    EXPECT_FALSE(!map[n].empty() && IsConsole(map[n], declared)) << "COM " << n << ": " << map[n];
  }
}

}  // namespace
}  // namespace orvane
