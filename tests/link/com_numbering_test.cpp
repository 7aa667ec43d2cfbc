// The COM number rule, on tables of links and enumerated devices, and the
// reading of a links folder.
#include "link/com_numbering.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/temp_folder.h"

namespace orvane {
namespace {

// One row of the numbering table. The links and devices go into MapComPorts as they stand, and the
// test then asks the map for every number from 1 to kMaxComPort, so a row also fails when a device
// turns up at a number it doesn't name.
struct MapCase {
  const char* name;
  std::vector<ComLinkEntry> links;
  std::vector<SerialDeviceEntry> devices;
  std::map<int, std::string> expected;  // numbers not named here map to ""
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name instead
// of dumping the bytes of the struct.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

// Gives the same path as location and as canonical path, which fits a plain device node. A row
// where the two differ has to spell out the entry itself.
SerialDeviceEntry Dev(const std::string& location) { return {location, location}; }

std::vector<SerialDeviceEntry> UsbAdapters(int count) {
  std::vector<SerialDeviceEntry> devices;
  // Highest first, so the mapping can't pass by keeping the order it was given: with a count of 20
  // the input starts at ttyUSB19, yet COM1 must be ttyUSB0.
  for (int k = count - 1; k >= 0; --k) devices.push_back(Dev("/dev/ttyUSB" + std::to_string(k)));
  return devices;
}

std::map<int, std::string> FirstUsbAdapters(int count) {
  std::map<int, std::string> expected;
  // Device names count from 0 and COM numbers from 1, so ttyUSB15 is the one expected at 16.
  for (int k = 0; k < count; ++k) expected[k + 1] = "/dev/ttyUSB" + std::to_string(k);
  return expected;
}

class MapComPortsTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapComPortsTest, GivesEachNumberItsDevice) {
  const MapCase& c = GetParam();
  const ComPortMap map = MapComPorts(c.links, c.devices);
  for (int n = 1; n <= kMaxComPort; ++n) {
    const auto it = c.expected.find(n);
    EXPECT_EQ(map[n], it == c.expected.end() ? "" : it->second) << "COM " << n;
  }
}

// Links claim their numbers first, then the sorted devices fill the gaps from 1 upwards. With
// links at 1 and 3, ttyUSB0 gets 2, ttyUSB1 gets 4 and ttyUSB2 gets 5. A dangling link still holds
// its number, so with one at 1 the first adapter moves to 2. Links numbered 0 or 17 hold nothing,
// and their targets get no number either.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapComPortsTest,
    ::testing::Values(
        MapCase{"Nothing", {}, {}, {}},
        MapCase{"LinkFixesItsNumber", {{5, "/dev/pts/3"}}, {}, {{5, "/dev/pts/3"}}},
        MapCase{"DanglingLinkKeepsItsNumberEmpty",
                {{1, ""}},
                {Dev("/dev/ttyUSB0")},
                {{2, "/dev/ttyUSB0"}}},
        MapCase{"DevicesTakeFreeNumbersAroundLinks",
                {{1, "/dev/pts/1"}, {3, "/dev/pts/2"}},
                {Dev("/dev/ttyUSB0"), Dev("/dev/ttyUSB1"), Dev("/dev/ttyUSB2")},
                {{1, "/dev/pts/1"},
                 {2, "/dev/ttyUSB0"},
                 {3, "/dev/pts/2"},
                 {4, "/dev/ttyUSB1"},
                 {5, "/dev/ttyUSB2"}}},
        MapCase{"UsbAndAcmBeforeOthersEachByName",
                {},
                {Dev("/dev/ttyS0"), Dev("/dev/ttyUSB0"), Dev("/dev/ttyAMA0"), Dev("/dev/ttyACM0")},
                {{1, "/dev/ttyACM0"}, {2, "/dev/ttyUSB0"}, {3, "/dev/ttyAMA0"}, {4, "/dev/ttyS0"}}},
        MapCase{"NumbersInNamesCountAsNumbers",
                {},
                {Dev("/dev/ttyUSB10"), Dev("/dev/ttyUSB2"), Dev("/dev/ttyS10"), Dev("/dev/ttyS9")},
                {{1, "/dev/ttyUSB2"}, {2, "/dev/ttyUSB10"}, {3, "/dev/ttyS9"}, {4, "/dev/ttyS10"}}},
        MapCase{"DeviceNamedByLinkGetsNoSecondNumber",
                {{3, "/dev/ttyUSB0"}},
                {Dev("/dev/ttyUSB0"), Dev("/dev/ttyUSB1")},
                {{1, "/dev/ttyUSB1"}, {3, "/dev/ttyUSB0"}}},
        MapCase{
            "SameDeviceComparedByCanonicalPath",
            {{2, "/dev/ttyUSB1"}},
            {{"/dev/serial/by-id/usb-adapter", "/dev/ttyUSB1"}, {"/dev/ttyUSB1", "/dev/ttyUSB1"}},
            {{2, "/dev/ttyUSB1"}}},
        MapCase{"NeverAbove16", {}, UsbAdapters(20), FirstUsbAdapters(16)},
        MapCase{"LinksFillingTheTopLeaveNoRoom",
                {{16, "/dev/pts/9"}},
                UsbAdapters(16),
                [] {
                  // Sixteen adapters meet fifteen free numbers: ttyUSB0 to ttyUSB14 take 1 to 15,
                  // the link keeps 16, and ttyUSB15 is left out.
                  auto expected = FirstUsbAdapters(15);
                  expected[16] = "/dev/pts/9";
                  return expected;
                }()},
        MapCase{"LinkNumbersOutOfRangeIgnored",
                {{0, "/dev/pts/1"}, {17, "/dev/pts/2"}},
                {Dev("/dev/ttyUSB0")},
                {{1, "/dev/ttyUSB0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only where links fix every number, dangling ones included, is there no
// number left for an enumerated device.
TEST(EveryNumberLinkedTest, HoldsOnlyWhenOneToSixteenAreAllLinked) {
  std::vector<ComLinkEntry> links;
  // Number 7 is linked but dangling. It must count as taken, or the first check below would fail.
  for (int n = 1; n <= 16; ++n) links.push_back({n, n == 7 ? "" : "/dev/pts/" + std::to_string(n)});
  EXPECT_TRUE(EveryNumberLinked(links));
  links.erase(links.begin() + 4);  // COM5 free
  EXPECT_FALSE(EveryNumberLinked(links));
  // With these two the list has 17 entries while 5 is still missing, so the answer can't come from
  // the length of the list.
  links.push_back({17, "/dev/pts/17"});
  links.push_back({0, "/dev/pts/0"});
  EXPECT_FALSE(EveryNumberLinked(links)) << "numbers out of range fill no gap";
  EXPECT_FALSE(EveryNumberLinked({}));
}

// Ten links and one plain file go in and four entries come out. A leading zero, lower case, a
// missing number or one outside 1 to 16 rules a name out. The entries must come back in number
// order, 1, 2, 9, 16; a folder is listed in no particular order, and sorting by name would put
// COM16 before COM2.
TEST(ReadComLinksTest, TakesOnlyComSymlinksOneToSixteen) {
  const testing::TempFolder folder("orvane-comlinks");
  ASSERT_FALSE(folder.Path().empty());
  const std::filesystem::path& dir = folder.Path();
  const std::filesystem::path target = dir / "device";
  std::ofstream(target).put('x');
  for (const char* name : {"COM1", "COM16", "COM17", "COM0", "COM01", "COMx", "com3", "COM"}) {
    std::filesystem::create_symlink(target, dir / name);
  }
  // The target doesn't exist. The link is still reported, with an empty device, which is how its
  // number stays reserved in the mapping.
  std::filesystem::create_symlink(dir / "gone", dir / "COM2");
  // The link stores this text as given, and it has to be resolved from the folder the link is in,
  // not from the working directory of the test.
  std::filesystem::create_symlink("device", dir / "COM9");  // relative to the folder
  std::ofstream(dir / "COM4").put('x');                     // not a link

  // Devices are reported by their resolved path, so the expected path is resolved too, in case the
  // temporary folder is itself reached through a link.
  const std::string device = std::filesystem::canonical(target).string();
  const std::vector<ComLinkEntry> links = ReadComLinks(dir.string());

  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0].number, 1);
  EXPECT_EQ(links[0].device, device);
  EXPECT_EQ(links[1].number, 2);
  EXPECT_EQ(links[1].device, "");
  EXPECT_EQ(links[2].number, 9);
  EXPECT_EQ(links[2].device, device);
  EXPECT_EQ(links[3].number, 16);
}

TEST(ReadComLinksTest, ALinkLeftByAProgramThatDiedIsNoPort) {
  const testing::TempFolder folder("orvane-comlinks");
  ASSERT_FALSE(folder.Path().empty());
  const std::filesystem::path& dir = folder.Path();
  const std::filesystem::path target = dir / "device";
  std::ofstream(target).put('x');
  std::filesystem::create_symlink(target, dir / "COM1");
  std::filesystem::create_symlink(target, dir / "COM2");
  std::filesystem::create_symlink(target, dir / "COM3");
  // A child that has exited and been waited for leaves a process number that no process holds,
  // until the system hands it out again. Without the wait it would remain as a zombie, which still
  // counts as existing. The child leaves by _exit so that it runs none of the test program's exit
  // handlers.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  // Died without removing its link; alive.
  ASSERT_TRUE(WriteComLinkOwner((dir / "COM1").string(), child, target.string()));
  ASSERT_TRUE(WriteComLinkOwner((dir / "COM2").string(), getpid(), target.string()));
  const std::vector<ComLinkEntry> links = ReadComLinks(dir.string());
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].device, "");
  EXPECT_NE(links[1].device, "");
  EXPECT_NE(links[2].device, "");  // a link the user made has no owner file
}

// The user put a link of their own where a unit's was, and the unit died:
// its owner file names the unit's old target, so it does not hide the
// user's link.
TEST(ReadComLinksTest, AnOwnerFileSpeaksOnlyForTheLinkItWasWrittenFor) {
  const testing::TempFolder folder("orvane-comlinks");
  ASSERT_FALSE(folder.Path().empty());
  const std::filesystem::path& dir = folder.Path();
  const std::filesystem::path target = dir / "device";
  std::ofstream(target).put('x');
  std::filesystem::create_symlink(target, dir / "COM1");
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  // The owner is as dead as in the test before, where the recorded target matched and the device
  // came back empty. Here only the recorded target differs from where the link points, and that
  // alone keeps the port.
  ASSERT_TRUE(WriteComLinkOwner((dir / "COM1").string(), child, "/dev/pts/7"));
  const std::vector<ComLinkEntry> links = ReadComLinks(dir.string());
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].device, std::filesystem::canonical(target).string());
}

