// The COM numbers of this machine as the port scan reads them.
#include "serial/com_port_map.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvane
