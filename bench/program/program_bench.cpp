// bench_program: the real orvane-panel on an X server, measured beside its
// floors in one run, the way a person uses it:
//  - start to the whole window painted, with 16 simulated units serving as
//    COM 1 to COM 16 before the clock starts, beside the fair floor
//    (bench_fair_floor: a window of the panel's own widgets and nothing else)
//    and, for reference, an empty Qt window of the same size, in turn;
//  - idle CPU and wakeups (voluntary context switches) offline and online,
//    each beside the fair floor and the empty window with the same timer (see
//    MeasureIdlePhases), over the same seconds on the same CPU; resident and
//    proportional memory beside both;
//  - a drag on a slider with the real mouse (XTEST), each move timed to its
//    frame arriving at the unit, beside a bare Qt slider writing to a pty;
//  - a parameter file loaded online through the real file dialog: from the
//    key that accepts the dialog to the unit's acknowledgement of the
//    upload's last frame, beside the line time of 26 frames and replies;
//    and again on a line that answers each frame 2 ms late (orvane-sim
//    --latency 2, about the real line's frame and acknowledgement), beside a
//    bare sender (bench_bare_line) of the same 26 frames on a unit of the
//    same latency, each frame after the previous acknowledgement;
//  - the unit's front-panel changes, one every 10 ms (orvane-sim
//    --random-changes 0.01): what the panel took of what the unit offered,
//    and its CPU time per report, beside a bare reader (bench_bare_line
//    --reader) answering the same kind of unit on the same CPU at the same
//    time;
//  - the room's remote: the memory of a panel serving it beside the plain
//    panel's, and the idle CPU of one with --pages pages open beside one with
//    none (MeasureRemote).
// Positions on the panel come from a PanelWindow laid out in this process,
// off the screen, on the same display (same fonts, style and resolution).
// Where a figure comes from several samples (starts, idle rounds, moves),
// each sample is printed too: scripts/bench.sh judges a ratio by its spread.
//
//   bench_program --panel PATH --floor PATH --fair-floor PATH --slider-floor PATH --bare PATH
//                 [--ports 16] [--idle-seconds 10] [--starts 5] [--moves 120] [--uploads 5]
//                 [--report-seconds 4] [--pages 100]
// Needs DISPLAY (scripts/bench.sh starts Xvfb). Prints "key value" lines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMenuBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/param_file_format.h"
#include "program/processes.h"
#include "program/units.h"
#include "program/x_session.h"
#include "session/orvane_unit.h"
#include "session/wiring.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"
#include "support/loopback_client.h"
#include "window/panel_window.h"

namespace orvane::bench {
namespace {

// Line time at 28800 baud, 8N1: ten bits a byte; a frame and its reply are 5 bytes.
constexpr double kFrameAndReplyMs = 5 * 10.0 / 28800.0 * 1000.0;

struct Options {
  std::string panel, floor, fairFloor, sliderFloor, bare;
  int ports = 16, idleSeconds = 5, starts = 5, moves = 120, uploads = 5, reportSeconds = 4;
  int pages = 100;
  std::string variantEnv;    // --variant-env NAME=VALUE: the panel again, so, in each start's turn
  std::string variantPanel;  // --variant-panel PATH: another build of the panel, the same way
  std::string only;  // --only starts | remote | reports: that part alone, to try a change quickly
};

void Figure(const std::string& key, double value) { std::printf("%s %.4f\n", key.c_str(), value); }

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const auto nearest =
      static_cast<std::size_t>(std::llround(q * static_cast<double>(v.size() - 1)));
  return v[std::min(v.size() - 1, nearest)];
}

// The panel's window, laid out as the program lays it out but never shown.
class Oracle {
 public:
  explicit Oracle(int ports) {
    for (int n = 1; n <= ports; ++n) port_.Ports[n] = OpenResult::Ok;
    LoadWindow(panel_);
    window_ = std::make_unique<PanelWindow>(panel_);
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->show();
    QApplication::processEvents();
  }
  std::string Title() const { return panel_.w.Caption; }
  QSize Size() const { return window_->size(); }
  MainWindow& Model() { return panel_.w; }
  // A menu command's centre, in the window's coordinates.
  QPoint MenuCentre(const MenuItem& m) const {
    QMenuBar* bar = window_->menuBar();
    return bar->mapTo(window_.get(), bar->actionGeometry(window_->ActionOf(m)).center());
  }
  QRect SliderRect(const Slider& s) const {
    QWidget* w = window_->WidgetOf(s);
    return QRect(w->mapTo(window_.get(), QPoint()), w->size());
  }
  // The thumb's centre when the slider shows `value`, in the slider's coordinates.
  QPoint Thumb(const Slider& s, int value) const {
    auto* slider = static_cast<QSlider*>(window_->WidgetOf(s));
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = value;
    opt.sliderValue = value;
    opt.upsideDown = !slider->invertedAppearance();
    opt.tickPosition = slider->tickPosition();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider)
        .center();
  }

 private:
  testing::FakePort port_;
  testing::FakePrompts prompts_;
  Panel panel_{OrvaneUnit(), port_, prompts_};
  std::unique_ptr<PanelWindow> window_;
};

struct Bench {
  Options o;
  XSession x;
  Units units;
  std::unique_ptr<Oracle> oracle;
  std::string work;  // the private folder: links, logs, parameter files
  std::vector<std::string> env;
};

// The empty window, of the panel's size, with a timer of `intervalMs` (none for 0).
std::vector<std::string> FloorArgs(const Bench& b, int intervalMs, const std::string& title) {
  const QSize s = b.oracle->Size();
  return {b.o.floor,
          "--interval",
          std::to_string(intervalMs),
          "--size",
          std::to_string(s.width()) + "x" + std::to_string(s.height()),
          "--title",
          title};
}

