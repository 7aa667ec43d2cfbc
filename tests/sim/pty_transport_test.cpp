// The simulated unit on a real pseudo-terminal, registered in a private links folder.
#include "pty_transport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/com_links.h"
#include "unit_sim.h"

namespace orvane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

class PtyTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvane-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    ports_ = dir_ + "/orvane-ports";
  }
  void TearDown() override {
    if (client_ >= 0) close(client_);
    std::filesystem::remove_all(dir_);
  }

  // Opens the port the way the panel does: by the registered name, raw.
  void OpenClient(const std::string& path) {
    client_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(client_, 0) << path << ": " << std::strerror(errno);
    termios tio{};
    ASSERT_EQ(tcgetattr(client_, &tio), 0);
    cfmakeraw(&tio);
    ASSERT_EQ(tcsetattr(client_, TCSANOW, &tio), 0);
  }
  void Write(const Bytes& b) { ASSERT_EQ(write(client_, b.data(), b.size()), ssize_t(b.size())); }

  // Runs the transport until the client has received count bytes (or a generous number of
  // rounds has passed) and returns what arrived.
  Bytes RunUntil(PtyTransport& line, std::size_t count) {
    Bytes got;
    for (int round = 0; round < 300 && got.size() < count; ++round) {
      line.RunOnce(10);
      std::uint8_t buf[64];
      const ssize_t n = read(client_, buf, sizeof buf);
      if (n > 0) got.insert(got.end(), buf, buf + n);
    }
    return got;
  }

  std::string dir_;
  std::string ports_;
  int client_ = -1;
};

TEST_F(PtyTransportTest, RegistersTheFirstFreeComNumberAndTalksToAClient) {
  UnitSim unit;
  PtyTransport line(unit);
  std::string error;
  ASSERT_TRUE(line.Open(0, error)) << error;
  EXPECT_EQ(line.ComNumber(), 1);
  EXPECT_EQ(line.LinkPath(), ports_ + "/COM1");
  EXPECT_EQ(std::filesystem::read_symlink(line.LinkPath()).string(), line.DevicePath());

  OpenClient(line.LinkPath());
  Write(Bytes{0xAA, 0x00, 0x03, 0x52});
  EXPECT_EQ(RunUntil(line, 5), (Bytes{0xAA, 0xAA, 0x25, 0x00, 0x30}));
  Write(Bytes{0xAA});  // the panel's reply to the preset report
  RunUntil(line, 0);
  for (int i = 0; i < 5; ++i) line.RunOnce(10);
  EXPECT_TRUE(unit.Connected());
  EXPECT_FALSE(unit.AwaitingReply());

  line.Close();
  EXPECT_FALSE(Exists(ports_ + "/COM1"));
}

TEST_F(PtyTransportTest, NumbersTakenAreSkippedOrRefusedAndStaleLinksReused) {
  UnitSim a, b, c, d;
  PtyTransport first(a), second(b), third(c), fourth(d);
  std::string error;
  ASSERT_TRUE(first.Open(0, error)) << error;
  ASSERT_TRUE(second.Open(0, error)) << error;
  EXPECT_EQ(second.ComNumber(), 2);

  EXPECT_FALSE(third.Open(1, error));
  EXPECT_NE(error.find("COM 1 is taken"), std::string::npos) << error;
  EXPECT_FALSE(third.IsOpen());

  // Left behind by a unit that was killed: its device is gone.
  ASSERT_EQ(symlink("/dev/pts/does-not-exist", (ports_ + "/COM5").c_str()), 0);
  ASSERT_TRUE(third.Open(5, error)) << error;
  EXPECT_EQ(std::filesystem::read_symlink(ports_ + "/COM5").string(), third.DevicePath());

  EXPECT_FALSE(fourth.Open(17, error));
  EXPECT_FALSE(fourth.Open(-1, error));
}

// A unit killed outright leaves its link to a pseudo-terminal that the
// system may since have given to a shell; its owner file names a process
// that is gone, so the link is stale: the panel does not open it, and the
// next unit takes the number.
TEST_F(PtyTransportTest, ALinkWhoseOwnerDiedIsStale) {
  UnitSim a, b;
  PtyTransport live(a), next(b);
  std::string error;
  ASSERT_TRUE(live.Open(0, error)) << error;
  EXPECT_FALSE(ComLinkOwnerGone(live.LinkPath()));  // we are alive
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string shell = ports_ + "/COM7";
  ASSERT_EQ(symlink("/dev/tty", shell.c_str()), 0);  // a device that exists
  std::ofstream(ComLinkOwnerPath(shell)) << child << "\n";
  EXPECT_TRUE(ComLinkOwnerGone(shell));
  ASSERT_TRUE(next.Open(7, error)) << error;
  EXPECT_EQ(std::filesystem::read_symlink(shell).string(), next.DevicePath());
  next.Close();
  EXPECT_FALSE(Exists(shell));
  EXPECT_FALSE(Exists(ComLinkOwnerPath(shell)));
}

TEST_F(PtyTransportTest, CloseLeavesAForeignLinkAlone) {
  UnitSim unit;
  PtyTransport line(unit);
  std::string error;
  ASSERT_TRUE(line.Open(0, error)) << error;
  // Someone replaced our link meanwhile; it is not ours to remove.
  ASSERT_EQ(unlink(line.LinkPath().c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", line.LinkPath().c_str()), 0);
  const std::string path = line.LinkPath();
  line.Close();
  EXPECT_TRUE(Exists(path));
}

TEST_F(PtyTransportTest, PanelMayCloseAndReopenThePort) {
  UnitSim unit;
  PtyTransport line(unit);
  std::string error;
  ASSERT_TRUE(line.Open(0, error)) << error;
  OpenClient(line.LinkPath());
  Write(Bytes{0xAA, 0x01, 0x46, 0x0E});
  EXPECT_EQ(RunUntil(line, 1), Bytes{0xAA});

  close(client_);
  client_ = -1;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(line.RunOnce(10));  // hung up: keeps waiting
  EXPECT_FALSE(line.PanelAttached());

  OpenClient(line.LinkPath());
  Write(Bytes{0xAA, 0x02, 0x05, 0x4E});
  EXPECT_EQ(RunUntil(line, 1), Bytes{0xAA});
  EXPECT_EQ(unit.Value(2), 70);
  EXPECT_EQ(unit.Value(3), 5);
}

TEST_F(PtyTransportTest, ClosingTheLineFailsThePanelsPortAndRemovesTheLink) {
  UnitSim unit;
  PtyTransport line(unit);
  std::string error;
  ASSERT_TRUE(line.Open(0, error)) << error;
  const std::string path = line.LinkPath();
  OpenClient(path);
  unit.CloseLine(line.NowMs());
  EXPECT_FALSE(line.RunOnce(10));
  EXPECT_FALSE(line.IsOpen());
  EXPECT_FALSE(Exists(path));

  pollfd p{client_, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_NE(p.revents & (POLLHUP | POLLERR), 0);
  std::uint8_t b;
  EXPECT_LE(read(client_, &b, 1), 0);
}

}  // namespace
}  // namespace orvane::sim
