// The menu commands of the link (Connect, Offline, Reset, Exit) and the
// closing of the window.
#pragma once

#include "panel/panel.h"

namespace orvane {

void MenuConnectClick(Panel& p);
void MenuOfflineClick(Panel& p);
void MenuResetClick(Panel& p);
void MenuExitClick(Panel& p);
void WindowUnload(Panel& p);

}  // namespace orvane
