// End-to-end figures of the panel against the wire's limit: the panel's core
// on the real Qt serial port, a pseudo-terminal, and the simulated unit on the
// far end answering at once (no latency; a pty has no baud rate, so the line
// time of 28800 baud 8N1 is excluded and given beside the figures instead).
//
// The unit runs on a thread of its own (PtyTransport's poll loop); the panel
// runs on the main thread with a QCoreApplication and RunTimer as the program
// has it (TickTimer: a Qt::PreciseTimer at the period TickPeriodMs asks for,
// and a tick at once when bytes reach the port). Times are taken on the
// steady clock, which both threads share.
//
//   bench_e2e [--only NAME[,NAME...]] [--samples N]
//
// NAMEs: idle-tick, slider (with the pty's own latency beside it), front-panel, drag, upload. Each
// prints its figures as "key value" lines under a "## NAME" heading, so that scripts/bench.sh can
// pick them out.
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/param_file.h"
#include "files/param_file_format.h"
#include "link/frame.h"
#include "params/param_table.h"
#include "pty_transport.h"
#include "serial/qt_serial_port.h"
#include "session/connection.h"
#include "session/tick.h"
#include "session/tick_timer.h"
#include "session/wiring.h"
#include "support/fake_prompts.h"
#include "support/orvane_tables.h"
#include "unit_sim.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Line time at 28800 baud, 8N1: ten bits a byte.
constexpr double kByteMs = 10.0 / 28800.0 * 1000.0;
constexpr double kFrameMs = 4 * kByteMs;
constexpr double kFrameAndAckMs = 5 * kByteMs;

void Figure(const char* key, double value, const char* unit = "") {
  std::printf("%-34s %12.4f %s\n", key, value, unit);
}
void Heading(const char* name) { std::printf("\n## %s\n", name); }

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto nearest =
      static_cast<std::size_t>(std::llround(q * static_cast<double>(v.size() - 1)));
  const std::size_t i = std::min(v.size() - 1, nearest);
  return v[i];
}

// The serial port with a stopwatch on it: when each frame's write returned,
// and how many receive counts and frames the panel asked for.
class TimedPort : public SerialPort {
 public:
  explicit TimedPort(SerialPort& inner) : inner_(inner) {}
  OpenResult Open(int n) override { return inner_.Open(n); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  void Close() override { inner_.Close(); }
  int InBufferCount() override {
    ++CountReads;
    return inner_.InBufferCount();
  }
  std::vector<std::uint8_t> Input() override { return inner_.Input(); }
  std::vector<std::uint8_t> Peek(std::size_t max) override { return inner_.Peek(max); }
  void SetArrivalHook(std::function<void()> hook) override {
    inner_.SetArrivalHook(std::move(hook));
  }
  void Output(std::span<const std::uint8_t> bytes) override {
    inner_.Output(bytes);
    if (bytes.size() == 4) {
      ++FramesWritten;
      LastFrameWrittenNs = NowNs();
    }
  }
  void ClearInput() override { inner_.ClearInput(); }
  void ClearOutput() override { inner_.ClearOutput(); }
  bool TakeFailure() override { return inner_.TakeFailure(); }
  void Drain(int ms) override { inner_.Drain(ms); }
  PortIdentity Identify(int n) override { return inner_.Identify(n); }

  long CountReads = 0;
  long FramesWritten = 0;
  std::int64_t LastFrameWrittenNs = 0;

 private:
  SerialPort& inner_;
};

// The simulated unit on its pty, served by a thread. Work for the unit is
// posted as tasks, since the unit is not shared between threads; what the
// benches need to know of it is kept in atomics by its event callback.
class UnitThread {
 public:
  UnitThread() {
    unit_.SetEventCallback([this](const sim::SimEvent& e) { OnEvent(e); });
  }
  ~UnitThread() { Stop(); }

  bool Start(std::string& error) {
    if (!line_.Open(1, error)) return false;
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    line_.Close();
  }
  void Post(std::function<void(sim::UnitSim&)> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }

  // Commands of the panel the unit has read in full (accepted or not).
  std::atomic<long> Commands{0};
  std::atomic<long> CommandsOk{0};
  std::atomic<std::int64_t> LastCommandNs{0};
  std::atomic<int> LastCommandParam{0};
  std::atomic<int> LastCommandValue{-1};
  // Front-panel reports as they left the unit, with the panel's tick count then.
  std::atomic<long> Reports{0};
  std::atomic<std::int64_t> LastReportNs{0};
  std::atomic<long> TickAtLastReport{0};
  // Set by the panel's side: ticks run so far.
  std::atomic<long> Ticks{0};

