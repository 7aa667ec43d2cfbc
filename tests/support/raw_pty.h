// A pseudo-terminal registered as COM n in the links folder with no unit
// behind it: the test plays the unit byte by byte, writing what the unit
// would send and reading what the panel wrote. Non-blocking on the test's
// side; the link goes when it does.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/com_links.h"

namespace orvane::testing {

class RawPty {
 public:
  RawPty() = default;
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;
  ~RawPty() { Close(); }

  bool Open(int com) {
    char name[128];
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return false;
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    link_ = ComLinksFolder(true) + "/COM" + std::to_string(com);
    return symlink(name, link_.c_str()) == 0;
  }
  void Close() {
    if (!link_.empty()) unlink(link_.c_str());
    link_.clear();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    master_ = slave_ = -1;
  }

  // The unit sends bytes, all in one write.
  bool Write(std::span<const std::uint8_t> bytes) {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // What the panel wrote since the last call.
  std::vector<std::uint8_t> Read() {
    std::vector<std::uint8_t> got;
    std::uint8_t buf[4096];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
    return got;
  }

 protected:
  // The test's side of the terminal, non-blocking.
  int Fd() const { return master_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string link_;
};

}  // namespace orvane::testing
