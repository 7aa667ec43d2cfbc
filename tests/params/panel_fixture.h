// A panel over the fake port and prompts, loaded as the window loads, with
// the unit's side of the line: bringing the panel online, accepting or
// rejecting its commands, reporting values, and keeping the watchdog fed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "link/frame.h"
#include "panel/panel.h"
#include "session/session.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"
#include "support/panel_rig.h"  // Bytes, FrameOf

namespace orvane::testing {

class PanelTest : public ::testing::Test {
 protected:
  explicit PanelTest(int variant = Panel::kBuildVariant) : panel(port, prompts, variant) {}

  void SetUp() override {
    LoadWindow(panel);
    ASSERT_TRUE(port.IsOpen());
    ASSERT_FALSE(panel.Online());
    port.ClearRecords();
  }

  // The unit reports its effect preset: the frame reader takes it on the
  // third tick and the panel is online.
  void GoOnline() {
    port.Receive(FrameOf(38, 0));
    Tick(3);
    ASSERT_TRUE(panel.Online());
    port.ClearRecords();
  }

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) RunTick(panel);
  }

  // The unit answers the command in flight.
  void Accept() {
    port.Receive({kReplyAccept});
    Tick();
  }
  void Reject() {
    port.Receive({kReplyReject});
    Tick();
  }

  // A report of the unit's own, read while no command is in flight.
  void Report(int param, int value) {
    port.Receive(FrameOf(param, value));
    Tick(3);
  }

  // n ticks with no command in flight and the unit alive: every 100 ticks it
  // sends a report that changes nothing (parameter 1, value 0), so that the
  // watchdog does not run out.
  void TickAlive(int n) {
    for (int i = 0; i < n; ++i) {
      if (i % 100 == 0) port.Receive(FrameOf(1, 0));
      RunTick(panel);
    }
  }

  // The 4-byte frames the panel wrote since the last ClearRecords.
  std::vector<Bytes> Sent() const { return port.Frames(); }

  FakePort port;
  FakePrompts prompts;
  Panel panel;
  MainWindow& w = panel.w;
  LinkState& link = panel.link;
};

}  // namespace orvane::testing
