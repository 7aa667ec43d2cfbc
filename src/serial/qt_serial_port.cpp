#include "serial/qt_serial_port.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <climits>

#include "serial/line.h"
#include "serial/write_at_once.h"

namespace orvane {
namespace {

constexpr qint32 kBaudRate = 28800;
// Enough reads per call to empty a burst without letting a flood stall the tick.
constexpr int kMaxPullsPerCall = 8;
// The unit's port holds 1024 received bytes. Qt's own buffer has no limit by
// default and keeps filling from the event loop of a message box opened by a
// tick, when no tick takes the bytes: bounded, the rest waits in the system.
constexpr qint64 kReceiveBufferBytes = 1024;

void Configure(QSerialPort& port);

}  // namespace

QtSerialPort::QtSerialPort(ConsoleSource consoles, std::unique_ptr<PortEnumerator> ports)
    : consoles_(std::move(consoles)), ports_(std::move(ports)) {
  if (!consoles_) consoles_ = [] { return ConsoleDevices(); };
  if (!ports_) ports_ = std::make_unique<ComPortEnumerator>(consoles_);
  port_.setReadBufferSize(kReceiveBufferBytes);
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                   [this](QSerialPort::SerialPortError error) { OnError(error); });
  // Qt's buffer grows only here (the read notifier, or a wait for input);
  // Input() and ClearInput() empty it.
  // Bytes that arrive while the event loop runs are told at once; a caller
  // pulling them itself (PullInput, Drain) is inside a call already.
  QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
    buffered_ = static_cast<int>(std::min<qint64>(port_.bytesAvailable(), INT_MAX));
    if (arrival_ && !pulling_) arrival_();
  });
  Configure(port_);
}

QtSerialPort::~QtSerialPort() {
  if (probes_) probes_->waitForDone();  // its tries write into this port
  QtSerialPort::Close();                // this class's own: no override is left to call
}

namespace {

// The line settings are given before any open: an open then applies them
// together, where setting them on an open port costs a read and a write of the
// line's settings each (a port scan opens sixteen ports).
void Configure(QSerialPort& port) {
  port.setBaudRate(kBaudRate);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
}

// Opens a configured port on a device. 28800 has no termios constant: Qt sets
// it as a custom rate, and an open whose settings the driver refuses fails.
// The enumerator names no console; the node is asked again here, right before
// the open, so that no path to one is ever opened.
OpenResult OpenNode(QSerialPort& port, const std::string& device,
                    std::span<const DeviceNumber> consoles) {
  if (device.empty() || IsConsole(device, consoles)) return OpenResult::NoSuchPort;
  // Asked of the node itself, so that "not in the dialout group" is told apart
  // from a device that another program holds, which Qt reports the same way.
  switch (AccessOfDevice(device)) {
    case DeviceAccess::Allowed:
      break;
    case DeviceAccess::Missing:
      return OpenResult::NoSuchPort;
    case DeviceAccess::Denied:
      return OpenResult::PermissionDenied;
    case DeviceAccess::Other:
      return OpenResult::OtherError;
  }
  port.setPortName(QString::fromStdString(device));
  if (port.open(QIODevice::ReadWrite)) return OpenResult::Ok;
  const QSerialPort::SerialPortError error = port.error();
  port.clearError();
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return OpenResult::NoSuchPort;
    case QSerialPort::PermissionError:
      return OpenResult::PortInUse;
    default:
      return OpenResult::OtherError;
  }
}

}  // namespace

OpenResult QtSerialPort::Open(int comPort) {
  Close();
  failed_ = false;
  if (comPort < 1 || comPort > kMaxComPort) return OpenResult::NoSuchPort;
  // A scan has tried every number already; the port stays closed meanwhile.
  if (scanPorts_) return scanResults_[comPort];
  return OpenOn(ports_->PortOf(comPort).device);
}

OpenResult QtSerialPort::OpenDevice(const PortIdentity& port) {
  Close();
  failed_ = false;
  return OpenOn(port.device);
}

OpenResult QtSerialPort::OpenOn(const std::string& device) {
  const OpenResult r = OpenNode(port_, device, consoles_());
  if (r != OpenResult::Ok) return r;
  if (port_.baudRate() != kBaudRate || dead_) {
    Close();
    return OpenResult::OtherError;
  }
  port_.clearError();
  open_ = true;
  buffered_ = static_cast<int>(std::min<qint64>(port_.bytesAvailable(), INT_MAX));
  return OpenResult::Ok;
}

bool QtSerialPort::IsOpen() const { return open_ && !dead_; }

void QtSerialPort::Close() {
  if (port_.isOpen()) port_.close();
  port_.clearError();
  dead_ = false;
  open_ = false;
  buffered_ = 0;
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
      // Qt also reports a would-block write as a resource error; only a line
      // that is hung up or gone counts as a failure. The session hears of it
      // from the event loop: the error may come inside a write of ours.
      if (LineDead() && !dead_) {
        dead_ = true;
        if (arrival_) {
          QMetaObject::invokeMethod(
              &port_,
              [this] {
                if (arrival_) arrival_();
              },
              Qt::QueuedConnection);
        }
      }
      break;
    default:
      break;  // timeouts of the polls and refused settings are not failures in use
  }
}

bool QtSerialPort::LineDead() const {
  if (!port_.isOpen()) return false;
  return LineHungUp(port_.handle());
}

