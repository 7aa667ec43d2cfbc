// The real serial port on pseudo-terminals registered as COM links in a
// private links folder: bytes both ways, the line settings the far end sees,
// open errors, a far end that goes away, and a closed port.
#include "serial/qt_serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <thread>

#include "link/com_links.h"
#include "serial/line_settings_probe.h"
#include "session/orvane_unit.h"
#include "session/wiring.h"
#include "support/fake_prompts.h"
#include "support/process_stats.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

// Bounds the waits for bytes to cross a pseudo-terminal, so that a broken
// port fails the test rather than hanging it. Never a measure of speed.
constexpr int kPatienceMs = 5000;

struct Pty {
  int master = -1;
  int slave = -1;  // kept open to read the line settings and the input queue
  std::string path;
};

class QtSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(runtime_.Path().empty());
    links_ = ComLinksFolder(true);
    ASSERT_FALSE(links_.empty());
  }

  void TearDown() override {
    for (Pty& pty : ptys_) {
      if (pty.master >= 0) close(pty.master);
      if (pty.slave >= 0) close(pty.slave);
    }
  }

  // A pseudo-terminal registered as COM n.
  Pty& AddPty(int comPort) {
    Pty& pty = AddBarePty();
    Link(comPort, pty.path);
    return pty;
  }
  // One that no link names, so that the COM numbering never lists it.
  Pty& AddBarePty() {
    Pty pty;
    char name[128];
    EXPECT_EQ(openpty(&pty.master, &pty.slave, name, nullptr, nullptr), 0);
    pty.path = name;
    ptys_.push_back(pty);
    return ptys_.back();
  }

  void Link(int comPort, const std::string& target) {
    std::filesystem::create_symlink(target, links_ + "/COM" + std::to_string(comPort));
  }

  static void CloseMaster(Pty& pty) {
    close(pty.master);
    pty.master = -1;
  }

  // Reads from the master until `count` bytes came or the patience ran out.
  static std::vector<std::uint8_t> ReadMaster(Pty& pty, std::size_t count) {
    std::vector<std::uint8_t> got;
    std::uint8_t buffer[4096];
    for (int waited = 0; got.size() < count && waited < kPatienceMs; waited += 10) {
      pollfd probe{pty.master, POLLIN, 0};
      if (poll(&probe, 1, 10) <= 0) continue;
      const ssize_t n = read(pty.master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  // True when nothing at all comes out of the master within a short while.
  static bool MasterSilent(Pty& pty) {
    pollfd probe{pty.master, POLLIN, 0};
    return poll(&probe, 1, 50) == 0;
  }

  static void WriteMaster(Pty& pty, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(write(pty.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Polls the port as the tick does until `count` bytes are waiting.
  static int WaitForCount(QtSerialPort& port, int count) {
    int waiting = 0;
    for (int waited = 0; waited < kPatienceMs; ++waited) {
      waiting = port.InBufferCount();
      if (waiting >= count) break;
      usleep(1000);
    }
    return waiting;
  }

  static int SystemInputQueue(const Pty& pty) {
    int queued = 0;
    ioctl(pty.slave, FIONREAD, &queued);
    return queued;
  }

  // Runs `open` as a user other than the owner of the test's ptys where the
  // tests run as root (root passes every permission and exclusivity check);
  // otherwise runs it here. Gives the result of the open.
  OpenResult AsOtherUser(const std::function<OpenResult()>& open) {
    if (geteuid() != 0) return open();
    chmod(runtime_.Path().c_str(), 0755);
    chmod(links_.c_str(), 0755);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return OpenResult::OtherError;
    const pid_t child = fork();
    if (child == 0) {
      close(pipeFds[0]);
      int result = -1;
      if (setgid(65534) == 0 && setuid(65534) == 0) result = static_cast<int>(open());
      (void)!write(pipeFds[1], &result, sizeof result);
      _exit(0);
    }
    close(pipeFds[1]);
    int result = -1;
    const bool got = read(pipeFds[0], &result, sizeof result) == sizeof result;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return got ? static_cast<OpenResult>(result) : OpenResult::OtherError;
  }

  const testing::RuntimeFolder runtime_{"orvane-qtport"};
  std::string links_;
  std::vector<Pty> ptys_;
};

TEST_F(QtSerialPortTest, OutputArrivesExactlyOnTheFarEnd) {
  Pty& pty = AddPty(3);
  QtSerialPort port;
  ASSERT_EQ(port.Open(3), OpenResult::Ok);
  EXPECT_TRUE(port.IsOpen());

  // Bytes a terminal in cooked mode would eat or rewrite: LF, CR, XON, XOFF, ^C, DEL.
  const std::vector<std::uint8_t> frame = {0xAA, 0x0A, 0x0D, 0x11, 0x13, 0x03, 0x7F, 0x00};
  port.Output(frame);
  EXPECT_EQ(ReadMaster(pty, frame.size()), frame);
  EXPECT_TRUE(MasterSilent(pty));
}

TEST_F(QtSerialPortTest, ReceivedBytesAreCountedAndReadInOrder) {
  Pty& pty = AddPty(2);
  QtSerialPort port;
  ASSERT_EQ(port.Open(2), OpenResult::Ok);
  EXPECT_EQ(port.InBufferCount(), 0);

  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);
  WriteMaster(pty, all);
  EXPECT_EQ(WaitForCount(port, 256), 256);
  EXPECT_EQ(port.Input(), all);
  EXPECT_EQ(port.InBufferCount(), 0);
  EXPECT_TRUE(port.Input().empty());

  WriteMaster(pty, {0x55});
  EXPECT_EQ(WaitForCount(port, 1), 1);
  EXPECT_EQ(port.Input(), std::vector<std::uint8_t>{0x55});
}

TEST_F(QtSerialPortTest, FarEndSeesTheLineSettings) {
  Pty& pty = AddPty(4);
  QtSerialPort port;
  ASSERT_EQ(port.Open(4), OpenResult::Ok);

  testing::LineSettings line;
  ASSERT_TRUE(testing::ReadLineSettings(pty.slave, &line));
  EXPECT_EQ(line.inputSpeed, 28800u);
  EXPECT_EQ(line.outputSpeed, 28800u);
  EXPECT_TRUE(line.customRate);
  EXPECT_TRUE(line.eightBits);
  EXPECT_FALSE(line.parity);
  EXPECT_FALSE(line.twoStopBits);
  EXPECT_FALSE(line.hardwareFlow);
  EXPECT_TRUE(line.raw);
}

TEST_F(QtSerialPortTest, NoDeviceBehindTheNumberIsNoSuchPort) {
  AddPty(1);
  Link(2, runtime_.File("gone"));  // as a simulated unit that ended leaves it

  QtSerialPort port;
  for (int comPort : {2, 16, 0, 17, -1}) {
    EXPECT_EQ(port.Open(comPort), OpenResult::NoSuchPort) << "COM " << comPort;
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Identify(comPort).device, "") << "COM " << comPort;
  }
  EXPECT_EQ(port.Identify(1).device, ptys_[0].path);
}

// Within a scan the COM numbers are those taken at its start (the links
// folder is read once); outside one every open looks afresh.
TEST_F(QtSerialPortTest, AScanTakesTheComNumbersOnceAtItsStart) {
  AddPty(1);
  QtSerialPort port;
  port.BeginScan();
  // A unit that registers while the scan runs, on a number no device of the
  // machine takes (see NoDeviceBehindTheNumberIsNoSuchPort).
  Pty& late = AddPty(16);
  EXPECT_EQ(port.Open(16), OpenResult::NoSuchPort);
  EXPECT_EQ(port.Identify(16).device, "");
  EXPECT_EQ(port.Open(1), OpenResult::Ok);
  EXPECT_EQ(port.Identify(1).device, ptys_[0].path);
  port.EndScan();
  EXPECT_EQ(port.Open(16), OpenResult::Ok);
  EXPECT_EQ(port.Identify(16).device, late.path);
}

// A scan tries every number at its start, each as Open would, and answers
// the scan's opens from that without leaving the port open.
TEST_F(QtSerialPortTest, AScanTriesEveryNumberAsAnOpenWould) {
  AddPty(1);
  AddPty(3);
  Link(2, runtime_.File("gone"));
  QtSerialPort holder;
  ASSERT_EQ(holder.Open(3), OpenResult::Ok);
  QtSerialPort port;
  port.BeginScan();
  EXPECT_EQ(port.Open(1), OpenResult::Ok);
  EXPECT_FALSE(port.IsOpen()) << "the scan's open leaves the port closed";
  EXPECT_EQ(port.Open(2), OpenResult::NoSuchPort);
  EXPECT_EQ(port.Open(3), OpenResult::PortInUse);
  port.EndScan();
  EXPECT_EQ(port.Open(1), OpenResult::Ok);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.Open(3), OpenResult::PortInUse);
}

// The program's first scan is prepared before the application starts, none
// of it on the calling thread (the map of the machine is read on a thread of
// its own too): the scan that follows takes what its tries found, a later scan
// tries afresh, and a port that goes away with its tries still running waits
// for them.
TEST_F(QtSerialPortTest, APreparedScanTakesWhatItsTriesFound) {
  AddPty(1);
  std::atomic<bool> mapReadHere = false;
  const std::thread::id caller = std::this_thread::get_id();
  QtSerialPort port([&] {
    if (std::this_thread::get_id() == caller) mapReadHere = true;
    return ConsoleDevices();
  });
  port.PrepareScan();
  port.BeginScan();
  EXPECT_FALSE(mapReadHere) << "the prepared scan read the machine's map on the calling thread";
  EXPECT_EQ(port.Open(1), OpenResult::Ok);
  EXPECT_EQ(port.Open(16), OpenResult::NoSuchPort);
  port.EndScan();
  AddPty(16);
  port.BeginScan();  // a later scan tries afresh
  EXPECT_EQ(port.Open(16), OpenResult::Ok);
  port.EndScan();

  auto leaving = std::make_unique<QtSerialPort>();
  leaving->PrepareScan();
  leaving.reset();
}

// Whether a node was opened (by anyone) since the watch began: inotify reports
// every open of the inode; a stat() or access() is none.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path)
      : fd_(inotify_init1(IN_NONBLOCK)), wd_(inotify_add_watch(fd_, path.c_str(), IN_OPEN)) {}
  ~OpenWatch() { close(fd_); }
  bool Valid() const { return fd_ >= 0 && wd_ >= 0; }
  bool Opened() {
    alignas(inotify_event) char buffer[4096];
    while (read(fd_, buffer, sizeof buffer) > 0) opened_ = true;
    return opened_;
  }

 private:
  int fd_;
  int wd_;
  bool opened_ = false;
};

// A console (here a pseudo-terminal that the test declares one, as the kernel
// would name it) has no number and is never opened, not by a scan's tries,
// not by an open of its number, not through a link to a link, not for the
// tooltip; an ordinary pty beside it is. Every number is linked, so no device
// of the machine is tried.
TEST_F(QtSerialPortTest, AConsoleIsNeverOpenedNotEvenByTheScan) {
  const std::string console = AddPty(1).path;
  const std::string ordinary = AddPty(2).path;
  std::filesystem::create_symlink(console, runtime_.File("console-alias"));
  Link(3, runtime_.File("console-alias"));
  for (int n = 4; n <= kMaxComPort; ++n) Link(n, runtime_.File("gone"));
  struct stat st {};
  ASSERT_EQ(stat(console.c_str(), &st), 0);
  const dev_t declared = st.st_rdev;
  OpenWatch consoleOpens(console);
  OpenWatch ordinaryOpens(ordinary);
  ASSERT_TRUE(consoleOpens.Valid() && ordinaryOpens.Valid());

  QtSerialPort port([declared] { return std::vector<dev_t>{declared}; });
  port.PrepareScan();
  port.BeginScan();
  for (int n : {1, 3}) {
    EXPECT_EQ(port.Open(n), OpenResult::NoSuchPort) << "COM " << n;
    EXPECT_EQ(port.Identify(n).device, "") << "COM " << n;
  }
  EXPECT_EQ(port.Open(2), OpenResult::Ok);
  port.EndScan();
  for (int n : {1, 3}) {
    EXPECT_EQ(port.Open(n), OpenResult::NoSuchPort) << "COM " << n;
    EXPECT_EQ(port.Identify(n).device, "") << "COM " << n;
  }
  EXPECT_EQ(port.Open(2), OpenResult::Ok);
  // Nor when it is given by its device, or by a link to it.
  for (const std::string& given : {console, runtime_.File("console-alias")}) {
    EXPECT_EQ(port.OpenDevice({given, given}), OpenResult::NoSuchPort) << given;
    EXPECT_FALSE(port.IsOpen());
  }
  port.Close();
  EXPECT_FALSE(consoleOpens.Opened()) << "the console was opened";
  EXPECT_TRUE(ordinaryOpens.Opened()) << "the watch sees the opens of a scan";

  // The same pty, no longer declared a console, is an ordinary port again.
  QtSerialPort plain([] { return std::vector<dev_t>{}; });
  EXPECT_EQ(plain.Open(1), OpenResult::Ok);
  EXPECT_TRUE(consoleOpens.Opened());
}

// A port given by its device needs no number: a pty that no link names (so
// that the COM numbering never lists it) opens by its path, carries bytes
// both ways, and is in use while another port holds it.
TEST_F(QtSerialPortTest, ADeviceWithoutANumberOpensByItsPath) {
  Pty& pty = AddBarePty();
  QtSerialPort port;
  ASSERT_EQ(port.OpenDevice({pty.path, pty.path}), OpenResult::Ok);
  EXPECT_TRUE(port.IsOpen());
  port.Output(std::vector<std::uint8_t>{0xAA, 0x0F});
  EXPECT_EQ(ReadMaster(pty, 2), (std::vector<std::uint8_t>{0xAA, 0x0F}));
  WriteMaster(pty, {0x55});
  ASSERT_EQ(WaitForCount(port, 1), 1);
  EXPECT_EQ(port.Input(), std::vector<std::uint8_t>{0x55});

  QtSerialPort second;
  EXPECT_EQ(second.OpenDevice({pty.path, pty.path}), OpenResult::PortInUse);
  EXPECT_FALSE(second.IsOpen());
  port.Close();
  EXPECT_EQ(second.OpenDevice({pty.path, pty.path}), OpenResult::Ok);
  EXPECT_EQ(second.OpenDevice({runtime_.File("gone"), "gone"}), OpenResult::NoSuchPort);
  EXPECT_FALSE(second.IsOpen());
}

// Another enumerator in place of the COM numbering, made up here: two ptys
// numbered 2 and 5 and named "PTY n". The panel's own port list, load and
// selection, unchanged, list its names with their devices and open the port
// behind each.
class TwoPtys : public PortEnumerator {
 public:
  TwoPtys(const std::string& second, const std::string& fifth) {
    for (int n = 1; n <= kMaxComPort; ++n) ports_[n].name = "PTY " + std::to_string(n);
    ports_[2].device = second;
    ports_[5].device = fifth;
  }
  PortTable Ports() override { return ports_; }
  PortIdentity PortOf(int number) override { return ports_[number]; }

 private:
  PortTable ports_;
};

TEST_F(QtSerialPortTest, AnotherEnumeratorNumbersThePanelsPortList) {
  std::vector<Pty> two{AddBarePty()};
  two.push_back(AddBarePty());
  QtSerialPort port({}, std::make_unique<TwoPtys>(two[0].path, two[1].path));
  testing::FakePrompts prompts;
  Panel panel(OrvaneUnit(), port, prompts);
  LoadWindow(panel);
  const std::vector<ComboBox::Entry>& entries = panel.w.ComSelect.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Text, "PTY 2");
  EXPECT_EQ(entries[0].ToolTip, two[0].path);
  EXPECT_EQ(entries[1].Text, "PTY 5");
  EXPECT_EQ(entries[1].ToolTip, two[1].path);
  EXPECT_TRUE(prompts.Messages.empty());

  const std::vector<std::uint8_t> frame{0xAA, 0x00, 0x03, 0x52};
  ASSERT_TRUE(port.IsOpen()) << "the load opens the first entry's port";
  port.Output(frame);
  EXPECT_EQ(ReadMaster(two[0], 4), frame);
  panel.w.ComSelect.UserSelect(1);
  ASSERT_TRUE(port.IsOpen());
  port.Output(frame);
  EXPECT_EQ(ReadMaster(two[1], 4), frame);
  EXPECT_TRUE(MasterSilent(two[0]));
}

