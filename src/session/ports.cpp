// The port list. The numbers 1 to 16 whose ports can be opened are listed
// under the names the port's enumerator gives them ("COM n" for the COM
// numbering), each entry's tooltip naming the device behind it. A port that
// does not exist or that another program holds is left out; a port that
// fails to open for any other reason is listed all the same, so that
// selecting it tells the user why (a permission failure names the dialout
// group).
//
// Opening the port of a selected entry can fail after the scan (another
// program took it, the user may not open it): the user is told, and the
// port stays closed, so that Connect asks for a valid port.
#include "session/ports.h"

#include <string>

#include "link/port_enumerator.h"
#include "panel/messages.h"

namespace orvane {

namespace {

// The ports are enumerated once for the whole scan, not at each of the 16
// opens and the tooltips.
class ScanScope {
 public:
  explicit ScanScope(SerialPort& port) : port_(port) { port_.BeginScan(); }
  ~ScanScope() { port_.EndScan(); }
  ScanScope(const ScanScope&) = delete;
  ScanScope& operator=(const ScanScope&) = delete;

 private:
  SerialPort& port_;
};

}  // namespace

void ScanComPort(Panel& p) {
  ComboBox& list = p.w.ComSelect;
  list.Clear();
  const ScanScope scan(p.port);
  for (int n = 1; n <= kMaxComPort; ++n) {
    if (p.port.IsOpen()) p.port.Close();
    const OpenResult r = p.port.Open(n);
    const bool usable = r != OpenResult::NoSuchPort && r != OpenResult::PortInUse;
    if (usable) {
      const PortIdentity port = p.port.Identify(n);
      list.AddItem(port.name, port.device);
    }
  }
  if (p.port.IsOpen()) p.port.Close();
}

void ComSelectClick(Panel& p) {
  if (p.port.IsOpen()) p.port.Close();
  const long n = PortNumberOfName(p.w.ComSelect.Text());
  if (n < 1 || n > kMaxComPort) return;
  const OpenResult r = p.port.Open(static_cast<int>(n));
  if (r == OpenResult::Ok) return;
  if (p.port.IsOpen()) p.port.Close();
  DisplayMessage(p,
                 r == OpenResult::PermissionDenied ? Message::PortDenied : Message::PortOpenFailed);
}

void ComSelectDropDown(Panel& p) {
  ComboBox& list = p.w.ComSelect;
  const std::string shown = list.Text();
  ScanComPort(p);
  if (list.Entries().empty()) {
    DisplayNotCom(p);
    return;
  }
  int chosen = 0;
  for (std::size_t i = 0; i < list.Entries().size(); ++i) {
    if (list.Entries()[i].Text == shown) {
      chosen = static_cast<int>(i);
      break;
    }
  }
  list.Select(chosen);
}

}  // namespace orvane
