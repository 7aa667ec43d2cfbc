// What the window paints again after a tick: only the widgets whose drawn
// properties the tick changed, and of a slider whose value changed only the
// stretch its thumb moved over. The paint events are watched as Qt sends them
// (an event filter on the application), with the region each widget painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QSlider>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/frame.h"
#include "window/panel_widgets.h"
#include "window/views.h"
#include "window/window_fixture.h"

namespace orvane {
namespace {

// Every paint event of a widget on the ground, with its region in the ground's coordinates.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* ground) : ground_(ground) { qApp->installEventFilter(this); }
  ~PaintRecorder() override { qApp->removeEventFilter(this); }
  PaintRecorder(const PaintRecorder&) = delete;
  PaintRecorder& operator=(const PaintRecorder&) = delete;

  std::map<QWidget*, QRegion> painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && (w == ground_ || ground_->isAncestorOf(w))) {
        painted[w] +=
            static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(ground_, QPoint()));
      }
    }
    return false;
  }

 private:
  QWidget* ground_;
};

std::string Names(const std::map<QWidget*, QRegion>& painted) {
  std::string out;
  for (const auto& [w, region] : painted) out += w->objectName().toStdString() + " ";
  return out;
}

class RepaintTest : public PanelWindowTest {
 public:
  void SetUp() override {
    PanelWindowTest::SetUp();
    recorder = std::make_unique<PaintRecorder>(window->Ground());
    GoOnline();
    Settle();
  }
  void TearDown() override { recorder.reset(); }
  // Everything asked for so far painted; the record starts afresh.
  void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
    recorder->painted.clear();
  }
  // One tick, and what it had painted.
  void TickAndPaint() {
    window->Tick();
    QApplication::processEvents();
  }
  QRect PlaceOf(const Control& c) { return window->WidgetOf(c)->geometry(); }

  std::unique_ptr<PaintRecorder> recorder;  // made once the window is
};

struct OnePropertyCase {
  const char* name;
  std::function<void(RepaintTest&)> before;  // up to the tick, which changes one property
  std::function<void(RepaintTest&)> due;     // what the tick is to find
  std::function<const Control&(MainWindow&)> changed;
};

void PrintTo(const OnePropertyCase& c, std::ostream* os) { *os << c.name; }

class OnePropertyTest : public RepaintTest, public ::testing::WithParamInterface<OnePropertyCase> {
 public:
  void Bytes(testing::Bytes b) { port.Receive(std::move(b)); }
  void Click(const Control& c) { QTest::mouseClick(window->WidgetOf(c), Qt::LeftButton); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) window->Tick();
  }
};

