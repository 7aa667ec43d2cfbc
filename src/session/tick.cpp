#include "session/tick.h"

#include <climits>

#include "device/frame_reader.h"
#include "files/param_file.h"
#include "link/frame.h"
#include "model/leading_number.h"
#include "panel/messages.h"
#include "params/offline.h"
#include "params/param_table.h"

namespace orvane {
namespace {

inline constexpr std::int16_t kBlinkStep = 50;

// A report from inside the tick: the box is modal and runs a nested event
// loop in which the timer keeps firing; those ticks do nothing (see
// RunTick), so each loss or failure is told once. The offline state
// follows when the box is closed.
void ReportAndGoOffline(Panel& p, Message m) {
  p.link.TickReporting = true;
  DisplayMessage(p, m);
  p.link.TickReporting = false;
  OffLineStatus(p);
}

std::int16_t CountOf(int count) { return static_cast<std::int16_t>(count > 32767 ? 32767 : count); }

// Lowers a count of ticks by the ticks that passed, never below 0; true when
// this very tick brought it to 0.
bool CountDown(std::int16_t& count, int elapsed) {
  if (count <= 0 || elapsed <= 0) return false;
  count = static_cast<std::int16_t>(count > elapsed ? count - elapsed : 0);
  return count == 0;
}

// The Save button's colour changes at each multiple of kBlinkStep that the
// count passes on its way down (one per tick at the normal period), and goes
// back to button face at 0.
void Blink(LinkState& l, MainWindow& w, int elapsed) {
  if (l.SaveBlinkTicks <= 0 || elapsed <= 0) return;
  const int before = l.SaveBlinkTicks;
  if (CountDown(l.SaveBlinkTicks, elapsed)) {
    w.SaveMode.BackColor = kButtonFace;
    return;
  }
  for (int steps = (before - 1) / kBlinkStep - (l.SaveBlinkTicks - 1) / kBlinkStep; steps > 0;
       --steps) {
    w.SaveMode.BackColor = w.SaveMode.BackColor == kRed ? kGreen : kRed;
  }
}

// The unit's frame, whole and valid, is read and answered now. Bytes that
// form no frame wait for the two quiet ticks instead.
void AnswerFrame(Panel& p) {
  p.link.RxLastCount = CountOf(WaitingCount(p.link, p.port));
  ReadComData(p);
}

// The frame that follows the acknowledgement of a volume limit carries the
// volume it governs (the row's chained volume, as its value label shows it)
// and is a command like any other: awaited, resent, and reported when the
// unit never accepts it, so a volume the unit did not hear is not silently
// lost.
void TakeAcknowledgement(Panel& p) {
  LinkState& l = p.link;
  l.RxBuffer = p.port.Input();
  if (l.RxBuffer.empty() || l.RxBuffer[0] != kReplyAccept) return;
  // What came behind the acknowledgement in the same read is the unit's
  // own: held, and answered as its frame once no command is in flight.
  l.RxHeld.insert(l.RxHeld.end(), l.RxBuffer.begin() + 1, l.RxBuffer.end());
  const ParamTable& t = p.profile.params;
  const ParamRow* sent = t.Find(l.TxParam);
  if (sent && sent->chained != 0) {
    // The countdown of this very tick follows; one tick more keeps the
    // chained frame's resends 50 ticks apart, as for any other command.
    const std::uint8_t volume = sent->chained;
    StartCommand(p, volume, LeadingByte(t.DisplayOf(p.w, volume)->Caption), kAckWaitTicks + 1);
  } else {
    l.TxParam = 0;
    l.TxValue = 0;
    l.AckWaitTicks = 0;
    l.TxRetries = 0;
  }
}

}  // namespace

// Longer than our usual functions on purpose: the numbered steps of one tick
// in the order the timer runs them, each reading what the one before left;
// the order is the behaviour, and one screen shows it whole.
void RunTick(Panel& p, int elapsed) {
  LinkState& l = p.link;
  ++l.TickCount;
  if (l.TickReporting) return;

  if (p.port.TakeFailure()) {
    // The open port failed in use (adapter pulled, read or write error). It
    // has closed itself; the next drop-down lists the ports as they are now.
    ReportAndGoOffline(p, Message::PortLost);
    return;
  }

  // 1. Watchdog.
  if (CountDown(l.LinkWatchdogTicks, elapsed)) ReportAndGoOffline(p, Message::Offline);

  // 2. Waiting bytes.
  if (const int count = WaitingCount(l, p.port); count != 0) {
    if (l.LinkWatchdogTicks != 0) l.LinkWatchdogTicks = kWatchdogTicks;
    if (l.CommandInFlight()) {
      // Only the port's bytes can be the reply; the unit's held frame is not.
      if (count > static_cast<int>(l.RxHeld.size())) TakeAcknowledgement(p);
      if (!l.CommandInFlight() && WaitingFrameIsWhole(l, p.port)) AnswerFrame(p);
    } else if (WaitingFrameIsWhole(l, p.port)) {
      AnswerFrame(p);
    } else {
      const std::int16_t again = CountOf(WaitingCount(l, p.port));
      if (again == l.RxLastCount) {
        if (l.RxQuietTicks < 255) ++l.RxQuietTicks;
        if (l.RxQuietTicks == 2) AnswerFrame(p);
      } else {
        l.RxLastCount = again;
        l.RxQuietTicks = 0;
      }
    }
  }

  // 3. Acknowledgement countdown.
  CountDown(l.AckWaitTicks, elapsed);

  // 4. Resend or failure.
  if (l.TxParam != 0 && l.AckWaitTicks == 0 && l.TxRetries != 0) {
    if (l.TxRetries == 1) {
      ReportAndGoOffline(p, Message::Error);
    } else {
      SendComFrame(p);
    }
  }

  // 5. The Save button's blinking.
  Blink(l, p.w, elapsed);

  // The unit acknowledged a recall or a reset but its preset report never
  // came (garbled on the line, say): the window is given back rather than
  // held for good while the unit's keep-alives hold the watchdog off.
  if (!l.CommandInFlight() && CountDown(l.ReportWaitTicks, elapsed) && l.UploadStep == 0) {
    p.w.Window.Enabled = true;
  }

  // 6. One step of an upload; not right behind a reply to the unit written in
  // this tick, which clearing the transmit buffer for the step's frame could
  // still take off the line.
  if (l.TxParam == 0 && l.UploadStep != 0 && !l.RepliedThisTick()) RunUploadStep(p);
}

int TickPeriodMs(const Panel& p) {
  const LinkState& l = p.link;
  // The ticks under an open box do nothing; the tick that opened it goes on
  // when it closes.
  if (l.TickReporting) return kNoTick;
  if (l.UploadStep != 0 && !l.CommandInFlight() && !l.RepliedThisTick()) return kAtOnceTickMs;
  if (l.RxLastCount != 0 || l.RxQuietTicks != 0 || !l.RxHeld.empty() ||
      p.port.InBufferCount() != 0) {
    return kTickMs;
  }
  int ticks = INT_MAX;
  const auto soonest = [&ticks](int n) {
    if (n > 0 && n < ticks) ticks = n;
  };
  soonest(l.AckWaitTicks);
  soonest(l.LinkWatchdogTicks);
  if (!l.CommandInFlight()) soonest(l.ReportWaitTicks);
  if (l.SaveBlinkTicks > 0) {
    const int toStep = l.SaveBlinkTicks % kBlinkStep;
    soonest(toStep == 0 ? kBlinkStep : toStep);
  }
  // An upload held behind a reply of this tick goes at the next one.
  if (l.UploadStep != 0 && !l.CommandInFlight()) soonest(1);
  return ticks == INT_MAX ? kNoTick : ticks * kTickMs;
}

bool TickIsIdle(const Panel& p) {
  const LinkState& l = p.link;
  return !l.TickReporting && !l.CommandInFlight() && l.LinkWatchdogTicks == 0 &&
         l.SaveBlinkTicks <= 0 && l.UploadStep == 0 && l.RxLastCount == 0 && l.RxQuietTicks == 0 &&
         l.RxHeld.empty() && l.ReportWaitTicks <= 0;
}

}  // namespace orvane
