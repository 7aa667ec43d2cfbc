// bench_ctl: orvane-ctl end to end, from the fork to its exit, beside a bare
// program doing the same exchange on the same line (bench_bare_line: plain
// termios, none of the panel's code), measured in turn in one run:
//  - `orvane-ctl upload FILE`: the connect exchange (connect frame, its
//    acknowledgement, the unit's preset report after the unit's own 50 ms,
//    the reply), the 26 frames of the file each after the previous
//    acknowledgement, the sign-off;
//  - `orvane-ctl set EchoDelay=70`: the same with one frame.
// The unit is the simulated one (the engine and pty transport of
// orvane-sim), on a thread of this process, registered as COM 1 with a reply
// latency of 2 ms (orvane-sim --latency 2, about the real line's frame and
// acknowledgement) and as COM 2 with none. The bare program is given the very
// frames orvane-ctl sent (the unit's record of a first run), and both wait for
// the unit's own delays. Both programs run on the same CPU, the units' threads
// on others.
//
//   bench_ctl --ctl PATH --bare PATH [--runs 9]
// Prints "key value" lines.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/param_file.h"
#include "files/param_file_format.h"
#include "program/processes.h"
#include "program/units.h"
#include "program/x_session.h"

namespace orvane::bench {
namespace {

void Figure(const std::string& key, double value) { std::printf("%s %.4f\n", key.c_str(), value); }

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Options {
  std::string ctl, bare;
  int runs = 9;
};

// One program from its fork to its exit, in milliseconds; -1 when it did not
// end with status 0.
double Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
           const std::string& log) {
  const std::int64_t t0 = NowNs();
  const pid_t pid = Launch(argv, env, log);
  if (pid <= 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const std::int64_t t1 = NowNs();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_ctl: %s ended with status %d (log: %s)\n", argv[0].c_str(),
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1, log.c_str());
    return -1;
  }
  return static_cast<double>(t1 - t0) / 1e6;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string s;
  char b[3];
  for (std::uint8_t x : bytes) {
    std::snprintf(b, sizeof b, "%02X", x);
    s += b;
  }
  return s;
}

// What a run sent the unit since `t0`: its connect frame's model variant,
// the frames between the connect and the sign-off, and the sign-off.
struct Exchange {
  int variant = -1;
  std::vector<std::string> frames;
  bool signedOff = false;
};

Exchange Recorded(const UnitLine& unit, std::int64_t t0) {
  Exchange x;
  for (const LineEvent& e : unit.Since(t0)) {
    if (e.kind != sim::EventKind::Command || !e.ok || e.bytes.size() != 4) continue;
    if (e.param == 1 && e.bytes[2] >= 1 && e.bytes[2] <= 3) {
      x.variant = e.bytes[2];
    } else if (e.param == 1 && e.bytes[2] == sim::kSignOff) {
      x.signedOff = true;
    } else {
      x.frames.push_back(Hex(e.bytes));
    }
  }
  return x;
}

// The parameter file: every line different from the panel's offline
// defaults where it can be, so that the upload's every step is a change.
std::string WriteParamFile(const std::string& folder) {
  const int values[kParamFileLines] = {1, 3,  5,  6,  7,   12, 120, 1,  1,  4,  5,  6, 7,
                                       8, 30, 10, 12, 100, 2,  120, 15, 16, 17, 18, 3};
  ParamFileValues file(kParamFileLines);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(values[i]);
  std::string path = folder + "/set.dat";
  std::ofstream(path, std::ios::binary) << ParamFileText(OrvaneFileLayout(), file);
  return path;
}

