// The program as the desktop sees it: the window class and the desktop
// entry agree, so that docks group the window with its launcher, and every
// window carries the icon the package installs.
#include "window/app_identity.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <filesystem>

#include "window/window_fixture.h"

namespace orvane {
namespace {

std::filesystem::path SourceDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

QString DesktopEntryKey(const QString& key) {
  QFile file(QString::fromStdString(
      (SourceDir() / "packaging" / (std::string(kDesktopEntry) + ".desktop")).string()));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith(key.toUtf8() + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
  }
  return {};
}

TEST(AppIdentity, WindowClassAndDesktopEntryAgree) {
  SetUpApplication();
  // X11: Qt names the window class after the application; the entry names it too.
  EXPECT_EQ(QCoreApplication::applicationName(), DesktopEntryKey(QStringLiteral("StartupWMClass")));
  // Wayland: the app id is the entry's file name.
  EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromLatin1(kDesktopEntry));
  EXPECT_EQ(DesktopEntryKey(QStringLiteral("Icon")), QStringLiteral("orvane-panel"));
  EXPECT_EQ(QCoreApplication::applicationVersion(), AppVersion());
}

// The installed icon's own pixels at each size, in the window and on the boxes.
TEST_F(PanelWindowTest, EveryWindowShowsTheInstalledIcon) {
  SetUpApplication();
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QImage installed(QString::fromStdString(
        (SourceDir() / "resources" / "icons" / ("orvane-panel-" + std::to_string(size) + ".png"))
            .string()));
    ASSERT_FALSE(installed.isNull()) << size;
    const QImage want = installed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QIcon& icon : {window->windowIcon(), QApplication::windowIcon()}) {
      const QImage shown = icon.pixmap(QSize(size, size), 1.0)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
      EXPECT_TRUE(shown == want) << "the " << size << "-pixel icon differs from the installed one";
    }
  }
}

}  // namespace
}  // namespace orvane