// The fair floor: the panel's widgets and nothing else, with a timer of `timerMs` (none for 0).
std::vector<std::string> FairArgs(const Bench& b, int timerMs, const std::string& title) {
  return {b.o.fairFloor, "--timer-ms", std::to_string(timerMs), "--title", title};
}

// Starts a program and waits for its first full frame; the milliseconds from
// just before the start, or -1. The program is left running in `pid`.
double StartToFirstFrame(Bench& b, const std::vector<std::string>& argv, const std::string& title,
                         const std::vector<std::string>& env, const std::string& log, pid_t& pid) {
  b.x.Pump(0);
  b.x.Forget(title);
  const std::int64_t t0 = NowNs();
  pid = Launch(argv, env, log);
  if (!b.x.PumpUntil([&] { return b.x.FirstFrameNs(title) >= 0 || !Running(pid); }, 15000)) {
    return -1;
  }
  const std::int64_t t1 = b.x.FirstFrameNs(title);
  return t1 < 0 ? -1 : static_cast<double>(t1 - t0) / 1e6;
}

// The three programs start in turn, several times each: the empty window, the fair floor, the
// panel. Each start's ratio to the fair floor started just before it is kept, for the spread.
// With --variant-env (or --variant-panel), the panel started with that variable in its
// environment (or another build of it) takes a turn of its own after the panel's, for trying a
// change to the start against the same floors.
void MeasureStarts(Bench& b) {
  std::vector<double> panel, fair, floor, variant;
  for (int i = 0; i < b.o.starts; ++i) {
    pid_t pid = 0;
    const double f = StartToFirstFrame(b, FloorArgs(b, 0, "qt-floor-start"), "qt-floor-start",
                                       b.env, b.work + "/floor-start.log", pid);
    Stop(pid);
    const double a = StartToFirstFrame(b, FairArgs(b, 0, "fair-floor-start"), "fair-floor-start",
                                       b.env, b.work + "/fair-start.log", pid);
    Stop(pid);
    const double p = StartToFirstFrame(b, {b.o.panel}, b.oracle->Title(), b.env,
                                       b.work + "/panel-start.log", pid);
    Stop(pid);
    if (f > 0) floor.push_back(f);
    if (a > 0) fair.push_back(a);
    if (p > 0) panel.push_back(p);
    if (p > 0 && a > 0) Figure("start.pair_" + std::to_string(i + 1) + "_ratio", p / a);
    b.x.Pump(200);  // the units see the panel's port close
    if (!b.o.variantEnv.empty() || !b.o.variantPanel.empty()) {
      std::vector<std::string> env = b.env;
      if (!b.o.variantEnv.empty()) env.push_back(b.o.variantEnv);
      const std::string program = b.o.variantPanel.empty() ? b.o.panel : b.o.variantPanel;
      const double v = StartToFirstFrame(b, {program}, b.oracle->Title(), env,
                                         b.work + "/variant-start.log", pid);
      Stop(pid);
      if (v > 0) variant.push_back(v);
      if (v > 0 && a > 0) Figure("start.variant_" + std::to_string(i + 1) + "_ratio", v / a);
      b.x.Pump(200);
    }
  }
  if (!variant.empty()) Figure("start.variant_ms", Median(variant));
  Figure("start.panel_ms", Median(panel));
  Figure("start.fair_ms", Median(fair));
  Figure("start.floor_ms", Median(floor));
  Figure("start.samples", static_cast<double>(std::min({panel.size(), fair.size(), floor.size()})));
}

// The geometric mean of the medians of the even and of the odd rounds: a
// program's CPU with each of the two CPUs given the same weight.
double OverBothCpus(const std::vector<double>& rounds) {
  std::vector<double> even, odd;
  for (std::size_t i = 0; i < rounds.size(); ++i) (i % 2 == 0 ? even : odd).push_back(rounds[i]);
  return std::sqrt(Median(even) * Median(odd));
}

