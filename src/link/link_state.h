// The window-level variables of the link: the command in flight, the
// counters of the tick, the last frame from the unit, the upload step, the
// Save button's blinking and the model variant. All zero when the window is
// created. Byte fields never wrap: every step that lowers one stops at 0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orvane {

// The watchdog's start, in ticks of RunTimer (5 s: every count of the link
// is a count of 10 ms ticks of wall time, see RunTick): going online and
// every byte from the unit set it again.
inline constexpr std::int16_t kWatchdogTicks = 500;

struct LinkState {
  std::array<std::uint8_t, 4> TxFrame{};  // the frame last built for sending
  std::uint8_t AckReply = 0;              // the reply byte for the unit's last frame
  std::vector<std::uint8_t> RxBuffer;     // the bytes taken by the last read
  // Bytes of the unit's taken off the port but not handled yet: what came
  // after the acknowledgement in the same read (the unit's own frame,
  // answered once no command is in flight), and bytes read early to see
  // whether they already form a whole frame. They count as waiting bytes.
  std::vector<std::uint8_t> RxHeld;
  std::uint8_t RxQuietTicks = 0;       // ticks in a row the receive count stood still
  std::int16_t RxLastCount = 0;        // receive count seen at the previous tick
  std::uint8_t TxParam = 0;            // parameter of the command in flight; 0: none
  std::uint8_t TxValue = 0;            // value of the command in flight
  std::uint8_t RxParamByte = 0;        // address byte of the last valid unit frame
  std::uint8_t RxValue = 0;            // value byte of the last valid unit frame
  std::uint8_t TxRetries = 0;          // sends left of the command in flight
  std::int16_t AckWaitTicks = 0;       // ticks left to wait for the acknowledgement
  std::int16_t LinkWatchdogTicks = 0;  // ticks before the unit counts as lost; 0: off
  std::uint8_t UploadStep = 0;         // step of the upload of a loaded set; 0: idle
  std::int16_t SaveBlinkTicks = 0;     // ticks left of the Save button's blinking
  // Ticks left, once the recall or reset command has ended, to wait for the
  // unit's preset report that gives the window back; 0: no such wait.
  std::int16_t ReportWaitTicks = 0;
  std::uint8_t ModelVariant = 0;  // 1, 2 or 3
  // Ticks of RunTimer so far; the link log stamps its lines with it.
  std::uint32_t TickCount = 0;
  // The tick in which the panel last wrote a reply byte; 0: none yet. A
  // frame of the panel's never follows a reply in the same tick (see
  // RunTick).
  std::uint32_t ReplyTick = 0;

  // While a message box opened by the tick is up, the timer keeps firing;
  // those ticks do nothing, so a loss or failure is reported once.
  bool TickReporting = false;

  bool CommandInFlight() const { return TxParam != 0 || AckWaitTicks != 0; }
  // The panel wrote a reply byte in the tick now running (or the last one run).
  bool RepliedThisTick() const { return ReplyTick != 0 && ReplyTick == TickCount; }
};

}  // namespace orvane
