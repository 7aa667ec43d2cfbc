#include "device/frame_reader.h"
#include "files/param_file.h"
#include "link/frame.h"
#include "model/leading_number.h"
#include "panel/messages.h"
#include "params/offline.h"
#include "params/param_table.h"
#include "session/session.h"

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

}  // namespace

// The frame that follows the acknowledgement of a volume limit carries the
// volume it governs (the row's chained volume, as its value label shows it)
// and is a command like any other: awaited, resent, and reported when the
// unit never accepts it, so a volume the unit did not hear is not silently
// lost.
// Longer than our usual functions on purpose: the numbered steps of one tick
// in the order the timer runs them, each reading what the one before left;
// the order is the behaviour, and one screen shows it whole.
void RunTick(Panel& p) {
  LinkState& l = p.link;
  ++l.TickCount;
  if (l.ShortTicksLeft != 0) --l.ShortTicksLeft;
  if (l.TickReporting) return;

  if (p.port.TakeFailure()) {
    // The open port failed in use (adapter pulled, read or write error). It
    // has closed itself; the next drop-down lists the ports as they are now.
    ReportAndGoOffline(p, Message::PortLost);
    return;
  }

  // 1. Watchdog.
  if (l.LinkWatchdogTicks != 0) {
    --l.LinkWatchdogTicks;
    if (l.LinkWatchdogTicks == 0) ReportAndGoOffline(p, Message::Offline);
  }

  // 2. Waiting bytes.
  const int count = p.port.InBufferCount();
  if (count != 0) {
    if (l.LinkWatchdogTicks != 0) l.LinkWatchdogTicks = kWatchdogTicks;
    if (l.CommandInFlight()) {
      l.RxBuffer = p.port.Input();
      l.ShortTicksLeft = 0;  // the reply is in; a chained frame below starts them again
      if (!l.RxBuffer.empty() && l.RxBuffer[0] == kReplyAccept) {
        // The countdown of this very tick follows; one tick more keeps the
        // chained frame's resends 50 ticks apart, as for any other command.
        const ParamRow* sent = FindParam(l.TxParam);
        if (sent && sent->chained != 0) {
          const std::uint8_t volume = sent->chained;
          StartCommand(p, volume, LeadingByte(DisplayOf(p.w, volume)->Caption), kAckWaitTicks + 1);
        } else {
          l.TxParam = 0;
          l.TxValue = 0;
          l.AckWaitTicks = 0;
          l.TxRetries = 0;
        }
      }
    } else {
      const std::int16_t again = CountOf(p.port.InBufferCount());
      if (again == l.RxLastCount) {
        if (l.RxQuietTicks < 255) ++l.RxQuietTicks;
        if (l.RxQuietTicks == 2) {
          l.RxLastCount = CountOf(p.port.InBufferCount());
          ReadComData(p);
        }
      } else {
        l.RxLastCount = again;
        l.RxQuietTicks = 0;
      }
    }
  }

  // 3. Acknowledgement countdown.
  if (l.AckWaitTicks != 0) --l.AckWaitTicks;

  // 4. Resend or failure.
  if (l.TxParam != 0 && l.AckWaitTicks == 0 && l.TxRetries != 0) {
    if (l.TxRetries == 1) {
      ReportAndGoOffline(p, Message::Error);
    } else {
      SendComFrame(p);
    }
  }

  // 5. The Save button's blinking.
  if (l.SaveBlinkTicks > 0) {
    --l.SaveBlinkTicks;
    if (l.SaveBlinkTicks == 0) {
      p.w.SaveMode.BackColor = kButtonFace;
    } else if (l.SaveBlinkTicks % kBlinkStep == 0) {
      p.w.SaveMode.BackColor = p.w.SaveMode.BackColor == kRed ? kGreen : kRed;
    }
  }

  // The unit acknowledged a recall or a reset but its preset report never
  // came (garbled on the line, say): the window is given back rather than
  // held for good while the unit's keep-alives hold the watchdog off.
  if (l.ReportWaitTicks > 0 && !l.CommandInFlight() && --l.ReportWaitTicks == 0 &&
      l.UploadStep == 0) {
    p.w.Window.Enabled = true;
  }

  // 6. One step of an upload.
  if (l.TxParam == 0 && l.UploadStep != 0) RunUploadStep(p);
}

int TickPeriodMs(const Panel& p) {
  const LinkState& l = p.link;
  if (l.TickReporting) return kTickMs;
  if (l.ShortTicksLeft != 0 || (l.UploadStep != 0 && !l.CommandInFlight())) return kShortTickMs;
  return TickIsIdle(p) ? kIdleTickMs : kTickMs;
}

bool TickIsIdle(const Panel& p) {
  const LinkState& l = p.link;
  return !l.TickReporting && !l.CommandInFlight() && l.LinkWatchdogTicks == 0 &&
         l.SaveBlinkTicks <= 0 && l.UploadStep == 0 && l.RxLastCount == 0 && l.RxQuietTicks == 0;
}

}  // namespace orvane
