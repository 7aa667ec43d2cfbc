// orvane-sim as a user starts it: every numeric option refuses what is not
// a number in its range (NaN, infinities, overflow, out of range) with a
// message that names the option, and status 2, before anything is
// registered; numbers at the ends of their ranges are taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace orvane::sim {
namespace {

// Each test starts the real program as a child process through RunSim and judges it from outside,
// by its exit status, its two output streams and what is left in its runtime folder. SimOptions
// gives every test its own folder; SimRefuses runs one body over a table of Refused rows, and the
// plain tests cover a dead process, accepted extremes and the help text. A status still at -1
// fails every test, so a hang or a crash cannot pass for a refusal.
struct SimRun {
  int status = -1;  // the exit status; -1 when it did not end by itself
  std::string out, err;
};

// Runs orvane-sim with args in a runtime folder of its own; at most 10 s.
SimRun RunSim(const std::vector<std::string>& args, const std::string& runtime) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    // Set after the fork, so only the child sees this folder and the test process keeps its own
    // environment.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(ORVANE_SIM_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ORVANE_SIM_PROGRAM, argv.data());
    // Reached only when execv fails. 127 matches no expected status, and _exit skips the exit
    // handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  // The parent must give up its write ends, or read would never report end of file and every run
  // would last until the deadline.
  close(out[1]);
  close(err[1]);
  SimRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Both pipes are drained together: reading one to its end first could leave the child blocked on
  // the other once that one was full.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      // A hang-up sets POLLHUP rather than POLLIN, so any event leads to a read, which then
      // returns 0 at end of file.
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        (k == 0 ? run.out : run.err).append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[k].fd);
        // poll ignores a negative descriptor, and the closing loop below skips it too.
        fds[k].fd = -1;
        --open;
      }
    }
  }
  // Without the kill, waitpid below could block for good on a child that never ends.
  if (open > 0) kill(pid, SIGKILL);  // still running at the deadline
  int status = 0;
  waitpid(pid, &status, 0);
  if (open == 0 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  return run;
}

class SimOptions : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.Path().empty()); }
  // The existence check comes first because is_empty throws on a missing folder; a folder never
  // created counts as no link.
  bool AnyLink() const {
    const std::filesystem::path links = folder_.Path() / "orvane-ports";
    return std::filesystem::exists(links) && !std::filesystem::is_empty(links);
  }
  const testing::TempFolder folder_{"orvane-sim-options"};
  // Built from folder_, so it must stay declared after it.
  const std::string runtime_ = folder_.Path().string();
};

