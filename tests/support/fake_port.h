// A serial port in memory: bytes the unit "sends" are pushed into its
// receive buffer, and every operation the panel makes is recorded in order,
// so tests can check the port orders as well as the bytes written. The line
// behind it can fail in use, fail a write, or stall and move again.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/serial_port.h"

namespace orvane::testing {

class FakePort : public SerialPort {
 public:
  // What each COM number does when opened; absent numbers: NoSuchPort.
  std::map<int, OpenResult> Ports{{1, OpenResult::Ok}};

  OpenResult Open(int comPort) override;
  bool IsOpen() const override { return open_; }
  void Close() override;
  int InBufferCount() override;
  std::vector<std::uint8_t> Input() override;
  std::vector<std::uint8_t> Peek(std::size_t max) override;
  void Output(std::span<const std::uint8_t> bytes) override;
  void ClearInput() override;
  void ClearOutput() override;
  bool TakeFailure() override;
  void Drain(int timeoutMs) override;
  PortIdentity Identify(int comPort) override;
  void BeginScan() override { Log.push_back("begin-scan"); }
  void EndScan() override { Log.push_back("end-scan"); }

  // The unit sends bytes: they wait in the receive buffer, and the arrival
  // hook (a running RunTimer's) is told, as a real port's event loop tells it.
  void Receive(std::vector<std::uint8_t> bytes);
  void SetArrivalHook(std::function<void()> hook) override { arrival_ = std::move(hook); }
  bool HasArrivalHook() const { return static_cast<bool>(arrival_); }
  // The line fails in use: the port closes and reports once (and tells the
  // arrival hook, as a real port's event loop would).
  void Fail();
  // A write fails as on a pulled adapter: the next `okFirst` writes go out,
  // the one after leaves nothing, the port closes and reports once.
  void FailWrite(int okFirst = 0);
  // The line stalls: writes are taken at once but wait in the transmit
  // queue (a clear of the queue drops them), and the unit's bytes wait in
  // the line, out of the receive buffer's reach, until Release.
  void Stall();
  // The line moves again: the queued writes reach the unit, the unit's
  // bytes the receive buffer, both in their order.
  void Release();

  // Every write that reached the unit, in order.
  std::vector<std::vector<std::uint8_t>> Writes;
  // Every operation by name ("open 1", "clear-out", "clear-in", "write", "read", "count",
  // "close", "drain", "begin-scan", "end-scan"), in order; a write is logged also when it
  // failed or waits.
  std::vector<std::string> Log;
  // All written bytes, concatenated.
  std::vector<std::uint8_t> AllWritten() const;
  // The 4-byte frames written (writes of 4 bytes), in order.
  std::vector<std::vector<std::uint8_t>> Frames() const;
  void ClearRecords() {
    Writes.clear();
    Log.clear();
  }
  int OpenPort() const { return port_; }
  // How many receive counts were read.
  int CountReads = 0;
  // The timeout of the last Drain; -1: never drained.
  int DrainTimeoutMs = -1;
  // A read returns at most this many bytes (to model a short read); -1: all.
  int ShortRead = -1;

  std::deque<std::uint8_t> Rx;

 private:
  void FailQuietly();
  bool open_ = false;
  bool failed_ = false;
  int port_ = 0;
  int writesToFailure_ = -1;  // writes that go out before one fails; -1: none fails
  bool stalled_ = false;
  std::vector<std::vector<std::uint8_t>> queued_;  // writes held by the stalled line
  std::deque<std::uint8_t> held_;                  // the unit's bytes held by it
  std::function<void()> arrival_;
};

}  // namespace orvane::testing
