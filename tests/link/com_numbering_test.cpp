// The COM number rule, on tables of links and enumerated devices, and the
// reading of a links folder.
#include "link/com_numbering.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace orvane {
namespace {

struct MapCase {
  const char* name;
  std::vector<ComLinkEntry> links;
  std::vector<SerialDeviceEntry> devices;
  std::map<int, std::string> expected;  // numbers not named here map to ""
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

SerialDeviceEntry Dev(const std::string& location) { return {location, location}; }

std::vector<SerialDeviceEntry> UsbAdapters(int count) {
  std::vector<SerialDeviceEntry> devices;
  for (int k = count - 1; k >= 0; --k) devices.push_back(Dev("/dev/ttyUSB" + std::to_string(k)));
  return devices;
}

std::map<int, std::string> FirstUsbAdapters(int count) {
  std::map<int, std::string> expected;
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
  for (int n = 1; n <= 16; ++n) links.push_back({n, n == 7 ? "" : "/dev/pts/" + std::to_string(n)});
  EXPECT_TRUE(EveryNumberLinked(links));
  links.erase(links.begin() + 4);  // COM5 free
  EXPECT_FALSE(EveryNumberLinked(links));
  links.push_back({17, "/dev/pts/17"});
  links.push_back({0, "/dev/pts/0"});
  EXPECT_FALSE(EveryNumberLinked(links)) << "numbers out of range fill no gap";
  EXPECT_FALSE(EveryNumberLinked({}));
}

TEST(ReadComLinksTest, TakesOnlyComSymlinksOneToSixteen) {
  char pattern[] = "/tmp/orvane-comlinks-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path target = dir / "device";
  std::ofstream(target).put('x');
  for (const char* name : {"COM1", "COM16", "COM17", "COM0", "COM01", "COMx", "com3", "COM"}) {
    std::filesystem::create_symlink(target, dir / name);
  }
  std::filesystem::create_symlink(dir / "gone", dir / "COM2");
  std::filesystem::create_symlink("device", dir / "COM9");  // relative to the folder
  std::ofstream(dir / "COM4").put('x');                     // not a link

  const std::string device = std::filesystem::canonical(target).string();
  const std::vector<ComLinkEntry> links = ReadComLinks(dir.string());
  std::filesystem::remove_all(dir);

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
  char pattern[] = "/tmp/orvane-comlinks-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path target = dir / "device";
  std::ofstream(target).put('x');
  std::filesystem::create_symlink(target, dir / "COM1");
  std::filesystem::create_symlink(target, dir / "COM2");
  std::filesystem::create_symlink(target, dir / "COM3");
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  std::ofstream(dir / "COM1.owner") << child << "\n";     // died without removing its link
  std::ofstream(dir / "COM2.owner") << getpid() << "\n";  // alive
  const std::vector<ComLinkEntry> links = ReadComLinks(dir.string());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].device, "");
  EXPECT_NE(links[1].device, "");
  EXPECT_NE(links[2].device, "");  // a link the user made has no owner file
}

TEST(ReadComLinksTest, MissingOrUnusableFolderGivesNoLinks) {
  EXPECT_TRUE(ReadComLinks("").empty());
  EXPECT_TRUE(ReadComLinks("/nonexistent/orvane-ports").empty());
}

}  // namespace
}  // namespace orvane