// CPU in % of one core and voluntary wakeups a second of the panel and its two floors (the fair
// floor and the empty window, each with the same timer), over the same seconds, in 24 rounds of
// a quarter of --idle-seconds each. In a round the three share one CPU, and the rounds take
// the two test CPUs in turn (one CPU on a machine of two). On a shared virtual machine a CPU
// may cost up to three times what another does for the same work, and that changes from one
// minute to the next: with a program on each CPU the rounds' ratios went from 0.4 to 4.4.
// Sharing one CPU, all see the same CPU at the same moment; each is idle, so none waits for
// another long enough to matter, and a wait is not counted as CPU time. A program's CPU is the
// geometric mean of its median on each CPU (OverBothCpus); each round's figures are given
// too, for the spread. Each round starts its floors afresh, so that where their timers fall
// against the panel's is not fixed for a whole run (the one that wakes a shared CPU pays for
// the wakeup). Returns the last fair floor and empty window, still running.
struct Floors {
  pid_t fair = 0, empty = 0;
};
Floors MeasureIdle(Bench& b, const std::string& phase, pid_t panel, int timerMs) {
  constexpr int kRounds = 24;
  const int roundMs = b.o.idleSeconds * 250;
  const std::string emptyTitle = "qt-floor-" + phase, fairTitle = "fair-floor-" + phase;
  std::vector<double> pc, ac, ec, pw, aw, ew, bc;
  Floors floors;
  // Online, for reference: the line's own share, a bare termios program connected to a unit of
  // its own that answers the same keep-alives and does nothing else, on the same CPU. Its unit
  // (the last but one) serves no other part.
  pid_t bare = 0;
  if (timerMs > 0) {
    UnitLine& unit = b.units.Com(b.o.ports - 1);
    unit.Flush();
    const int seconds = kRounds * (roundMs + 2500) / 1000 + 10;
    bare = Launch({b.o.bare, "--device", unit.Device(), "--connect",
                   std::to_string(Panel::kBuildVariant), "--reader", std::to_string(seconds)},
                  b.env, b.work + "/bare-" + phase + ".log");
  }
  for (int round = 0; round < kRounds; ++round) {
    Stop(floors.empty);
    Stop(floors.fair);
    StartToFirstFrame(b, FloorArgs(b, timerMs, emptyTitle), emptyTitle, b.env,
                      b.work + "/" + emptyTitle + ".log", floors.empty);
    StartToFirstFrame(b, FairArgs(b, timerMs, fairTitle), fairTitle, b.env,
                      b.work + "/" + fairTitle + ".log", floors.fair);
    for (const pid_t pid : {panel, floors.fair, floors.empty, bare}) {
      if (pid > 0) Pin(pid, TestCpu(round % 2));
    }
    b.x.Pump(round == 0 ? 2000 : 500);  // settle
    const ProcessCounts p0 = CountsOf(panel), a0 = CountsOf(floors.fair),
                        e0 = CountsOf(floors.empty),
                        b0 = bare > 0 ? CountsOf(bare) : ProcessCounts{};
    b.x.Pump(roundMs);
    const ProcessCounts p = CountsBetween(p0, CountsOf(panel));
    const ProcessCounts a = CountsBetween(a0, CountsOf(floors.fair));
    const ProcessCounts e = CountsBetween(e0, CountsOf(floors.empty));
    const auto percent = [](const ProcessCounts& c) {
      return 100.0 * static_cast<double>(c.cpuNs) / static_cast<double>(c.wallNs);
    };
    const auto perSecond = [](const ProcessCounts& c) {
      return static_cast<double>(c.voluntary) * 1e9 / static_cast<double>(c.wallNs);
    };
    pc.push_back(percent(p));
    ac.push_back(percent(a));
    ec.push_back(percent(e));
    pw.push_back(perSecond(p));
    aw.push_back(perSecond(a));
    ew.push_back(perSecond(e));
    const std::string r = phase + ".round_" + std::to_string(round + 1);
    Figure(r + "_panel_cpu_percent", pc.back());
    Figure(r + "_fair_cpu_percent", ac.back());
    if (bare > 0) {
      bc.push_back(percent(CountsBetween(b0, CountsOf(bare))));
      Figure(r + "_bare_cpu_percent", bc.back());
    }
  }
  if (bare > 0) {
    Figure(phase + ".bare_cpu_percent", OverBothCpus(bc));
    Stop(bare);
  }
  Figure(phase + ".seconds", kRounds * roundMs / 1000.0);
  Figure(phase + ".timer_ms", timerMs);
  Figure(phase + ".panel_cpu_percent", OverBothCpus(pc));
  Figure(phase + ".fair_cpu_percent", OverBothCpus(ac));
  Figure(phase + ".floor_cpu_percent", OverBothCpus(ec));
  Figure(phase + ".panel_wakeups_per_second", Median(pw));
  Figure(phase + ".fair_wakeups_per_second", Median(aw));
  Figure(phase + ".floor_wakeups_per_second", Median(ew));
  return floors;
}

// The screen point of a point of the panel's window.
QPoint OnScreen(Bench& b, const std::string& title, QPoint inWindow) {
  const ScreenRect r = b.x.RectOf(b.x.Find(title));
  return QPoint(r.x, r.y) + inWindow;
}

// The time from each XTEST move of a pressed mouse to the unit reading the
// frame it caused; the first moves warm up and are not kept.
std::vector<double> Drag(Bench& b, UnitLine& unit, QPoint thumb, int firstDirection) {
  constexpr int kWarmUp = 10, kStep = 3, kLeg = 16;
  std::vector<double> ms;
  b.x.MoveMouse(thumb.x(), thumb.y());
  b.x.Pump(100);
  b.x.Press();
  b.x.Pump(100);
  int y = thumb.y();
  for (int i = 0; i < b.o.moves + kWarmUp; ++i) {
    const int leg = (i / kLeg) % 2 == 0 ? firstDirection : -firstDirection;
    y += leg * kStep;
    const std::int64_t t = NowNs();
    b.x.MoveMouse(thumb.x(), y);
    std::int64_t seen = -1;
    b.x.PumpUntil(
        [&] {
          for (const LineEvent& e : unit.Since(t)) {
            if (e.kind == sim::EventKind::Command) seen = e.ns;
          }
          return seen >= 0;
        },
        500);
    if (seen >= 0 && i >= kWarmUp) ms.push_back(static_cast<double>(seen - t) / 1e6);
    b.x.Pump(10);
  }
  b.x.Release();
  b.x.Pump(200);
  return ms;
}

