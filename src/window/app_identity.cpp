#include "window/app_identity.h"

#include <QApplication>
#include <QGuiApplication>

#ifndef ORVANE_VERSION
#define ORVANE_VERSION "0.0.0"
#endif

// The icon's files live in a static library: name their resources here, so
// that the program links them in.
static void LoadIconResources() { Q_INIT_RESOURCE(icons); }

namespace orvane {

QString AppVersion() { return QStringLiteral(ORVANE_VERSION); }

QIcon PanelIcon() {
  LoadIconResources();
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/orvane-panel-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

void SetUpApplication() {
  QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
  QCoreApplication::setApplicationVersion(AppVersion());
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntry));
  QApplication::setWindowIcon(PanelIcon());
}

}  // namespace orvane
