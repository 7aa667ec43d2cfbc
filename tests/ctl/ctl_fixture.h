// orvane-ctl as a person runs it: the real program in a child process, the
// simulated unit on a pseudo-terminal in this one, registered as COM 1 in a
// links folder of the test's own (a fresh XDG_RUNTIME_DIR per test), so the
// tests run in parallel. While the program runs the unit is pumped on the
// real clock; a hook may act meanwhile (change a setting at the unit's front
// panel, close the line, interrupt the program). Every wait is bounded.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pty_transport.h"
#include "serial/qt_serial_port.h"
#include "support/raw_pty.h"
#include "support/temp_folder.h"
#include "support/upload_example.h"
#include "unit_sim.h"

extern char** environ;

namespace orvane::ctl_test {

using testing::SentFrames;

struct CtlRun {
  int status = -1;  // the exit status; -1 when the program did not end by itself
  std::string out, err;
};

// Where the program's standard descriptors go.
enum class Streams {
  Piped,      // output and error read by the test
  OutToFull,  // output to /dev/full, where every write fails; error read
  Closed,     // input, output and error all closed
};

class CtlPtyTest : public ::testing::Test {
 public:
  sim::UnitSim& Unit() { return *unit_; }
  // Another program holds COM n.
  void HoldPort(int n) {
    holder_ = std::make_unique<QtSerialPort>();
    ASSERT_EQ(holder_->Open(n), OpenResult::Ok);
  }

 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    unit_ = std::make_unique<sim::UnitSim>(7);
    line_ = std::make_unique<sim::PtyTransport>(*unit_);
    std::string error;
    ASSERT_TRUE(line_->Open(1, error)) << error;
  }

  void TearDown() override {
    holder_.reset();
    line_.reset();
    unit_.reset();
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Runs orvane-ctl with args while the unit runs; during(pid, run so far)
  // is called between rounds. The program is killed after timeoutMs.
  CtlRun Ctl(const std::vector<std::string>& args,
             const std::function<void(pid_t, const CtlRun&)>& during = {}, int timeoutMs = 20000,
             Streams streams = Streams::Piped) {
    CtlRun run;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams == Streams::Closed) {
      for (int fd : {0, 1, 2}) posix_spawn_file_actions_addclose(&actions, fd);
    } else if (streams == Streams::OutToFull) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    } else {
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    }
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    if (streams != Streams::Piped) posix_spawn_file_actions_addclose(&actions, out[1]);
    if (streams == Streams::Closed) posix_spawn_file_actions_addclose(&actions, err[1]);
    std::vector<std::string> all = {ORVANE_CTL_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
      close(out[0]);
      close(err[0]);
      return run;
    }
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    const auto drain = [](int fd, std::string& into) {
      char buf[4096];
      ssize_t n;
      while ((n = read(fd, buf, sizeof buf)) > 0) into.append(buf, static_cast<std::size_t>(n));
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ended = false;
    int wstatus = 0;
    while (!ended) {
      Pump(5);
      drain(out[0], run.out);
      drain(err[0], run.err);
      if (during) during(pid, run);
      ended = waitpid(pid, &wstatus, WNOHANG) == pid;
      if (!ended && std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        ADD_FAILURE() << "orvane-ctl did not end within " << timeoutMs << " ms";
        break;
      }
    }
    drain(out[0], run.out);
    drain(err[0], run.err);
    close(out[0]);
    close(err[0]);
    // What the program wrote just before it ended reaches the unit now.
    Pump(100);
    if (ended && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    return run;
  }

  // The unit runs for ms of real time.
  void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (!line_ || !line_->IsOpen() || !line_->RunOnce(2)) {
        std::this_thread::sleep_until(end);
        return;
      }
    }
  }

  // The commands the unit received, (parameter, value) in order.
  SentFrames Commands() const {
    SentFrames sent;
    for (const sim::SimEvent& e : unit_->Events()) {
      if (e.kind == sim::EventKind::Command && e.bytes.size() == 4) {
        sent.emplace_back(e.bytes[1] + 1, e.bytes[2]);
      }
    }
    return sent;
  }

  // Whether the panel has answered a frame of the unit's with AA: the preset
  // report that made it online, the first of them.
  bool PanelAnswered() const {
    for (const sim::SimEvent& e : unit_->Events()) {
      if (e.kind == sim::EventKind::Reply && e.ok) return true;
    }
    return false;
  }

  // The commands between the connect command and the sign-off, which must
  // open and close the session.
  SentFrames Session() const {
    SentFrames sent = Commands();
    EXPECT_GE(sent.size(), 2u);
    if (sent.size() < 2) return {};
    EXPECT_EQ(sent.front(), std::make_pair(1, 3)) << "the connect command of model variant 3";
    EXPECT_EQ(sent.back(), std::make_pair(1, 0)) << "the sign-off";
    return SentFrames(sent.begin() + 1, sent.end() - 1);
  }

  const testing::RuntimeFolder dir_{"orvane-ctl"};  // XDG_RUNTIME_DIR while the test runs
  std::unique_ptr<QtSerialPort> holder_;            // another program's hold on a port
  std::unique_ptr<sim::UnitSim> unit_;
  std::unique_ptr<sim::PtyTransport> line_;
};

// Rows of the test tables print by their name.
template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

}  // namespace orvane::ctl_test
