// The window over a panel loaded as the program loads it (fake port with
// COM 1 and COM 3, fake prompts), shown on the offscreen platform, with the
// few moves the window tests share.
#pragma once

#include <gtest/gtest.h>

#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <memory>

#include "session/session.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"
#include "window/panel_window.h"

namespace orvane {

using testing::FakePort;
using testing::FakePrompts;

// Fifteen twips make one pixel, and the result is rounded to the nearest: 100 twips give 6.67 and
// so 7 pixels.
inline int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

class PanelWindowTest : public ::testing::Test {
 public:
  explicit PanelWindowTest(int variant = Panel::kBuildVariant) : panel(port, prompts, variant) {}
  void SetUp() override {
    // The ports are set before LoadWindow, so that the panel loads with them in place.
    port.Ports = {{1, OpenResult::Ok}, {3, OpenResult::Ok}};
    LoadWindow(panel);
    window = std::make_unique<PanelWindow>(panel);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Drops what loading and showing recorded, so a test sees only the traffic it causes itself.
    port.ClearRecords();
  }
  // Enables the Mute control directly and lets Sync carry that to the widgets, without any
  // exchange over the port.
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
  // QSlider keeps its own style option protected, so the option is rebuilt here from the slider's
  // public state to ask the style where the handle lies.
  QPoint ThumbCentre(QSlider* s) {
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.upsideDown = !s->invertedAppearance();
    opt.tickPosition = s->tickPosition();
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s).center();
  }
  static QColor PixelOf(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

  // Declaration order matters: the panel is built from port and prompts, and the window from the
  // panel, so destruction runs in the reverse order.
  FakePort port;
  FakePrompts prompts;
  Panel panel;
  std::unique_ptr<PanelWindow> window;
};

class VariantWindowTest : public PanelWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  VariantWindowTest() : PanelWindowTest(GetParam()) {}
};

}  // namespace orvane
