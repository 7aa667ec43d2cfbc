// The links folder that fixes COM numbers on Linux. A symlink COMn in it
// names the device that COM n stands for; the simulated unit registers its
// pseudo-terminal here. The folder is $XDG_RUNTIME_DIR/orvane-ports, or
// /tmp/orvane-ports-<uid> where that variable is unset; the /tmp folder is
// trusted only when it belongs to the user and no one else may write to it.
#pragma once

#include <string>

namespace orvane {

// Highest COM number the panel ever lists.
inline constexpr int kMaxComPort = 16;

// The links folder; "" when it cannot be used (an untrusted /tmp folder).
// With create, the folder is made (mode 0700) when missing.
std::string ComLinksFolder(bool create = false);

}  // namespace orvane