// The kernel's console, as the kernel names it: by device number in
// /proc/consoles and by name in the list of active consoles. A
// pseudo-terminal of the test's own plays the console here.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    pts_ = name;
    struct stat st {};
    ASSERT_EQ(stat(pts_.c_str(), &st), 0);
    rdev_ = st.st_rdev;
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  // Must stay declared before dir_, which refers to the path inside it: members are initialized in
  // the order of declaration.
  const testing::TempFolder folder_{"orvane-console"};
  const std::filesystem::path& dir_ = folder_.Path();
  // Both ends stay open until TearDown, because the /dev/pts entry disappears once the master is
  // closed.
  int master_ = -1, slave_ = -1;
  std::string pts_;  // /dev/pts/N
  dev_t rdev_ = 0;
};

TEST_F(ConsoleTest, KnownByTheNumbersAndNamesTheKernelGives) {
  const std::string pts = pts_.substr(std::string("/dev/").size());
  // The first row pairs an invented name with 4:64. It must still give makedev(4, 64), so this
  // list is read by its numbers and not by looking up the names.
  const std::string consoles = Write(
      "consoles", "ttyX9                -W- (EC  p a)    4:64\n" + pts + "  -W- (E  p )  " +
                      std::to_string(major(rdev_)) + ":" + std::to_string(minor(rdev_)) + "\n");
  const std::vector<dev_t> byNumber = ConsoleDevices(consoles, "/nonexistent");
  EXPECT_EQ(byNumber, (std::vector<dev_t>{makedev(4, 64), rdev_}));
  EXPECT_TRUE(IsConsole(pts_, byNumber));

  // The list of active consoles has names only, without /dev/, so each has to be looked up as a
  // device. The one that doesn't exist is dropped and the other still counts.
  const std::vector<dev_t> byName =
      ConsoleDevices("/nonexistent", Write("active", "tty-gone " + pts + "\n"));
  EXPECT_EQ(byName, (std::vector<dev_t>{rdev_}));
  // A link to it is the console too; anything else is not.
  std::filesystem::create_symlink(pts_, dir_ / "COM3");
  EXPECT_TRUE(IsConsole((dir_ / "COM3").string(), byName));
  EXPECT_FALSE(IsConsole("/dev/null", byName));
  EXPECT_FALSE(IsConsole(consoles, byName));
  EXPECT_TRUE(ConsoleDevices("/nonexistent", "/nonexistent").empty());
}

