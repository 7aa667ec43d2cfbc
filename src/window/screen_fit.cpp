#include "window/screen_fit.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QScreen>
#include <cmath>
#include <cstdio>

#include "window/menu_bar.h"
#include "window/panel_look.h"

namespace orvane {

namespace {

Q_LOGGING_CATEGORY(lcWindow, "orvane.window", QtWarningMsg)

constexpr char kFitScaleVar[] = "ORVANE_FIT_SCALE";

QSize DeviceSize(QSize logical, double scale) {
  return QSize(static_cast<int>(std::ceil(logical.width() * scale)),
               static_cast<int>(std::ceil(logical.height() * scale)));
}

}  // namespace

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
  while (fit > 0.01 && (DeviceSize(framed, fit).width() > available.width() ||
                        DeviceSize(framed, fit).height() > available.height())) {
    fit -= 0.01;
  }
  return std::max(0.01, fit);
}

QSize PanelWindowSize(const MainWindow&) {
  // The menu bar as the window builds it: none native, in the desktop's font with the Song faces
  // behind it, as high as the captions of either language need. In the desktop's font alone its
  // Chinese captions fell back to the system's CJK font, which the window never uses: mapping
  // that large font cost the start a few ms.
  const int width = TwipsToPixels(kClientWidthTwips);
  return QSize(width, TwipsToPixels(kClientHeightTwips) +
                          MenuBarHeight(WithSongFallback(QMenuBar().font()), width));
}

void RestartToFit(const MainWindow& w, char** argv, const std::function<void()>& beforeRestart) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const double scale = screen->devicePixelRatio();
  const QSize window = PanelWindowSize(w);
  // Qt rounds the free area to whole logical pixels: round down to whole device ones.
  const QSize free = screen->availableGeometry().size();
  const QSize available(static_cast<int>(std::floor(free.width() * scale + 0.01)),
                        static_cast<int>(std::floor(free.height() * scale + 0.01)));
  const double fit = FitScale(window, available, scale);
  const QSize framed = DeviceSize(window + QSize(0, kTitleBarAllowance), scale);
  if (qEnvironmentVariableIsSet(kFitScaleVar) || fit >= scale) {
    qCInfo(lcWindow,
           "window %dx%d at scale %.2f: %dx%d device pixels with its title bar, in a "
           "free area of %dx%d",
           window.width(), window.height(), scale, framed.width(), framed.height(),
           available.width(), available.height());
    return;
  }
  bool ok = false;
  double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  if (!ok || factor <= 0) factor = 1;
  qCInfo(lcWindow,
         "window %dx%d at scale %.2f does not fit a free area of %dx%d: starting again "
         "at scale %.2f",
         window.width(), window.height(), scale, available.width(), available.height(), fit);
  const QByteArray given = qgetenv("QT_SCALE_FACTOR");
  qputenv("QT_SCALE_FACTOR", QByteArray::number(factor * fit / scale, 'g', 8));
  qputenv(kFitScaleVar, QByteArray::number(fit, 'f', 2));
  if (beforeRestart) beforeRestart();
  std::fflush(stdout);
  std::fflush(stderr);
  execv("/proc/self/exe", argv);
  // Not started again: the window is drawn at the screen's scale after all.
  qCWarning(lcWindow, "could not start again at scale %.2f", fit);
  qunsetenv(kFitScaleVar);
  if (given.isNull()) {
    qunsetenv("QT_SCALE_FACTOR");
  } else {
    qputenv("QT_SCALE_FACTOR", given);
  }
}

}  // namespace orvane
