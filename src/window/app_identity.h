// The program as the desktop sees it: its name and version, the desktop
// entry it belongs to, and its icon. Docks group a window with its launcher
// by the desktop entry's name (Wayland's app id) or by the window class
// (X11's WM_CLASS, which Qt takes from the application name and which the
// entry names as StartupWMClass); the icon is the one the package installs,
// compiled in, on every window and box of the program.
#pragma once

#include <QIcon>
#include <QString>

namespace orvane {

inline constexpr char kAppName[] = "orvane-panel";
inline constexpr char kDesktopEntry[] = "io.github.orvane.panel";

// The version of this build, "1.0.0".
QString AppVersion();

// The installed icon at every size it comes in.
QIcon PanelIcon();
// Starts decoding the icon's pictures on a thread of their own, for the
// first PanelIcon(); after the QApplication is made (the image reader looks
// for its plugins along the application's library paths).
void DecodeIconAhead();

// Names the application, its desktop entry, version and icon; after the
// QApplication is made and before the first window.
void SetUpApplication();

}  // namespace orvane
