#include "window/app_identity.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <future>
#include <mutex>
#include <vector>

#ifndef ORVANE_VERSION
#define ORVANE_VERSION "0.0.0"
#endif

// The icon's files live in a static library: name their resources here, so
// that the program links them in.
static void LoadIconResources() { Q_INIT_RESOURCE(icons); }

namespace orvane {

QString AppVersion() { return QStringLiteral(ORVANE_VERSION); }

namespace {

// The icon's pictures are decoded once: a QIcon given the files decodes every
// size at once (the 256-pixel picture most of all), and the application and
// each window took the icon afresh, two full decodings on the way to the
// first frame.
std::vector<QImage> DecodeIcon() {
  LoadIconResources();
  std::vector<QImage> images;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    QImageReader reader(QStringLiteral(":/icons/orvane-panel-%1.png").arg(size), "png");
    images.push_back(reader.read());
  }
  return images;
}

std::once_flag decodeStarted;
std::shared_future<std::vector<QImage>> decoded;

}  // namespace

void DecodeIconAhead() {
  std::call_once(decodeStarted,
                 [] { decoded = std::async(std::launch::async, DecodeIcon).share(); });
}

QIcon PanelIcon() {
  DecodeIconAhead();
  QIcon icon;
  for (const QImage& image : decoded.get()) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

void SetUpApplication() {
  QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
  QCoreApplication::setApplicationVersion(AppVersion());
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntry));
  QApplication::setWindowIcon(PanelIcon());
}

}  // namespace orvane
