// The whole panel against the simulated unit over a real pseudo-terminal: the
// panel's core with the real Qt serial port on one end, the unit's pty
// transport on the other, registered as COM 1 in a links folder of the
// test's own (a fresh XDG_RUNTIME_DIR per test), so tests run in parallel.
// The program's QCoreApplication comes from support/qt_core_app.cpp.
//
// Time: the unit runs on the real clock (its reports come tens of ms to a
// second after a command); the panel runs on ticks. Tick() lets the unit run
// for a slice of real time, then gives the panel one tick. Normal ticks are
// 5 ms: the watchdog (500 ticks) then lasts about 2.5 s, well over the unit's
// keep-alive pace of 1 s, and the acknowledgement wait (50 ticks) about
// 250 ms. Ticks that must do nothing (while a message box is open) may come
// faster. Every wait is a bounded loop on a condition; nothing asserts on
// how long anything took.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/param_file_format.h"
#include "panel/messages.h"
#include "panel/panel.h"
#include "params/param_table.h"
#include "pty_transport.h"
#include "serial/qt_serial_port.h"
#include "session/tick.h"
#include "session/wiring.h"
#include "support/fake_prompts.h"
#include "support/orvane_tables.h"
#include "support/temp_folder.h"
#include "unit_sim.h"

namespace orvane::e2e {

inline constexpr int kTickMs = 5;
inline constexpr int kFastTickMs = 1;

class PtyPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    StartUnit();
    ASSERT_TRUE(line_ && line_->IsOpen());
    panel_ = std::make_unique<Panel>(OrvaneUnit(), port_, prompts_);
    LoadWindow(*panel_);
    ASSERT_TRUE(port_.IsOpen()) << "COM 1 was not opened by the load";
    ASSERT_TRUE(prompts_.Messages.empty()) << prompts_.Messages[0].text;
  }

  void TearDown() override {
    prompts_.WhileMessageOpen = nullptr;
    panel_.reset();
    port_.Close();
    lines_.clear();
    units_.clear();
  }

  // A fresh unit on a fresh pseudo-terminal, registered as COM 1 (the one
  // before it must have closed its line). Earlier units stay alive so their
  // events can still be read.
  void StartUnit() {
    units_.push_back(std::make_unique<sim::UnitSim>(units_.size() + 1));
    lines_.push_back(std::make_unique<sim::PtyTransport>(*units_.back()));
    std::string error;
    ASSERT_TRUE(lines_.back()->Open(1, error)) << error;
    unit_ = units_.back().get();
    line_ = lines_.back().get();
  }

  // The unit runs for ms of real time, then the panel takes one tick.
  void Tick(int ms = kTickMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    do {
      // Rounded up: the last part of a millisecond is waited for, not spun away.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
      const int wait = left > 0 ? static_cast<int>(left) : 0;
      if (!line_->IsOpen() || !line_->RunOnce(wait)) {
        std::this_thread::sleep_until(end);
        break;
      }
    } while (Clock::now() < end);
    RunTick(*panel_);
  }
  void Ticks(int count, int ms = kTickMs) {
    for (int i = 0; i < count; ++i) Tick(ms);
  }
  // Ticks until done() holds, at most maxTicks; returns done().
  bool TickUntil(const std::function<bool()>& done, int maxTicks, int ms = kTickMs) {
    for (int i = 0; i < maxTicks && !done(); ++i) Tick(ms);
    return done();
  }

  // No command of the panel waits for its acknowledgement.
  bool Idle() const { return !panel_->link.CommandInFlight(); }

  // Connect from the menu, and wait for the unit's report that makes the
  // panel online, and for the unit to have the panel's reply to it.
  void ConnectAndWait() {
    panel_->w.MenuConnect.UserClick();
    ASSERT_TRUE(
        TickUntil([this] { return panel_->Online() && Idle() && !unit_->AwaitingReply(); }, 400))
        << "the panel did not come online";
  }

  // A person moves a slider so that it stands for the wire value `wire`.
  void ScrollTo(int param, int wire) {
    Slider& s = *SliderOf(panel_->w, param);
    s.UserScroll(FromWire(panel_->w, param, wire));
  }

  // Waits until the unit holds value for param and the panel has its
  // acknowledgement.
  bool UnitReaches(int param, int value) {
    return TickUntil([&] { return unit_->Value(param) == value && Idle(); }, 200);
  }

  std::string Text(Message m) const { return MessageText(m, panel_->CurrentLanguage()); }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : prompts_.Messages) texts.push_back(m.text);
    return texts;
  }

  // The unit's verdicts on the panel's commands for param, in order.
  std::vector<sim::SimEvent> CommandsFor(const sim::UnitSim& unit, int param) const {
    std::vector<sim::SimEvent> found;
    for (const sim::SimEvent& e : unit.Events()) {
      if (e.kind == sim::EventKind::Command && e.bytes.size() == 4 && e.bytes[1] + 1 == param) {
        found.push_back(e);
      }
    }
    return found;
  }

  // The offline state, with a window a person can use again.
  void ExpectOfflineAndUsable() {
    const MainWindow& w = panel_->w;
    EXPECT_FALSE(panel_->Online());
    EXPECT_TRUE(w.Window.Enabled);
    EXPECT_TRUE(w.MenuConnect.Interactive());
    EXPECT_FALSE(w.MenuOffline.Enabled);
    EXPECT_TRUE(w.ComSelect.Interactive());
    EXPECT_EQ(w.StatusDisplay.Caption, kStatusOfflineZh);
    EXPECT_EQ(panel_->link.UploadStep, 0);
    EXPECT_EQ(panel_->link.LinkWatchdogTicks, 0);
    EXPECT_EQ(panel_->w.LoadFile.Value(), 0);
    EXPECT_TRUE(Idle());
    // A slider moved offline shows its value and sends nothing.
    ScrollTo(3, 33);
    EXPECT_EQ(panel_->w.EchoRepatDisplay.Caption, "33");
    EXPECT_TRUE(Idle());
  }

  // A parameter file of 25 lines with the given file values, in a folder of
  // the test's own; returns its path.
  std::string WriteParamFile(const std::vector<int>& values, const std::string& name = "set.dat") {
    ParamFileValues file(kParamFileLines);
    for (std::size_t i = 0; i < file.size() && i < values.size(); ++i) {
      file[i] = static_cast<std::uint8_t>(values[i]);
    }
    std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary) << ParamFileText(OrvaneFileLayout(), file);
    return path;
  }

  // Opens a parameter file from the menu, as a person would.
  void OpenFile(const std::string& path) {
    prompts_.NextFileName = path;
    panel_->w.MenuOpenFile.UserClick();
    prompts_.NextFileName.clear();
  }

  // The unit's links folder, and the parameter files of the test.
  const orvane::testing::RuntimeFolder dir_{"orvane-e2e"};
  std::vector<std::unique_ptr<sim::UnitSim>> units_;
  std::vector<std::unique_ptr<sim::PtyTransport>> lines_;
  sim::UnitSim* unit_ = nullptr;
  sim::PtyTransport* line_ = nullptr;
  QtSerialPort port_;
  orvane::testing::FakePrompts prompts_;
  std::unique_ptr<Panel> panel_;
};

// Rows of the test tables print by their name.
template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

}  // namespace orvane::e2e
