// The four-byte frame and its sender. A frame is AA, the address byte
// (parameter number - 1), the value, and a check byte that makes the four
// sum to 0xFF modulo 256. The panel keeps at most one command in flight.
#pragma once

#include <array>
#include <cstdint>

#include "link/link_state.h"
#include "link/serial_port.h"

namespace orvane {

inline constexpr std::uint8_t kFrameHeader = 0xAA;
inline constexpr std::uint8_t kReplyAccept = 0xAA;
inline constexpr std::uint8_t kReplyReject = 0x55;
inline constexpr std::int16_t kAckWaitTicks = 50;
inline constexpr std::int16_t kResetAckWaitTicks = 200;
inline constexpr std::uint8_t kSendBudget = 10;
// How long, after a recall or reset command has ended, the window waits for
// the unit's preset report before it is given back anyway. Longer than the
// watchdog, so a unit that went silent is told as lost first.
inline constexpr std::int16_t kReportWaitTicks = 600;

// Parameter 1 carries the system commands: connect (the model variant),
// sign-off, mute toggle and reset.
inline constexpr std::uint8_t kSystemParam = 1;
inline constexpr std::uint8_t kSignOff = 0;
inline constexpr std::uint8_t kMuteToggle = 10;
inline constexpr std::uint8_t kResetUnit = 11;

constexpr std::uint8_t CheckByte(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
  return static_cast<std::uint8_t>(~(b0 + b1 + b2) & 0xFF);
}

// The frame for a parameter number (1 to 39) and a value.
constexpr std::array<std::uint8_t, 4> BuildFrame(std::uint8_t param, std::uint8_t value) {
  const auto address = static_cast<std::uint8_t>(param - 1);
  return {kFrameHeader, address, value, CheckByte(kFrameHeader, address, value)};
}

// Whether four bytes sum to 0xFF modulo 256 with the header in front.
bool IsValidFrame(const std::uint8_t* bytes, std::size_t count);

// Turns the command in flight (TxParam, TxValue) into a frame and writes it:
// lowers TxRetries unless 0, sets AckWaitTicks to 50 when 0, clears the
// transmit then the receive buffer, writes the four bytes. The unit's frame
// that the panel holds (LinkState::RxHeld) was taken off the port before and
// stays, to be answered once no command is in flight.
void SendComFrame(LinkState& l, SerialPort& port);

// Starts a command: TxParam, TxValue, SendComFrame, then the wait and the
// budget. A command in flight is replaced without a word.
void StartCommand(LinkState& l, SerialPort& port, std::uint8_t param, std::uint8_t value,
                  std::int16_t wait = kAckWaitTicks);

// The sign-off frame (parameter 1, value 0): sent, not awaited.
void SendSignOff(LinkState& l, SerialPort& port);

// The unit's bytes that wait for the panel: those it holds (RxHeld) first,
// then the port's. The receive count the tick and the frame reader see.
int WaitingCount(const LinkState& l, SerialPort& port);
// Takes every waiting byte, held ones first.
std::vector<std::uint8_t> TakeWaiting(LinkState& l, SerialPort& port);
// Whether the first four waiting bytes are a whole, valid frame already;
// looks without taking.
bool WaitingFrameIsWhole(const LinkState& l, SerialPort& port);
// Discards every waiting byte, held or at the port.
void ClearWaiting(LinkState& l, SerialPort& port);

}  // namespace orvane
