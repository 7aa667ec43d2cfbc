/*
 * Asks the kernel about a device node or an open descriptor; both polls have a zero timeout, so
 * neither waits for the line.
 */
#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "serial/line.h"

namespace orvane {

DeviceAccess AccessOfDevice(const std::string& path) {
  if (access(path.c_str(), R_OK | W_OK) == 0) return DeviceAccess::Allowed;
  if (errno == ENOENT || errno == ENOTDIR) return DeviceAccess::Missing;
  if (errno == EACCES || errno == EPERM || errno == EROFS) return DeviceAccess::Denied;
  return DeviceAccess::Other;
}

bool LineHungUp(qintptr handle) {
  pollfd probe{static_cast<int>(handle), POLLOUT, 0};
  // A signal that interrupts the poll says nothing about the line; other failures count as a
  // hang-up.
  if (poll(&probe, 1, 0) < 0) return errno != EINTR;
  return (probe.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

LineInput InputOfLine(qintptr handle) {
  pollfd probe{static_cast<int>(handle), POLLIN, 0};
  if (poll(&probe, 1, 0) <= 0) return LineInput::None;
  // Tested before input: POLLHUP can come together with POLLIN, and then HungUp wins over the
  // unread bytes.
  if ((probe.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return LineInput::HungUp;
  return LineInput::Ready;
}

int LineOutputQueued(qintptr handle) {
  int queued = 0;
  return ioctl(static_cast<int>(handle), TIOCOUTQ, &queued) == 0 ? queued : -1;
}

}  // namespace orvane
