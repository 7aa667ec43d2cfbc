// The window over the shared panel rig (its scan finds COM 1 and COM 3),
// shown on the offscreen platform, with the few moves the window tests
// share.
#pragma once

#include <gtest/gtest.h>

#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <memory>

#include "panel/panel.h"
#include "support/rig_fixture.h"
#include "window/panel_window.h"

namespace orvane {

using testing::FakePort;
using testing::FakePrompts;

// Fifteen twips make one pixel, and the result is rounded to the nearest: 100 twips give 6.67 and
// so 7 pixels.
inline int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

class PanelWindowTest : public testing::PanelRigTest {
 public:
  explicit PanelWindowTest(int variant = Panel::kBuildVariant)
      : PanelRigTest(variant, {{1, OpenResult::Ok}, {3, OpenResult::Ok}}) {}
  void SetUp() override {
    window = std::make_unique<PanelWindow>(panel);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    port.ClearRecords();
  }
  void GoOnline() {
    panel.w.Mute.Enabled = true;
    window->Sync();
    port.ClearRecords();
  }
  template <class T>
  T* Widget(const Control& c) {
    auto* w = qobject_cast<T*>(window->WidgetOf(c));
    EXPECT_NE(w, nullptr) << c.Name;
    return w;
  }
  // Where the thumb of `s` stands when it shows `value`, in the slider's coordinates.
  static QRect ThumbAt(QSlider* s, int value) {
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = value;
    opt.sliderValue = value;
    opt.upsideDown = !s->invertedAppearance();
    opt.tickPosition = s->tickPosition();
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
  }
  QPoint ThumbCentre(QSlider* s) { return ThumbAt(s, s->sliderPosition()).center(); }
  static QColor PixelOf(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

  std::unique_ptr<PanelWindow> window;
};

class VariantWindowTest : public PanelWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  VariantWindowTest() : PanelWindowTest(GetParam()) {}
};

}  // namespace orvane
