// Parameter files: 25 settings as a small text file of 25 lines
// "NN:VVV//Comment" ending in CR LF; save, load with its checks, and the
// upload of a loaded set to the unit.
#pragma once

#include "ui/panel.h"

namespace orvane {

// The menu commands.
void MenuSaveFileClick(Panel& p);
void MenuOpenFileClick(Panel& p);

// One step of the upload; the tick runs it last, when no command is in flight.
void RunUploadStep(Panel& p);

}  // namespace orvane
