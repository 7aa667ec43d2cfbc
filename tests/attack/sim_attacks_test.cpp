// orvane-sim, the program, under a stream from the panel's side that never
// pauses: random bytes with valid frames among them, as fast as the line
// takes them, while its front panel changes a setting every 10 ms. Its
// memory must stay flat, it keeps answering, and it ends cleanly.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "attack_fixture.h"
#include "support/temp_folder.h"
#include "unit_sim.h"

namespace orvane::attack {
namespace {

TEST(SimAttack, SimulatedUnitUnderAContinuousStream) {
  const testing::RuntimeFolder runtime("orvane-attack-sim");
  ASSERT_FALSE(runtime.Path().empty());
  const pid_t sim = fork();
  if (sim == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);  // the monitor runs, and is thrown away
    execl(ORVANE_SIM_PROGRAM, ORVANE_SIM_PROGRAM, "--com", "2", "--random-changes", "0.01",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(sim, 0);
  const std::string link = runtime.File("orvane-ports/COM2");
  struct stat st {};
  for (int i = 0; i < 500 && stat(link.c_str(), &st) != 0; ++i) usleep(10000);
  const int line = open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(line, 0) << link;
  termios tio{};
  tcgetattr(line, &tio);
  cfmakeraw(&tio);
  tcsetattr(line, TCSANOW, &tio);

  std::mt19937_64 rng(static_cast<std::uint64_t>(EnvOr("ORVANE_ATTACK_SEED", 1)));
  Meter meter("simulated unit under a continuous stream", sim);
  Span span;
  bool measuring = false;
  std::size_t sent = 0, answered = 0;
  Bytes chunk(4096);
  while (span.Running()) {
    for (std::size_t k = 0; k < chunk.size(); ++k) chunk[k] = static_cast<std::uint8_t>(rng());
    const auto frame = sim::MakeFrame(2, static_cast<std::uint8_t>(rng() % 251));
    std::copy(frame.begin(), frame.end(), chunk.begin() + static_cast<long>(rng() % 4000));
    const ssize_t n = write(line, chunk.data(), chunk.size());
    if (n > 0) sent += static_cast<std::size_t>(n);
    std::uint8_t buf[4096];
    for (ssize_t got; (got = read(line, buf, sizeof buf)) > 0;) {
      answered += static_cast<std::size_t>(got);
    }
    if (n <= 0) usleep(100);
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
  }
  meter.Stop(std::to_string(sent) + " bytes sent to the unit, " + std::to_string(answered) +
             " bytes from it");
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  EXPECT_GT(answered, 0u);

  // Quiet again, it answers a frame as ever.
  usleep(20000);
  std::uint8_t drop[4096];
  while (read(line, drop, sizeof drop) > 0) {
  }
  const auto command = sim::MakeFrame(3, 33);
  ASSERT_EQ(write(line, command.data(), command.size()), 4);
  bool acked = false;
  for (int i = 0; i < 200 && !acked; ++i) {
    usleep(5000);
    std::uint8_t buf[64];
    const ssize_t got = read(line, buf, sizeof buf);
    for (ssize_t k = 0; k < got; ++k) acked = acked || buf[k] == sim::kAck;
  }
  EXPECT_TRUE(acked);

  close(line);
  kill(sim, SIGTERM);
  int status = 0;
  waitpid(sim, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(lstat(link.c_str(), &st), 0) << "the unit left its link";
}

}  // namespace
}  // namespace orvane::attack
