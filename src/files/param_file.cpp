// Placeholder until the parameter files land.
#include "files/param_file.h"

namespace orvane {
void MenuSaveFileClick(Panel&) {}
void MenuOpenFileClick(Panel&) {}
void RunUploadStep(Panel& p) { p.link.UploadStep = 0; }
}  // namespace orvane
