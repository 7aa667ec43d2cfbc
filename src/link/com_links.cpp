/*
 * Works out the links folder anew on every call, from the environment and the user id, and tells
 * from a link's owner file whether the process named there is gone.
 */
#include "link/com_links.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace orvane {

std::string ComLinksFolder(bool create) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool inTmp = runtime == nullptr || *runtime == '\0';
  const std::string folder = inTmp ? "/tmp/orvane-ports-" + std::to_string(getuid())
                                   : std::string(runtime) + "/orvane-ports";
  struct stat st {};
  // lstat does not follow a symlink, so one standing at this path fails the S_ISDIR test below.
  if (lstat(folder.c_str(), &st) != 0) {
    if (!create || mkdir(folder.c_str(), 0700) != 0 || lstat(folder.c_str(), &st) != 0) {
      return create ? "" : folder;
    }
  }
  if (!S_ISDIR(st.st_mode)) return "";
  // Under /tmp anyone could have made the folder first and planted links.
  if (inTmp && (st.st_uid != getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)) return "";
  return folder;
}

std::string ComLinkOwnerPath(const std::string& linkPath) { return linkPath + ".owner"; }

bool ComLinkOwnerGone(const std::string& linkPath) {
  std::ifstream in(ComLinkOwnerPath(linkPath));
  long pid = 0;
  if (!(in >> pid) || pid <= 0) return false;  // no owner: a link the user made
  // Signal 0 only probes. EPERM would mean the process lives under another user, so only ESRCH
  // counts as gone.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace orvane
