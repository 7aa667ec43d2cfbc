// A serial port in memory: bytes the unit "sends" are pushed into its
// receive buffer, and every operation the panel makes is recorded in order,
// so tests can check the port orders as well as the bytes written.
#pragma once

#include <cstdint>
#include <deque>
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
  void Output(std::span<const std::uint8_t> bytes) override;
  void ClearInput() override;
  void ClearOutput() override;
  bool TakeFailure() override;
  void Drain(int timeoutMs) override;
  std::string DeviceOf(int comPort) override;
  void BeginScan() override { Log.push_back("begin-scan"); }
  void EndScan() override { Log.push_back("end-scan"); }

  // The unit sends bytes: they wait in the receive buffer.
  void Receive(std::vector<std::uint8_t> bytes);
  // The line fails in use: the port closes and reports once.
  void Fail();

  // Every write, in order.
  std::vector<std::vector<std::uint8_t>> Writes;
  // Every operation by name ("open 1", "clear-out", "clear-in", "write", "read", "count",
  // "close", "drain", "begin-scan", "end-scan"), in order.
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
  bool open_ = false;
  bool failed_ = false;
  int port_ = 0;
};

}  // namespace orvane::testing
