// The window on a screen too small for it at the screen's scale: the scale
// it is drawn at instead, and the window's size as the check measures it
// against the window itself. The program starting again at that scale is
// tested in tests/app.
#include "window/screen_fit.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST_F(PanelWindowTest, TheSizeMeasuredBeforeTheWindowExistsIsTheWindowsSize) {
  EXPECT_EQ(PanelWindowSize(panel.w), window->size());
}

}  // namespace
}  // namespace orvane