void MeasureDrag(Bench& b) {
  const Slider& echo = b.oracle->Model().EchoDelay;
  const QRect rect = b.oracle->SliderRect(echo);
  const QPoint panelThumb =
      OnScreen(b, b.oracle->Title(), rect.topLeft() + b.oracle->Thumb(echo, echo.Value()));
  const std::vector<double> panel = Drag(b, b.units.Com(1), panelThumb, -1);

  // The bare slider: the same size and range, in a window of its own at the
  // screen's corner, writing to the line of the last unit (a port the panel
  // does not hold).
  const std::string title = "slider-floor";
  pid_t pid = 0;
  const std::string geometry =
      "10,10," + std::to_string(rect.width()) + "," + std::to_string(rect.height());
  const std::string size =
      std::to_string(rect.width() + 20) + "x" + std::to_string(rect.height() + 20);
  StartToFirstFrame(
      b,
      {b.o.sliderFloor, "--device", b.units.Com(b.o.ports).Device(), "--slider", geometry, "--size",
       size, "--max", std::to_string(echo.Max()), "--title", title},
      title, b.env, b.work + "/slider-floor.log", pid);
  b.x.Pump(500);
  const QPoint floorThumb = OnScreen(b, title, QPoint(10, 10) + b.oracle->Thumb(echo, 0));
  const std::vector<double> floor = Drag(b, b.units.Com(b.o.ports), floorThumb, 1);
  Stop(pid);
  Figure("drag.panel_ms", Median(panel));
  Figure("drag.panel_p90_ms", Percentile(panel, 0.9));
  Figure("drag.floor_ms", Median(floor));
  Figure("drag.floor_p90_ms", Percentile(floor, 0.9));
  Figure("drag.samples", static_cast<double>(std::min(panel.size(), floor.size())));
  for (std::size_t i = 0; i < panel.size(); ++i)
    Figure("drag.panel_sample_" + std::to_string(i + 1) + "_ms", panel[i]);
  for (std::size_t i = 0; i < floor.size(); ++i)
    Figure("drag.floor_sample_" + std::to_string(i + 1) + "_ms", floor[i]);
}

// Two parameter files that differ from each other and from the panel's
// defaults on every line that can, so each load moves the whole panel.
std::string WriteParamFile(const Bench& b, int round) {
  const int a = round % 2;
  const int values[kParamFileLines] = {1 + a, 3 + a,   5 + a, 6,  7,  12, 120 + a, 1 - a, 1 - a,
                                       4,     5,       6,     7,  8,  30, 10,      12,    100 + a,
                                       2,     120 + a, 15,    16, 17, 18, 3 - a};
  ParamFileValues file(kParamFileLines);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(values[i]);
  std::string path = b.work + "/set" + std::to_string(a) + ".dat";
  std::ofstream(path, std::ios::binary) << ParamFileText(OrvaneFileLayout(), file);
  return path;
}

// The moment the unit acknowledged the upload's last frame (parameter 12,
// the exciter), among its events since `t0`; -1 while it has not.
std::int64_t LastUploadAck(UnitLine& unit, std::int64_t t0) {
  bool lastFrameSeen = false;
  for (const LineEvent& e : unit.Since(t0)) {
    if (e.kind == sim::EventKind::Command && e.ok && e.param == 12) lastFrameSeen = true;
    if (lastFrameSeen && e.kind == sim::EventKind::BytesOut && !e.bytes.empty() &&
        e.bytes[0] == sim::kAck) {
      return e.ns;
    }
  }
  return -1;
}

// One load through the real dialog: the menu command clicked, the file's
// name typed into the dialog, Return pressed; the milliseconds from the key
// to the last acknowledgement, or -1.
double UploadOnce(Bench& b, const std::string& path) {
  const std::string dialog = "打开文件";
  b.x.Forget(dialog);
  const QPoint open =
      OnScreen(b, b.oracle->Title(), b.oracle->MenuCentre(b.oracle->Model().MenuOpenFile));
  b.x.Click(open.x(), open.y());
  if (!b.x.PumpUntil([&] { return b.x.FirstFrameNs(dialog) >= 0; }, 5000)) {
    std::fprintf(stderr, "bench_program: the file dialog did not open\n");
    return -1;
  }
  b.x.Pump(600);  // the dialog lists its folder
  const Window d = b.x.Find(dialog);
  if (d == 0) {
    std::fprintf(stderr, "bench_program: the file dialog is not on the screen\n");
    return -1;
  }
  // The dialog takes the keyboard: a click on a spot of it where nothing
  // reacts (its left edge, level with the file name's label) makes it the
  // active window, and its file name field has the focus from the start.
  // Keys typed before the dialog has taken the keyboard are lost (seen under
  // a loaded machine): when no frame follows, the name is typed again over
  // whatever the field holds. The name's completion list may be open: its
  // Return only takes the completion, and the next one accepts the dialog.
  // The time runs from the Return after which the load's first frame reached
  // the unit.
  const ScreenRect r = b.x.RectOf(d);
  std::int64_t t0 = 0;
  bool accepted = false;
  for (int typing = 0; typing < 3 && !accepted; ++typing) {
    b.x.Click(r.x + 4, r.y + r.height - 50);
    b.x.Focus(d);
    b.x.Pump(100 + 200 * typing);
    b.x.Keys("ctrl+a");
    b.x.Type(path);
    b.x.Pump(300);
    for (int attempt = 0; attempt < 2 && !accepted; ++attempt) {
      t0 = NowNs();
      b.x.KeyDown("Return");
      b.x.KeyUp("Return");
      accepted = b.x.PumpUntil(
          [&] {
            for (const LineEvent& e : b.units.Com(1).Since(t0)) {
              if (e.kind == sim::EventKind::Command) return true;
            }
            return false;
          },
          400);
    }
  }
  if (!accepted) {
    // Leave no dialog open for the next sample.
    b.x.Keys("Escape");
    b.x.Pump(500);
    std::fprintf(stderr, "bench_program: the dialog did not take the file's name\n");
    return -1;
  }
  std::int64_t done = -1;
  b.x.PumpUntil([&] { return (done = LastUploadAck(b.units.Com(1), t0)) >= 0; }, 5000);
  // ORVANE_BENCH_TRACE=1: when each frame of the load reached the unit.
  if (qEnvironmentVariable("ORVANE_BENCH_TRACE") == QLatin1String("1")) {
    for (const LineEvent& e : b.units.Com(1).Since(t0)) {
      if (e.kind == sim::EventKind::Command) {
        std::fprintf(stderr, "%.1f:P%d ", static_cast<double>(e.ns - t0) / 1e6, e.param);
      }
    }
    std::fprintf(stderr, "\n");
  }
  b.x.Pump(500);  // the window given back, the dialog gone
  if (done < 0)
    std::fprintf(stderr, "bench_program: the upload's last acknowledgement never came\n");
  return done < 0 ? -1 : static_cast<double>(done - t0) / 1e6;
}

