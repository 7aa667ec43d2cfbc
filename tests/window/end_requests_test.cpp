// A request to end from outside (SIGTERM at logout, SIGINT, SIGHUP) closes
// the window at its next tick, as the user closing it would: the unit hears
// the sign-off frame and the program ends.
#include "window/end_requests.h"

#include <gtest/gtest.h>

#include <csignal>

#include "window/window_fixture.h"

namespace orvane {
namespace {

const std::vector<std::uint8_t> kSignOffFrame{0xAA, 0x00, 0x00, 0x55};

class EndRequestTest : public PanelWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
  }
};

TEST_P(EndRequestTest, ClosesTheWindowAtTheNextTickAndTheUnitHearsTheSignOff) {
  CloseOnEndRequests(*window);
  window->StartTimer();
  ASSERT_EQ(std::raise(GetParam()), 0);
  EXPECT_TRUE(window->isVisible()) << "the handler itself only marks the request";
  EXPECT_FALSE(prompts.Ended);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
  EXPECT_TRUE(prompts.Ended);
  EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{kSignOffFrame}));
  EXPECT_FALSE(window->RunTimer().isActive());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndRequestTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM  ? "Term"
                                              : info.param == SIGINT ? "Interrupt"
                                                                     : "HangUp");
                         });

}  // namespace
}  // namespace orvane
