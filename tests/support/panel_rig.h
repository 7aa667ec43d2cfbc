// A whole panel over the fake port and prompts, loaded as the program loads
// it (handlers wired, offline state, port scan, first port opened), with the
// unit's side of the line as the tests play it: tick, bring the panel
// online, accept or reject the command in flight, report a value, keep the
// watchdog fed. Free of GoogleTest, so that the fuzz targets and the
// benchmarks drive the same panel; support/rig_fixture.h makes it a fixture.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "link/frame.h"
#include "panel/panel.h"
#include "session/orvane_unit.h"
#include "session/tick.h"
#include "session/wiring.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"

namespace orvane::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes FrameOf(std::uint8_t param, std::uint8_t value) {
  const auto f = BuildFrame(param, value);
  return {f.begin(), f.end()};
}

// The ports a rig's scan finds unless told otherwise: COM 1, which opens.
inline std::map<int, OpenResult> OnlyComOne() { return {{1, OpenResult::Ok}}; }

struct PanelRig {
  FakePort port;
  FakePrompts prompts;
  Panel p;
  int ticks = 0;  // ticks run so far by Tick()

  explicit PanelRig(std::map<int, OpenResult> ports = OnlyComOne())
      : PanelRig(Panel::kBuildVariant, std::move(ports)) {}
  // A panel of another model variant (variant 1 shows every control).
  explicit PanelRig(int variant, std::map<int, OpenResult> ports = OnlyComOne())
      : PanelRig(OrvaneUnit(), variant, std::move(ports)) {}
  // A panel on another unit's profile.
  PanelRig(const UnitProfile& unit, int variant, std::map<int, OpenResult> ports = OnlyComOne())
      : p(unit, port, prompts, variant) {
    port.Ports = std::move(ports);
    LoadWindow(p);
  }

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++ticks;
      RunTick(p);
    }
  }

  // The unit reports its effect preset; the frame reader takes it in the
  // tick that sees it, and the panel is online. The records start afresh.
  void GoOnline() {
    port.Receive(FrameOf(38, 0));
    Tick();
    port.ClearRecords();
    prompts.Messages.clear();
    ticks = 0;
  }

  // The unit accepts the command in flight.
  void Ack() { port.Receive({kReplyAccept}); }
  // The unit answers the command in flight, and the next tick reads it.
  void Accept() {
    Ack();
    Tick();
  }
  void Reject() {
    port.Receive({kReplyReject});
    Tick();
  }

  // A report of the unit's own, read while no command is in flight.
  void Report(int param, int value) {
    port.Receive(FrameOf(static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(value)));
    Tick();
  }

  // n ticks with no command in flight and the unit alive: every 100 ticks it
  // sends a report that changes nothing (parameter 1, value 0), so that the
  // watchdog does not run out.
  void TickAlive(int n) {
    for (int i = 0; i < n; ++i) {
      if (i % 100 == 0) port.Receive(FrameOf(1, 0));
      Tick();
    }
  }

  // The 4-byte frames the panel wrote since the last ClearRecords.
  std::vector<Bytes> Sent() const { return port.Frames(); }
};

}  // namespace orvane::testing
