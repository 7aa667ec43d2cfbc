/*
 * Puts /dev/null on closed descriptors 0 to 2 and tests streams for a terminal.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "ctl/standard_streams.h"

namespace orvane::ctl {

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open takes the lowest free number, normally fd itself; dup2 covers any other.
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

}  // namespace orvane::ctl
