#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "link/com_links.h"

namespace orvane {

std::string ComLinksFolder(bool create) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool inTmp = runtime == nullptr || *runtime == '\0';
  std::string folder = inTmp ? "/tmp/orvane-ports-" + std::to_string(getuid())
                             : std::string(runtime) + "/orvane-ports";
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    if (!create) return folder;
    // Another program may make it at the same moment; then that folder is
    // the one, and it is judged below like any other.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    if (lstat(folder.c_str(), &st) != 0) return "";
  }
  if (!S_ISDIR(st.st_mode)) return "";
  // Under /tmp anyone could have made the folder first and planted links.
  if (inTmp && (st.st_uid != getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)) return "";
  return folder;
}

std::string ComLinkOwnerPath(const std::string& linkPath) { return linkPath + ".owner"; }

std::optional<ComLinkOwner> ReadComLinkOwner(const std::string& linkPath) {
  std::ifstream in(ComLinkOwnerPath(linkPath));
  ComLinkOwner owner;
  if (!(in >> owner.pid) || owner.pid <= 0) return std::nullopt;
  in.ignore(1);
  if (!std::getline(in, owner.target) || owner.target.empty()) return std::nullopt;
  return owner;
}

bool WriteComLinkOwner(const std::string& linkPath, long pid, const std::string& target) {
  const std::string path = ComLinkOwnerPath(linkPath);
  const std::string part = path + "." + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::trunc);
    out << pid << "\n" << target << "\n";
    out.flush();
    if (!out) {
      unlink(part.c_str());
      return false;
    }
  }
  if (rename(part.c_str(), path.c_str()) != 0) {
    unlink(part.c_str());
    return false;
  }
  return true;
}

bool ComLinkOwnerGone(const std::string& linkPath) {
  const std::optional<ComLinkOwner> owner = ReadComLinkOwner(linkPath);
  if (!owner) return false;  // no owner: a link the user made
  char buf[4096];
  const ssize_t n = readlink(linkPath.c_str(), buf, sizeof buf);
  if (n < 0 || std::string(buf, static_cast<std::size_t>(n)) != owner->target) {
    return false;  // the link was replaced: the owner file no longer speaks for it
  }
  return kill(static_cast<pid_t>(owner->pid), 0) != 0 && errno == ESRCH;
}

ComLinksLock::ComLinksLock(const std::string& folder)
    : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

ComLinksLock::~ComLinksLock() {
  if (fd_ >= 0) close(fd_);  // releases the lock
}

}  // namespace orvane