 private:
  void Run() {
    while (!stop_) {
      std::vector<std::function<void(sim::UnitSim&)>> tasks;
      {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
      }
      for (auto& t : tasks) t(unit_);
      // Short rounds keep posted tasks prompt; bytes from the panel end the wait at once.
      line_.RunOnce(1);
    }
  }
  void OnEvent(const sim::SimEvent& e) {
    if (e.kind == sim::EventKind::Command) {
      LastCommandNs = NowNs();
      if (e.bytes.size() >= 3) {
        LastCommandParam = e.bytes[1] + 1;
        LastCommandValue = e.bytes[2];
      }
      if (e.ok) ++CommandsOk;
      ++Commands;
    } else if (e.kind == sim::EventKind::Report && e.text == "front panel") {
      LastReportNs = NowNs();
      TickAtLastReport = Ticks.load();
      ++Reports;
    }
  }

  sim::UnitSim unit_;
  sim::PtyTransport line_{unit_};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::function<void(sim::UnitSim&)>> tasks_;
};

// The panel as the program runs it, on the real port, with RunTimer: the
// program's own TickTimer (each tick standing for the wall time since the one
// before, the period TickPeriodMs asks for, a tick at once when bytes reach
// the port), and a look after every tick.
class Rig {
 public:
  Rig() : timed(real), p(OrvaneUnit(), timed, prompts), timer(p, [this] { AfterTick(); }) {}

  void AfterTick() {
    const std::int64_t now = NowNs();
    if (lastTickNs != 0) maxTickGapNs = std::max(maxTickGapNs, now - lastTickNs);
    lastTickNs = now;
    unit.Ticks = ++ticks;
    if (onTick) onTick();
    if (until && until()) loop.quit();
  }

  // After an event that may have started something, as the window does.
  void Pace() { timer.Pace(); }

  // Runs the event loop, ticking, until pred holds after a tick or timeoutMs pass.
  bool RunUntil(const std::function<bool()>& pred, int timeoutMs) {
    if (pred()) return true;
    until = pred;
    bool met = true;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      met = false;
      loop.quit();
    });
    guard.start(timeoutMs);
    timer.Start();
    loop.exec();
    timer.Stop();
    until = nullptr;
    return met && pred();
  }
  void RunFor(int ms) {
    const std::int64_t end = NowNs() + std::int64_t{ms} * 1000000;
    RunUntil([end] { return NowNs() >= end; }, ms + 1000);
  }

  bool Online() {
    MenuConnectClick(p);
    return RunUntil([this] { return p.Online() && !p.link.CommandInFlight(); }, 3000);
  }

  UnitThread unit;
  QtSerialPort real;
  TimedPort timed;
  testing::FakePrompts prompts;
  Panel p;
  TickTimer timer;
  QEventLoop loop;
  long ticks = 0;
  std::int64_t lastTickNs = 0;
  std::int64_t maxTickGapNs = 0;
  std::function<void()> onTick;
  std::function<bool()> until;
};

// A rig with its unit started and the window loaded (COM1 opened). With
// `eventLoop` the port reads as the program's does, in the event loop, which
// then ticks at once when bytes arrive; without it the bench ticks by hand.
bool Bring(Rig& rig, bool online, bool eventLoop = false) {
  if (eventLoop) rig.real.LeaveReadingToTheEventLoop();
  std::string error;
  if (!rig.unit.Start(error)) {
    std::fprintf(stderr, "bench_e2e: the simulated unit did not start: %s\n", error.c_str());
    return false;
  }
  LoadWindow(rig.p);
  if (!rig.real.IsOpen()) {
    std::fprintf(stderr, "bench_e2e: the panel did not open COM1\n");
    return false;
  }
  if (online && !rig.Online()) {
    std::fprintf(stderr, "bench_e2e: the panel did not come online\n");
    return false;
  }
  return true;
}

// A tick with nothing to do, on the real port (open, the unit attached and
// quiet): the receive count is the port's one system call.
void IdleTick(int samples) {
  Heading("idle-tick");
  Rig rig;
  if (!Bring(rig, false)) return;
  for (int i = 0; i < 1000; ++i) RunTick(rig.p);
  const long countsBefore = rig.timed.CountReads;
  const int n = std::max(samples * 100, 10000);
  const std::int64_t t0 = NowNs();
  for (int i = 0; i < n; ++i) RunTick(rig.p);
  const double ns = static_cast<double>(NowNs() - t0) / n;
  Figure("ns_per_idle_tick_real_port", ns, "ns");
  Figure("count_reads_per_tick", static_cast<double>(rig.timed.CountReads - countsBefore) / n);
  // The same inside the event loop, as the program ticks: the count is what
  // Qt's read notifier has taken in, no system call.
  double inLoop = 0;
  rig.real.LeaveReadingToTheEventLoop();
  QTimer::singleShot(0, &rig.loop, [&] {
    const std::int64_t t = NowNs();
    for (int i = 0; i < n; ++i) RunTick(rig.p);
    inLoop = static_cast<double>(NowNs() - t) / n;
    rig.loop.quit();
  });
  rig.loop.exec();
  Figure("ns_per_idle_tick_in_event_loop", inLoop, "ns");
}