TEST_F(QtSerialPortTest, PortHeldByAnotherPortIsInUse) {
  Pty& pty = AddPty(6);
  QtSerialPort holder;
  ASSERT_EQ(holder.Open(6), OpenResult::Ok);

  QtSerialPort second;
  EXPECT_EQ(second.Open(6), OpenResult::PortInUse);
  EXPECT_FALSE(second.IsOpen());

  // The holder is untouched, and the port is free again once it lets go.
  holder.Output(std::vector<std::uint8_t>{0xAA});
  EXPECT_EQ(ReadMaster(pty, 1), std::vector<std::uint8_t>{0xAA});
  holder.Close();
  EXPECT_EQ(second.Open(6), OpenResult::Ok);
}

TEST_F(QtSerialPortTest, PortOpenedExclusivelyByAnotherProgramIsInUse) {
  Pty& pty = AddPty(7);
  ASSERT_EQ(ioctl(pty.slave, TIOCEXCL), 0);  // as a terminal program would hold it
  if (geteuid() == 0) {
    ASSERT_EQ(fchown(pty.slave, 65534, 65534), 0);
  }
  EXPECT_EQ(AsOtherUser([] { return QtSerialPort().Open(7); }), OpenResult::PortInUse);
}

TEST_F(QtSerialPortTest, DeviceRefusingTheUserIsPermissionDenied) {
  Pty& pty = AddPty(8);
  ASSERT_EQ(fchmod(pty.slave, geteuid() == 0 ? 0600 : 0), 0);
  EXPECT_EQ(AsOtherUser([] { return QtSerialPort().Open(8); }), OpenResult::PermissionDenied);
}

