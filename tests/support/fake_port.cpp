/*
 * Plays both ends of a serial line in memory. Open decides from Ports, and while the port is open
 * Output appends to Writes and Input takes from the front of Rx. Between Stall and Release,
 * traffic is diverted to queued_ and held_ instead, so neither side sees the other's bytes. Fail
 * and a write armed by FailWrite end in the same closed state, which TakeFailure reports.
 */
#include "support/fake_port.h"

#include <algorithm>

#include "link/com_numbering.h"

namespace orvane::testing {

OpenResult FakePort::Open(int comPort) {
  Log.push_back("open " + std::to_string(comPort));
  // Checked before Ports, so a second Open gets PortInUse whatever its number, and port_ keeps the
  // first one.
  if (open_) return OpenResult::PortInUse;
  auto it = Ports.find(comPort);
  const OpenResult r = it == Ports.end() ? OpenResult::NoSuchPort : it->second;
  if (r == OpenResult::Ok) {
    open_ = true;
    port_ = comPort;
  }
  return r;
}

// Leaves stalled_ and failed_ alone: a stall lasts into the next Open, and an untaken failure can
// still be taken.
void FakePort::Close() {
  Log.push_back("close");
  open_ = false;
  Rx.clear();
  queued_.clear();
  held_.clear();
}

int FakePort::InBufferCount() {
  ++CountReads;
  return open_ ? static_cast<int>(Rx.size()) : 0;
}

std::vector<std::uint8_t> FakePort::Input() {
  Log.push_back("read");
  std::vector<std::uint8_t> out;
  if (!open_) return out;
  std::size_t n = Rx.size();
  // With ShortRead 3 and 5 bytes waiting, 3 are returned and 2 stay in Rx for the next read.
  if (ShortRead >= 0 && static_cast<std::size_t>(ShortRead) < n) n = ShortRead;
  out.assign(Rx.begin(), Rx.begin() + static_cast<long>(n));
  Rx.erase(Rx.begin(), Rx.begin() + static_cast<long>(n));
  return out;
}

std::vector<std::uint8_t> FakePort::Peek(std::size_t max) {
  if (!open_) return {};
  return {Rx.begin(), Rx.begin() + static_cast<long>(std::min(max, Rx.size()))};
}

void FakePort::Output(std::span<const std::uint8_t> bytes) {
  if (!open_) return;
  Log.push_back("write");
  if (writesToFailure_ == 0) {
    writesToFailure_ = -1;
    FailQuietly();  // inside a call of the port: no hook
    return;
  }
  // After FailWrite(2) the count goes 2, 1, 0 over two good writes, and the third finds 0 and
  // fails.
  if (writesToFailure_ > 0) --writesToFailure_;
  (stalled_ ? queued_ : Writes).emplace_back(bytes.begin(), bytes.end());
}

void FakePort::ClearInput() {
  Log.push_back("clear-in");
  Rx.clear();
}

void FakePort::ClearOutput() {
  Log.push_back("clear-out");
  queued_.clear();
}

bool FakePort::TakeFailure() {
  const bool f = failed_;
  failed_ = false;
  return f;
}

void FakePort::Drain(int timeoutMs) {
  Log.push_back("drain");
  DrainTimeoutMs = timeoutMs;
}

PortIdentity FakePort::Identify(int comPort) {
  return {Ports.count(comPort) ? "/dev/fake" + std::to_string(comPort) : "", ComPortName(comPort)};
}

void FakePort::Receive(std::vector<std::uint8_t> bytes) {
  if (!open_) return;
  std::deque<std::uint8_t>& to = stalled_ ? held_ : Rx;
  to.insert(to.end(), bytes.begin(), bytes.end());
  if (!stalled_ && arrival_) arrival_();
}

void FakePort::Fail() {
  FailQuietly();
  // Called last, so the hook already finds the port closed and the failure ready to take.
  if (arrival_) arrival_();
}

void FakePort::FailQuietly() {
  open_ = false;
  failed_ = true;
  Rx.clear();
  queued_.clear();
  held_.clear();
}

void FakePort::FailWrite(int okFirst) { writesToFailure_ = okFirst; }

void FakePort::Stall() { stalled_ = true; }

// Does not call the arrival hook, so released bytes wait in Rx until something reads them.
void FakePort::Release() {
  stalled_ = false;
  for (auto& w : queued_) Writes.push_back(std::move(w));
  queued_.clear();
  Rx.insert(Rx.end(), held_.begin(), held_.end());
  held_.clear();
}

std::vector<std::uint8_t> FakePort::AllWritten() const {
  std::vector<std::uint8_t> all;
  for (const auto& w : Writes) all.insert(all.end(), w.begin(), w.end());
  return all;
}

std::vector<std::vector<std::uint8_t>> FakePort::Frames() const {
  std::vector<std::vector<std::uint8_t>> f;
  for (const auto& w : Writes) {
    if (w.size() == 4) f.push_back(w);
  }
  return f;
}

}  // namespace orvane::testing
