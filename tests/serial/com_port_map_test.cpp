// The COM numbers of this machine as the port scan reads them, and the COM
// numbering as the port enumerator that gives them.
#include "serial/com_port_map.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSerialPortInfo>
#include <filesystem>
#include <map>
#include <vector>

#include "link/com_links.h"
#include "support/temp_folder.h"

namespace orvane {

// Devices of a row: "A" and "B" are pseudo-terminals of the test (B declared a
// console), "gone" a link target that does not exist, anything else a path
// the system lists as it is.
struct EnumeratorRow {
  const char* name;
  std::map<int, std::string> links;     // COMn -> its target
  std::vector<std::string> listed;      // what the system's enumeration lists
  std::map<int, std::string> expected;  // each number's device; "" when not named
};

void PrintTo(const EnumeratorRow& row, std::ostream* os) { *os << row.name; }

namespace {

class ComPortEnumeratorTest : public ::testing::TestWithParam<EnumeratorRow> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(runtime_.Path().empty());
    for (Pty* pty : {&a_, &b_}) {
      char name[128];
      ASSERT_EQ(openpty(&pty->master, &pty->slave, name, nullptr, nullptr), 0);
      pty->path = name;
    }
    struct stat st {};
    ASSERT_EQ(stat(b_.path.c_str(), &st), 0);
    console_ = st.st_rdev;
  }
  void TearDown() override {
    for (Pty* pty : {&a_, &b_}) {
      close(pty->master);
      close(pty->slave);
    }
  }

  std::string Device(const std::string& key) const {
    if (key == "A") return a_.path;
    if (key == "B") return b_.path;
    if (key == "gone") return runtime_.File("gone");
    return key;
  }

  struct Pty {
    int master = -1;
    int slave = -1;
    std::string path;
  };
  const testing::RuntimeFolder runtime_{"orvane-enumerator"};
  Pty a_, b_;
  dev_t console_ = 0;
};

// Each number's port as the whole list has it and as one open asks for it,
// named "COM n" whether or not a device stands behind it; the system's
// enumeration, which is slow, is asked only for a number that no link fixes.
TEST_P(ComPortEnumeratorTest, NumbersThePortsOfTheMachine) {
  const EnumeratorRow& row = GetParam();
  const std::string folder = ComLinksFolder(true);
  ASSERT_FALSE(folder.empty());
  for (const auto& [n, target] : row.links) {
    std::filesystem::create_symlink(Device(target), folder + "/COM" + std::to_string(n));
  }
  int enumerations = 0;
  ComPortEnumerator ports([this] { return std::vector<dev_t>{console_}; },
                          [&] {
                            ++enumerations;
                            std::vector<SerialDeviceEntry> listed;
                            for (const std::string& key : row.listed) {
                              listed.push_back({Device(key), CanonicalPath(Device(key))});
                            }
                            return listed;
                          });
  const bool everyNumberLinked = row.links.size() == static_cast<std::size_t>(kMaxComPort);

  const PortTable table = ports.Ports();
  EXPECT_EQ(enumerations, everyNumberLinked ? 0 : 1);
  for (int n = 1; n <= kMaxComPort; ++n) {
    const auto it = row.expected.find(n);
    const PortIdentity port{it == row.expected.end() ? "" : Device(it->second),
                            "COM " + std::to_string(n)};
    EXPECT_EQ(table[n], port) << "COM " << n << " of the list: " << table[n].device;
    enumerations = 0;
    EXPECT_EQ(ports.PortOf(n), port) << "COM " << n << " alone";
    const bool fixed = everyNumberLinked || row.links.contains(n);
    EXPECT_EQ(enumerations, fixed ? 0 : 1) << "COM " << n << " alone";
  }
  EXPECT_EQ(ports.PortOf(0), PortIdentity{});
  EXPECT_EQ(ports.PortOf(kMaxComPort + 1), PortIdentity{});
}

INSTANTIATE_TEST_SUITE_P(
    Machines, ComPortEnumeratorTest,
    ::testing::Values(
        EnumeratorRow{"LinkFixesItsNumber", {{3, "A"}}, {}, {{3, "A"}}},
        EnumeratorRow{"ListedDevicesTakeTheFreeNumbersUsbFirst",
                      {{1, "A"}},
                      {"/dev/ttyS3", "/dev/ttyUSB7"},
                      {{1, "A"}, {2, "/dev/ttyUSB7"}, {3, "/dev/ttyS3"}}},
        EnumeratorRow{
            "DanglingLinkKeepsItsNumber", {{1, "gone"}}, {"/dev/ttyUSB0"}, {{2, "/dev/ttyUSB0"}}},
        EnumeratorRow{"DeviceALinkNamesGetsNoSecondNumber", {{4, "A"}}, {"A"}, {{4, "A"}}},
        EnumeratorRow{"ListedConsoleLeftOut", {}, {"B", "/dev/ttyUSB0"}, {{1, "/dev/ttyUSB0"}}},
        EnumeratorRow{"LinkedConsoleIsNoPort", {{2, "B"}}, {"/dev/ttyUSB0"}, {{1, "/dev/ttyUSB0"}}},
        EnumeratorRow{"EveryNumberLinkedNeverAsksTheSystem",
                      [] {
                        std::map<int, std::string> links{{1, "A"}, {2, "B"}};
                        for (int n = 3; n <= kMaxComPort; ++n) links[n] = "gone";
                        return links;
                      }(),
                      {"/dev/ttyUSB0"},
                      {{1, "A"}}}),
    ::testing::PrintToStringParamName());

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
