// Runs the simulated unit on a pseudo-terminal. The slave end is what the panel opens; it is
// registered as COMn in the links folder (a symlink to /dev/pts/N), so the panel lists it as an
// ordinary COM port. The transport owns the master end and moves bytes between it and the
// unit with poll(2), on the monotonic clock.
//
// While the panel has the port closed, the master reports a hang-up (EIO on read). That is the
// normal state of a pty nobody has opened: the transport then checks again every few tens of
// milliseconds instead of spinning, and drops what the unit sends (as on a pulled cable).
//
// When the unit closes the line (or on Close()), the master is closed: the panel's open port
// then fails, and the link is removed, so the COM number disappears from the panel's list.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "unit_sim.h"

namespace orvane::sim {

class PtyTransport {
 public:
  explicit PtyTransport(UnitSim& unit);
  ~PtyTransport();
  PtyTransport(const PtyTransport&) = delete;
  PtyTransport& operator=(const PtyTransport&) = delete;

  // Opens a pty pair in raw mode and registers it as COM comNumber, or as the first free
  // number from 1 when comNumber is 0. A link whose device is gone counts as free. On failure
  // nothing is left behind and error says why.
  bool Open(int comNumber, std::string& error);
  // Closes the master and removes the link (only if it still names our device).
  void Close();
  bool IsOpen() const { return master_ >= 0; }

  int ComNumber() const { return com_; }
  const std::string& DevicePath() const { return device_; }
  const std::string& LinkPath() const { return link_; }
  // Whether the panel's end was open at the last look.
  bool PanelAttached() const { return attached_; }

  // One round: hands due bytes of the unit to the panel, waits at most timeoutMs (less when
  // the unit has something due sooner) for bytes from the panel, and feeds them to the unit.
  // Returns false once the line is closed. An interrupting signal ends the wait early.
  bool RunOnce(int timeoutMs);
  // Milliseconds since Open(), the clock the unit runs on.
  std::int64_t NowMs() const;

 private:
  void Pump(std::int64_t nowMs);
  bool ReadAvailable();
  bool RegisterLink(int comNumber, std::string& error);

  UnitSim& unit_;
  int master_ = -1;
  int com_ = 0;
  bool attached_ = false;
  std::string device_;
  std::string link_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace orvane::sim