struct Refused {
  const char* name;
  std::vector<std::string> args;
  const char* named;  // the option the message names
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name instead of its raw
// bytes.
void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class SimRefuses : public SimOptions, public ::testing::WithParamInterface<Refused> {};

TEST_P(SimRefuses, WithAClearMessageAndStatus2) {
  const Refused& r = GetParam();
  const SimRun run = RunSim(r.args, runtime_);
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(run.err.rfind("orvane-sim: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(r.named), std::string::npos) << run.err;
  // The first newline must be the last character. Empty text would pass as well, since npos equals
  // size() - 1 when the size is 0; the prefix check above catches that case.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(AnyLink());
}

// Some rows hold good values in a refused spelling: 0x1p-1 and " 0.5" both mean 0.5, which strtod
// would accept. Others sit one past an end that the acceptance test below takes, such as 17
// against 16, 60001 against 60000, and 2^64 against 2^64 - 1. Row names become test names, so they
// must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Options, SimRefuses,
    ::testing::Values(
        Refused{"DropNaN", {"--drop", "nan"}, "--drop"},
        Refused{"DropInfinity", {"--drop", "inf"}, "--drop"},
        Refused{"DropAboveOne", {"--drop", "1.01"}, "--drop"},
        Refused{"DropHex", {"--drop", "0x1p-1"}, "--drop"},
        Refused{"DropBlank", {"--drop", " 0.5"}, "--drop"},
        Refused{"CorruptNaN", {"--corrupt", "nan"}, "--corrupt"},
        Refused{"CorruptNegative", {"--corrupt", "-0.1"}, "--corrupt"},
        Refused{"CloseAfterNaN", {"--close-after", "nan"}, "--close-after"},
        Refused{"CloseAfterInfinity", {"--close-after", "inf"}, "--close-after"},
        Refused{"CloseAfterHuge", {"--close-after", "1e300"}, "--close-after"},
        Refused{"CloseAfterNegative", {"--close-after", "-1"}, "--close-after"},
        Refused{"RandomChangesZero", {"--random-changes", "0"}, "--random-changes"},
        Refused{"RandomChangesTiny", {"--random-changes", "1e-9"}, "--random-changes"},
        Refused{"RandomChangesInfinity", {"--random-changes", "infinity"}, "--random-changes"},
        Refused{"LatencyFraction", {"--latency", "1.5"}, "--latency"},
        Refused{"LatencyHuge", {"--latency", "1e300"}, "--latency"},
        Refused{"LatencyAboveRange", {"--latency", "60001"}, "--latency"},
        Refused{"ComZero", {"--com", "0"}, "--com"}, Refused{"Com17", {"--com", "17"}, "--com"},
        Refused{"ComOverflow", {"--com", "99999999999999999999999"}, "--com"},
        Refused{"SeedNegative", {"--seed", "-1"}, "--seed"},
        Refused{"SeedOverflow", {"--seed", "18446744073709551616"}, "--seed"},
        Refused{"PidOverflow", {"--exit-with-pid", "99999999999"}, "--exit-with-pid"},
        Refused{"PidZero", {"--exit-with-pid", "0"}, "--exit-with-pid"},
        Refused{"PlayTimeHuge", {"--play", "2=70@1e300"}, "--play"},
        Refused{"PlayTimeNaN", {"--play", "2=70@nan"}, "--play"},
        Refused{"PlayParameter40", {"--play", "40=1@1"}, "--play"},
        Refused{"PlayValue256", {"--play", "2=256@1"}, "--play"},
        Refused{"PlayNotASpec", {"--play", "2@70"}, "--play"},
        Refused{"MissingValue", {"--drop"}, "--drop"},
        Refused{"UnknownOption", {"--bogus"}, "bogus"}, Refused{"StrayArgument", {"now"}, "now"}),
    [](const auto& info) { return std::string(info.param.name); });

// A process that is not there: the sim would end at once and pass for a
// unit that ran.
TEST_F(SimOptions, ExitWithAPidThatIsGoneIsRefused) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  // Reaping matters: until then the ended child remains a zombie and its number still names a
  // process.
  waitpid(child, nullptr, 0);
  const SimRun run = RunSim({"--exit-with-pid", std::to_string(child)}, runtime_);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no process"), std::string::npos) << run.err;
}

// The ends of the ranges are taken: the sim registers, closes its line at
// once (--close-after 0) and ends with status 0.
TEST_F(SimOptions, NumbersAtTheEndsOfTheirRangesAreTaken) {
  // getpid() names the test process, which outlives the run, so --exit-with-pid is accepted
  // without ending it early. The change set for 86400 s does not hold the run up, as the line
  // closes at once.
  const SimRun run =
      RunSim({"--com", "16", "--drop", "1", "--corrupt", "0", "--latency", "60000", "--seed",
              "18446744073709551615", "--random-changes", "86400", "--play", "2=255@86400,39=0@0.5",
              "--exit-with-pid", std::to_string(getpid()), "--quiet", "--close-after", "0"},
             runtime_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("orvane-sim: COM 16 -> ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("COM 16 removed"), std::string::npos) << run.out;
  EXPECT_FALSE(AnyLink());
}

TEST_F(SimOptions, HelpListsEveryOption) {
  const SimRun run = RunSim({"--help"}, runtime_);
  EXPECT_EQ(run.status, 0);
  // The list is kept by hand, so a new option is checked only once it is added here.
  for (const char* option : {"--com", "--silent", "--reject", "--answer-twice", "--drop",
                             "--corrupt", "--latency", "--close-after", "--seed", "--play",
                             "--random-changes", "--quiet", "--exit-with-pid", "--help"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace orvane::sim
