// The parameter tests' fixture: the shared panel rig, checked offline with
// its port open before each test, its records cleared, and brought online
// only where a test asks for it.
#pragma once

#include <gtest/gtest.h>

#include "support/rig_fixture.h"

namespace orvane::testing {

class PanelTest : public PanelRigTest {
 protected:
  explicit PanelTest(int variant = Panel::kBuildVariant) : PanelRigTest(variant) {}

  void SetUp() override {
    ASSERT_TRUE(port.IsOpen());
    ASSERT_FALSE(panel.Online());
    port.ClearRecords();
  }

  // The unit reports its effect preset: the frame reader takes it on the
  // third tick and the panel is online.
  void GoOnline() {
    PanelRig::GoOnline();
    ASSERT_TRUE(panel.Online());
  }
};

}  // namespace orvane::testing