void MeasureUploads(Bench& b) {
  std::vector<double> ms;
  for (int i = 0; i < b.o.uploads; ++i) {
    const double t = UploadOnce(b, WriteParamFile(b, i));
    if (t > 0) ms.push_back(t);
  }
  for (std::size_t i = 0; i < ms.size(); ++i)
    Figure("upload.sample_" + std::to_string(i + 1) + "_ms", ms[i]);
  Figure("upload.ms", Median(ms));
  Figure("upload.best_ms", ms.empty() ? -1 : *std::min_element(ms.begin(), ms.end()));
  Figure("upload.samples", static_cast<double>(ms.size()));
  Figure("upload.wire_ms", 26 * kFrameAndReplyMs);
}

// The frames of the upload that the unit accepted since `t0`, as hex: its
// last 26 (loading a file sets its check boxes first, and each runs its
// handler, which sends a frame of its own before the upload's steps).
std::string UploadFrames(const UnitLine& unit, std::int64_t t0) {
  std::vector<std::string> frames;
  for (const LineEvent& e : unit.Since(t0)) {
    if (e.kind != sim::EventKind::Command || !e.ok || e.bytes.size() != 4) continue;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", e.bytes[0], e.bytes[1], e.bytes[2],
                  e.bytes[3]);
    frames.push_back(hex);
  }
  if (frames.size() < 26) return {};
  std::string list;
  for (std::size_t i = frames.size() - 26; i < frames.size(); ++i)
    list += (list.empty() ? "" : ",") + frames[i];
  return list;
}

// The value of "key N" in a program's log, or -1.
double LoggedFigure(const std::string& log, const std::string& key) {
  std::ifstream in(log);
  std::string k;
  double v = 0;
  while (in >> k >> v) {
    if (k == key) return v;
  }
  return -1;
}

// The bare sender: the frames on the last unit's line, from its first write
// to the unit's acknowledgement of the last frame, in milliseconds, or -1.
double BareUpload(Bench& b, const std::string& frames) {
  UnitLine& unit = b.units.Com(b.o.ports);
  unit.Flush();
  const std::string log = b.work + "/bare-upload.log";
  const std::int64_t t0 = NowNs();
  const pid_t pid = Launch({b.o.bare, "--device", unit.Device(), "--frames", frames}, b.env, log);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  b.x.Pump(50);  // the last acknowledgement out
  const double first = LoggedFigure(log, "first_write_ns");
  const std::int64_t done = LastUploadAck(unit, t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || first <= 0 || done < 0) {
    std::fprintf(stderr, "bench_program: the bare sender failed (log %s)\n", log.c_str());
    return -1;
  }
  return (static_cast<double>(done) - first) / 1e6;
}

// The load through the dialog on a line that answers 2 ms late, each beside
// the bare sender of the very frames the panel sent, in turn.
void MeasureUploadsAtLinePace(Bench& b) {
  UnitLine& panelUnit = b.units.Com(1);
  UnitLine& floorUnit = b.units.Com(b.o.ports);
  panelUnit.Configure(2, 0);
  floorUnit.Configure(2, 0);
  // The bare sender opens the line anew each time; held open here, the line
  // never looks hung up to the unit between two senders (see HoldLine).
  floorUnit.HoldLine();
  std::vector<double> panel, floor;
  for (int i = 0; i < b.o.uploads; ++i) {
    const std::int64_t t0 = NowNs();
    const double p = UploadOnce(b, WriteParamFile(b, i));
    const std::string frames = UploadFrames(panelUnit, t0);
    if (p <= 0 || frames.empty()) continue;
    const double f = BareUpload(b, frames);
    if (f <= 0) continue;
    panel.push_back(p);
    floor.push_back(f);
  }
  panelUnit.Configure(0, 0);
  floorUnit.Configure(0, 0);
  for (std::size_t i = 0; i < panel.size(); ++i) {
    Figure("upload_line.sample_" + std::to_string(i + 1) + "_panel_ms", panel[i]);
    Figure("upload_line.sample_" + std::to_string(i + 1) + "_floor_ms", floor[i]);
  }
  Figure("upload_line.panel_ms", Median(panel));
  Figure("upload_line.floor_ms", Median(floor));
  Figure("upload_line.samples", static_cast<double>(panel.size()));
}

// The replies of 0xAA to the unit's change reports since `t0` (its
// keep-alives, address byte 38, left out).
long ReportsTaken(const UnitLine& unit, std::int64_t t0) {
  long n = 0;
  for (const LineEvent& e : unit.Since(t0)) {
    if (e.kind == sim::EventKind::Reply && e.ok && e.param != 39) ++n;
  }
  return n;
}

