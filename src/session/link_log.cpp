/*
 * Puts the link's traffic into words and logs it on its way through the port. Input and Output
 * hand the bytes to DescribeReceived or DescribeSent, which tell replies from frames and leave a
 * frame's parameter and value to DescribeFrame; Log then writes the line. The decoding needs the
 * table and the link state that Follow supplies, while OnTraffic works without them.
 */
#include "session/link_log.h"

#include <QTime>
#include <cstdio>

#include "link/frame.h"
#include "panel/panel.h"
#include "params/param_table.h"

Q_LOGGING_CATEGORY(lcLink, "orvane.link", QtWarningMsg)

namespace orvane {
namespace {

// The wire counts presets from 0, so value 0 reads "M1".
std::string Preset(std::uint8_t value) { return "M" + std::to_string(value + 1); }

// The direction decides the meaning: kMuteToggle is a command when sent and a report when it comes
// from the unit, whose other values are given as bare numbers.
std::string SystemCommand(std::uint8_t value, bool fromUnit) {
  if (fromUnit)
    return value == kMuteToggle ? "mute report" : "system value " + std::to_string(value);
  switch (value) {
    case kSignOff:
      return "sign-off";
    case 1:
    case 2:
    case 3:
      return "connect, model variant " + std::to_string(value);
    case kMuteToggle:
      return "mute";
    case kResetUnit:
      return "reset";
    default:
      return "system value " + std::to_string(value);
  }
}

// "P16 MusicTreble 13 (+3dB)": the parameter, its control, the wire value
// and, where the control has a value label, what the label shows for it.
std::string DescribeFrame(const ParamTable& params, const std::uint8_t* frame, bool fromUnit) {
  // The wire address is the parameter number less one: in AA 0F 0D 47 the address 0F is 15, hence
  // P16, and 0D is the value 13.
  const int param = frame[1] + 1;
  const std::uint8_t value = frame[2];
  const std::string head = "P" + std::to_string(param) + " ";
  const ParamRow* row = params.Find(param);
  if (row == nullptr) return "address " + std::to_string(frame[1]) + ": no such parameter";
  if (param == kSystemParam) return head + SystemCommand(value, fromUnit);
  if (param == params.RecallPreset()) {
    return head + (fromUnit ? "preset report " : "recall preset ") + Preset(value);
  }
  if (param == params.StorePreset()) {
    return head + (fromUnit ? "RunMode " + std::to_string(value) + ", nothing to apply"
                            : "store preset " + Preset(value));
  }
  std::string text = head + row->control + " " + std::to_string(value);
  if (row->mapping == WireMapping::SourceCode && value == kAutoInputWire) text += " (Auto)";
  if (row->format != LabelFormat::None && row->format != LabelFormat::Plain) {
    text += " (" + params.LabelText(param, value) + ")";
  }
  return text;
}

std::string Extra(std::span<const std::uint8_t> bytes, std::size_t used) {
  if (bytes.size() <= used) return {};
  return " + " + HexBytes(bytes.subspan(used)) + " after it";
}

}  // namespace

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", b);
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

std::string DescribeSent(const ParamTable& params, std::span<const std::uint8_t> bytes) {
  if (bytes.size() == 1) {
    if (bytes[0] == kReplyAccept) return "reply: accept";
    if (bytes[0] == kReplyReject) return "reply: reject";
    return "a byte that is no reply";
  }
  // A sent frame must be the whole write, exactly four bytes; DescribeReceived also takes a longer
  // read and shows the rest as hex.
  if (bytes.size() == 4 && IsValidFrame(bytes.data(), bytes.size())) {
    return DescribeFrame(params, bytes.data(), false);
  }
  return "not a frame";
}

std::string DescribeReceived(const ParamTable& params, std::span<const std::uint8_t> bytes,
                             bool awaitingAck) {
  if (bytes.empty()) return {};
  if (awaitingAck) {
    // The tick takes a first byte 0xAA as the acknowledgement and anything
    // else as no answer: the command goes out again when its wait is over.
    if (bytes[0] == kReplyAccept) return "acknowledged" + Extra(bytes, 1);
    if (bytes[0] == kReplyReject) return "refused" + Extra(bytes, 1);
    return "no acknowledgement";
  }
  if (bytes.size() >= 4 && IsValidFrame(bytes.data(), bytes.size())) {
    return "from the unit: " + DescribeFrame(params, bytes.data(), true) + Extra(bytes, 4);
  }
  return "not a valid frame";
}

// Both pointers are set together, so a check of params_ covers link_ too. They point into the
// panel, which must outlive their use here.
void LinkLogPort::Follow(const Panel& panel) {
  link_ = &panel.link;
  params_ = &panel.profile.params;
}

std::vector<std::uint8_t> LinkLogPort::Input() {
  std::vector<std::uint8_t> bytes = inner_.Input();
  if (!bytes.empty()) {
    if (params_ != nullptr && lcLink().isDebugEnabled()) {
      // The link is asked before the bytes are returned: the tick ends its command only once it
      // has them, and an acknowledgement described after that would read as an invalid frame.
      Log("received", bytes, DescribeReceived(*params_, bytes, link_->CommandInFlight()));
    }
    if (OnTraffic) OnTraffic(false, bytes);
  }
  return bytes;
}

void LinkLogPort::Output(std::span<const std::uint8_t> bytes) {
  // A write to a closed port is neither logged nor reported, yet still handed on to inner_.
  if (!bytes.empty() && inner_.IsOpen()) {
    if (params_ != nullptr && lcLink().isDebugEnabled()) {
      Log("sent", bytes, DescribeSent(*params_, bytes));
    }
    if (OnTraffic) OnTraffic(true, bytes);
  }
  inner_.Output(bytes);
}

void LinkLogPort::ClearInput() {
  if (params_ != nullptr && lcLink().isDebugEnabled() && inner_.InBufferCount() > 0) {
    // Reading takes the bytes out of the port; the ClearInput below still drops whatever arrived
    // since.
    const std::vector<std::uint8_t> bytes = inner_.Input();
    if (!bytes.empty()) Log("dropped", bytes, "cleared before a send");
  }
  inner_.ClearInput();
}

void LinkLogPort::Log(const char* what, std::span<const std::uint8_t> bytes,
                      const std::string& meaning) const {
  const unsigned tick = link_->TickCount;
  const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
  // The tick is filled in first and the four strings in a single call, so a percent sign in one of
  // them is not taken for a placeholder of the next.
  qCDebug(lcLink).noquote() << QStringLiteral("tick %1 %2 %3 %4  %5")
                                   .arg(tick)
                                   .arg(time, QString::fromLatin1(what),
                                        QString::fromStdString(HexBytes(bytes)),
                                        QString::fromStdString(meaning));
}

}  // namespace orvane
