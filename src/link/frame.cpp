#include "link/frame.h"

namespace orvane {

bool IsValidFrame(const std::uint8_t* bytes, std::size_t count) {
  if (count < 4 || bytes[0] != kFrameHeader) return false;
  return static_cast<std::uint8_t>(bytes[0] + bytes[1] + bytes[2] + bytes[3]) == 0xFF;
}

void SendComFrame(Panel& p) {
  LinkState& l = p.link;
  if (l.TxRetries != 0) --l.TxRetries;
  // An address byte below 0 cannot be formed: parameter 0 is never sent.
  if (l.TxParam == 0) return;
  l.TxFrame = BuildFrame(l.TxParam, l.TxValue);
  if (l.AckWaitTicks == 0) l.AckWaitTicks = kAckWaitTicks;
  p.port.ClearOutput();
  p.port.ClearInput();
  p.port.Output(l.TxFrame);
  l.ShortTicksLeft = kShortTicksAfterSend;
}

void StartCommand(Panel& p, std::uint8_t param, std::uint8_t value, std::int16_t wait) {
  p.link.TxParam = param;
  p.link.TxValue = value;
  SendComFrame(p);
  p.link.AckWaitTicks = wait;
  p.link.TxRetries = kSendBudget;
}

void SendSignOff(Panel& p) {
  p.link.TxParam = 1;
  p.link.TxValue = kSignOff;
  SendComFrame(p);
}

}  // namespace orvane
