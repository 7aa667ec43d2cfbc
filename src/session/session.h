// The top of the panel: the tick of RunTimer, the port list, the menu
// commands of the link, the wiring of every control to its handler, and the
// load sequence of the window. Everything below is called from here.
#pragma once

#include "panel/panel.h"

namespace orvane {

// One tick of RunTimer (every 10 ms): watchdog, waiting bytes, the
// acknowledgement countdown, the Save button's blinking, one upload step.
void RunTick(Panel& p);

// RunTimer's periods. Only the period changes, never a count: every wait of
// the link stays a number of ticks.
inline constexpr int kTickMs = 10;
inline constexpr int kIdleTickMs = 50;
inline constexpr int kShortTickMs = 2;

// The period of the tick that comes next, asked after every tick and every
// event that may have started something:
//  - kShortTickMs after a frame went out (kShortTicksAfterSend ticks, or
//    until a reply is read), and while an upload step waits for its tick
//    with no command in flight, so the step goes out at once;
//  - kIdleTickMs while TickIsIdle();
//  - kTickMs otherwise.
// What the waits then last: an acknowledged command ends at the first short
// tick that sees the reply (2 ms after the send on a prompt line); a wait of
// 50 ticks without a reply lasts 5 x 2 + 45 x 10 = 460 ms, so 10 sends fail
// after about 4.6 s and the reset's first wait of 200 ticks about 1.96 s;
// the watchdog's 500 silent ticks last 4.6 to 5 s (a resend every 50), and
// less only while the user keeps starting commands that the silent unit
// never answers (5 short ticks a frame: at a frame every 10 ticks, 3 s). An
// upload runs one step a short tick: 26 steps take about 26 x 2 ms on a
// prompt line.
int TickPeriodMs(const Panel& p);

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
