// orvane-sim: the simulated unit on a pseudo-terminal registered as a COM port, and a monitor
// of every byte that passes, decoded frame by frame. See --help.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "link/com_links.h"
#include "pty_transport.h"
#include "unit_sim.h"

namespace {

using orvane::sim::Faults;
using orvane::sim::PtyTransport;
using orvane::sim::SimEvent;
using orvane::sim::UnitSim;

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage =
    "Usage: orvane-sim [options]\n"
    "The simulated unit on a pseudo-terminal, registered as a COM port for the panel.\n"
    "Prints every byte in both directions, decoded, unless --quiet.\n"
    "\n"
    "  --com N               register as COM N (1-16); default: the first free number\n"
    "  --silent              read everything, answer nothing (a hung unit)\n"
    "  --reject              answer every frame with 0x55 and apply nothing\n"
    "  --drop RATE           drop this fraction (0-1) of the reply bytes\n"
    "  --corrupt RATE        flip one bit in this fraction (0-1) of the bytes sent\n"
    "  --latency MS          delay each reply byte by MS milliseconds\n"
    "  --close-after SECONDS close the line after SECONDS (the panel's port then fails)\n"
    "  --seed N              seed of the random faults and changes (default 1)\n"
    "  --play SPEC           front-panel changes to make, e.g. \"2=70@3.5,32=40@5\":\n"
    "                        parameter 2 to 70 at 3.5 s, parameter 32 to 40 at 5 s\n"
    "  --random-changes SECONDS  a random front-panel change every SECONDS\n"
    "  --quiet               print only the registered port\n"
    "  --exit-with-pid PID   end when process PID ends\n"
    "  --help                this text\n";

struct PlayStep {
  std::int64_t atMs;
  int param;
  int value;
};

struct Options {
  int com = 0;
  Faults faults;
  double closeAfter = -1;
  std::uint64_t seed = 1;
  std::vector<PlayStep> play;
  double randomEvery = 0;
  bool quiet = false;
  long exitWithPid = 0;
};

bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end != nullptr && *end == '\0';
}

bool ParseInt(const std::string& text, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && end != nullptr && *end == '\0';
}

// "2=70@3.5,32=40@5"
bool ParsePlay(const std::string& spec, std::vector<PlayStep>& steps, std::string& error) {
  std::size_t pos = 0;
  while (pos <= spec.size()) {
    std::size_t comma = spec.find(',', pos);
    if (comma == std::string::npos) comma = spec.size();
    const std::string item = spec.substr(pos, comma - pos);
    const std::size_t eq = item.find('=');
    const std::size_t at = item.find('@');
    long param = 0;
    long value = 0;
    double seconds = 0;
    if (eq == std::string::npos || at == std::string::npos || at < eq ||
        !ParseInt(item.substr(0, eq), param) ||
        !ParseInt(item.substr(eq + 1, at - eq - 1), value) ||
        !ParseNumber(item.substr(at + 1), seconds)) {
      error = "--play: \"" + item + "\" is not PARAM=VALUE@SECONDS";
      return false;
    }
    if (param < 1 || param > 39 || value < 0 || value > 255 || seconds < 0) {
      error = "--play: \"" + item + "\": parameter 1-39, value 0-255, time 0 or more";
      return false;
    }
    steps.push_back({static_cast<std::int64_t>(seconds * 1000), static_cast<int>(param),
                     static_cast<int>(value)});
    pos = comma + 1;
  }
  return true;
}