// A tick that changes one drawn property of one control paints that control's widget and
// nothing outside it (what lies beneath it is painted within it, as Qt composes it); the ticks
// before it, which changed nothing drawn, painted nothing at all.
TEST_P(OnePropertyTest, OnlyThatWidgetIsPaintedAgain) {
  const OnePropertyCase& k = GetParam();
  k.before(*this);
  Settle();
  const Control& changed = k.changed(panel.w);
  const ChangeStamp before = panel.w.Window.Changes();
  k.due(*this);
  TickAndPaint();
  ASSERT_EQ(panel.w.Window.Changes(), before + 1) << "the tick changed exactly one property";
  ASSERT_TRUE(changed.ChangedSince(before));
  const QRect place = PlaceOf(changed);
  ASSERT_TRUE(recorder->painted.count(window->WidgetOf(changed))) << Names(recorder->painted);
  for (const auto& [w, region] : recorder->painted) {
    EXPECT_TRUE(region.subtracted(QRegion(place)).isEmpty())
        << w->objectName().toStdString() << " painted outside " << changed.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, OnePropertyTest,
    ::testing::Values(
        // The unit reports that it muted itself: the Mute button turns red.
        OnePropertyCase{"UnitMutes", [](RepaintTest&) {},
                        [](RepaintTest& t) {
                          static_cast<OnePropertyTest&>(t).Bytes(
                              testing::FrameOf(kSystemParam, kMuteToggle));
                        },
                        [](MainWindow& w) -> const Control& { return w.Mute; }},
        // The Save button blinks: 49 ticks that change nothing drawn, then its colour changes.
        OnePropertyCase{
            "SaveButtonBlinks",
            [](RepaintTest& t) {
              auto& o = static_cast<OnePropertyTest&>(t);
              o.Click(o.panel.w.SaveMode);
              o.Settle();
              o.Ticks(49);
              QApplication::processEvents();
              EXPECT_TRUE(o.recorder->painted.empty())
                  << "ticks that changed nothing painted " << Names(o.recorder->painted);
            },
            [](RepaintTest&) {}, [](MainWindow& w) -> const Control& { return w.SaveMode; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The unit reports a slider's value: the slider paints the stretch between its thumb's old and
// new places, not the whole slider, and its value label paints its new caption; nothing else
// is painted outside them.
TEST_F(RepaintTest, AReportedSliderPaintsTheStretchItsThumbCrossedAndItsLabel) {
  auto* slider = Widget<QSlider>(panel.w.EchoDelay);
  QWidget* label = window->WidgetOf(panel.w.EchoDelayDisplay);
  const int from = slider->value();
  port.Receive(testing::FrameOf(2, 120));  // EchoDelay, 120 ms
  TickAndPaint();
  const int to = slider->value();
  ASSERT_NE(to, from) << "the report moved the thumb";

  ASSERT_TRUE(recorder->painted.count(slider)) << Names(recorder->painted);
  ASSERT_TRUE(recorder->painted.count(label)) << Names(recorder->painted);
  const QPoint origin = slider->pos();
  const QRegion stretch = recorder->painted[slider];
  EXPECT_TRUE(QRegion(ThumbAt(slider, from).translated(origin)).subtracted(stretch).isEmpty())
      << "the old place";
  EXPECT_TRUE(QRegion(ThumbAt(slider, to).translated(origin)).subtracted(stretch).isEmpty())
      << "the new place";
  const QRect bounds = stretch.boundingRect();
  EXPECT_LT(bounds.height(), slider->height()) << "less than the whole slider";
  const QRegion allowed = stretch.united(label->geometry());
  for (const auto& [w, region] : recorder->painted) {
    EXPECT_TRUE(region.subtracted(allowed).isEmpty())
        << w->objectName().toStdString() << " painted outside the slider's stretch and its label";
  }
}

// With RunTimer running, the unit's changes are drawn at most once a display's frame: a report
// that comes within a frame of the last drawing waits for that frame, and is drawn when it ends
// though nothing more arrives to bring a tick.
TEST_F(RepaintTest, AReportWithinAFrameOfTheLastDrawingIsDrawnWhenTheFrameEnds) {
  auto* slider = Widget<QSlider>(panel.w.EchoDelay);
  const Slider& echo = panel.w.EchoDelay;
  window->StartTimer();
  QTest::qWait(2 * PanelWindow::kFrameMs);  // the last drawing is more than a frame old
  const int before = echo.Value();
  port.Receive(testing::FrameOf(2, 120));
  ASSERT_TRUE(QTest::qWaitFor([&] { return echo.Value() != before; }, 1000)) << "not taken";
  EXPECT_EQ(slider->value(), echo.Value()) << "drawn in the tick that took it";
  const int first = echo.Value();
  port.Receive(testing::FrameOf(2, 60));
  ASSERT_TRUE(QTest::qWaitFor([&] { return echo.Value() != first; }, 1000)) << "not taken";
  EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() == echo.Value(); }, 1000))
      << "never drawn";
}

// A slider paints the teal ground it stands on itself, so that a moved thumb repaints nothing
// beneath it: that is right while no line, label or picture reaches under a slider and each
// lies within the ground's border, in every variant.
TEST_P(VariantWindowTest, EverySliderStandsOnTheTealGroundAlone) {
  const QRect ground = window->WidgetOf(panel.w.Shape1)->geometry().adjusted(2, 2, -2, -2);
  ASSERT_EQ(panel.w.Shape1.BorderWidth.Get(), 2);
  ASSERT_EQ(panel.w.Shape1.FillColor.Get(), kTeal);
  int sliders = 0;
  for (const Control* s : panel.w.AllControls()) {
    QWidget* slider = window->WidgetOf(*s);
    if (s->Kind() != ControlKind::Slider || !slider || !slider->isVisible()) continue;
    ++sliders;
    EXPECT_TRUE(ground.contains(slider->geometry())) << s->Name;
    for (const Control* c : panel.w.AllControls()) {
      QWidget* w = window->WidgetOf(*c);
      if (c == &panel.w.Shape1 || !w || !w->isVisible() || !OnlyDraws(c->Kind())) continue;
      EXPECT_FALSE(w->geometry().intersects(slider->geometry())) << c->Name << " under " << s->Name;
    }
  }
  EXPECT_GE(sliders, 21);
}

}  // namespace
}  // namespace orvane