bool QtSerialPort::Usable() {
  if (dead_) {
    Close();
    failed_ = true;
  }
  return open_;
}

void QtSerialPort::LeaveReadingToTheEventLoop() { eventLoopReads_ = true; }

// In the program Qt's read notifier has already moved every byte the system
// received into the port's buffer (and seen a hang-up as a read error), so
// the receive count costs no system call and looks at nothing but this
// object. A caller that ticks with no event loop running (the tests, the
// benchmarks' hand-run ticks) has the notifier's work done here.
void QtSerialPort::PullInput() {
  if (!eventLoopReads_) ReadWithoutEventLoop();
}

void QtSerialPort::ReadWithoutEventLoop() {
  pulling_ = true;
  const auto done = qScopeGuard([this] { pulling_ = false; });
  for (int pull = 0; pull < kMaxPullsPerCall && !dead_; ++pull) {
    // Qt's own wait takes a hang-up without input for a timeout.
    const LineInput input = InputOfLine(port_.handle());
    if (input == LineInput::None) return;
    if (input == LineInput::HungUp) {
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
  return buffered_;
}

std::vector<std::uint8_t> QtSerialPort::Input() {
  if (!Usable()) return {};
  PullInput();
  if (!Usable()) return {};
  const QByteArray data = port_.readAll();
  buffered_ = 0;
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::uint8_t> QtSerialPort::Peek(std::size_t max) {
  if (!Usable()) return {};
  const QByteArray data = port_.peek(static_cast<qint64>(std::min<std::size_t>(max, INT_MAX)));
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

// Straight to the system while nothing of ours waits in Qt's buffer (the order of the bytes is
// kept): the unit's frame answered in the pass of the event loop that read it, with no write
// notifier turned on and off. What the system does not take now, and a write that fails, go
// through Qt's buffer as before, which sends the rest as the line takes it and reports the error.
void QtSerialPort::Output(std::span<const std::uint8_t> bytes) {
  if (!Usable() || bytes.empty()) return;
  if (port_.bytesToWrite() == 0) {
    const std::size_t written = WriteAtOnce(static_cast<int>(port_.handle()), bytes);
    if (written == bytes.size()) return;
    bytes = bytes.subspan(written);
  }
  port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  port_.flush();
  Usable();
}

void QtSerialPort::ClearInput() {
  if (!Usable()) return;
  port_.clear(QSerialPort::Input);
  buffered_ = 0;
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
  pulling_ = true;
  const auto done = qScopeGuard([this] { pulling_ = false; });
  QElapsedTimer clock;
  clock.start();
  const auto left = [&] {
    return static_cast<int>(std::max<qint64>(0, timeoutMs - clock.elapsed()));
  };
  while (port_.bytesToWrite() > 0 && left() > 0 && !dead_) {
    if (!port_.waitForBytesWritten(left())) break;
  }
  // Then the system's own queue; tcdrain() could wait forever on a stuck line.
  while (!dead_ && left() > 0 && LineOutputQueued(port_.handle()) > 0) {
    QThread::usleep(1000);
  }
  Usable();
}

PortIdentity QtSerialPort::Identify(int comPort) {
  if (comPort < 1 || comPort > kMaxComPort) return {};
  return scanPorts_ ? (*scanPorts_)[comPort] : ports_->PortOf(comPort);
}

// Each open of a scan waits on the system (Qt's lock file is written through
// to the disk and removed again), so the numbers are tried all at once, each
// on a port of its own on a thread of its own (a QThread, whose event
// dispatcher the port's notifier needs), the same way Open tries one; the
// consoles and the map (the links folder and Qt's enumeration of the system's
// ttys, the slowest part) are read on the first of those threads. Nothing of
// it runs on the calling thread, which BeginScan then blocks only for what is
// left. A try's thread ends as soon as its try is done, so that BeginScan has
// no threads left to end: ending sixteen of them (each with its event
// dispatcher) one after the other there cost the start more than the scan.
// Sixteen at once end the program's first scan, right after its window's
// first paint, sooner than one thread for all.
void QtSerialPort::PrepareScan() {
  probes_ = std::make_unique<QThreadPool>();
  probes_->setMaxThreadCount(kMaxComPort);
  probes_->setExpiryTimeout(0);
  preparedResults_.fill(OpenResult::NoSuchPort);
  probes_->start([this] {
    const std::vector<DeviceNumber> consoles = consoles_();
    preparedPorts_ = ports_->Ports();
    for (int n = 1; n <= kMaxComPort; ++n) {
      const std::string device = (*preparedPorts_)[n].device;
      if (device.empty()) continue;
      probes_->start([this, n, device, consoles] {
        QSerialPort port;
        Configure(port);
        preparedResults_[n] = OpenNode(port, device, consoles);
        if (port.isOpen()) port.close();
      });
    }
  });
}

void QtSerialPort::FinishTries() {
  if (probes_) probes_->waitForDone();
}

void QtSerialPort::BeginScan() {
  if (!probes_) PrepareScan();
  FinishTries();
  probes_.reset();
  scanPorts_ = std::move(preparedPorts_);
  preparedPorts_.reset();
  scanResults_ = preparedResults_;
}

void QtSerialPort::EndScan() { scanPorts_.reset(); }

}  // namespace orvane
