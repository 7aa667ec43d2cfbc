// The window on a screen too small for it at the screen's scale: the scale
// it is drawn at instead, the window's size as the fit measures it before it
// shows, and the window drawn at that scale once it shows. The program drawn
// so is tested in tests/app.
#include "window/screen_fit.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <cmath>
#include <memory>

#include "window/window_fixture.h"

namespace orvane {
namespace {

struct FitCase {
  const char* screen;
  QSize available;  // device pixels, without panels and docks
  double screenScale;
  double drawnAt;
};

class FitScaleTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitScaleTest, TheScreensScaleWhereTheWindowFitsElseTheLargestThatFits) {
  const FitCase& k = GetParam();
  const QSize window(1010, 675);
  const double scale = FitScale(window, k.available, k.screenScale);
  EXPECT_DOUBLE_EQ(scale, k.drawnAt);
  // Whole: the window with its title bar lies within the free area at that scale ...
  const QSize framed = window + QSize(0, kTitleBarAllowance);
  EXPECT_LE(std::ceil(framed.width() * scale), k.available.width());
  EXPECT_LE(std::ceil(framed.height() * scale), k.available.height());
  // ... and a hundredth more would not fit, unless it is the screen's own scale.
  if (scale < k.screenScale) {
    const double larger = scale + 0.01;
    EXPECT_TRUE(std::ceil(framed.width() * larger) > k.available.width() ||
                std::ceil(framed.height() * larger) > k.available.height());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FitScaleTest,
    ::testing::Values(FitCase{"FullHdAt100", {1920, 1050}, 1.0, 1.0},
                      // 1080 lines at 150 % less a 48-pixel top bar: 1012 + title bar > 1032
                      FitCase{"FullHdAt150", {1920, 1032}, 1.5, 1.44},
                      FitCase{"FullHdAt125", {1920, 1032}, 1.25, 1.25},
                      FitCase{"LaptopAt100", {1366, 728}, 1.0, 1.0},
                      FitCase{"NetbookAt100", {1024, 570}, 1.0, 0.79},
                      FitCase{"FourKAt200", {3840, 2112}, 2.0, 2.0},
                      FitCase{"QhdAt200", {2560, 1392}, 2.0, 1.94}),
    [](const auto& info) { return std::string(info.param.screen); });

// A window built and not shown yet, as the program has it when it fits it to the screen.
class UnshownWindowTest : public testing::PanelRigTest {
 protected:
  std::unique_ptr<PanelWindow> window = std::make_unique<PanelWindow>(panel);
};

TEST_F(UnshownWindowTest, TheSizeMeasuredBeforeTheWindowShowsIsTheWindowsSize) {
  const QSize measured = PanelWindowSize(*window);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(measured, window->size());
}

// The offscreen screen (800 x 600 at scale 1) is too small for the window: it is drawn at the
// largest scale at which it and its title bar fit, from its first frame, in this very program.
TEST_F(UnshownWindowTest, AWindowTooLargeForItsScreenIsDrawnAtTheScaleThatFits) {
  QScreen* screen = window->screen();
  ASSERT_NE(screen, nullptr);
  const double own = screen->devicePixelRatio(), factor = ScaleFactor();
  const QSize available = screen->availableGeometry().size() * own;
  const QSize size = PanelWindowSize(*window);
  ASSERT_GT(size.width() * own, available.width()) << "the test needs a screen too small";
  const double expected = FitScale(size, available, own);

  const double drawn = FitToScreen(*window);
  window->show();
  const bool exposed = QTest::qWaitForWindowExposed(window.get());
  const double shown = window->devicePixelRatioF();
  const QSize shownSize = window->size();
  const QSize framed = (shownSize + QSize(0, kTitleBarAllowance)) * shown;
  const bool placed = screen->availableGeometry().contains(window->frameGeometry().center());
  window.reset();
  SetScaleFactor(factor);  // the other tests draw at the screen's own scale

  ASSERT_TRUE(exposed);
  EXPECT_DOUBLE_EQ(drawn, expected);
  EXPECT_NEAR(shown, expected, 1e-4) << "the window is drawn at the scale that fits";
  EXPECT_LT(shown, own);
  EXPECT_EQ(shownSize, size) << "the same window, every control in its place";
  EXPECT_LE(framed.width(), available.width()) << "whole";
  EXPECT_LE(framed.height(), available.height()) << "whole";
  EXPECT_TRUE(placed) << "on the screen";
  EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), own) << "set back for the other tests";
}

}  // namespace
}  // namespace orvane