// Two pseudo-terminals are linked and only the first is in the console list. Its link stays in the
// result with an empty device, so COM1 remains taken instead of going to another device.
TEST_F(ConsoleTest, ALinkToTheConsoleIsNoPort) {
  char name[128];
  int otherMaster = -1, otherSlave = -1;
  ASSERT_EQ(openpty(&otherMaster, &otherSlave, name, nullptr, nullptr), 0);
  std::filesystem::create_directory(dir_ / "links");
  std::filesystem::create_symlink(pts_, dir_ / "links/COM1");
  std::filesystem::create_symlink(name, dir_ / "links/COM2");
  const std::vector<dev_t> consoles{rdev_};
  const std::vector<ComLinkEntry> links = ReadComLinks((dir_ / "links").string(), consoles);
  close(otherMaster);
  close(otherSlave);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].device, "");
  EXPECT_EQ(links[1].device, name);
}

struct AliasRow {
  const char* name;
  unsigned major, minor;
  bool console;
};

void PrintTo(const AliasRow& r, std::ostream* os) { *os << r.name; }

class ConsoleAliasTest : public ::testing::TestWithParam<AliasRow> {};

// The consoles that no kernel file need name, by number: what a node of that
// number stands for, whatever its name or the link to it.
TEST_P(ConsoleAliasTest, IsKnownByItsDeviceNumber) {
  const AliasRow& r = GetParam();
  EXPECT_EQ(IsConsoleAlias(makedev(r.major, r.minor)), r.console);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ConsoleAliasTest,
    ::testing::Values(AliasRow{"Tty", 5, 0, true}, AliasRow{"Console", 5, 1, true},
                      AliasRow{"Ptmx", 5, 2, false}, AliasRow{"Tty0", 4, 0, true},
                      AliasRow{"Tty1", 4, 1, true}, AliasRow{"Tty63", 4, 63, true},
                      AliasRow{"TtyS0", 4, 64, false}, AliasRow{"TtyS1", 4, 65, false},
                      AliasRow{"UsbAdapter", 188, 0, false}, AliasRow{"Pts0", 136, 0, false},
                      AliasRow{"Null", 1, 3, false}),
    ::testing::PrintToStringParamName());

