// The panel's serial port on a real device, through QSerialPort. A number is
// mapped to its device by the port's enumerator afresh on every open: the COM
// numbering of this machine (see com_port_map.h) unless another is given.
//
// The panel polls the port from its tick. In the program the tick runs inside
// the event loop, where Qt's read notifier has already read what arrived: the
// receive count is Qt's buffer, with no system call
// (LeaveReadingToTheEventLoop). A caller with no event loop running between
// calls (the tests do) gets the count pulled from the system by the call
// itself. A write is handed to the system at once. Nothing ever blocks.
//
// Open errors: no device behind the number, or the device gone, is
// NoSuchPort; a device we may not open (checked on the device node itself,
// so that a missing dialout membership reads as such) is PermissionDenied; a
// device that another program holds (Qt's lock file or the exclusive mode
// another program set: Qt reports both as a permission failure once the node
// itself is open to us) is PortInUse; anything else, wrong settings included,
// is OtherError. The modem lines (DTR, RTS) are left as the system sets them
// on open: a pseudo-terminal has none, and the line settings name none.
//
// A console (IsConsole: what the kernel names, /dev/console, /dev/tty, the
// virtual consoles) has no COM number and is never opened, not even by a
// scan's tries: the map leaves it out, and each open checks the node again,
// also of a port given by its device.
//
// A port that dies in use (a USB adapter pulled, the far end of a
// pseudo-terminal closed) is closed quietly and reported once by
// TakeFailure(); a new Open() forgets a failure nobody took, as it belonged
// to the port before. A full transmit queue is not a failure: the bytes wait in
// Qt's buffer and go with the next write or Drain(). Received bytes wait in a
// buffer of 1024, as in the unit's own port; more stay in the system until
// read, so a flood under an open message box costs no memory.
#pragma once

#include <QSerialPort>
#include <QThreadPool>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "link/com_numbering.h"
#include "link/port_enumerator.h"
#include "link/serial_port.h"
#include "serial/com_port_map.h"

namespace orvane {

class QtSerialPort : public SerialPort {
 public:
  // consoles, asked afresh at every open and every look at the ports: by
  // default those the kernel names (ConsoleDevices()); the tests declare
  // stand-ins of their own. The aliases of IsConsoleAlias are consoles
  // whatever it gives. ports: what each number stands for, by default the
  // COM numbering of this machine with the same consoles.
  explicit QtSerialPort(ConsoleSource consoles = {}, std::unique_ptr<PortEnumerator> ports = {});
  ~QtSerialPort() override;
  QtSerialPort(const QtSerialPort&) = delete;
  QtSerialPort& operator=(const QtSerialPort&) = delete;

  OpenResult Open(int comPort) override;
  OpenResult OpenDevice(const PortIdentity& port) override;
  bool IsOpen() const override;
  void Close() override;
  int InBufferCount() override;
  std::vector<std::uint8_t> Input() override;
  std::vector<std::uint8_t> Peek(std::size_t max) override;
  void Output(std::span<const std::uint8_t> bytes) override;
  void ClearInput() override;
  void ClearOutput() override;
  bool TakeFailure() override;
  void Drain(int timeoutMs) override;
  PortIdentity Identify(int comPort) override;
  void BeginScan() override;
  void EndScan() override;
  // Told from Qt's read notifier, in the event loop, when bytes arrive (never
  // while Drain waits), and from the event loop when the port failed in use.
  void SetArrivalHook(std::function<void()> hook) override { arrival_ = std::move(hook); }
  // The program's port: its tick runs inside the event loop, whose read
  // notifier moves what arrives into Qt's buffer as it comes, so the receive
  // count is that buffer and makes no call of its own. Without it (the tests,
  // the benchmarks that tick by hand) every count and read pulls what the
  // system has received.
  void LeaveReadingToTheEventLoop();
  // Starts trying every number now, for the scan that follows (BeginScan
  // prepares one itself when none was); the scan waits for what is left of it
  // and takes the numbers and the results as the tries found them. Nothing of
  // it runs on the calling thread: the machine's map is read on a thread too.
  void PrepareScan();
  // Waits for the tries of a prepared scan to end: each closes its port, and
  // with it Qt's lock file of the port.
  void FinishTries();

 private:
  void OnError(QSerialPort::SerialPortError error);
  bool LineDead() const;
  // Moves what the system has received into Qt's buffer where no event loop
  // does it.
  void PullInput();
  void ReadWithoutEventLoop();
  // Closes a port that an error has marked dead; true when the port is open.
  bool Usable();
  // Opens a device on the closed port: Open and OpenDevice once they closed it.
  OpenResult OpenOn(const std::string& device);

  ConsoleSource consoles_;
  std::unique_ptr<PortEnumerator> ports_;
  QSerialPort port_;
  bool eventLoopReads_ = false;
  std::optional<PortTable> scanPorts_;
  std::array<OpenResult, kMaxComPort + 1> scanResults_{};  // what each open of the scan gave
  // A scan prepared ahead: its tries, running or done, and what they find.
  std::unique_ptr<QThreadPool> probes_;
  std::optional<PortTable> preparedPorts_;
  std::array<OpenResult, kMaxComPort + 1> preparedResults_{};
  // The count of the bytes in Qt's buffer, kept as Qt fills it, so that the
  // tick's receive count touches nothing of Qt's; and whether we opened the
  // port. An idle tick's few reads then stay in this object.
  int buffered_ = 0;
  bool open_ = false;
  bool pulling_ = false;  // our own waits (Drain, a pull) emit readyRead: no arrival then
  std::function<void()> arrival_;
  bool dead_ = false;    // an error in use was seen; closed at the next call
  bool failed_ = false;  // a failure waiting for TakeFailure()
};

}  // namespace orvane
