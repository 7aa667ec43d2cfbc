// The remote's connections as a hostile or careless client makes them, byte for byte over the
// loopback: requests too long or with a body, heads that never end, connections that send
// nothing, too many connections, Connection: close, and a page that never reads. The server
// runs in this process on the fake port's panel; the client spins its event loop while it
// waits.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "remote/remote_server.h"
#include "support/loopback_client.h"
#include "support/panel_rig.h"

namespace orvane::remote {
namespace {

using testing::LoopbackClient;
using testing::Request;
using testing::StatusOf;
using testing::UpgradeRequest;

template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class GuardTest : public ::testing::Test {
 protected:
  void SetUp() override { rig_.GoOnline(); }

  void Start(const ConnectionLimits& limits = {}) {
    server_ = std::make_unique<RemoteServer>(rig_.p, [] {});
    server_->SetConnectionLimits(limits);
    QString error;
    ASSERT_TRUE(server_->Listen({QHostAddress(QHostAddress::LocalHost), 0}, error))
        << error.toStdString();
    port_ = server_->Port();
    host_ = "127.0.0.1:" + std::to_string(port_);
  }

  LoopbackClient Client(int from = 1, int receiveBuffer = 0, int sendBuffer = 0) {
    LoopbackClient c([] { QCoreApplication::processEvents(); });
    EXPECT_TRUE(c.Connect(port_, from, receiveBuffer, sendBuffer)) << "from 127.0.0." << from;
    return c;
  }
  // One request on a connection of its own; the answer's head.
  std::string Ask(const std::string& request, int from = 1) {
    LoopbackClient c = Client(from);
    c.Send(request);
    return c.Head();
  }
  std::string Pair() {
    const std::string token = server_->PairingUrl().section("token=", 1).toStdString();
    return testing::SessionIn(Ask(Request("/?token=" + token, host_)));
  }
  // The unit's front panel moves a slider again and again, every page told each time, until
  // `pages` are left (or for long); `reading` reads meanwhile.
  void MoveUntilPagesAre(int pages, LoopbackClient& reading) {
    for (int i = 0; i < 400000 && server_->PageCount() > pages; ++i) {
      rig_.port.Receive(testing::FrameOf(2, static_cast<std::uint8_t>(i % 250)));
      rig_.Tick(3);
      server_->Sync();
      if (i % 64 == 0) {
        QCoreApplication::processEvents();
        reading.Read(0);
      }
    }
  }
  bool WaitForConnections(int n) {
    return QTest::qWaitFor([&] { return server_->ConnectionCount() == n; }, 3000);
  }

  testing::PanelRig rig_;
  std::unique_ptr<RemoteServer> server_;
  int port_ = 0;
  std::string host_;
};

// What the client sends after its head, as long as the server takes it.
enum class Then { Nothing, Stream };

struct RefusedRow {
  const char* name;
  std::string head;
  Then then;
  int status;
};

class RefusedHeadTest : public GuardTest, public ::testing::WithParamInterface<RefusedRow> {};

// The answer comes once the guard has read at most a few KiB, however much the client sends:
// the client, with a small send buffer, gets no more than the kernel's buffers in before the
// server closes, where the server's own buffers would take everything.
TEST_P(RefusedHeadTest, IsAnsweredAndClosedBeforeMuchIsRead) {
  Start();
  const RefusedRow& row = GetParam();
  LoopbackClient c = Client(1, 0, 16 * 1024);
  std::string head = row.head;
  const std::size_t at = head.find("HOST");
  if (at != std::string::npos) head.replace(at, 4, host_);
  ASSERT_TRUE(c.Send(head));
  std::size_t streamed = 0;
  std::string answer;
  const std::string chunk(std::size_t{16} * 1024, 'a');
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (answer.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end &&
         streamed < (64u << 20)) {
    if (row.then == Then::Stream) streamed += c.Offer(chunk);
    answer += c.Read(1);
  }
  EXPECT_EQ(StatusOf(answer), row.status) << answer;
  EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  EXPECT_LT(streamed, 16u << 20) << "the server kept reading";
  EXPECT_TRUE(c.ClosedByPeer());
  // The server goes on serving.
  EXPECT_EQ(StatusOf(Ask(Request("/", host_))), 401);
}

const std::string kLong(std::size_t{100} * 1024, 'x');

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedHeadTest,
    ::testing::Values(
        RefusedRow{"ChunkedBody",
                   "POST / HTTP/1.1\r\nHost: HOST\r\nTransfer-Encoding: chunked\r\n\r\n",
                   Then::Stream, 413},
        RefusedRow{"LongContentLength",
                   "POST / HTTP/1.1\r\nHost: HOST\r\nContent-Length: 100000000000\r\n\r\n",
                   Then::Stream, 413},
        RefusedRow{"GetWithABody", "GET / HTTP/1.1\r\nHost: HOST\r\nContent-Length: 5\r\n\r\nhello",
                   Then::Nothing, 413},
        RefusedRow{"EndlessHeader", "GET / HTTP/1.1\r\nHost: HOST\r\nX-Pad: ", Then::Stream, 431},
        RefusedRow{"ManyHeaders",
                   "GET / HTTP/1.1\r\nHost: HOST\r\n" +
                       [] {
                         std::string h;
                         for (int i = 0; i < 1000; ++i) h += "X-" + std::to_string(i) + ": 1\r\n";
                         return h;
                       }(),
                   Then::Nothing, 431},
        RefusedRow{"EndlessRequestLine", "GET /", Then::Stream, 414},
        RefusedRow{"LongTarget", "GET /" + kLong + " HTTP/1.1\r\nHost: HOST\r\n\r\n", Then::Nothing,
                   414},
        RefusedRow{"NotHttp",
                   std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15),
                   Then::Nothing, 400},
        RefusedRow{"TwoHosts", "GET / HTTP/1.1\r\nHost: HOST\r\nHost: evil.example\r\n\r\n",
                   Then::Nothing, 400},
        RefusedRow{"TwoRequestsAtOnce",
                   "GET / HTTP/1.1\r\nHost: HOST\r\n\r\nGET / HTTP/1.1\r\nHost: HOST\r\n\r\n",
                   Then::Nothing, 400}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a session every path gets the same 401, upgrade or not, so that a stranger cannot
// tell which paths exist.
TEST_F(GuardTest, EveryPathWithoutASessionIsRefusedTheSame) {
  Start();
  for (const char* path : {"/", "/socket", "/app.js", "/favicon.ico", "/socket/x", "/a?b=c"}) {
    EXPECT_EQ(StatusOf(Ask(Request(path, host_))), 401) << path;
    EXPECT_EQ(StatusOf(Ask(UpgradeRequest(path, host_, ""))), 401) << "upgrade " << path;
    EXPECT_EQ(StatusOf(Ask(UpgradeRequest(path, host_, NewSecret().toStdString()))), 401)
        << "upgrade with a made-up session " << path;
  }
  // With one, the paths show.
  const std::string session = Pair();
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(StatusOf(Ask(UpgradeRequest("/app.js", host_, session))), 404);
  EXPECT_EQ(StatusOf(Ask(UpgradeRequest("/socket", host_, session))), 101);
}

TEST_F(GuardTest, ConnectionCloseIsHonouredAndKeepAliveKept) {
  Start();
  LoopbackClient kept = Client();
  for (int i = 0; i < 3; ++i) {
    kept.Send(Request("/", host_));
    EXPECT_EQ(StatusOf(kept.Head()), 401) << "request " << i << " on one connection";
  }
  EXPECT_FALSE(kept.ClosedByPeer(100));

  LoopbackClient closing = Client();
  closing.Send(Request("/", host_, "Connection: close\r\n"));
  EXPECT_EQ(StatusOf(closing.Head()), 401);
  EXPECT_TRUE(closing.ClosedByPeer());

  LoopbackClient old = Client();
  old.Send("GET / HTTP/1.0\r\nHost: " + host_ + "\r\n\r\n");
  EXPECT_EQ(StatusOf(old.Head()), 401);
  EXPECT_TRUE(old.ClosedByPeer()) << "HTTP/1.0 without keep-alive";
}

// An upgrade that Qt's parser takes as a plain request (its Connection says close) is answered
// at once, and closed, never left waiting for a handshake.
TEST_F(GuardTest, AnUpgradeWithConnectionCloseIsAnswered) {
  Start();
  const std::string session = Pair();
  LoopbackClient c = Client();
  c.Send(UpgradeRequest("/socket", host_, session, "close"));
  EXPECT_EQ(StatusOf(c.Head()), 426);
  EXPECT_TRUE(c.ClosedByPeer());
  EXPECT_EQ(server_->PageCount(), 0);
}

TEST_F(GuardTest, AConnectionThatSendsNothingOrNeverEndsItsHeadIsClosed) {
  ConnectionLimits limits;
  limits.idleMs = 300;
  limits.headMs = 300;
  Start(limits);
  LoopbackClient idle = Client();
  LoopbackClient slow = Client();
  slow.Send("GET / HTTP/1.1\r\nHost: " + host_ + "\r\n");
  std::string answer;
  for (int i = 0; i < 40 && answer.empty(); ++i) {
    slow.Offer("X");  // a byte every 50 ms: the head goes on, and never ends
    answer = slow.Read(50);
  }
  EXPECT_EQ(StatusOf(answer), 408) << answer;
  EXPECT_TRUE(slow.ClosedByPeer());
  EXPECT_TRUE(idle.ClosedByPeer());
  EXPECT_EQ(idle.Read(10), "") << "closed without a word";
  EXPECT_TRUE(WaitForConnections(0));

  // An answered request starts the wait again; the connection is closed once idle.
  LoopbackClient kept = Client();
  kept.Send(Request("/", host_));
  EXPECT_EQ(StatusOf(kept.Head()), 401);
  EXPECT_TRUE(kept.ClosedByPeer());
}

// Past the cap of one address a connection is told 429 at once; at the total cap the
// connection idle the longest makes room, so a person's browser still gets in.
TEST_F(GuardTest, ConnectionsAreCappedPerAddressAndInTotal) {
  ConnectionLimits limits;
  limits.maxPerPeer = 3;
  limits.maxConnections = 5;
  Start(limits);
  ASSERT_EQ(server_->ConnectionCapacity(), 5);
  std::vector<LoopbackClient> held;
  held.reserve(3);
  for (int i = 0; i < 3; ++i) held.push_back(Client(2));
  ASSERT_TRUE(WaitForConnections(3));
  LoopbackClient fourth = Client(2);
  EXPECT_EQ(StatusOf(fourth.Head()), 429);
  EXPECT_TRUE(fourth.ClosedByPeer());

  for (int i = 0; i < 2; ++i) held.push_back(Client(3));
  ASSERT_TRUE(WaitForConnections(5));
  // The oldest idle one, from 127.0.0.2, goes; the newcomer is served.
  EXPECT_EQ(StatusOf(Ask(Request("/", host_), 4)), 401);
  EXPECT_TRUE(held.front().ClosedByPeer());
  EXPECT_LE(server_->ConnectionCount(), 5);
  for (std::size_t i = 1; i < held.size(); ++i) EXPECT_FALSE(held[i].ClosedByPeer(10)) << i;
}

TEST_F(GuardTest, TheDescriptorsLeftForTheHostBoundTheConnections) {
  ConnectionLimits limits;
  limits.maxConnections = 1 << 20;
  Start(limits);
  rlimit l{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &l), 0);
  EXPECT_GE(static_cast<long>(l.rlim_cur),
            std::min<long>(static_cast<long>(l.rlim_max), kDescriptorTarget))
      << "raised toward the hard limit";
  EXPECT_LE(server_->ConnectionCapacity(),
            static_cast<long>(l.rlim_cur) - OpenDescriptors() + 1 - limits.reservedDescriptors);
  EXPECT_GT(server_->ConnectionCapacity(), 0);
}

// A page that reads nothing is closed once its unread messages pass the cap; a page that
// reads goes on.
TEST_F(GuardTest, APageThatReadsNothingIsClosed) {
  Start();
  const std::string session = Pair();
  LoopbackClient deaf = Client(1, 4096);
  deaf.Send(UpgradeRequest("/socket", host_, session));
  ASSERT_EQ(StatusOf(deaf.Head()), 101);
  LoopbackClient reading = Client();
  reading.Send(UpgradeRequest("/socket", host_, session));
  ASSERT_EQ(StatusOf(reading.Head()), 101);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->PageCount() == 2; }, 3000));
  MoveUntilPagesAre(1, reading);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->PageCount() == 1; }, 3000));
  EXPECT_TRUE(deaf.ClosedByPeer());
  EXPECT_FALSE(reading.ClosedByPeer(10));
}

// Many pages that read nothing, each far below its own cap: together they are held to one
// budget, and the one with the most unread goes first.
TEST_F(GuardTest, PagesThatReadNothingShareOneBudget) {
  ConnectionLimits limits;
  limits.maxQueuedBytes = qint64{1} << 40;
  limits.maxQueuedTotalBytes = 128 * kKiB;
  Start(limits);
  const std::string session = Pair();
  std::vector<LoopbackClient> deaf;
  for (int i = 0; i < 4; ++i) {
    deaf.push_back(Client(2 + i, 4096));
    deaf.back().Send(UpgradeRequest("/socket", host_, session));
    ASSERT_EQ(StatusOf(deaf.back().Head()), 101);
  }
  LoopbackClient reading = Client();
  reading.Send(UpgradeRequest("/socket", host_, session));
  ASSERT_EQ(StatusOf(reading.Head()), 101);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->PageCount() == 5; }, 3000));
  MoveUntilPagesAre(1, reading);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->PageCount() == 1; }, 3000));
  for (LoopbackClient& d : deaf) EXPECT_TRUE(d.ClosedByPeer());
  EXPECT_FALSE(reading.ClosedByPeer(10));
}

}  // namespace
}  // namespace orvane::remote