// The pseudo-terminal alone: four bytes written on one end to their read on
// the other by a thread waiting in poll(2), as the unit's thread waits. What
// the slider figures show beyond this is the panel's and the unit's own.
void PtyBaseline(int samples) {
  Heading("pty-baseline");
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
  for (int fd : {master, slave}) {
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
  }
  std::atomic<long> frames{0};
  std::atomic<std::int64_t> lastNs{0};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    std::uint8_t buf[64];
    long got = 0;
    while (!stop) {
      pollfd pfd{master, POLLIN, 0};
      if (poll(&pfd, 1, 1) <= 0) continue;
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) continue;
      got += n;
      while (got >= 4) {
        got -= 4;
        lastNs = NowNs();
        ++frames;
      }
    }
  });
  const std::uint8_t frame[4] = {0xAA, 0x01, 0x3C, 0xD8};
  std::vector<double> ms;
  for (int i = 0; i < samples + 50; ++i) {
    const long before = frames.load();
    const std::int64_t t0 = NowNs();
    if (write(slave, frame, 4) != 4) break;
    while (frames.load() == before && NowNs() - t0 < 200'000'000) {
    }
    if (i >= 50) ms.push_back((lastNs.load() - t0) / 1e6);
    usleep(50);
  }
  stop = true;
  reader.join();
  close(slave);
  close(master);
  Figure("samples", static_cast<double>(ms.size()));
  Figure("write_to_read_median_ms", Percentile(ms, 0.5), "ms");
  Figure("write_to_read_p99_ms", Percentile(ms, 0.99), "ms");
  Figure("write_to_read_max_ms", Percentile(ms, 1.0), "ms");
}

// The user moves a slider: from the Scroll to the write on the port having
// returned, and to the unit having read the frame's last byte. The panel is
// online; each sample waits for the acknowledgement to be taken by a tick.
void SliderMove(int samples) {
  Heading("slider");
  Rig rig;
  if (!Bring(rig, true)) return;
  Slider& s = rig.p.w.EchoDelay;
  std::vector<double> toWrite, toUnit;
  long lost = 0;
  for (int i = 0; i < samples + 50; ++i) {
    const int v = (i % 2 == 0) ? 60 : 61;
    const long before = rig.unit.Commands.load();
    const std::int64_t t0 = NowNs();
    s.UserScroll(v);
    const std::int64_t written = rig.timed.LastFrameWrittenNs;
    std::int64_t deadline = NowNs() + 200'000'000;
    while (rig.unit.Commands.load() == before && NowNs() < deadline) {
    }
    if (rig.unit.Commands.load() == before) {
      ++lost;
      continue;
    }
    const std::int64_t seen = rig.unit.LastCommandNs;
    // The acknowledgement, taken by ticks run by hand (the port needs no event loop).
    deadline = NowNs() + 200'000'000;
    while (rig.p.link.CommandInFlight() && NowNs() < deadline) {
      RunTick(rig.p);
      usleep(50);
    }
    if (i < 50) continue;  // warm-up
    toWrite.push_back((written - t0) / 1e6);
    toUnit.push_back((seen - t0) / 1e6);
  }
  Figure("samples", static_cast<double>(toWrite.size()));
  Figure("frames_not_seen_by_unit", static_cast<double>(lost));
  Figure("to_write_median_ms", Percentile(toWrite, 0.5), "ms");
  Figure("to_write_p99_ms", Percentile(toWrite, 0.99), "ms");
  Figure("to_write_max_ms", Percentile(toWrite, 1.0), "ms");
  Figure("to_unit_median_ms", Percentile(toUnit, 0.5), "ms");
  Figure("to_unit_p99_ms", Percentile(toUnit, 0.99), "ms");
  Figure("to_unit_max_ms", Percentile(toUnit, 1.0), "ms");
  Figure("wire_frame_ms", kFrameMs, "ms");
  Figure("to_unit_plus_wire_median_ratio", (Percentile(toUnit, 0.5) + kFrameMs) / kFrameMs);
  Figure("to_unit_plus_wire_p99_ratio", (Percentile(toUnit, 0.99) + kFrameMs) / kFrameMs);
}

