/*
 * Builds and sends the panel's frames, and shows the bytes held in LinkState and those still at
 * the port as one queue, held ones first. The command stays in TxParam and TxValue, so calling
 * SendComFrame again repeats it.
 */
#include "link/frame.h"

#include <algorithm>

namespace orvane {

bool IsValidFrame(const std::uint8_t* bytes, std::size_t count) {
  if (count < 4 || bytes[0] != kFrameHeader) return false;
  // The cast drops the carry. Parameter 1 with value 0 gives AA 00 00 55, which sums to FF.
  return static_cast<std::uint8_t>(bytes[0] + bytes[1] + bytes[2] + bytes[3]) == 0xFF;
}

void SendComFrame(LinkState& l, SerialPort& port) {
  if (l.TxRetries != 0) --l.TxRetries;
  // An address byte below 0 cannot be formed: parameter 0 is never sent.
  if (l.TxParam == 0) return;
  l.TxFrame = BuildFrame(l.TxParam, l.TxValue);
  // A wait still running is not restarted by a repeated send.
  if (l.AckWaitTicks == 0) l.AckWaitTicks = kAckWaitTicks;
  port.ClearOutput();
  port.ClearInput();
  port.Output(l.TxFrame);
}

void StartCommand(LinkState& l, SerialPort& port, std::uint8_t param, std::uint8_t value,
                  std::int16_t wait) {
  l.TxParam = param;
  l.TxValue = value;
  SendComFrame(l, port);
  // Set after the send, which lowers TxRetries itself: the first frame does not count against the
  // budget.
  l.AckWaitTicks = wait;
  l.TxRetries = kSendBudget;
}

void SendSignOff(LinkState& l, SerialPort& port) {
  l.TxParam = kSystemParam;
  l.TxValue = kSignOff;
  SendComFrame(l, port);
}

}  // namespace orvane

namespace orvane {

int WaitingCount(const LinkState& l, SerialPort& port) {
  return static_cast<int>(l.RxHeld.size()) + port.InBufferCount();
}

std::vector<std::uint8_t> TakeWaiting(LinkState& l, SerialPort& port) {
  std::vector<std::uint8_t> bytes = std::move(l.RxHeld);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  l.RxHeld.clear();
  std::vector<std::uint8_t> more = port.Input();
  if (bytes.empty()) return more;
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

bool WaitingFrameIsWhole(const LinkState& l, SerialPort& port) {
  std::array<std::uint8_t, 4> head{};
  std::size_t n = std::min(l.RxHeld.size(), head.size());
  std::copy_n(l.RxHeld.begin(), n, head.begin());
  if (n < head.size()) {
    const std::vector<std::uint8_t> more = port.Peek(head.size() - n);
    for (std::size_t i = 0; i < more.size() && n < head.size(); ++i) head[n++] = more[i];
  }
  // Fewer than four bytes fail here, so a partial frame is not whole.
  return IsValidFrame(head.data(), n);
}

void ClearWaiting(LinkState& l, SerialPort& port) {
  l.RxHeld.clear();
  port.ClearInput();
}

}  // namespace orvane