TEST_F(QtSerialPortTest, FarEndClosingFailsThePortOnce) {
  Pty& pty = AddPty(9);
  QtSerialPort port;
  ASSERT_EQ(port.Open(9), OpenResult::Ok);
  WriteMaster(pty, {1, 2, 3});
  ASSERT_EQ(WaitForCount(port, 3), 3);
  EXPECT_FALSE(port.TakeFailure());

  CloseMaster(pty);
  EXPECT_EQ(port.InBufferCount(), 0);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_TRUE(port.TakeFailure());
  EXPECT_FALSE(port.TakeFailure());
  EXPECT_TRUE(port.Input().empty());
  port.Output(std::vector<std::uint8_t>{0xAA});
  port.Drain(10);
  EXPECT_FALSE(port.TakeFailure());
}

// In the panel an event loop runs between ticks, and Qt reads and reports
// errors from there rather than from our calls.
TEST_F(QtSerialPortTest, EventLoopBetweenPollsLosesNothingAndReportsFailureOnce) {
  Pty& pty = AddPty(14);
  QtSerialPort port;
  ASSERT_EQ(port.Open(14), OpenResult::Ok);
  WriteMaster(pty, {0xAA, 0x05, 0x20});
  for (int waited = 0; SystemInputQueue(pty) > 0 && waited < kPatienceMs; ++waited) {
    QCoreApplication::processEvents();
    usleep(1000);
  }
  EXPECT_EQ(WaitForCount(port, 3), 3);
  EXPECT_EQ(port.Input(), (std::vector<std::uint8_t>{0xAA, 0x05, 0x20}));

  CloseMaster(pty);
  for (int k = 0; k < 20; ++k) QCoreApplication::processEvents();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.InBufferCount(), 0);
  EXPECT_TRUE(port.TakeFailure());
  EXPECT_FALSE(port.TakeFailure());
}