// A change at the unit's front panel: from the report leaving the unit to the
// control showing the new value, in ticks of RunTimer and in milliseconds.
void FrontPanel(int samples) {
  Heading("front-panel");
  Rig rig;
  if (!Bring(rig, true, true)) return;
  const int n = std::max(10, samples / 50);
  std::vector<double> ticks, ms;
  long missed = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t v = static_cast<std::uint8_t>(40 + i % 100);
    const long before = rig.unit.Reports.load();
    rig.unit.Post([v](sim::UnitSim& u) { u.FrontPanelChange(2, v); });
    const bool ok = rig.RunUntil(
        [&] { return rig.unit.Reports.load() != before && ToWire(rig.p.w, 2) == v; }, 3000);
    if (!ok) {
      ++missed;
      continue;
    }
    ticks.push_back(static_cast<double>(rig.ticks - rig.unit.TickAtLastReport.load()));
    ms.push_back((NowNs() - rig.unit.LastReportNs.load()) / 1e6);
    rig.RunFor(80);  // the unit keeps a quiet line after the panel's reply
  }
  Figure("changes", static_cast<double>(ticks.size()));
  Figure("changes_not_shown", static_cast<double>(missed));
  Figure("ticks_median", Percentile(ticks, 0.5), "ticks");
  Figure("ticks_max", Percentile(ticks, 1.0), "ticks");
  Figure("ms_median", Percentile(ms, 0.5), "ms");
  Figure("ms_max", Percentile(ms, 1.0), "ms");
}

// A drag that raises 1,000 Scroll events within one second, beside RunTimer.
void Drag() {
  Heading("drag");
  Rig rig;
  if (!Bring(rig, true, true)) return;
  Slider& s = rig.p.w.EchoDelay;
  constexpr int kEvents = 1000;
  const long framesBefore = rig.timed.FramesWritten;
  const long seenBefore = rig.unit.Commands.load();
  const long okBefore = rig.unit.CommandsOk.load();
  int fired = 0;
  int last = -1;
  const std::int64_t start = NowNs();
  QTimer mouse;
  mouse.setTimerType(Qt::PreciseTimer);
  mouse.setInterval(1);
  // Catches up on events whose millisecond has passed, as a busy mouse would queue them.
  QObject::connect(&mouse, &QTimer::timeout, [&] {
    const std::int64_t due = std::min<std::int64_t>(kEvents, (NowNs() - start) / 1'000'000 + 1);
    while (fired < due) {
      const int phase = fired % 500;
      last = phase < 250 ? phase : 500 - phase;  // 0..250 and back, never the same twice
      s.UserScroll(last);
      rig.Pace();
      ++fired;
    }
  });
  const long ticksBefore = rig.ticks;
  rig.maxTickGapNs = 0;
  rig.lastTickNs = 0;
  mouse.start();
  rig.RunUntil([&] { return fired >= kEvents; }, 5000);
  mouse.stop();
  const double dragMs = (NowNs() - start) / 1e6;
  const long dragTicks = rig.ticks - ticksBefore;
  const double gapMs = rig.maxTickGapNs / 1e6;
  const long written = rig.timed.FramesWritten - framesBefore;
  rig.RunUntil([&] { return !rig.p.link.CommandInFlight(); }, 2000);
  rig.RunFor(50);
  Figure("scroll_events", fired);
  Figure("drag_ms", dragMs, "ms");
  Figure("frames_written", static_cast<double>(written));
  Figure("frames_seen_by_unit", static_cast<double>(rig.unit.Commands.load() - seenBefore));
  Figure("frames_accepted_by_unit", static_cast<double>(rig.unit.CommandsOk.load() - okBefore));
  Figure("ticks_during_drag", static_cast<double>(dragTicks));
  Figure("ticks_expected", dragMs / 10.0);
  Figure("max_tick_gap_ms", gapMs, "ms");
  Figure("unit_last_value_matches", rig.unit.LastCommandValue.load() == ToWire(rig.p.w, 2));
  Figure("still_online", rig.p.Online());
  Figure("wire_ms_for_frames_written", written * kFrameAndAckMs, "ms");
}

