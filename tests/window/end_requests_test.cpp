// A request to end from outside (SIGTERM at logout, SIGINT, SIGHUP) closes
// the window from the event loop, as the user closing it would: the unit
// hears the sign-off frame and the program ends. A box open when it comes is
// closed first, as Escape would, and the window after it, once the box's own
// event loop has ended.
#include "window/end_requests.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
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

TEST_P(EndRequestTest, ClosesTheWindowAndTheUnitHearsTheSignOff) {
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

class EndRequestUnderABoxTest : public PanelWindowTest {
 protected:
  void TearDown() override { std::signal(SIGTERM, SIG_DFL); }
};

TEST_F(EndRequestUnderABoxTest, TheBoxClosesAsEscapeWouldThenTheWindow) {
  CloseOnEndRequests(*window);
  window->StartTimer();
  QDialog box(window.get());
  box.setModal(true);
  QTimer::singleShot(50, [] { std::raise(SIGTERM); });
  QTimer::singleShot(5000, &box, &QDialog::accept);  // a bound against a hang
  EXPECT_EQ(box.exec(), QDialog::Rejected) << "closed by the request, not by the bound";
  EXPECT_TRUE(window->isVisible()) << "not closed under the open box";
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
  EXPECT_TRUE(prompts.Ended);
  EXPECT_EQ(port.Writes, (std::vector<std::vector<std::uint8_t>>{kSignOffFrame}));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndRequestTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM  ? "Term"
                                              : info.param == SIGINT ? "Interrupt"
                                                                     : "HangUp");
                         });

}  // namespace
}  // namespace orvane
