#include "serial/qt_serial_port.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <climits>

#include "serial/com_port_map.h"

namespace orvane {
namespace {

constexpr qint32 kBaudRate = 28800;
// Enough reads per call to empty a burst without letting a flood stall the tick.
constexpr int kMaxPullsPerCall = 8;

}  // namespace

QtSerialPort::QtSerialPort() {
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                   [this](QSerialPort::SerialPortError error) { OnError(error); });
  // Set once, before any open: an open then applies them together, where
  // setting them on an open port costs a read and a write of the line's
  // settings each (a port scan opens sixteen ports).
  port_.setBaudRate(kBaudRate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
}

QtSerialPort::~QtSerialPort() { Close(); }

OpenResult QtSerialPort::Open(int comPort) {
  Close();
  failed_ = false;
  if (comPort < 1 || comPort > kMaxComPort) return OpenResult::NoSuchPort;
  const std::string device = Map()[comPort];
  if (device.empty()) return OpenResult::NoSuchPort;
  // Asked of the node itself, so that "not in the dialout group" is told apart
  // from a device that another program holds, which Qt reports the same way.
  if (access(device.c_str(), R_OK | W_OK) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return OpenResult::NoSuchPort;
    if (errno == EACCES || errno == EPERM || errno == EROFS) return OpenResult::PermissionDenied;
    return OpenResult::OtherError;
  }

  port_.setPortName(QString::fromStdString(device));
  // The line settings were given before the open (see the constructor), so
  // the open applies them in one pass; 28800 has no termios constant, Qt sets
  // it as a custom rate, and an open whose settings the driver refuses fails.
  if (!port_.open(QIODevice::ReadWrite)) {
    const QSerialPort::SerialPortError error = port_.error();
    port_.clearError();
    switch (error) {
      case QSerialPort::DeviceNotFoundError:
        return OpenResult::NoSuchPort;
      case QSerialPort::PermissionError:
        return OpenResult::PortInUse;
      default:
        return OpenResult::OtherError;
    }
  }
  if (port_.baudRate() != kBaudRate || dead_) {
    Close();
    return OpenResult::OtherError;
  }
  port_.clearError();
  return OpenResult::Ok;
}

bool QtSerialPort::IsOpen() const { return port_.isOpen() && !dead_; }

void QtSerialPort::Close() {
  if (port_.isOpen()) port_.close();
  port_.clearError();
  dead_ = false;
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
      // Qt also reports a would-block write as a resource error; only a line
      // that is hung up or gone counts as a failure.
      if (LineDead()) dead_ = true;
      break;
    default:
      break;  // timeouts of the polls and refused settings are not failures in use
  }
}

bool QtSerialPort::LineDead() const {
  if (!port_.isOpen()) return false;
  pollfd probe{static_cast<int>(port_.handle()), POLLOUT, 0};
  if (poll(&probe, 1, 0) < 0) return errno != EINTR;
  return (probe.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

bool QtSerialPort::Usable() {
  if (dead_) {
    Close();
    failed_ = true;
  }
  return port_.isOpen();
}

// Inside the event loop Qt's read notifier has already moved every byte the
// system received into the port's buffer (and seen a hang-up as a read
// error), so the receive count costs no system call: the program's tick
// reads what Qt read. A caller that ticks with no event loop running (the
// tests, the benchmarks' hand-run ticks) has the notifier's work done here.
void QtSerialPort::PullInput() {
  if (QThread::currentThread()->loopLevel() == 0) ReadWithoutEventLoop();
}

void QtSerialPort::ReadWithoutEventLoop() {
  for (int pull = 0; pull < kMaxPullsPerCall && !dead_; ++pull) {
    // Qt's own wait takes a hang-up without input for a timeout.
    pollfd probe{static_cast<int>(port_.handle()), POLLIN, 0};
    if (poll(&probe, 1, 0) <= 0) return;
    if ((probe.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      dead_ = true;
      return;
    }
    if (!port_.waitForReadyRead(0)) return;
  }
}

int QtSerialPort::InBufferCount() {
  if (!Usable()) return 0;
  PullInput();
  if (!Usable()) return 0;
  return static_cast<int>(std::min<qint64>(port_.bytesAvailable(), INT_MAX));
}

std::vector<std::uint8_t> QtSerialPort::Input() {
  if (!Usable()) return {};
  PullInput();
  if (!Usable()) return {};
  const QByteArray data = port_.readAll();
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

void QtSerialPort::Output(std::span<const std::uint8_t> bytes) {
  if (!Usable() || bytes.empty()) return;
  port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  port_.flush();
  Usable();
}

void QtSerialPort::ClearInput() {
  if (Usable()) port_.clear(QSerialPort::Input);
}

void QtSerialPort::ClearOutput() {
  if (Usable()) port_.clear(QSerialPort::Output);
}

bool QtSerialPort::TakeFailure() {
  Usable();
  const bool failed = failed_;
  failed_ = false;
  return failed;
}

void QtSerialPort::Drain(int timeoutMs) {
  if (!Usable()) return;
  QElapsedTimer clock;
  clock.start();
  const auto left = [&] {
    return static_cast<int>(std::max<qint64>(0, timeoutMs - clock.elapsed()));
  };
  while (port_.bytesToWrite() > 0 && left() > 0 && !dead_) {
    if (!port_.waitForBytesWritten(left())) break;
  }
  // Then the system's own queue; tcdrain() could wait forever on a stuck line.
  int queued = 0;
  while (!dead_ && left() > 0 && ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &queued) == 0 &&
         queued > 0) {
    usleep(1000);
  }
  Usable();
}

std::string QtSerialPort::DeviceOf(int comPort) {
  if (comPort < 1 || comPort > kMaxComPort) return {};
  return Map()[comPort];
}

void QtSerialPort::BeginScan() { scanMap_ = ReadComPortMap(); }

void QtSerialPort::EndScan() { scanMap_.reset(); }

ComPortMap QtSerialPort::Map() const { return scanMap_ ? *scanMap_ : ReadComPortMap(); }

}  // namespace orvane