// A link in the links folder to any name of a console is no port, with no
// kernel file naming it: links to the system's own nodes of the aliases
// (only looked at, never opened) and to another name of a declared one.
TEST_F(ConsoleTest, EveryAliasInTheLinksFolderIsNoPort) {
  std::filesystem::create_directory(dir_ / "links");
  const std::map<int, std::string> aliases = {
      {1, "/dev/console"}, {2, "/dev/tty"}, {3, "/dev/tty0"}, {4, "/dev/tty7"}};
  for (const auto& [n, node] : aliases) {
    struct stat st {};
    if (stat(node.c_str(), &st) != 0) GTEST_SKIP() << node << " is missing here";
    std::filesystem::create_symlink(node, dir_ / ("links/COM" + std::to_string(n)));
  }
  // COM5: a link to a link to the declared console; COM6: an ordinary node.
  std::filesystem::create_symlink(pts_, dir_ / "other-name");
  std::filesystem::create_symlink(dir_ / "other-name", dir_ / "links/COM5");
  std::filesystem::create_symlink("/dev/null", dir_ / "links/COM6");
  const std::vector<dev_t> consoles{rdev_};
  const std::vector<ComLinkEntry> links = ReadComLinks((dir_ / "links").string(), consoles);
  ASSERT_EQ(links.size(), 6u);
  for (const ComLinkEntry& link : links) {
    EXPECT_EQ(link.device, link.number == 6 ? "/dev/null" : "") << "COM" << link.number;
  }
  EXPECT_FALSE(IsConsole("/dev/null", {}));
  EXPECT_TRUE(IsConsole("/dev/console", {})) << "no kernel file needed";
}

// Nodes of a row: "pty" the test's pseudo-terminal, "link" a symlink to it,
// "file" a plain file, "folder" a folder, "missing" nothing, else a path.
struct TerminalRow {
  const char* name;
  // The tty drivers' list, given the pty's major and minor; nullptr: no list.
  std::string (*drivers)(unsigned major, unsigned minor);
  const char* node;
  bool terminal;
};

