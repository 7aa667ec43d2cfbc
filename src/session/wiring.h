// The top of the panel: the wiring of every control to its handler, and the
// load sequence of the window. Everything below is called from here.
#pragma once

#include "panel/panel.h"

namespace orvane {

// Binds every control's event to its handler. Called once, by LoadWindow.
void WireHandlers(Panel& p);

// The load sequence: model variant, offline state, port scan, the first
// port opened (or the no-port message), the variant layout.
void LoadWindow(Panel& p);
// The same in two halves, for a program that draws its window in between:
// what the window shows (model variant, offline state, variant layout; the
// layout does not depend on the ports), then the port scan and the first
// port opened, or the no-port message.
void LoadWindowWithoutPorts(Panel& p);
void LoadPorts(Panel& p);

}  // namespace orvane