// The unit changing its front panel every 10 ms, on the panel's line and on
// a bare reader's, both programs on one CPU over the same seconds, in two
// rounds that take the two test CPUs in turn. What the unit offered is the
// changes it made in those seconds; what a program took is the reports it
// answered 0xAA.
void MeasureReports(Bench& b, pid_t panel) {
  UnitLine& panelUnit = b.units.Com(1);
  UnitLine& readerUnit = b.units.Com(b.o.ports);
  constexpr int kRounds = 2, kChangeEveryMs = 10, kSettleMs = 1000;
  long offered = 0, taken = 0, readerOffered = 0, readerTaken = 0;
  std::vector<double> panelUs, readerUs;
  double panelWakeups = 0, readerWakeups = 0, otherThreads = 0;
  for (int round = 0; round < kRounds; ++round) {
    readerUnit.Flush();
    const pid_t reader = Launch({b.o.bare, "--device", readerUnit.Device(), "--reader",
                                 std::to_string(b.o.reportSeconds + 3 * kSettleMs / 1000)},
                                b.env, b.work + "/reader.log");
    Pin(panel, TestCpu(round % 2));
    Pin(reader, TestCpu(round % 2));
    panelUnit.Configure(0, kChangeEveryMs);
    readerUnit.Configure(0, kChangeEveryMs);
    b.x.Pump(kSettleMs);
    const std::int64_t t0 = NowNs();
    const long c0 = panelUnit.ChangesMade(), r0 = readerUnit.ChangesMade();
    const ProcessCounts p0 = CountsOf(panel), q0 = CountsOf(reader);
    b.x.Pump(b.o.reportSeconds * 1000);
    const ProcessCounts pEnd = CountsOf(panel);
    const ProcessCounts p = CountsBetween(p0, pEnd);
    const ProcessCounts q = CountsBetween(q0, CountsOf(reader));
    const auto mainThreadNs = [&](const ProcessCounts& c) {
      const auto t = c.threads.find(panel);
      return t == c.threads.end() ? 0 : t->second.cpuNs;
    };
    const std::int64_t t1 = NowNs();
    const long c1 = panelUnit.ChangesMade(), r1 = readerUnit.ChangesMade();
    panelUnit.Configure(0, 0);
    readerUnit.Configure(0, 0);
    // Only what was answered within the seconds measured.
    const long pt = ReportsTaken(panelUnit, t0) - ReportsTaken(panelUnit, t1);
    const long rt = ReportsTaken(readerUnit, t0) - ReportsTaken(readerUnit, t1);
    offered += c1 - c0;
    taken += pt;
    readerOffered += r1 - r0;
    readerTaken += rt;
    if (pt > 0) {
      panelUs.push_back(static_cast<double>(p.cpuNs) / 1e3 / static_cast<double>(pt));
      panelWakeups += static_cast<double>(p.voluntary) / static_cast<double>(pt) / kRounds;
      otherThreads += static_cast<double>(p.cpuNs - (mainThreadNs(pEnd) - mainThreadNs(p0))) /
                      static_cast<double>(p.cpuNs) / kRounds;
    }
    // Each thread's wakeups per report, by the thread's name (the last round's).
    if (pt > 0 && round == kRounds - 1) {
      std::map<std::string, double> byName;
      for (const auto& [tid, now] : pEnd.threads) {
        std::ifstream comm("/proc/" + std::to_string(panel) + "/task/" + std::to_string(tid) +
                           "/comm");
        std::string name;
        std::getline(comm, name);
        for (char& c : name) c = c == ' ' ? '_' : c;
        const auto then = p0.threads.find(tid);
        const std::int64_t before = then == p0.threads.end() ? 0 : then->second.voluntary;
        byName[tid == panel ? "main" : name] +=
            static_cast<double>(now.voluntary - before) / static_cast<double>(pt);
      }
      for (const auto& [name, w] : byName) Figure("reports.panel_wakeups_per_report." + name, w);
    }
    if (rt > 0)
      readerWakeups += static_cast<double>(q.voluntary) / static_cast<double>(rt) / kRounds;
    if (rt > 0) readerUs.push_back(static_cast<double>(q.cpuNs) / 1e3 / static_cast<double>(rt));
    Figure("reports.round_" + std::to_string(round + 1) + "_panel_us",
           panelUs.empty() ? -1 : panelUs.back());
    Figure("reports.round_" + std::to_string(round + 1) + "_reader_us",
           readerUs.empty() ? -1 : readerUs.back());
    Stop(reader);
    b.x.Pump(2 * kSettleMs);  // what the unit still held for the panel goes out
  }
  const auto both = [](const std::vector<double>& v) {
    return v.size() == 2 ? std::sqrt(v[0] * v[1]) : -1.0;
  };
  Figure("reports.seconds", kRounds * b.o.reportSeconds);
  Figure("reports.offered", static_cast<double>(offered));
  Figure("reports.panel_taken", static_cast<double>(taken));
  Figure("reports.offered_per_second",
         static_cast<double>(offered) / (kRounds * b.o.reportSeconds));
  Figure("reports.panel_taken_per_second",
         static_cast<double>(taken) / (kRounds * b.o.reportSeconds));
  Figure("reports.panel_taken_ratio", offered > 0 ? static_cast<double>(taken) / offered : -1);
  Figure("reports.reader_taken_ratio",
         readerOffered > 0 ? static_cast<double>(readerTaken) / readerOffered : -1);
  Figure("reports.panel_cpu_us_per_report", both(panelUs));
  Figure("reports.reader_cpu_us_per_report", both(readerUs));
  // Where the panel's time goes: its wakeups (voluntary switches, over all
  // its threads) per report, and the share of its CPU outside the main thread.
  Figure("reports.panel_wakeups_per_report", panelWakeups);
  Figure("reports.reader_wakeups_per_report", readerWakeups);
  Figure("reports.panel_cpu_share_other_threads", otherThreads);
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--panel")
      o.panel = v;
    else if (k == "--floor")
      o.floor = v;
    else if (k == "--fair-floor")
      o.fairFloor = v;
    else if (k == "--slider-floor")
      o.sliderFloor = v;
    else if (k == "--ports")
      o.ports = std::atoi(v.c_str());
    else if (k == "--idle-seconds")
      o.idleSeconds = std::atoi(v.c_str());
    else if (k == "--starts")
      o.starts = std::atoi(v.c_str());
    else if (k == "--moves")
      o.moves = std::atoi(v.c_str());
    else if (k == "--uploads")
      o.uploads = std::atoi(v.c_str());
    else if (k == "--bare")
      o.bare = v;
    else if (k == "--variant-env")
      o.variantEnv = v;
    else if (k == "--variant-panel")
      o.variantPanel = v;
    else if (k == "--only")
      o.only = v;
    else if (k == "--pages")
      o.pages = std::atoi(v.c_str());
    else if (k == "--report-seconds")
      o.reportSeconds = std::max(1, std::atoi(v.c_str()));
    else
      return false;
  }
  return !o.panel.empty() && !o.floor.empty() && !o.fairFloor.empty() && !o.sliderFloor.empty() &&
         !o.bare.empty() && o.ports >= 2 && o.ports <= 16;
}

