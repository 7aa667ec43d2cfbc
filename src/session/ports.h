// The port list: the scan of the port numbers, the entry the user selects,
// and the list read again each time it drops down.
#pragma once

#include "panel/panel.h"

namespace orvane {

void ScanComPort(Panel& p);
void ComSelectClick(Panel& p);
void ComSelectDropDown(Panel& p);

}  // namespace orvane