// A message box opened from a tick runs an event loop in which Qt keeps
// reading the port while no tick takes the bytes, and the line keeps
// delivering. The port holds at most the 1024 bytes of the unit's receive
// buffer; the rest waits in the system (on a pseudo-terminal it holds up
// the sender), so memory stays flat however long the box is up. Then every
// byte still comes, in order.
TEST_F(QtSerialPortTest, HoldsAtMost1024BytesWhileAnEventLoopRunsUnderAFlood) {
  Pty& pty = AddPty(15);
  QtSerialPort port;
  ASSERT_EQ(port.Open(15), OpenResult::Ok);
  ASSERT_EQ(fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK), 0);
  std::vector<std::uint8_t> chunk(65536);
  std::iota(chunk.begin(), chunk.end(), 0);  // wraps every 256 bytes
  const long rssBefore = testing::RssKiB();
  std::size_t written = 0;
  QElapsedTimer clock;
  clock.start();
  // At most 1 GiB or about two seconds of the loop.
  while (written < (std::size_t{1} << 30) && clock.elapsed() < 2000) {
    const ssize_t n = write(pty.master, chunk.data() + written % 256, chunk.size() - 256);
    if (n > 0) written += static_cast<std::size_t>(n);
    QCoreApplication::processEvents();
    if (n <= 0) usleep(200);
  }
  const long grownKiB = testing::RssKiB() - rssBefore;
  const int waiting = port.InBufferCount();
  EXPECT_LE(waiting, 1024) << written << " bytes written";
