// The remote under the attacks that once broke it, each against `orvane-ctl serve` in a child
// process (remote_attack_fixture.h): bodies streamed without end, heads that never end, more
// idle connections than the process has descriptors, pages that never read, and many sockets
// each at its own pace. The server's memory must stay flat, a person's browser must still be
// served, and the program must end with the unit signed off.
#include <string>
#include <vector>

#include "remote_attack_fixture.h"

namespace orvane::attack {
namespace {

template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Connections that send a head and then bytes without end, reconnecting whenever the server
// has had enough; the rows are what they stream.
struct StreamRow {
  const char* name;
  const char* head;  // HOST stands for the server's address
  int status;        // what the server answers
};

class StreamAttack : public RemoteAttackTest, public ::testing::WithParamInterface<StreamRow> {};

TEST_P(StreamAttack, IsRefusedEarlyAndTheMemoryStaysFlat) {
  Serve();
  if (HasFatalFailure()) return;
  const StreamRow& row = GetParam();
  std::string head = row.head;
  head.replace(head.find("HOST"), 4, host_);
  constexpr int kStreams = 4;
  std::vector<LoopbackClient> streams(kStreams);
  std::vector<std::string> answers(kStreams);
  const std::string chunk = std::string(row.head).find("chunked") != std::string::npos
                                ? "4000\r\n" + std::string(0x4000, 'a') + "\r\n"
                                : std::string(0x4000, 'a');
  Meter meter(std::string("streamed ") + row.name, pid_);
  Span span;
  bool measuring = false;
  std::size_t streamed = 0;
  long refusals = 0, turnedAway = 0, others = 0;
  while (span.Running() && !Runaway()) {
    for (int k = 0; k < kStreams; ++k) {
      LoopbackClient& s = streams[k];
      if (!s.IsOpen()) {
        if (!s.Connect(port_, 2 + k)) continue;
        s.Offer(head);
        answers[k].clear();
      }
      for (int i = 0; i < 16; ++i) streamed += s.Offer(chunk);
      answers[k] += s.Read(0);
      if (answers[k].find("\r\n\r\n") != std::string::npos || s.ClosedByPeer(0)) {
        const int status = StatusOf(answers[k]);
        if (status == row.status) {
          ++refusals;
        } else if (status == 429 || status == 503) {
          ++turnedAway;  // this address has connections enough still closing
        } else {
          ++others;
        }
        s.Close();
      }
    }
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
  }
  if (!measuring) meter.Start();
  meter.Stop(std::to_string(streamed >> 20) + " MiB streamed, " + std::to_string(refusals) +
             " answered " + std::to_string(row.status) + ", " + std::to_string(turnedAway) +
             " turned away at once, " + std::to_string(others) + " otherwise");
  EXPECT_FALSE(Runaway()) << "the server grew past " << kRunawayKiB << " KiB";
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  EXPECT_GT(refusals, 0);
  EXPECT_EQ(others, 0);
  streams.clear();
  EXPECT_EQ(RealBrowserServed(), "");
  ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StreamAttack,
    ::testing::Values(
        StreamRow{"ChunkedBody",
                  "POST / HTTP/1.1\r\nHost: HOST\r\nTransfer-Encoding: chunked\r\n\r\n", 413},
        StreamRow{"LongContentLength",
                  "POST / HTTP/1.1\r\nHost: HOST\r\nContent-Length: 999999999999\r\n\r\n", 413},
        StreamRow{"EndlessHeader", "GET / HTTP/1.1\r\nHost: HOST\r\nX-Pad: ", 431},
        StreamRow{"EndlessRequestLine", "GET /HOST", 414}),
    [](const auto& info) { return std::string(info.param.name); });

// 1,100 idle connections from 100 addresses against a process that may open 1,024
// descriptors: the server holds what its cap allows, keeps the rest of its descriptors for
// itself, and a person's browser still pairs and gets the page.
TEST_F(RemoteAttackTest, IdleConnectionsUnderADescriptorLimit) {
  constexpr long kLimit = 1024;
  constexpr int kIdle = 1100;
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  own.rlim_cur = own.rlim_max;
  setrlimit(RLIMIT_NOFILE, &own);
  if (own.rlim_cur < kIdle + 200) GTEST_SKIP() << "this test may open only " << own.rlim_cur;
  Serve(kLimit);
  if (HasFatalFailure()) return;
  std::vector<LoopbackClient> idle(kIdle);
  Meter meter("1,100 idle connections under a limit of 1,024 descriptors", pid_);
  Span span;
  bool measuring = false;
  long opened = 0, refused = 0;
  int mostDescriptors = 0;
  while (span.Running()) {
    for (int k = 0; k < kIdle; ++k) {
      LoopbackClient& c = idle[k];
      if (c.IsOpen() && c.Read(0).empty() && !c.ClosedByPeer(0)) continue;
      if (c.IsOpen()) ++refused;  // answered 503 or 429, or closed to make room
      c.Connect(port_, 2 + k % 100);
      ++opened;
    }
    mostDescriptors = std::max(mostDescriptors, DescriptorsOf(pid_));
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
    usleep(20000);
  }
  if (!measuring) meter.Start();
  for (LoopbackClient& c : idle) {
    if (c.IsOpen() && (c.Read(0), c.ClosedByPeer(0))) ++refused;
  }
  // A person comes while they are all held.
  const std::string served = RealBrowserServed();
  mostDescriptors = std::max(mostDescriptors, DescriptorsOf(pid_));
  meter.Stop(std::to_string(opened) + " connections opened, " + std::to_string(refused) +
             " closed by the server; at most " + std::to_string(mostDescriptors) + " of " +
             std::to_string(kLimit) + " descriptors in use");
  EXPECT_EQ(served, "");
  EXPECT_LE(mostDescriptors, kLimit - 100) << "the host's descriptors were taken";
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  idle.clear();
  ExpectCleanEnd();
}

// 100 paired pages that never read, each sending a change now and then while the unit's front
// panel moves: each is closed once its unread messages pass the cap, and opened again.
TEST_F(RemoteAttackTest, PagesThatNeverRead) {
  Serve();
  if (HasFatalFailure()) return;
  constexpr int kPages = 100;
  const std::string session = Pair(2);
  ASSERT_FALSE(session.empty());
  std::vector<LoopbackClient> pages(kPages);
  frontPanel_ = true;
  Meter meter("100 pages that never read", pid_);
  Span span;
  bool measuring = false;
  long opened = 0, closed = 0, sent = 0;
  int round = 0;
  while (span.Running() && !Runaway()) {
    for (int k = 0; k < kPages; ++k) {
      LoopbackClient& p = pages[k];
      if (!p.IsOpen()) {
        p = Page(session, 2 + k / 15, 4096);
        opened += p.IsOpen();
        continue;
      }
      // Whether the server closed it, without reading what it was sent.
      char probe;
      const ssize_t r = recv(p.Fd(), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
      if (p.SeenClosed() || r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        ++closed;
        p.Close();
        continue;
      }
      if ((round + k) % 5 == 0) {
        // A value of its own, so that every request taken changes the panel for every page.
        sent += p.Offer(testing::TextFrame(R"({"control":"EchoDelay","value":)" +
                                           std::to_string((round * 7 + k) % 250) + "}")) > 0;
      }
    }
    ++round;
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
    usleep(10000);
  }
  if (!measuring) meter.Start();
  const std::string served = RealBrowserServed();
  meter.Stop(std::to_string(opened) + " pages opened, " + std::to_string(closed) +
             " closed by the server, " + std::to_string(sent) + " requests sent");
  frontPanel_ = false;
  EXPECT_FALSE(Runaway()) << "the server grew past " << kRunawayKiB << " KiB";
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  EXPECT_EQ(served, "");
  pages.clear();
  ExpectCleanEnd();
}

// 100 paired pages, each at its own pace just under the limit and reading what it is sent:
// together they may put no more on the line than one person could.
TEST_F(RemoteAttackTest, ManySocketsAtThePaceLimit) {
  Serve();
  if (HasFatalFailure()) return;
  constexpr int kPages = 100;
  const std::string session = Pair(2);
  ASSERT_FALSE(session.empty());
  std::vector<LoopbackClient> pages;
  pages.reserve(kPages);
  for (int k = 0; k < kPages; ++k) pages.push_back(Page(session, 2 + k / 15));
  Meter meter("100 sockets at the pace limit", pid_);
  Span span;
  bool measuring = false;
  long sent = 0, commandsAtStart = 0;
  Clock::time_point measuredFrom = Clock::now();
  int round = 0;
  while (span.Running() && !Runaway()) {
    // Every page sends 25 a second: one each 40 ms.
    for (int k = 0; k < kPages; ++k) {
      LoopbackClient& p = pages[k];
      if (!p.IsOpen()) continue;
      p.Read(0);
      sent += p.Offer(testing::TextFrame(R"({"control":"EchoDelay","value":)" +
                                         std::to_string((round * kPages + k) % 250) + "}")) > 0;
    }
    ++round;
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
      commandsAtStart = commands_;
      measuredFrom = Clock::now();
    }
    usleep(40000);
  }
  if (!measuring) {
    meter.Start();
    commandsAtStart = commands_;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - measuredFrom).count();
  const long onTheLine = commands_ - commandsAtStart;
  int open = 0;
  for (const LoopbackClient& p : pages) open += p.IsOpen();
  meter.Stop(std::to_string(sent) + " requests sent, " + std::to_string(onTheLine) +
             " frames on the line in " + std::to_string(seconds).substr(0, 4) + " s, " +
             std::to_string(open) + " pages still open");
  // The pace of one person, its burst, and the frames the unit's own acknowledgements and
  // resends may add.
  EXPECT_LE(onTheLine, static_cast<long>(30 * seconds) + 30 + 10);
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  pages.clear();
  EXPECT_EQ(RealBrowserServed(), "");
  ExpectCleanEnd();
}

}  // namespace
}  // namespace orvane::attack
