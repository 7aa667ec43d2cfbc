// A whole panel over the fake port and prompts, loaded as the program loads
// it (handlers wired, offline state, port scan, first port opened), with the
// few moves the link tests make again and again: tick, let the unit speak,
// bring the panel online.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "link/frame.h"
#include "panel/panel.h"
#include "session/session.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"

namespace orvane::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes FrameOf(std::uint8_t param, std::uint8_t value) {
  const auto f = BuildFrame(param, value);
  return {f.begin(), f.end()};
}

struct PanelRig {
  FakePort port;
  FakePrompts prompts;
  Panel p{port, prompts};
  int ticks = 0;  // ticks run so far by Tick()

  explicit PanelRig(std::map<int, OpenResult> ports = {{1, OpenResult::Ok}}) {
    port.Ports = std::move(ports);
    LoadWindow(p);
  }

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++ticks;
      RunTick(p);
    }
  }

  // The unit reports its effect preset; the frame reader takes it on the
  // third tick and the panel is online. The records start afresh.
  void GoOnline() {
    port.Receive(FrameOf(38, 0));
    Tick(3);
    port.ClearRecords();
    prompts.Messages.clear();
    ticks = 0;
  }

  // The unit accepts the command in flight.
  void Ack() { port.Receive({kReplyAccept}); }
};

}  // namespace orvane::testing