#ifndef ORVANE_ASAN
  EXPECT_LT(grownKiB, 4096) << written << " bytes written";
#endif

  // Nothing is lost: the ticks take it all in 1024-byte reads.
  std::size_t got = 0;
  bool inOrder = true;
  for (int idle = 0; got < written && idle < kPatienceMs; ++idle) {
    const std::vector<std::uint8_t> bytes = port.Input();
    if (bytes.empty()) {
      usleep(1000);
      continue;
    }
    idle = 0;
    EXPECT_LE(bytes.size(), 1024u);
    for (std::uint8_t b : bytes) inOrder = inOrder && b == static_cast<std::uint8_t>(got++);
  }
  EXPECT_EQ(got, written);
  EXPECT_TRUE(inOrder);
}

// In the program the tick runs inside the event loop: the count is what Qt's
// read notifier has taken in, and the tick itself reads nothing from the
// system (no call of its own per tick).
TEST_F(QtSerialPortTest, InsideTheEventLoopTheCountIsWhatQtHasRead) {
  Pty& pty = AddPty(15);
  QtSerialPort port;
  port.LeaveReadingToTheEventLoop();
  ASSERT_EQ(port.Open(15), OpenResult::Ok);
  int inTheSameCall = -1;
  int afterTheLoopRan = -1;
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    WriteMaster(pty, {0xAA, 0x05, 0x20});
    for (int waited = 0; SystemInputQueue(pty) < 3 && waited < kPatienceMs; ++waited) usleep(1000);
    inTheSameCall = port.InBufferCount();
    auto* poll = new QTimer(&loop);
    QObject::connect(poll, &QTimer::timeout, &loop, [&] {
      afterTheLoopRan = port.InBufferCount();
      if (afterTheLoopRan == 3) loop.quit();
    });
    poll->start(1);
  });
  QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(inTheSameCall, 0) << "the bytes were still the system's";
  EXPECT_EQ(afterTheLoopRan, 3);
  EXPECT_EQ(port.Input(), (std::vector<std::uint8_t>{0xAA, 0x05, 0x20}));
}

