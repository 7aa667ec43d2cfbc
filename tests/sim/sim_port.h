// The panel's serial port wired straight to the simulated unit, in memory
// and on a made-up clock: what the panel writes goes to the unit at once,
// and what the unit sends lands in the receive buffer when the test moves
// the clock on. No pty and no timer, so a run of many ticks takes seconds
// and the same seed gives the same bytes every time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/com_numbering.h"
#include "link/serial_port.h"
#include "unit_sim.h"

namespace orvane::testing {

class SimPort : public SerialPort {
 public:
  explicit SimPort(sim::UnitSim& unit) : unit_(unit) {}

  // The clock moves on to nowMs: the unit's due bytes arrive.
  void Advance(std::int64_t nowMs) {
    now_ = nowMs;
    if (!open_) return;
    const std::vector<std::uint8_t> bytes = unit_.Poll(nowMs);
    rx_.insert(rx_.end(), bytes.begin(), bytes.end());
  }
  std::int64_t Now() const { return now_; }

  // One-byte writes (the panel's replies to the unit's frames) and frames.
  long Replies = 0;
  long Frames = 0;
  // The most bytes the receive buffer held at once.
  std::size_t MostWaiting = 0;

  OpenResult Open(int comPort) override {
    if (comPort != 1) return OpenResult::NoSuchPort;
    open_ = true;
    return OpenResult::Ok;
  }
  bool IsOpen() const override { return open_; }
  void Close() override {
    open_ = false;
    rx_.clear();
  }
  int InBufferCount() override {
    if (rx_.size() > MostWaiting) MostWaiting = rx_.size();
    return static_cast<int>(rx_.size());
  }
  std::vector<std::uint8_t> Input() override {
    std::vector<std::uint8_t> bytes(rx_.begin(), rx_.end());
    rx_.clear();
    return bytes;
  }
  void Output(std::span<const std::uint8_t> bytes) override {
    if (!open_) return;
    if (bytes.size() == 1) ++Replies;
    if (bytes.size() == 4) ++Frames;
    unit_.Feed(bytes, now_);
  }
  std::vector<std::uint8_t> Peek(std::size_t max) override {
    return {rx_.begin(), rx_.begin() + static_cast<long>(std::min(max, rx_.size()))};
  }
  void ClearInput() override { rx_.clear(); }
  // Written bytes are with the unit already.
  void ClearOutput() override {}
  bool TakeFailure() override { return false; }
  void Drain(int) override {}
  PortIdentity Identify(int comPort) override {
    return {comPort == 1 ? "sim" : "", ComPortName(comPort)};
  }

 private:
  sim::UnitSim& unit_;
  std::int64_t now_ = 0;
  bool open_ = false;
  std::deque<std::uint8_t> rx_;
};

}  // namespace orvane::testing
