// orvane-ctl serve against the simulated unit over a real pseudo-terminal: it prints the
// pairing address, serves nothing without the token, and a page's request on the socket
// reaches the line through the panel's session, between the connect command and the sign-off.
// The remote is a plugin that serve alone loads, from the build folder here: another command
// maps none of its libraries, and a copy of the program never loads one planted beside it.
// The test speaks to the remote over the loopback as a browser would, with blocking sockets
// and short timeouts, between the rounds that run the unit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <filesystem>
#include <regex>

#include "ctl_fixture.h"
#include "remote/remote_loader.h"
#include "support/planted_remote.h"

namespace orvane::ctl_test {
namespace {

// A connection to 127.0.0.1:port; -1 when it could not be made.
int Loopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<std::uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends `request` and reads the answer's head (up to the blank line).
std::string Exchange(int fd, const std::string& request) {
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) return {};
  std::string head;
  char c;
  while (head.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) head += c;
  return head;
}

std::string Get(int port, const std::string& path, const std::string& extra = {}) {
  const int fd = Loopback(port);
  if (fd < 0) return {};
  std::string head =
      Exchange(fd, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
                       extra + "\r\n");
  close(fd);
  return head;
}

// The remote's libraries that process `pid` maps, and whether the plugin is the build's.
std::string RemoteLibrariesMappedBy(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  const std::string maps{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string found;
  for (const char* lib : {"libQt6HttpServer", "libQt6WebSockets", "libQt6Network", "libqrencode",
                          "orvane-remote.so"}) {
    if (maps.find(lib) != std::string::npos) found += std::string(found.empty() ? "" : " ") + lib;
  }
  if (maps.find(std::string(" ") + ORVANE_REMOTE_PLUGIN + "\n") != std::string::npos) {
    found += " (the build's)";
  }
  return found;
}

// One text message from a browser: a final frame, masked as every browser's is.
std::string TextFrame(const std::string& text) {
  const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
  std::string frame = {'\x81', static_cast<char>(0x80 | text.size())};
  frame.append(reinterpret_cast<const char*>(mask), 4);
  for (std::size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ mask[i % 4]);
  return frame;
}

TEST_F(CtlPtyTest, ServeTakesAPairedPagesRequestToTheLine) {
  enum class Stage { WaitUrl, Moved, Interrupted } stage = Stage::WaitUrl;
  int page = -1;
  std::string refusedPage, pairing, upgrade, mapped;
  const std::regex url(R"(remote: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})\n)");
  const CtlRun run = Ctl(
      {"--port", "1", "serve", "--listen", "127.0.0.1:0"}, [&](pid_t pid, const CtlRun& so_far) {
        std::smatch m;
        if (stage == Stage::WaitUrl && std::regex_search(so_far.out, m, url)) {
          mapped = RemoteLibrariesMappedBy(pid);
          const int port = std::stoi(m[1]);
          const std::string host = "127.0.0.1:" + std::to_string(port);
          refusedPage = Get(port, "/");
          pairing = Get(port, "/?token=" + m[2].str());
          std::smatch cookie;
          std::regex_search(pairing, cookie, std::regex("orvane_remote=([0-9a-f]{32})"));
          page = Loopback(port);
          upgrade = Exchange(page, "GET /socket HTTP/1.1\r\nHost: " + host +
                                       "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                       "Sec-WebSocket-Version: 13\r\nOrigin: http://" +
                                       host + "\r\nCookie: orvane_remote=" + cookie[1].str() +
                                       "\r\n\r\n");
          const std::string frame = TextFrame(R"({"control":"EchoDelay","value":70})");
          send(page, frame.data(), frame.size(), MSG_NOSIGNAL);
          stage = Stage::Moved;
        }
        if (stage == Stage::Moved && Unit().Value(2) == 70) {
          kill(pid, SIGINT);
          stage = Stage::Interrupted;
        }
      });
  if (page >= 0) close(page);
  EXPECT_EQ(run.status, 130) << run.err;
  ASSERT_NE(stage, Stage::WaitUrl) << "no pairing address in: " << run.out;
  EXPECT_EQ(refusedPage.rfind("HTTP/1.1 401", 0), 0u) << refusedPage;
  EXPECT_EQ(pairing.rfind("HTTP/1.1 303", 0), 0u) << pairing;
  EXPECT_EQ(upgrade.rfind("HTTP/1.1 101", 0), 0u) << upgrade;
  EXPECT_EQ(Session(), (SentFrames{{2, 70}})) << "the page's request, as the panel sends it";
  EXPECT_FALSE(Unit().Connected()) << "signed off";
  EXPECT_EQ(mapped,
            "libQt6HttpServer libQt6WebSockets libQt6Network libqrencode orvane-remote.so "
            "(the build's)");
}

TEST_F(CtlPtyTest, NoCommandButServeMapsTheRemote) {
  std::string mapped = "(never read)";
  const CtlRun run = Ctl({"--port", "1", "watch"}, [&](pid_t pid, const CtlRun&) {
    if (!Unit().Connected() || mapped != "(never read)") return;
    mapped = RemoteLibrariesMappedBy(pid);
    kill(pid, SIGINT);
  });
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_EQ(mapped, "") << "watch, connected, maps none of the remote";
}

// The address is the remote's to read: a bad one is bad usage, told before the port is opened.
TEST_F(CtlPtyTest, ServeRefusesAnAddressThatIsNone) {
  const CtlRun run = Ctl({"--port", "1", "serve", "--listen=karaoke.local"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "orvane-ctl: --listen: 'karaoke.local': 'karaoke.local' is not a numeric IPv4 or IPv6 "
            "address\n");
  EXPECT_TRUE(Commands().empty()) << "told before the port is opened";
}

// A copy of orvane-ctl with a plugin of this very build planted wherever a program could work
// out places from its own never loads or runs any of them: it takes an installed remote, or
// says that there is none before it opens the port.
TEST_F(CtlPtyTest, ACopyNeverLoadsARemotePlantedBesideIt) {
  const testing::PlantedCopy copy(QStringLiteral(ORVANE_CTL_BINARY),
                                  QStringLiteral(ORVANE_PLANTED_REMOTE));
  ASSERT_TRUE(copy.Ok());
  QProcess p;
  p.setProcessEnvironment(copy.Environment(QProcessEnvironment::systemEnvironment()));
  p.start(copy.Program(), {QStringLiteral("--port"), QStringLiteral("1"), QStringLiteral("serve"),
                           QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
  ASSERT_TRUE(p.waitForStarted());
  // Bounds against a hang; an installed remote serves until told to end.
  if (!p.waitForFinished(5000)) {
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
  }
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_EQ(err.find(testing::kPlantedRemoteMarker), std::string::npos) << err;
  EXPECT_NE(p.exitCode(), testing::kPlantedRemoteStatus);
  bool installed = false;
  for (const remote::RemoteHome& home : remote::RemoteHomes("orvane-ctl")) {
    installed = installed || (home.installed && std::filesystem::exists(home.plugin));
  }
  if (!installed) {
    EXPECT_EQ(p.exitCode(), 5);
    EXPECT_EQ(err.rfind("orvane-ctl: the remote is not installed: a program that runs from " +
                            QFileInfo(copy.Program()).canonicalFilePath().toStdString(),
                        0),
              0u)
        << err;
    EXPECT_TRUE(Commands().empty()) << "told before the port is opened";
  }
}

TEST_F(CtlPtyTest, ServeSaysWhenItCannotListen) {
  const int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  socklen_t size = sizeof at;
  getsockname(taken, reinterpret_cast<sockaddr*>(&at), &size);
  const std::string address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
  const CtlRun run = Ctl({"--port", "1", "serve", "--listen", address});
  close(taken);
  EXPECT_EQ(run.status, 5);
  EXPECT_NE(run.err.find("cannot listen on " + address), std::string::npos) << run.err;
  EXPECT_TRUE(Commands().empty()) << "told before the port is opened";
}

}  // namespace
}  // namespace orvane::ctl_test