// Connects the panel whose window has `title` (the menu command clicked), on COM 1.
bool Connect(Bench& b, const std::string& title, int com = 1);

// Offline, then online: the panel beside its floors with the same timer. "The same timer" is
// the panel's RunTimer as it runs there: it ticks only when a count it runs comes due, and at
// once when bytes arrive. Offline nothing runs and nothing arrives, so it never ticks: the
// floors start no timer. Online the watchdog runs, but the unit's keep-alive (one frame every
// sim::kKeepAliveMs) restarts it long before it is due: the panel ticks once a keep-alive, so
// the floors' timer has that period.
void MeasureIdlePhases(Bench& b, pid_t panel) {
  Floors floors = MeasureIdle(b, "offline", panel, 0);
  Figure("memory.panel_mb", ResidentMb(panel));
  Figure("memory.fair_mb", ResidentMb(floors.fair));
  Figure("memory.floor_mb", ResidentMb(floors.empty));
  Figure("memory.panel_pss_mb", ProportionalMb(panel));
  Figure("memory.fair_pss_mb", ProportionalMb(floors.fair));
  Figure("memory.floor_pss_mb", ProportionalMb(floors.empty));
  Stop(floors.fair);
  Stop(floors.empty);

  Figure("online.connected", Connect(b, b.oracle->Title()) ? 1 : 0);
  floors = MeasureIdle(b, "online", panel, static_cast<int>(sim::kKeepAliveMs));
  Figure("memory.online_panel_mb", ResidentMb(panel));
  Stop(floors.fair);
  Stop(floors.empty);
}

bool Connect(Bench& b, const std::string& title, int com) {
  const QPoint connect = OnScreen(b, title, b.oracle->MenuCentre(b.oracle->Model().MenuConnect));
  bool online = false;
  for (int attempt = 0; attempt < 3 && !online; ++attempt) {
    b.x.Click(connect.x(), connect.y());
    online = b.x.PumpUntil([&] { return b.units.Com(com).Connected(); }, 2000);
  }
  if (!online) std::fprintf(stderr, "bench_program: the panel did not connect\n");
  b.x.Pump(300);  // the unit's preset report brings the panel online
  return online;
}

// The remote's memory and its pages' cost. Two panels serve the remote on the loopback, each
// with its pairing window closed (as a person closes it once the phones are paired) and online
// on a unit of its own: one with no page open, the other with --pages pages, each a real
// paired browser session's socket (tests/support/loopback_client.h). Their idle CPU is
// measured in rounds as the window's is, both on one CPU; the resident memory of the one
// without pages is set beside the plain panel's online (memory.online_panel_mb).
struct RemotePanel {
  pid_t pid = 0;
  int port = 0;
  std::string log;
};

int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
    port = ntohs(at.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port;
}

// The pairing token the panel printed, or "".
std::string TokenIn(const std::string& log) {
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find("?token=");
    if (line.rfind("remote: ", 0) == 0 && at != std::string::npos) return line.substr(at + 7);
  }
  return {};
}

bool StartRemotePanel(Bench& b, RemotePanel& r, int com, const std::string& name) {
  r.port = FreeLoopbackPort();
  r.log = b.work + "/" + name + ".log";
  if (StartToFirstFrame(b, {b.o.panel, "--remote=127.0.0.1:" + std::to_string(r.port)},
                        b.oracle->Title(), b.env, r.log, r.pid) < 0) {
    return false;
  }
  // The pairing window shows at the start: closed, as once the phones are paired.
  b.x.PumpUntil([&] { return b.x.Find("遥控") != 0; }, 3000);
  if (const Window pairing = b.x.Find("遥控")) b.x.Close(pairing);
  b.x.Pump(300);
  return Connect(b, b.oracle->Title(), com);
}

