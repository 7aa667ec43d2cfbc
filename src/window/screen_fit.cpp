/*
 * Finds the scale at which a window, with an allowance for its title bar, fits the free area of
 * its screen, and applies it through Qt's global factor. FitToScreen gathers the sizes from Qt,
 * leaves the arithmetic to FitScale and changes the factor only when the result is below the
 * screen's scale. CentreOnItsScreen needs the frame's real size, which Qt knows only once the
 * window shows.
 */
#include "window/screen_fit.h"

#include <QtGui/private/qhighdpiscaling_p.h>

#include <QLoggingCategory>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace orvane {

namespace {

Q_LOGGING_CATEGORY(lcWindow, "orvane.window", QtWarningMsg)

QSize DeviceSize(QSize logical, double scale) {
  return QSize(static_cast<int>(std::ceil(logical.width() * scale)),
               static_cast<int>(std::ceil(logical.height() * scale)));
}

}  // namespace

// A 1000x760 window counts as 1000x800; on a free area of 1920x1000 at scale 1.5 it would need
// 1500x1200, so the result is min(1.92, 1.25) = 1.25.
double FitScale(QSize window, QSize available, double screenScale) {
  const QSize framed = window + QSize(0, kTitleBarAllowance);
  if (framed.isEmpty() || available.isEmpty()) return screenScale;
  const QSize atScreen = DeviceSize(framed, screenScale);
  if (atScreen.width() <= available.width() && atScreen.height() <= available.height()) {
    return screenScale;
  }
  const double largest = std::min(static_cast<double>(available.width()) / framed.width(),
                                  static_cast<double>(available.height()) / framed.height());
  double fit = std::floor(largest * 100) / 100;
  // DeviceSize rounds up and the division is inexact, so the floored scale can still be a pixel
  // over.
  while (fit > 0.01 && (DeviceSize(framed, fit).width() > available.width() ||
                        DeviceSize(framed, fit).height() > available.height())) {
    fit -= 0.01;
  }
  return std::max(0.01, fit);
}

// A window of fixed size shows at what its layout asks for.
QSize PanelWindowSize(const QWidget& window) { return window.sizeHint(); }

double FitToScreen(const QWidget& window) {
  QScreen* screen = window.screen();
  if (!screen) return 1;
  const double scale = screen->devicePixelRatio();
  const QSize size = PanelWindowSize(window);
  // Qt rounds the free area to whole logical pixels: round down to whole device ones.
  const QSize free = screen->availableGeometry().size();
  const QSize available(static_cast<int>(std::floor(free.width() * scale + 0.01)),
                        static_cast<int>(std::floor(free.height() * scale + 0.01)));
  const double fit = FitScale(size, available, scale);
  if (fit < scale) {
    qCInfo(lcWindow,
           "window %dx%d at scale %.2f does not fit a free area of %dx%d: drawn at scale %.2f",
           size.width(), size.height(), scale, available.width(), available.height(), fit);
    // The measured scale already contains the current factor, so the factor changes by the ratio:
    // going from 1.5 to 1.25 turns 1 into about 0.83.
    SetScaleFactor(ScaleFactor() * fit / scale);
  }
  const double drawn = screen->devicePixelRatio();
  const QSize framed = DeviceSize(size + QSize(0, kTitleBarAllowance), drawn);
  qCInfo(lcWindow,
         "window %dx%d at scale %.2f: %dx%d device pixels with its title bar, in a free area of "
         "%dx%d",
         size.width(), size.height(), drawn, framed.width(), framed.height(), available.width(),
         available.height());
  return drawn;
}

double ScaleFactor() { return QHighDpiScaling::factor(static_cast<const QScreen*>(nullptr)); }

void SetScaleFactor(double factor) { QHighDpiScaling::setGlobalFactor(factor); }

void CentreOnItsScreen(QWidget& window) {
  if (QScreen* s = window.screen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    // move() places the frame's outer corner, so the frame is what was centred, not the contents.
    window.move(frame.topLeft());
  }
}

}  // namespace orvane
