// Connect, Offline, Reset, Exit and the closing of the window. Exit and
// closing wait a moment (at most kSignOffDrainMs) for the sign-off frame to
// leave the port, so that the unit hears it before the program ends.
#include "session/connection.h"

#include "link/frame.h"
#include "panel/messages.h"
#include "params/offline.h"

namespace orvane {
namespace {

inline constexpr int kSignOffDrainMs = 250;

void SignOffAndEnd(Panel& p) {
  if (p.port.IsOpen()) {
    SendSignOff(p);
    p.port.Drain(kSignOffDrainMs);
  }
  p.prompts.EndProgram();
}

}  // namespace

void MenuConnectClick(Panel& p) {
  if (!p.port.IsOpen()) {
    DisplaySelectCom(p);
    return;
  }
  if (p.Online()) return;
  p.w.ComSelect.Enabled = false;
  StartCommand(p, kSystemParam, p.link.ModelVariant);
}

void MenuOfflineClick(Panel& p) {
  SendSignOff(p);
  OffLineStatus(p);
}

void MenuResetClick(Panel& p) {
  if (!p.Online()) return;
  StartCommand(p, kSystemParam, kResetUnit, kResetAckWaitTicks);
  p.w.Window.Enabled = false;
  p.link.ReportWaitTicks = kReportWaitTicks;
}

void MenuExitClick(Panel& p) { SignOffAndEnd(p); }

void WindowUnload(Panel& p) { SignOffAndEnd(p); }

}  // namespace orvane
