// Every caption and every value text the panel can show, in both languages
// and at 1, 1.5 and 2 device pixels a pixel, drawn as its widget draws it
// but on a larger canvas with nothing clipped: its ink lies inside the
// widget's box for it (a pixel clear of the border of a value label and of
// a button's bevel). A glyph that the widget's edge would cut, the
// descender of "Volume adjust" at the bottom or the sides of "L+100%",
// shows as ink outside. Labels, buttons, the check box and the options.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "panel/language.h"
#include "panel/messages.h"
#include "support/case_name.h"
#include "window/panel_widgets.h"
#include "window/views.h"
#include "window/window_fixture.h"

namespace orvane {
namespace {

constexpr qreal kScales[] = {1.0, 1.5, 2.0};

// A widget that sets its caption itself: its size, its box for the ink, and
// its drawing of the caption.
struct Captioned {
  QWidget* widget = nullptr;
  QRect box;
  std::function<void(QPainter&)> draw;
  QString text;
};

template <class W>
bool As(QWidget* w, Captioned& out) {
  auto* c = qobject_cast<W*>(w);
  if (!c) return false;
  out = {c, c->InkBox(), [c](QPainter& p) { c->DrawCaption(p); }, c->text()};
  return true;
}

// The margin around a widget on the canvas its caption is drawn on.
constexpr int kCanvasPad = 12;

// The device pixels that the caption inks at `scale`, drawn as its widget draws it but on a
// larger canvas (kCanvasPad around the widget) with nothing clipped; empty when it draws none.
QRect DeviceInk(const Captioned& label, qreal scale) {
  const QSize logical = label.widget->size() + QSize(2 * kCanvasPad, 2 * kCanvasPad);
  QImage canvas(logical * scale, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(scale);
  // A ground no caption colour comes near: the text is green, white, red or black.
  const QRgb ground = qRgb(128, 0, 128);
  canvas.fill(ground);
  {
    QPainter p(&canvas);
    p.translate(kCanvasPad, kCanvasPad);
    label.draw(p);
  }
  int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x) {
      const QRgb c = line[x];
      if (c == ground) continue;
      const int diff =
          std::max({std::abs(qRed(c) - qRed(ground)), std::abs(qGreen(c) - qGreen(ground)),
                    std::abs(qBlue(c) - qBlue(ground))});
      if (diff < 48) continue;  // a trace of antialiasing, not ink
      xMin = std::min(xMin, x);
      xMax = std::max(xMax, x);
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
    }
  }
  if (xMin == INT_MAX) return {};
  return QRect(QPoint(xMin, yMin), QPoint(xMax, yMax));
}

// Where the caption puts ink outside its box at `scale`; "" when none does.
std::string InkOutside(const Captioned& label, qreal scale) {
  const QRect ink = DeviceInk(label, scale);
  if (ink.isNull()) return {};
  const QRect box = label.box.translated(kCanvasPad, kCanvasPad);
  // The box in device pixels, widened to whole pixels.
  const int left = static_cast<int>(std::floor(box.left() * scale));
  const int top = static_cast<int>(std::floor(box.top() * scale));
  const int right = static_cast<int>(std::ceil((box.left() + box.width()) * scale)) - 1;
  const int bottom = static_cast<int>(std::ceil((box.top() + box.height()) * scale)) - 1;
  std::string out;
  if (ink.left() < left) out += " left by " + std::to_string(left - ink.left());
  if (ink.right() > right) out += " right by " + std::to_string(ink.right() - right);
  if (ink.top() < top) out += " top by " + std::to_string(top - ink.top());
  if (ink.bottom() > bottom) out += " bottom by " + std::to_string(ink.bottom() - bottom);
  return out;
}

// The caption's ink at `scale` in logical pixels of its widget, widened to whole ones.
QRect InkRect(const Captioned& label, qreal scale) {
  const QRect ink = DeviceInk(label, scale);
  if (ink.isNull()) return {};
  const int left = static_cast<int>(std::floor(ink.left() / scale)) - kCanvasPad;
  const int top = static_cast<int>(std::floor(ink.top() / scale)) - kCanvasPad;
  const int right = static_cast<int>(std::ceil((ink.right() + 1) / scale)) - kCanvasPad;
  const int bottom = static_cast<int>(std::ceil((ink.bottom() + 1) / scale)) - kCanvasPad;
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

class CaptionInkTest : public VariantWindowTest {
 protected:
  // Checks every shown caption as the window shows it now; each text once per control.
  void CheckShownLabels() {
    window->Sync();
    for (const Control* c : panel.w.AllControls()) {
      const ControlKind kind = c->Kind();
      if (kind != ControlKind::Label && kind != ControlKind::Button &&
          kind != ControlKind::CheckBox && kind != ControlKind::OptionButton) {
        continue;
      }
      QWidget* w = window->WidgetOf(*c);
      if (!w) continue;  // LoadFile is never shown
      Captioned label;
      ASSERT_TRUE(As<CaptionLabel>(w, label) || As<FaceButton>(w, label) ||
                  As<CaptionCheckBox>(w, label) || As<CaptionRadioButton>(w, label))
          << c->Name << " sets its caption itself";
      if (!w->isVisibleTo(window.get()) || label.text.isEmpty()) continue;
      if (!checked_.insert(c->Name + '\n' + label.text.toStdString()).second) continue;
      for (qreal scale : kScales) {
        const std::string outside = InkOutside(label, scale);
        EXPECT_EQ(outside, "") << c->Name << " \"" << label.text.toStdString() << "\" at " << scale
                               << ":" << outside;
      }
    }
  }

 private:
  std::set<std::string> checked_;
};

TEST_P(CaptionInkTest, EveryCaptionAndValueTextKeepsItsInkInsideItsBox) {
  for (bool english : {false, true}) {
    if (english) ChineseEnglishSwitch(panel);
    CheckShownLabels();  // the captions, the offline status and the default values
    DisplayConnect(panel);
    CheckShownLabels();  // the online status
  }
  // Every value of every slider and limit (value texts do not follow the language).
  for (Control* c : panel.w.AllControls()) {
    if (c->Kind() == ControlKind::Slider) {
      auto& s = static_cast<Slider&>(*c);
      for (int v = s.Min(); v <= s.Max(); ++v) {
        s.UserScroll(v);
        CheckShownLabels();
      }
    } else if (c->Kind() == ControlKind::SpinButton) {
      auto& spin = static_cast<SpinButton&>(*c);
      while (spin.Value() > spin.Min) {
        spin.UserDown();
        CheckShownLabels();
      }
    }
  }
}

// A check box's or an option's caption keeps clear of a control that lies over the toggle's box
// (the English "SuperBass" reaches under the Mute button): at least as far as the caption stands
// from its own indicator, in both languages and at every scale.
TEST_P(CaptionInkTest, ToggleCaptionsKeepAGapFromTheControlsOverThem) {
  int checked = 0;
  for (bool english : {false, true}) {
    if (english) ChineseEnglishSwitch(panel);
    window->Sync();
    for (const Control* c : panel.w.AllControls()) {
      QWidget* w = window->WidgetOf(*c);
      Captioned toggle;
      if (!w || !w->isVisibleTo(window.get()) ||
          !(As<CaptionCheckBox>(w, toggle) || As<CaptionRadioButton>(w, toggle))) {
        continue;
      }
      QStyleOptionButton opt;
      opt.initFrom(w);
      const int gap = w->style()->pixelMetric(c->Kind() == ControlKind::CheckBox
                                                  ? QStyle::PM_CheckBoxLabelSpacing
                                                  : QStyle::PM_RadioButtonLabelSpacing,
                                              &opt, w);
      for (const Control* o : panel.w.AllControls()) {
        QWidget* other = window->WidgetOf(*o);
        if (!other || other == w || !other->isVisibleTo(window.get()) || OnlyDraws(o->Kind())) {
          continue;
        }
        const QRect over = other->geometry();
        if (!over.intersects(w->geometry()) || over.left() <= w->geometry().left()) continue;
        for (qreal scale : kScales) {
          const QRect ink = InkRect(toggle, scale).translated(w->pos());
          ++checked;
          EXPECT_GE(over.left() - ink.right() - 1, gap)
              << c->Name << " \"" << toggle.text.toStdString() << "\" beside " << o->Name << " at "
              << scale;
        }
      }
    }
  }
  EXPECT_GT(checked, 0) << "SuperBass lies under Mute in every variant";
}

INSTANTIATE_TEST_SUITE_P(Variants, CaptionInkTest, ::testing::Values(1, 2, 3),
                         testing::VariantCaseName());

}  // namespace
}  // namespace orvane