// One command on one unit: a first run of orvane-ctl that is not counted
// (it warms the caches and tells the frames), then `runs` of each program in
// turn, the first of a pair alternating.
bool Measure(const Options& o, const std::string& work, const std::vector<std::string>& env,
             UnitLine& unit, int com, const std::string& name,
             const std::vector<std::string>& command, std::size_t frames) {
  std::vector<std::string> ctl = {o.ctl, "--port", std::to_string(com)};
  ctl.insert(ctl.end(), command.begin(), command.end());
  const std::string log = work + "/" + name;
  unit.Flush();
  std::int64_t t0 = NowNs();
  if (Run(ctl, env, log + "-ctl.log") < 0) return false;
  usleep(100'000);
  Exchange x = Recorded(unit, t0);
  // Loading a file sets its check boxes first, and each runs its handler,
  // which sends a frame of its own: the upload's steps are the last frames.
  if (x.variant < 0 || !x.signedOff || x.frames.size() < frames) {
    std::fprintf(stderr, "bench_ctl: %s: orvane-ctl sent %zu frames, %zu expected\n", name.c_str(),
                 x.frames.size(), frames);
    return false;
  }
  x.frames.erase(x.frames.begin(), x.frames.end() - static_cast<std::ptrdiff_t>(frames));
  std::string list;
  for (const std::string& f : x.frames) list += (list.empty() ? "" : ",") + f;
  const std::vector<std::string> bare = {
      o.bare,     "--device", unit.Device(), "--connect", std::to_string(x.variant),
      "--frames", list,       "--sign-off"};
  std::vector<double> ctlMs, bareMs;
  bool faithful = true;
  for (int i = 0; i < o.runs; ++i) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool ctlTurn = (turn == 0) == (i % 2 == 0);
      unit.Flush();
      t0 = NowNs();
      const double ms =
          ctlTurn ? Run(ctl, env, log + "-ctl.log") : Run(bare, env, log + "-bare.log");
      usleep(100'000);  // the unit's last reply out, the line quiet
      const Exchange seen = Recorded(unit, t0);
      faithful &= seen.signedOff && seen.variant == x.variant && seen.frames.size() >= frames &&
                  std::equal(x.frames.begin(), x.frames.end(), seen.frames.end() - frames);
      if (ms > 0) (ctlTurn ? ctlMs : bareMs).push_back(ms);
    }
  }
  for (std::size_t i = 0; i < ctlMs.size(); ++i)
    Figure(name + ".ctl_sample_" + std::to_string(i + 1) + "_ms", ctlMs[i]);
  for (std::size_t i = 0; i < bareMs.size(); ++i)
    Figure(name + ".bare_sample_" + std::to_string(i + 1) + "_ms", bareMs[i]);
  Figure(name + ".ctl_ms", Median(ctlMs));
  Figure(name + ".bare_ms", Median(bareMs));
  Figure(name + ".ctl_best_ms", ctlMs.empty() ? -1 : *std::min_element(ctlMs.begin(), ctlMs.end()));
  Figure(name + ".bare_best_ms",
         bareMs.empty() ? -1 : *std::min_element(bareMs.begin(), bareMs.end()));
  Figure(name + ".samples", static_cast<double>(std::min(ctlMs.size(), bareMs.size())));
  // Every run of both sent what the first run of orvane-ctl did.
  Figure(name + ".same_frames", faithful ? 1 : 0);
  return true;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  using namespace orvane::bench;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--ctl") {
      o.ctl = v;
    } else if (k == "--bare") {
      o.bare = v;
    } else if (k == "--runs") {
      o.runs = std::max(1, std::atoi(v.c_str()));
    } else {
      o.ctl.clear();
      break;
    }
  }
  if (o.ctl.empty() || o.bare.empty()) {
    std::fprintf(stderr, "usage: bench_ctl --ctl PATH --bare PATH [--runs N]\n");
    return 2;
  }
  char folder[] = "/tmp/orvane-bench-ctl-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string work = folder;
  setenv("XDG_RUNTIME_DIR", folder, 1);  // our units' links, and the programs' own
  const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + work};
  KeepOffTestCpus();  // before the units' threads start
  Units units;
  std::string error;
  if (!units.Start(2, error)) {
    std::fprintf(stderr, "bench_ctl: %s\n", error.c_str());
    return 1;
  }
  units.Com(1).Configure(2, 0);
  units.Com(2).Configure(0, 0);
  if (!units.Com(1).HoldLine() || !units.Com(2).HoldLine()) {
    std::fprintf(stderr, "bench_ctl: cannot hold the units' lines open\n");
    return 1;
  }
  const std::string file = WriteParamFile(work);
  int status = 0;
  for (const auto& [com, latency] : {std::pair{1, 2}, std::pair{2, 0}}) {
    const std::string l = "latency" + std::to_string(latency);
    if (!Measure(o, work, env, units.Com(com), com, "ctl_upload." + l, {"upload", file}, 26) ||
        !Measure(o, work, env, units.Com(com), com, "ctl_set." + l, {"set", "EchoDelay=70"}, 1)) {
      status = 1;
    }
  }
  // What loading orvane-ctl alone costs: --version ends before anything else.
  std::vector<double> version;
  version.reserve(o.runs);
  for (int i = 0; i < o.runs; ++i)
    version.push_back(Run({o.ctl, "--version"}, env, work + "/v.log"));
  Figure("ctl_version.ms", Median(version));
  units.Stop();
  if (const char* keep = std::getenv("ORVANE_BENCH_KEEP"); keep && std::string(keep) == "1") {
    std::fprintf(stderr, "bench_ctl: logs kept in %s\n", work.c_str());
  } else {
    std::filesystem::remove_all(work);
  }
  return status;
}
