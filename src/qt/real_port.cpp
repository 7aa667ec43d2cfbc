#include "qt/real_port.h"

#if __has_include("qt/qt_serial_port.h")
#include "qt/qt_serial_port.h"

namespace orvane {

std::unique_ptr<SerialPort> MakeRealPort() { return std::make_unique<QtSerialPort>(); }

}  // namespace orvane

#else

namespace orvane {
namespace {

// Without the QSerialPort edge the machine is taken to have no serial port:
// the panel then says so and runs offline.
class NoPort : public SerialPort {
 public:
  OpenResult Open(int) override { return OpenResult::NoSuchPort; }
  bool IsOpen() const override { return false; }
  void Close() override {}
  int InBufferCount() override { return 0; }
  std::vector<std::uint8_t> Input() override { return {}; }
  void Output(std::span<const std::uint8_t>) override {}
  void ClearInput() override {}
  void ClearOutput() override {}
  bool TakeFailure() override { return false; }
  void Drain(int) override {}
  std::string DeviceOf(int) override { return {}; }
};

}  // namespace

std::unique_ptr<SerialPort> MakeRealPort() { return std::make_unique<NoPort>(); }

}  // namespace orvane

#endif
