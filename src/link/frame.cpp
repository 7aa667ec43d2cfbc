/*
 * Turns the command held in LinkState into bytes on the port. StartCommand and SendSignOff fill in
 * TxParam and TxValue, and SendComFrame builds the frame from those two fields, so calling it
 * again repeats the command.
 */
#include "link/frame.h"

namespace orvane {

bool IsValidFrame(const std::uint8_t* bytes, std::size_t count) {
  if (count < 4 || bytes[0] != kFrameHeader) return false;
  return static_cast<std::uint8_t>(bytes[0] + bytes[1] + bytes[2] + bytes[3]) == 0xFF;
}

void SendComFrame(LinkState& l, SerialPort& port) {
  if (l.TxRetries != 0) --l.TxRetries;
  // An address byte below 0 cannot be formed: parameter 0 is never sent.
  if (l.TxParam == 0) return;
  l.TxFrame = BuildFrame(l.TxParam, l.TxValue);
  if (l.AckWaitTicks == 0) l.AckWaitTicks = kAckWaitTicks;
  port.ClearOutput();
  port.ClearInput();
  port.Output(l.TxFrame);
  l.ShortTicksLeft = kShortTicksAfterSend;
}

void StartCommand(LinkState& l, SerialPort& port, std::uint8_t param, std::uint8_t value,
                  std::int16_t wait) {
  l.TxParam = param;
  l.TxValue = value;
  SendComFrame(l, port);
  l.AckWaitTicks = wait;
  // Set after the send: SendComFrame lowers a nonzero TxRetries and would take one from the fresh
  // budget.
  l.TxRetries = kSendBudget;
}

void SendSignOff(LinkState& l, SerialPort& port) {
  l.TxParam = kSystemParam;
  l.TxValue = kSignOff;
  SendComFrame(l, port);
}

}  // namespace orvane
