#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "link/com_links.h"
#include "pty_transport.h"

namespace orvane::sim {

namespace {

// How often a hung-up master (the panel's end closed) is looked at again.
constexpr int kHangupRecheckMs = 20;
// Reads of 512 bytes in one round, before the unit's answers are sent.
constexpr int kMaxReadsPerRound = 16;

bool MakeRaw(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  cfmakeraw(&tio);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// A link left behind by a unit that did not end cleanly: its owner file
// still claims it and names a process that is gone. A link without such an
// owner file is the user's, even when its device is missing (an adapter
// unplugged for now), and is never taken.
bool IsStaleLink(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  return orvane::ComLinkOwnerGone(path);
}

std::string ReadLink(const std::string& path) {
  char buf[512];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  if (n < 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

void SleepMs(int ms) {
  if (ms > 0) poll(nullptr, 0, ms);
}

}  // namespace

PtyTransport::PtyTransport(UnitSim& unit) : unit_(unit), start_(std::chrono::steady_clock::now()) {}

PtyTransport::~PtyTransport() { Close(); }

std::int64_t PtyTransport::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

bool PtyTransport::Open(int comNumber, std::string& error) {
  Close();
  if (comNumber < 0 || comNumber > kMaxComPort) {
    error = "COM number must be 1 to " + std::to_string(kMaxComPort);
    return false;
  }
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const bool raw = MakeRaw(master) && MakeRaw(slave);
  // The panel opens the slave by its path; our own descriptor would only keep it busy.
  close(slave);
  if (!raw) {
    error = std::string("cannot set raw mode on the pseudo-terminal: ") + std::strerror(errno);
    close(master);
    return false;
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  master_ = master;
  device_ = name;
  if (!RegisterLink(comNumber, error)) {
    close(master_);
    master_ = -1;
    device_.clear();
    return false;
  }
  start_ = std::chrono::steady_clock::now();
  attached_ = false;
  return true;
}

bool PtyTransport::RegisterLink(int comNumber, std::string& error) {
  const std::string folder = ComLinksFolder(true);
  if (folder.empty()) {
    error = "the COM links folder cannot be used (not ours, or open to other users)";
    return false;
  }
  const ComLinksLock lock(folder);
  const int first = comNumber == 0 ? 1 : comNumber;
  const int last = comNumber == 0 ? kMaxComPort : comNumber;
  for (int n = first; n <= last; ++n) {
    const std::string path = folder + "/COM" + std::to_string(n);
    // Twice: the second try follows the removal of a stale link.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (symlink(device_.c_str(), path.c_str()) == 0) {
        // Our pid beside the link: should we be killed before we remove it,
        // the panel will not take the link for a live port.
        if (!WriteComLinkOwner(path, getpid(), device_)) {
          error = "cannot write " + ComLinkOwnerPath(path) + ": " + std::strerror(errno);
          unlink(path.c_str());
          return false;
        }
        com_ = n;
        link_ = path;
        return true;
      }
      if (errno != EEXIST) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
      }
      if (attempt == 0 && IsStaleLink(path)) {
        unlink(path.c_str());
        unlink(orvane::ComLinkOwnerPath(path).c_str());
        continue;
      }
      break;
    }
  }
  if (comNumber != 0) {
    const std::string path = folder + "/COM" + std::to_string(comNumber);
    const std::string target = ReadLink(path);
    error = "COM " + std::to_string(comNumber) + " is taken" +
            (target.empty() ? std::string() : " (" + path + " -> " + target + ")");
  } else {
    error = "every COM number from 1 to " + std::to_string(kMaxComPort) + " is taken in " + folder;
  }
  return false;
}

void PtyTransport::Close() {
  if (!link_.empty()) {
    // Only what is ours goes: the link while it names our device (the user
    // may have put a link of their own in its place), and our owner file
    // in any case, so that it cannot speak for whatever link is there.
    const std::string folder = link_.substr(0, link_.rfind('/'));
    const ComLinksLock lock(folder);
    if (ReadLink(link_) == device_) unlink(link_.c_str());
    const std::optional<ComLinkOwner> owner = ReadComLinkOwner(link_);
    if (owner && owner->pid == getpid() && owner->target == device_) {
      unlink(ComLinkOwnerPath(link_).c_str());
    }
    link_.clear();
  }
  if (master_ >= 0) {
    close(master_);
    master_ = -1;
  }
  com_ = 0;
  attached_ = false;
}

void PtyTransport::Pump(std::int64_t nowMs) {
  const std::vector<std::uint8_t> out = unit_.Poll(nowMs);
  if (out.empty() || master_ < 0 || !attached_) return;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = write(master_, out.data() + done, out.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // The panel is not reading and the pty buffer is full: wait briefly for room.
      pollfd p{master_, POLLOUT, 0};
      if (poll(&p, 1, 100) <= 0) return;
    } else {
      attached_ = false;  // EIO: the panel's end went away meanwhile
      return;
    }
  }
}

bool PtyTransport::ReadAvailable() {
  std::uint8_t buf[512];
  bool got = false;
  // A panel that never pauses would keep this loop reading for good, and
  // the unit's answers would pile up unsent: at most this much per round.
  for (int reads = 0; reads < kMaxReadsPerRound; ++reads) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      got = true;
      attached_ = true;
      unit_.Feed(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)), NowMs());
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      attached_ = true;  // open but nothing to read
    } else {
      attached_ = false;  // EIO (or end of file): nobody has the slave open
    }
    return got;
  }
  return got;
}

bool PtyTransport::RunOnce(int timeoutMs) {
  if (master_ < 0) return false;
  std::int64_t now = NowMs();
  Pump(now);
  if (unit_.LineClosed()) {
    Close();
    return false;
  }
  int wait = std::max(timeoutMs, 0);
  if (const auto due = unit_.NextDeadline()) {
    wait = static_cast<int>(std::clamp<std::int64_t>(*due - now, 0, wait));
  }
  pollfd p{master_, POLLIN, 0};
  const int r = poll(&p, 1, wait);
  if (r > 0) {
    const bool got = ReadAvailable();
    if (!got && !attached_) SleepMs(std::clamp(wait, 1, kHangupRecheckMs));
  } else if (r == 0 && !attached_) {
    // A quiet poll says nothing about the far end; a read does.
    ReadAvailable();
  }
  now = NowMs();
  Pump(now);
  if (unit_.LineClosed()) {
    Close();
    return false;
  }
  return true;
}

}  // namespace orvane::sim