// Opens `count` paired pages on the remote at `port`, from 127.0.0.2 up (ten an address: the
// remote takes sixteen connections from one).
std::vector<testing::LoopbackClient> OpenPages(const RemotePanel& r, int count) {
  std::vector<testing::LoopbackClient> pages;
  const std::string token = TokenIn(r.log);
  const std::string host = "127.0.0.1:" + std::to_string(r.port);
  for (int i = 0; i < count && !token.empty(); ++i) {
    const int from = 2 + i / 10;
    testing::LoopbackClient pair;
    if (!pair.Connect(r.port, from) || !pair.Send(testing::Request("/?token=" + token, host))) {
      break;
    }
    const std::string session = testing::SessionIn(pair.Head());
    pair.Close();
    testing::LoopbackClient page;
    if (session.empty() || !page.Connect(r.port, from) ||
        !page.Send(testing::UpgradeRequest("/socket", host, session)) ||
        testing::StatusOf(page.Head()) != 101) {
      break;
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

void DrainPages(std::vector<testing::LoopbackClient>& pages) {
  for (testing::LoopbackClient& page : pages) page.Read(0);
}

void MeasureRemote(Bench& b) {
  RemotePanel none, many;
  if (!StartRemotePanel(b, none, 1, "remote-none") ||
      !StartRemotePanel(b, many, 2, "remote-many")) {
    std::fprintf(stderr, "bench_program: a panel serving the remote did not come online\n");
    Stop(none.pid);
    Stop(many.pid);
    return;
  }
  b.x.Pump(1000);
  Figure("remote.online_mb", ResidentMb(none.pid));
  Figure("remote.online_pss_mb", ProportionalMb(none.pid));
  std::vector<testing::LoopbackClient> pages = OpenPages(many, b.o.pages);
  b.x.Pump(500);
  DrainPages(pages);
  Figure("remote.pages_open", static_cast<double>(pages.size()));
  constexpr int kRounds = 24;
  const int roundMs = b.o.idleSeconds * 250;
  std::vector<double> nc, mc, nw, mw;
  for (int round = 0; round < kRounds; ++round) {
    Pin(none.pid, TestCpu(round % 2));
    Pin(many.pid, TestCpu(round % 2));
    b.x.Pump(round == 0 ? 2000 : 300);
    DrainPages(pages);
    const ProcessCounts n0 = CountsOf(none.pid), m0 = CountsOf(many.pid);
    b.x.Pump(roundMs);
    const ProcessCounts n = CountsBetween(n0, CountsOf(none.pid));
    const ProcessCounts m = CountsBetween(m0, CountsOf(many.pid));
    const auto percent = [](const ProcessCounts& c) {
      return 100.0 * static_cast<double>(c.cpuNs) / static_cast<double>(c.wallNs);
    };
    const auto perSecond = [](const ProcessCounts& c) {
      return static_cast<double>(c.voluntary) * 1e9 / static_cast<double>(c.wallNs);
    };
    nc.push_back(percent(n));
    mc.push_back(percent(m));
    nw.push_back(perSecond(n));
    mw.push_back(perSecond(m));
    const std::string r = "remote_pages.round_" + std::to_string(round + 1);
    Figure(r + "_pages_cpu_percent", mc.back());
    Figure(r + "_none_cpu_percent", nc.back());
  }
  Figure("remote_pages.pages_cpu_percent", OverBothCpus(mc));
  Figure("remote_pages.none_cpu_percent", OverBothCpus(nc));
  Figure("remote_pages.pages_wakeups_per_second", Median(mw));
  Figure("remote_pages.none_wakeups_per_second", Median(nw));
  Figure(
      "remote.pages_still_open",
      static_cast<double>(std::count_if(
          pages.begin(), pages.end(), [](testing::LoopbackClient& p) { return !p.SeenClosed(); })));
  pages.clear();
  Stop(many.pid);
  Stop(none.pid);
}

int Run(Bench& b) {
  std::string error;
  if (!b.x.Open(error) || !b.units.Start(b.o.ports, error)) {
    std::fprintf(stderr, "bench_program: %s\n", error.c_str());
    return 1;
  }
  Figure("units_serving", b.o.ports);
  Figure("programs_on_cpus", TestCpu(0) * 100 + TestCpu(1));
  if (b.o.only == "remote") {
    MeasureRemote(b);
    return 0;
  }
  if (b.o.only != "reports") MeasureStarts(b);
  if (b.o.only == "starts") return 0;
  const std::string log = b.work + "/panel.log";
  pid_t panel = 0;
  if (StartToFirstFrame(b, {b.o.panel}, b.oracle->Title(), b.env, log, panel) < 0) {
    std::fprintf(stderr, "bench_program: the panel showed no window\n");
    Stop(panel);
    return 1;
  }
  if (b.o.only == "reports") {
    Figure("online.connected", Connect(b, b.oracle->Title()) ? 1 : 0);
    MeasureReports(b, panel);
    Stop(panel);
    return 0;
  }
  MeasureIdlePhases(b, panel);
  MeasureDrag(b);
  MeasureUploads(b);
  MeasureUploadsAtLinePace(b);
  MeasureReports(b, panel);
  Stop(panel);
  b.x.Pump(300);
  MeasureRemote(b);
  return 0;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  using namespace orvane::bench;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Bench b;
  if (!ParseOptions(argc, argv, b.o)) {
    std::fprintf(stderr,
                 "usage: bench_program --panel PATH --floor PATH --fair-floor PATH\n"
                 "       --slider-floor PATH --bare PATH\n"
                 "       [--ports N] [--idle-seconds S] [--starts N] [--moves N] [--uploads N]\n"
                 "       [--report-seconds S]\n");
    return 2;
  }
  char folder[] = "/tmp/orvane-bench-program-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  b.work = folder;
  setenv("XDG_RUNTIME_DIR", folder, 1);  // our units' links, and the programs' own
  b.env = {"XDG_RUNTIME_DIR=" + b.work, "QT_QPA_PLATFORM=xcb"};
  qputenv("QT_QPA_PLATFORM", "xcb");
  KeepOffTestCpus();  // before any thread of ours starts
  QApplication app(argc, argv);
  b.oracle = std::make_unique<Oracle>(b.o.ports);
  const int status = Run(b);
  b.oracle.reset();  // its window goes before the application
  b.units.Stop();
  // ORVANE_BENCH_KEEP=1 keeps the programs' logs for a look.
  if (qEnvironmentVariable("ORVANE_BENCH_KEEP") == QLatin1String("1")) {
    std::fprintf(stderr, "bench_program: logs kept in %s\n", b.work.c_str());
  } else {
    std::filesystem::remove_all(b.work);
  }
  return status;
}
