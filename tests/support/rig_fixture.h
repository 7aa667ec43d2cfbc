// The panel rig as a GoogleTest fixture, for the rooms whose tests share
// one panel per test: the rig's members and moves, and the names the tests
// read the panel by.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "support/panel_rig.h"

namespace orvane::testing {

// Public, like the rig, so that the helpers of a test file can take the
// fixture itself.
class PanelRigTest : public ::testing::Test, public PanelRig {
 public:
  explicit PanelRigTest(int variant = Panel::kBuildVariant,
                        std::map<int, OpenResult> ports = OnlyComOne())
      : PanelRig(variant, std::move(ports)) {}

  Panel& panel = p;
  MainWindow& w = p.w;
  LinkState& link = p.link;
};

}  // namespace orvane::testing
