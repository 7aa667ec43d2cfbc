/*
 * Repeats write() on what is left until the system takes no more.
 */
#include <unistd.h>

#include <cerrno>

#include "serial/write_at_once.h"

namespace orvane {

std::size_t WriteAtOnce(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A full queue ends here too; bytes taken earlier still count.
      break;
    }
  }
  return written;
}

}  // namespace orvane
