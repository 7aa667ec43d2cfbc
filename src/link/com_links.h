// The links folder that fixes COM numbers on Linux. A symlink COMn in it
// names the device that COM n stands for; the simulated unit registers its
// pseudo-terminal here. The folder is $XDG_RUNTIME_DIR/orvane-ports, or
// /tmp/orvane-ports-<uid> where that variable is unset; the /tmp folder is
// trusted only when it belongs to the user and no one else may write to it.
#pragma once

#include <optional>
#include <string>

#include "link/port_enumerator.h"

namespace orvane {

// The links folder; "" when it cannot be used (an untrusted /tmp folder).
// With create, the folder is made (mode 0700) when missing.
std::string ComLinksFolder(bool create = false);

// A program that registers a link it will remove again (the simulated unit)
// leaves its process id and the link's target beside it, in
// "<link>.owner". A link whose owner has died without removing it (killed
// outright) may point at a pseudo-terminal number the system has since
// given to someone's shell: such a link counts as a port that does not
// exist, and the next owner may take its number. The owner file claims the
// link only while the link still names the target written in it: a link the
// user put in its place is the user's, and nobody's leftover owner file
// hides it or gives it away.
std::string ComLinkOwnerPath(const std::string& linkPath);

struct ComLinkOwner {
  long pid = 0;
  std::string target;  // what the link named when its owner made it
};
// The owner file as written, whether or not it still claims the link.
std::optional<ComLinkOwner> ReadComLinkOwner(const std::string& linkPath);
// Writes the owner file whole (a reader never sees half of it).
bool WriteComLinkOwner(const std::string& linkPath, long pid, const std::string& target);
// The link is claimed by an owner file whose process is gone.
bool ComLinkOwnerGone(const std::string& linkPath);

// Held while a program adds or removes links and owner files, so that two
// simulated units started together never take the same number or remove
// each other's fresh link as stale. Readers (the panel) need no lock.
class ComLinksLock {
 public:
  explicit ComLinksLock(const std::string& folder);
  ~ComLinksLock();
  ComLinksLock(const ComLinksLock&) = delete;
  ComLinksLock& operator=(const ComLinksLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace orvane
