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

// A program that registers a link it will remove again (the simulated unit)
// leaves its process id beside it, in "<link>.owner". A link whose owner has
// died without removing it (killed outright) may point at a pseudo-terminal
// number the system has since given to someone's shell: such a link counts
// as a port that does not exist, and the next owner may take its number.
std::string ComLinkOwnerPath(const std::string& linkPath);
bool ComLinkOwnerGone(const std::string& linkPath);

}  // namespace orvane