// The 25 lines of a parameter file, different from the offline defaults on
// every line that can be, so that the load changes the panel throughout.
std::string WriteParamFile(const std::string& dir, int round) {
  const int a = round % 2;
  const int values[25] = {1 + a, 3 + a,   5 + a, 6,  7,  12, 120 + a, 1 - a, 1 - a,
                          4,     5,       6,     7,  8,  30, 10,      12,    100 + a,
                          2,     120 + a, 15,    16, 17, 18, 3 - a};
  ParamFileValues file(kParamFileLines);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(values[i]);
  std::string path = dir + "/set" + std::to_string(round) + ".dat";
  std::ofstream(path, std::ios::binary) << ParamFileText(OrvaneFileLayout(), file);
  return path;
}

// A parameter file loaded while online: ticks and milliseconds from the load
// to the window enabled again, against the 26 ticks of one step a tick.
void Upload(int samples) {
  Heading("upload");
  Rig rig;
  if (!Bring(rig, true, true)) return;
  const std::string dir =
      std::filesystem::temp_directory_path() / ("orvane-bench-files-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const int n = std::max(5, samples / 100);
  std::vector<double> ticks, ms;
  long frames = 0, seen = 0;
  int failed = 0;
  for (int i = 0; i < n; ++i) {
    rig.prompts.NextFileName = WriteParamFile(dir, i);
    rig.prompts.Messages.clear();
    long loadTick = -1;
    std::int64_t loadNs = 0;
    const long framesBefore = rig.timed.FramesWritten;
    const long seenBefore = rig.unit.CommandsOk.load();
    // The menu command runs between two ticks, as the click would.
    QTimer::singleShot(3, [&] {
      loadTick = rig.ticks;
      loadNs = NowNs();
      MenuOpenFileClick(rig.p);
      rig.Pace();
    });
    const bool ok = rig.RunUntil(
        [&] {
          return loadTick >= 0 && rig.p.w.Window.Enabled && rig.p.link.UploadStep == 0 &&
                 !rig.p.link.CommandInFlight();
        },
        5000);
    // Fewer than 26 frames: the load did not upload (no file read, or not online).
    if (!ok || !rig.prompts.Messages.empty() || !rig.p.Online() ||
        rig.timed.FramesWritten - framesBefore < 26) {
      ++failed;
      for (const auto& m : rig.prompts.Messages)
        std::fprintf(stderr, "message: %s\n", m.text.c_str());
      rig.RunFor(100);
      continue;
    }
    ticks.push_back(static_cast<double>(rig.ticks - loadTick));
    ms.push_back((NowNs() - loadNs) / 1e6);
    frames += rig.timed.FramesWritten - framesBefore;
    seen += rig.unit.CommandsOk.load() - seenBefore;
    rig.RunFor(60);
  }
  std::filesystem::remove_all(dir);
  Figure("uploads", static_cast<double>(ticks.size()));
  Figure("uploads_failed", failed);
  if (ticks.empty()) return;
  Figure("frames_written_per_upload", static_cast<double>(frames) / ticks.size());
  Figure("frames_accepted_per_upload", static_cast<double>(seen) / ticks.size());
  Figure("ticks_median", Percentile(ticks, 0.5), "ticks");
  Figure("ticks_max", Percentile(ticks, 1.0), "ticks");
  Figure("ticks_ratio_to_26", Percentile(ticks, 0.5) / 26.0);
  Figure("ms_median", Percentile(ms, 0.5), "ms");
  Figure("ms_max", Percentile(ms, 1.0), "ms");
  Figure("wire_ms_for_26_commands", 26 * kFrameAndAckMs, "ms");
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  std::set<std::string> only;
  int samples = 1000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--only" && i + 1 < argc) {
      std::string list = argv[++i];
      std::size_t pos = 0;
      while (pos <= list.size()) {
        const std::size_t comma = std::min(list.find(',', pos), list.size());
        only.insert(list.substr(pos, comma - pos));
        pos = comma + 1;
      }
    } else if (a == "--samples" && i + 1 < argc) {
      samples = std::max(10, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_e2e [--only NAME[,NAME...]] [--samples N]\n");
      return 2;
    }
  }
  // The unit registers in a links folder of our own, so that no other port is probed first.
  char tmpl[] = "/tmp/orvane-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  setenv("XDG_RUNTIME_DIR", tmpl, 1);
  QCoreApplication app(argc, argv);
  const auto want = [&](const char* name) { return only.empty() || only.count(name) != 0; };
  if (want("idle-tick")) orvane::IdleTick(samples);
  if (want("slider")) {
    orvane::PtyBaseline(samples);
    orvane::SliderMove(samples);
  }
  if (want("front-panel")) orvane::FrontPanel(samples);
  if (want("drag")) orvane::Drag();
  if (want("upload")) orvane::Upload(samples);
  std::filesystem::remove_all(tmpl);
  return 0;
}
