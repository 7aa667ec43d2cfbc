// The top of the panel: the tick of RunTimer, the port list, the menu
// commands of the link, the wiring of every control to its handler, and the
// load sequence of the window. Everything below is called from here.
#pragma once

#include "panel/panel.h"

namespace orvane {

// One tick of RunTimer (every 10 ms): watchdog, waiting bytes, the
// acknowledgement countdown, the Save button's blinking, one upload step.
void RunTick(Panel& p);

// True when the next tick can change nothing until bytes reach the port: no
// command in flight, the watchdog off (offline), no blinking, no upload, no
// bytes seen waiting, no message box of the tick open. No wait is being
// counted then, so the window may tick more slowly without changing any
// duration: the first tick that sees bytes ends the idleness. Reads no port.
bool TickIsIdle(const Panel& p);

// The port list.
void ScanComPort(Panel& p);
void ComSelectClick(Panel& p);
void ComSelectDropDown(Panel& p);

// Menu commands of the link and the closing of the window.
void MenuConnectClick(Panel& p);
void MenuOfflineClick(Panel& p);
void MenuResetClick(Panel& p);
void MenuExitClick(Panel& p);
void WindowUnload(Panel& p);

// Binds every control's event to its handler. Called once, by LoadWindow.
void WireHandlers(Panel& p);

// The load sequence: model variant, offline state, port scan, the first
// port opened (or the no-port message), the variant layout.
void LoadWindow(Panel& p);

}  // namespace orvane
