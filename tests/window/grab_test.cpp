// Grabs of the window for a person to look at and compare with the design:
// each model variant in both languages, the disabled look while the panel
// waits for the unit, and the window at twice the pixel density. With
// ORVANE_WRITE_GRABS=1 (scripts/grab-window.sh) they are written to docs/;
// otherwise they are only checked. The checks read colours the design fixes
// at spots where nothing else is drawn.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <filesystem>
#include <string>
#include <vector>

#include "window/views.h"
#include "window/window_fixture.h"

namespace orvane {
namespace {

std::filesystem::path DocsDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs";
}

void MaybeSave(const QImage& image, const std::string& name) {
  if (qEnvironmentVariable("ORVANE_WRITE_GRABS") != QLatin1String("1")) return;
  std::filesystem::create_directories(DocsDir());
  QSaveFile file(QString::fromStdString((DocsDir() / name).string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(image.save(&file, "PNG"));
  ASSERT_TRUE(file.commit());
}

// The window as the screen would show it, at `ratio` device pixels a logical pixel.
QImage Render(QWidget* w, qreal ratio = 1) {
  QPixmap pixmap(w->size() * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::black);
  w->render(&pixmap);
  return pixmap.toImage();
}

// A point of the ground (in logical pixels of the client area) in the grab.
QPoint InGrab(PanelWindow& w, int xTwips, int yTwips) {
  return w.Ground()->mapTo(&w, QPoint(Px(xTwips), Px(yTwips)));
}

struct GrabCase {
  int variant;
  bool english;
};

class GrabTest : public PanelWindowTest, public ::testing::WithParamInterface<GrabCase> {
 protected:
  GrabTest() : PanelWindowTest(GetParam().variant) {}
};

TEST_P(GrabTest, WindowInEachVariantAndLanguage) {
  if (GetParam().english) window->ActionOf(panel.w.MenuChineseEnglish)->trigger();
  if (QWidget* f = window->focusWidget()) f->clearFocus();  // no focus mark in the picture
  const QImage image = Render(window.get());
  ASSERT_EQ(image.size(), window->size());
  // The teal ground, the border of the window's back colour around it, the
  // green status box and the grey picture box.
  EXPECT_EQ(image.pixelColor(InGrab(*window, 150, 7000)), QColor(0, 128, 128));
  EXPECT_EQ(image.pixelColor(InGrab(*window, 30, 4000)), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(InGrab(*window, 11760, 9200)), QColor(0, 192, 0));
  EXPECT_EQ(image.pixelColor(InGrab(*window, 12060, 200)), QColor(209, 211, 210));
  // A blue value label's ground, and the red selected button of the input row.
  EXPECT_EQ(image.pixelColor(InGrab(*window, 14220 + 60, 5370 + 60)), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(InGrab(*window, 1500 + 75, 180 + 75)), QColor(255, 0, 0));
  MaybeSave(image, "window-" + std::to_string(GetParam().variant) +
                       (GetParam().english ? "-en.png" : "-zh.png"));
}

INSTANTIATE_TEST_SUITE_P(VariantsAndLanguages, GrabTest,
                         ::testing::Values(GrabCase{1, false}, GrabCase{1, true},
                                           GrabCase{2, false}, GrabCase{2, true},
                                           GrabCase{3, false}, GrabCase{3, true}),
                         [](const auto& info) {
                           return "Variant" + std::to_string(info.param.variant) +
                                  (info.param.english ? "English" : "Chinese");
                         });

TEST_F(PanelWindowTest, DisabledWindowLooksDisabledWhileItWaits) {
  const QImage enabled = Render(window.get());
  panel.w.Window.Enabled = false;
  window->Sync();
  const QImage disabled = Render(window.get());
  // The menu caption and a selector caption are drawn greyed.
  const QRect menu = window->menuBar()->actionGeometry(window->ActionOf(panel.w.MenuOpenFile));
  EXPECT_NE(enabled.copy(menu), disabled.copy(menu));
  const QRect echo = window->WidgetOf(panel.w.EchoMode[1])
                         ->geometry()
                         .translated(window->Ground()->mapTo(window.get(), QPoint()));
  EXPECT_NE(enabled.copy(echo), disabled.copy(echo));
  const QRect slider = window->WidgetOf(panel.w.EchoDelay)
                           ->geometry()
                           .translated(window->Ground()->mapTo(window.get(), QPoint()));
  EXPECT_NE(enabled.copy(slider), disabled.copy(slider)) << "the slider's groove greys";
  EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
  MaybeSave(disabled, "window-disabled.png");
}

// What a widget paints of itself, without its children.
QImage OwnLook(QWidget* w) {
  QPixmap pixmap(w->size());
  pixmap.fill(Qt::black);
  w->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return pixmap.toImage();
}

// Greying the window for a wait repaints only the controls that take input: the ground and
// what only draws on it (labels, lines, the shape, the picture) let the change pass without a
// repaint, but for a label's border, which is right only while each of them looks the same
// disabled within its border.
TEST_F(PanelWindowTest, WhatOnlyDrawsLooksTheSameDisabledWithinItsBorder) {
  struct Look {
    QWidget* widget;
    QRect within;
    QImage image;
  };
  std::vector<Look> enabled{{window->Ground(), window->Ground()->rect(), {}}};
  for (Control* c : panel.w.AllControls()) {
    QWidget* w = window->WidgetOf(*c);
    if (!w || !OnlyDraws(c->Kind())) continue;
    const auto* label = qobject_cast<const QLabel*>(w);
    enabled.push_back({w, label ? label->contentsRect() : w->rect(), {}});
  }
  ASSERT_GT(enabled.size(), 80u);
  for (Look& l : enabled) l.image = OwnLook(l.widget).copy(l.within);
  panel.w.Window.Enabled = false;
  window->Sync();
  for (const Look& l : enabled) {
    ASSERT_FALSE(l.widget->isEnabled());
    EXPECT_EQ(OwnLook(l.widget).copy(l.within), l.image) << l.widget->objectName().toStdString();
  }
}

// At twice the density the pictures and the text are drawn anew, not
// stretched: a stretched grab is made of 2 x 2 blocks of one colour.
TEST_F(PanelWindowTest, PicturesAndTextAreSharpAtTwiceThePixelDensity) {
  if (QWidget* f = window->focusWidget()) f->clearFocus();
  const QImage image = Render(window.get(), 2);
  ASSERT_EQ(image.size(), window->size() * 2);
  auto sharp = [&image](const QRect& logical) {
    const QRect r(logical.topLeft() * 2, logical.size() * 2);
    for (int y = r.top(); y + 1 <= r.bottom(); y += 2) {
      for (int x = r.left(); x + 1 <= r.right(); x += 2) {
        const QRgb a = image.pixel(x, y);
        if (image.pixel(x + 1, y) != a || image.pixel(x, y + 1) != a ||
            image.pixel(x + 1, y + 1) != a) {
          return true;
        }
      }
    }
    return false;
  };
  const QPoint origin = window->Ground()->mapTo(window.get(), QPoint());
  for (const Control* c : {static_cast<const Control*>(&panel.w.MusicPitch[5]),
                           static_cast<const Control*>(&panel.w.Image1),
                           static_cast<const Control*>(&panel.w.Label2200)}) {
    EXPECT_TRUE(sharp(window->WidgetOf(*c)->geometry().translated(origin))) << c->Name;
  }
  EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(64, 64)))
      << "the icon has a size for a 32-pixel icon at twice the density";
  MaybeSave(image, "window-3-zh@2x.png");
}

TEST_F(PanelWindowTest, WindowOpensInTheCentreOfTheScreen) {
  ASSERT_NE(window->screen(), nullptr);
  const QPoint screenCentre = window->screen()->availableGeometry().center();
  const QPoint windowCentre = window->frameGeometry().center();
  EXPECT_LE((windowCentre - screenCentre).manhattanLength(), 2)
      << "window centre " << windowCentre.x() << "," << windowCentre.y();
}

}  // namespace
}  // namespace orvane
