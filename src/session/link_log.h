// The link log: every frame the panel sends and every byte it receives,
// decoded by the parameter table, stamped with the tick count and the time,
// on the Qt logging category "orvane.link". The category is off by default;
// QT_LOGGING_RULES="orvane.link.debug=true" turns it on, and Qt's default
// handler writes the lines to standard error:
//
//   orvane.link: tick 312 20:14:05.118 sent AA 0F 0D 47  P16 MusicTreble 13 (+3dB)
//   orvane.link: tick 314 20:14:05.139 received AA  acknowledged
//
// The log sits on the port: LinkLogPort passes every call through to the
// real port and writes a line for each write and each read that moved
// bytes. The panel and orvane-ctl both put one between their panel and the
// real port, so the two programs log the same lines for the same traffic.
#pragma once

#include <QLoggingCategory>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "link/link_state.h"
#include "link/serial_port.h"

Q_DECLARE_LOGGING_CATEGORY(lcLink)

namespace orvane {

class ParamTable;
struct Panel;

// What bytes the panel wrote mean: a frame by its parameter in the unit's
// table, or a reply. "P16 MusicTreble 13 (+3dB)", "P1 connect, model
// variant 3", "reply: accept".
std::string DescribeSent(const ParamTable& params, std::span<const std::uint8_t> bytes);
// What bytes the panel read mean. While a command waits (awaitingAck), the
// first byte is the unit's answer to it; otherwise the bytes are the unit's
// own frame.
std::string DescribeReceived(const ParamTable& params, std::span<const std::uint8_t> bytes,
                             bool awaitingAck);
// "AA 0F 0D 47".
std::string HexBytes(std::span<const std::uint8_t> bytes);

class LinkLogPort : public SerialPort {
 public:
  explicit LinkLogPort(SerialPort& inner) : inner_(inner) {}
  // The panel whose tick count and command the lines report, and whose
  // unit's table decodes the frames; until it is given, no line is written.
  void Follow(const Panel& panel);

  // Told of every byte written (sent = true) or read, log on or off.
  std::function<void(bool sent, std::span<const std::uint8_t> bytes)> OnTraffic;

  OpenResult Open(int comPort) override { return inner_.Open(comPort); }
  OpenResult OpenDevice(const PortIdentity& port) override { return inner_.OpenDevice(port); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  void Close() override { inner_.Close(); }
  int InBufferCount() override { return inner_.InBufferCount(); }
  std::vector<std::uint8_t> Input() override;
  std::vector<std::uint8_t> Peek(std::size_t max) override { return inner_.Peek(max); }
  void Output(std::span<const std::uint8_t> bytes) override;
  // With the log on, bytes still waiting are read and logged as dropped
  // first, so that the log shows every byte that reached the panel.
  void ClearInput() override;
  void ClearOutput() override { inner_.ClearOutput(); }
  bool TakeFailure() override { return inner_.TakeFailure(); }
  void Drain(int timeoutMs) override { inner_.Drain(timeoutMs); }
  PortIdentity Identify(int comPort) override { return inner_.Identify(comPort); }
  // A scan reaches the real port too: the program's port tries every number
  // at once at BeginScan (started while the application starts), where
  // without it the load opened the sixteen ports one after the other.
  void BeginScan() override { inner_.BeginScan(); }
  void EndScan() override { inner_.EndScan(); }
  void SetArrivalHook(std::function<void()> hook) override {
    inner_.SetArrivalHook(std::move(hook));
  }

 private:
  void Log(const char* what, std::span<const std::uint8_t> bytes, const std::string& meaning) const;

  SerialPort& inner_;
  const LinkState* link_ = nullptr;
  const ParamTable* params_ = nullptr;
};

}  // namespace orvane