TEST_F(QtSerialPortTest, WriteToClosedFarEndFailsThePortOnce) {
  Pty& pty = AddPty(10);
  QtSerialPort port;
  ASSERT_EQ(port.Open(10), OpenResult::Ok);
  CloseMaster(pty);
  port.Output(std::vector<std::uint8_t>{0xAA, 0x00, 0x10, 0x45});
  EXPECT_FALSE(port.IsOpen());
  EXPECT_TRUE(port.TakeFailure());
  EXPECT_FALSE(port.TakeFailure());
}

TEST_F(QtSerialPortTest, ClosedPortCountsNothingAndWritesNothing) {
  Pty& pty = AddPty(11);
  QtSerialPort port;
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.InBufferCount(), 0);
  port.Output(std::vector<std::uint8_t>{0xAA});
  port.ClearInput();
  port.ClearOutput();
  port.Drain(10);
  port.Close();

  ASSERT_EQ(port.Open(11), OpenResult::Ok);
  WriteMaster(pty, {7, 8});
  ASSERT_EQ(WaitForCount(port, 2), 2);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.InBufferCount(), 0);
  EXPECT_TRUE(port.Input().empty());
  port.Output(std::vector<std::uint8_t>{0xAA});
  EXPECT_TRUE(MasterSilent(pty));
  EXPECT_FALSE(port.TakeFailure());
}