bool ParseArgs(int argc, char** argv, Options& o, std::string& error, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    double d = 0;
    long n = 0;
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    } else if (arg == "--silent") {
      o.faults.silent = true;
    } else if (arg == "--reject") {
      o.faults.rejectAll = true;
    } else if (arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--com") {
      if (!value(v)) return false;
      if (!ParseInt(v, n) || n < 1 || n > orvane::kMaxComPort) {
        error = "--com: give a number from 1 to " + std::to_string(orvane::kMaxComPort);
        return false;
      }
      o.com = static_cast<int>(n);
    } else if (arg == "--drop" || arg == "--corrupt") {
      if (!value(v)) return false;
      if (!ParseNumber(v, d) || d < 0 || d > 1) {
        error = arg + ": give a rate from 0 to 1";
        return false;
      }
      (arg == "--drop" ? o.faults.dropRate : o.faults.corruptRate) = d;
    } else if (arg == "--latency") {
      if (!value(v)) return false;
      if (!ParseInt(v, n) || n < 0 || n > 60000) {
        error = "--latency: give milliseconds from 0 to 60000";
        return false;
      }
      o.faults.latencyMs = n;
    } else if (arg == "--close-after" || arg == "--random-changes") {
      if (!value(v)) return false;
      if (!ParseNumber(v, d) || d < 0 || (arg == "--random-changes" && d <= 0)) {
        error = arg + ": give a number of seconds" + (arg == "--random-changes" ? " above 0" : "");
        return false;
      }
      (arg == "--close-after" ? o.closeAfter : o.randomEvery) = d;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      if (!ParseInt(v, n) || n < 0) {
        error = "--seed: give a whole number, 0 or more";
        return false;
      }
      o.seed = static_cast<std::uint64_t>(n);
    } else if (arg == "--play") {
      if (!value(v) || !ParsePlay(v, o.play, error)) return false;
    } else if (arg == "--exit-with-pid") {
      if (!value(v)) return false;
      if (!ParseInt(v, n) || n <= 0) {
        error = "--exit-with-pid: give a process id";
        return false;
      }
      o.exitWithPid = n;
    } else {
      error = "unknown option " + arg + " (see --help)";
      return false;
    }
  }
  return true;
}

bool ProcessGone(long pid) { return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  Options opts;
  std::string error;
  bool help = false;
  if (!ParseArgs(argc, argv, opts, error, help)) {
    std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: the signal has to cut the poll short
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  UnitSim unit(opts.seed);
  unit.SetFaults(opts.faults);
  PtyTransport line(unit);
  if (!opts.quiet) {
    unit.SetEventCallback([](const SimEvent& e) {
      std::printf("[%4lld.%03lld] %s\n", static_cast<long long>(e.timeMs / 1000),
                  static_cast<long long>(e.timeMs % 1000), orvane::sim::FormatEvent(e).c_str());
    });
  } else {
    unit.SetEventCallback([](const SimEvent&) {});
  }
  if (!line.Open(opts.com, error)) {
    std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
    return 1;
  }
  const int com = line.ComNumber();
  std::printf("orvane-sim: COM %d -> %s\n", com, line.DevicePath().c_str());

  std::size_t nextPlay = 0;
  std::sort(opts.play.begin(), opts.play.end(),
            [](const PlayStep& a, const PlayStep& b) { return a.atMs < b.atMs; });
  const std::int64_t randomEveryMs = static_cast<std::int64_t>(opts.randomEvery * 1000);
  std::int64_t nextRandom = randomEveryMs > 0 ? randomEveryMs : -1;
  const std::int64_t closeAt =
      opts.closeAfter >= 0 ? static_cast<std::int64_t>(opts.closeAfter * 1000) : -1;

  while (!g_stop) {
    const std::int64_t now = line.NowMs();
    if (opts.exitWithPid != 0 && ProcessGone(opts.exitWithPid)) break;
    while (nextPlay < opts.play.size() && opts.play[nextPlay].atMs <= now) {
      const PlayStep& s = opts.play[nextPlay++];
      unit.FrontPanelChange(s.param, static_cast<std::uint8_t>(s.value));
    }
    if (nextRandom >= 0 && now >= nextRandom) {
      unit.RandomFrontPanelChange();
      nextRandom += randomEveryMs;
    }
    if (closeAt >= 0 && now >= closeAt) unit.CloseLine(now);

    // Wake for the next planned action; at the latest every 100 ms, to look at the pid.
    std::int64_t wait = 100;
    if (nextPlay < opts.play.size()) wait = std::min(wait, opts.play[nextPlay].atMs - now);
    if (nextRandom >= 0) wait = std::min(wait, nextRandom - now);
    if (closeAt >= 0 && !unit.LineClosed()) wait = std::min(wait, closeAt - now);
    if (!line.RunOnce(static_cast<int>(std::max<std::int64_t>(wait, 0)))) {
      std::printf("orvane-sim: the line is closed\n");
      break;
    }
  }
  line.Close();
  std::printf("orvane-sim: COM %d removed\n", com);
  return 0;
}