void PrintTo(const TerminalRow& r, std::ostream* os) { *os << r.name; }

class TerminalDeviceTest : public ConsoleTest, public ::testing::WithParamInterface<TerminalRow> {};

// A port given by its path is opened only when the kernel's tty drivers
// claim its device number; nothing is opened to find out.
TEST_P(TerminalDeviceTest, IsKnownByTheDriversOfItsDeviceNumber) {
  const TerminalRow& r = GetParam();
  std::filesystem::create_symlink(pts_, dir_ / "link");
  std::filesystem::create_directory(dir_ / "folder");
  const std::string file = Write("file", "not a device\n");
  const std::string drivers =
      r.drivers ? Write("drivers", r.drivers(major(rdev_), minor(rdev_))) : "/nonexistent";
  const std::string node = r.node;
  const std::string path = node == "pty"       ? pts_
                           : node == "link"    ? (dir_ / "link").string()
                           : node == "file"    ? file
                           : node == "folder"  ? (dir_ / "folder").string()
                           : node == "missing" ? (dir_ / "missing").string()
                                               : node;
  EXPECT_EQ(IsTerminalDevice(path, drivers), r.terminal) << path;
}

std::string Line(const std::string& name, unsigned maj, const std::string& minors) {
  return name + "            /dev/" + name + "   " + std::to_string(maj) + " " + minors +
         " serial\n";
}

// The list as this kind of machine has it, the ptys' driver among others.
std::string Machine(unsigned maj, unsigned) {
  return "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
         "/dev/console         /dev/console    5       1 system:console\n"
         "/dev/ptmx            /dev/ptmx       5       2 system\n"
         "serial_8250          /dev/ttyS       4 64-111 serial\n"
         "pty_slave            /dev/pts      " +
         std::to_string(maj) + " 0-1048575 pty:slave\n";
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, TerminalDeviceTest,
    ::testing::Values(
        TerminalRow{"PtyOfAListedDriver", Machine, "pty", true},
        TerminalRow{"LinkToAPty", Machine, "link", true},
        TerminalRow{"DriverOfThatOneMinor",
                    [](unsigned maj, unsigned min) { return Line("x", maj, std::to_string(min)); },
                    "pty", true},
        TerminalRow{"OutsideTheMinorsOfItsMajor",
                    [](unsigned maj, unsigned min) {
                      return Line("x", maj,
                                  std::to_string(min + 1) + "-" + std::to_string(min + 9));
                    },
                    "pty", false},
        TerminalRow{"MajorOfNoTtyDriver",
                    [](unsigned, unsigned) {
                      return Line("ttyS", 4, "64-111") + Line("ttyUSB", 188, "0-511");
                    },
                    "pty", false},
        TerminalRow{"LinesOfNoMinorsSkipped",
                    [](unsigned maj, unsigned) {
                      return "garbage\n" + Line("x", maj, "any") + Line("y", maj, "1+5");
                    },
                    "pty", false},
        TerminalRow{"NullIsNoTerminal", Machine, "/dev/null", false},
        TerminalRow{"TheSystemsOwnAreNoLine", Machine, "/dev/ptmx", false},
        TerminalRow{"PlainFile", Machine, "file", false},
        TerminalRow{"Folder", Machine, "folder", false},
        TerminalRow{"Missing", Machine, "missing", false},
        TerminalRow{"WithoutTheListAnyCharacterDevice", nullptr, "/dev/null", true},
        TerminalRow{"WithoutTheListNoPlainFile", nullptr, "file", false}),
    ::testing::PrintToStringParamName());

TEST_F(ConsoleTest, ThisMachinesDriversClaimAPtyOnly) {
  if (!std::ifstream("/proc/tty/drivers")) GTEST_SKIP() << "no list of tty drivers here";
  EXPECT_TRUE(IsTerminalDevice(pts_));
  EXPECT_FALSE(IsTerminalDevice("/dev/null"));
  EXPECT_FALSE(IsTerminalDevice("/dev/ptmx"));
}

TEST(ReadComLinksTest, MissingOrUnusableFolderGivesNoLinks) {
  EXPECT_TRUE(ReadComLinks("").empty());
  EXPECT_TRUE(ReadComLinks("/nonexistent/orvane-ports").empty());
}

}  // namespace
}  // namespace orvane