TEST_F(QtSerialPortTest, ClearInputDiscardsBytesInQtAndInTheSystem) {
  Pty& pty = AddPty(12);
  QtSerialPort port;
  ASSERT_EQ(port.Open(12), OpenResult::Ok);
  WriteMaster(pty, {1, 2});
  ASSERT_EQ(WaitForCount(port, 2), 2);  // now in Qt's buffer
  WriteMaster(pty, {3, 4, 5});
  for (int waited = 0; SystemInputQueue(pty) < 3 && waited < kPatienceMs; ++waited) usleep(1000);
  ASSERT_EQ(SystemInputQueue(pty), 3);  // still in the system's queue

  port.ClearInput();
  EXPECT_EQ(port.InBufferCount(), 0);
  WriteMaster(pty, {6});
  EXPECT_EQ(WaitForCount(port, 1), 1);
  EXPECT_EQ(port.Input(), std::vector<std::uint8_t>{6});
}

TEST_F(QtSerialPortTest, FullLineHoldsBytesInsteadOfFailing) {
  Pty& pty = AddPty(13);
  QtSerialPort port;
  ASSERT_EQ(port.Open(13), OpenResult::Ok);

  // Far more than a pseudo-terminal holds while nobody reads the far end.
  std::vector<std::uint8_t> sent;
  std::vector<std::uint8_t> chunk(4096);
  for (int k = 0; k < 128; ++k) {
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(k + i);
    port.Output(chunk);
    sent.insert(sent.end(), chunk.begin(), chunk.end());
  }
  EXPECT_TRUE(port.IsOpen());
  EXPECT_FALSE(port.TakeFailure());

  std::vector<std::uint8_t> got;
  std::uint8_t buffer[65536];
  for (int round = 0; got.size() < sent.size() && round < kPatienceMs; ++round) {
    pollfd probe{pty.master, POLLIN, 0};
    if (poll(&probe, 1, 1) > 0) {
      const ssize_t n = read(pty.master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    port.Drain(1);
  }
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
  EXPECT_FALSE(port.TakeFailure());
}

}  // namespace
}  // namespace orvane
