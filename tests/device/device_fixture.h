// A loaded panel over the fake port and prompts, for the tests of the
// unit's own frames: delivers bytes as the tick would hand them to the frame
// reader, and snapshots every control so a test can name exactly what a
// frame changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/frame_reader.h"
#include "panel/panel.h"
#include "session/session.h"
#include "support/control_snapshot.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"

namespace orvane {

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() : panel(port, prompts) {
    LoadWindow(panel);
    port.ClearRecords();
  }

  // Online as the unit makes it: its preset report while no connection
  // exists.
  void GoOnline() {
    Deliver({0xAA, 0x25, 0x00, 0x30});
    ASSERT_TRUE(panel.Online());
    port.ClearRecords();
  }

  // The unit's bytes wait at the port and the reader runs, with the count
  // the tick saw just before (all of them unless told otherwise).
  void Deliver(std::vector<std::uint8_t> bytes, int countSeen = -1) {
    const int n = static_cast<int>(bytes.size());
    port.Receive(std::move(bytes));
    panel.link.RxLastCount = static_cast<std::int16_t>(countSeen < 0 ? n : countSeen);
    ReadComData(panel);
  }

  testing::FakePort port;
  testing::FakePrompts prompts;
  Panel panel;
  MainWindow& w = panel.w;
};

}  // namespace orvane
