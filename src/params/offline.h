// The offline state: every control at the panel's default, the link state
// cleared, the controls that need the unit locked, the connection controls
// unlocked, the window enabled. The port stays as it is. Going offline
// never sends anything to the unit.
#pragma once

#include "panel/panel.h"

namespace orvane {

void OffLineStatus(Panel& p);

}  // namespace orvane
