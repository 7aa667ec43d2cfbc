// The remote under attack: `orvane-ctl serve` as a person starts it, in a child process
// (optionally under a descriptor limit), connected over a real pseudo-terminal to the
// simulated unit that runs on a thread of this process, and attacked over the loopback from
// 127.0.0.N addresses as a hostile neighbour or a careless script would. Each attack runs for
// ORVANE_ATTACK_SECONDS and measures the server's memory and CPU time (attack_fixture.h);
// after it the attack's connections close, a real browser's requests must still be served,
// and the program, interrupted, must end as it always does (130) with the unit signed off.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <thread>

#include "attack_fixture.h"
#include "pty_transport.h"
#include "support/loopback_client.h"
#include "support/temp_folder.h"
#include "unit_sim.h"

namespace orvane::attack {

using testing::LoopbackClient;
using testing::Request;
using testing::StatusOf;
using testing::UpgradeRequest;

// An attack that makes the server this large has broken it: it stops there.
inline constexpr long kRunawayKiB = 1024L * 1024;

inline int DescriptorsOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* e = readdir(dir)) count += e->d_name[0] != '.';
  closedir(dir);
  return count;
}

class RemoteAttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(runtime_.Path().empty());
    unit_ = std::make_unique<sim::UnitSim>(7);
    line_ = std::make_unique<sim::PtyTransport>(*unit_);
    std::string error;
    ASSERT_TRUE(line_->Open(1, error)) << error;
    unit_->SetEventCallback([this](const sim::SimEvent& e) {
      if (e.kind != sim::EventKind::Command || e.bytes.size() != 4) return;
      ++commands_;
      lastCommand_ = (e.bytes[1] + 1) * 256 + e.bytes[2];
    });
    pump_ = std::thread([this] {
      while (!stop_) {
        if (!line_->IsOpen() || !line_->RunOnce(2)) usleep(1000);
        if (frontPanel_ && ++ticks_ % 5 == 0) unit_->RandomFrontPanelChange();
      }
    });
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    StopUnit();
  }

  void StopUnit() {
    stop_ = true;
    if (pump_.joinable()) pump_.join();
  }

  // Starts `orvane-ctl serve` on COM 1, with at most `descriptors` open (soft and hard)
  // when above 0, and waits for its pairing address.
  void Serve(long descriptors = 0) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      if (descriptors > 0) {
        const rlimit limit{static_cast<rlim_t>(descriptors), static_cast<rlim_t>(descriptors)};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(out[0]);
      execl(ORVANE_CTL_BINARY, ORVANE_CTL_BINARY, "--port", "1", "serve", "--listen", "127.0.0.1:0",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    const std::regex url(R"(remote: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32}))");
    std::string text;
    std::smatch m;
    for (int i = 0; i < 1000 && !std::regex_search(text, m, url); ++i) {
      char buf[512];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n > 0) text.append(buf, static_cast<std::size_t>(n));
      usleep(10000);
    }
    close(out[0]);
    ASSERT_TRUE(std::regex_search(text, m, url)) << "no pairing address in: " << text;
    port_ = std::stoi(m[1]);
    token_ = m[2];
    host_ = "127.0.0.1:" + std::to_string(port_);
  }

  // A session, as a browser from 127.0.0.`from` gets it; empty when refused.
  std::string Pair(int from = 1) {
    LoopbackClient c;
    if (!c.Connect(port_, from)) return {};
    c.Send(Request("/?token=" + token_, host_));
    return testing::SessionIn(c.Head());
  }

  // A page's socket from 127.0.0.`from`, open once 101 came; closed when refused.
  LoopbackClient Page(const std::string& session, int from, int receiveBuffer = 0) {
    LoopbackClient c;
    if (!c.Connect(port_, from, receiveBuffer)) return c;
    c.Send(UpgradeRequest("/socket", host_, session));
    if (StatusOf(c.Head()) != 101) c.Close();
    return c;
  }

  // A person's browser from 127.0.0.1: refused without the token, paired with it, served the
  // page, and its socket brought the page's first messages. Empty when all of it held.
  std::string RealBrowserServed() {
    LoopbackClient stranger;
    if (!stranger.Connect(port_)) return "no connection";
    stranger.Send(Request("/", host_));
    if (const int s = StatusOf(stranger.Head()); s != 401)
      return "a stranger got " + std::to_string(s);
    const std::string session = Pair();
    if (session.empty()) return "no pairing";
    LoopbackClient browser;
    if (!browser.Connect(port_)) return "no connection after pairing";
    browser.Send(Request("/", host_, "Cookie: orvane_remote=" + session + "\r\n"));
    if (const int s = StatusOf(browser.Head()); s != 200)
      return "the page got " + std::to_string(s);
    LoopbackClient page;
    if (!page.Connect(port_)) return "no connection for the page's socket";
    page.Send(UpgradeRequest("/socket", host_, session));
    const std::string got = page.Read(3000, "\"full\"");
    if (StatusOf(got) != 101) return "the page's socket got " + std::to_string(StatusOf(got));
    if (got.find("\"full\"") == std::string::npos) return "the page's socket brought no state";
    return {};
  }

  // Interrupts the program as Ctrl+C would: it ends with 130, never aborted, and the last
  // frame on the line is the sign-off.
  void ExpectCleanEnd() {
    ASSERT_GT(pid_, 0);
    kill(pid_, SIGINT);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) usleep(10000);
    }
    ASSERT_TRUE(ended) << "orvane-ctl serve did not end on SIGINT";
    pid_ = 0;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 130);
    }
    usleep(100000);  // what it wrote last reaches the unit
    StopUnit();
    EXPECT_EQ(lastCommand_.load(), 1 * 256 + 0) << "the last frame is the sign-off";
    EXPECT_FALSE(unit_->Connected()) << "signed off";
  }

  // Whether the server has grown past any sense; the attack then stops.
  bool Runaway() const { return UsageOf(pid_).rssKiB > kRunawayKiB; }

  const testing::RuntimeFolder runtime_{"orvane-attack-remote"};
  std::unique_ptr<sim::UnitSim> unit_;
  std::unique_ptr<sim::PtyTransport> line_;
  std::thread pump_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> frontPanel_{false};  // the unit's front panel moves every 10 ms or so
  long ticks_ = 0;
  std::atomic<long> commands_{0};
  std::atomic<int> lastCommand_{-1};  // parameter * 256 + value
  pid_t pid_ = 0;
  int port_ = 0;
  std::string token_;
  std::string host_;
};

}  // namespace orvane::attack
