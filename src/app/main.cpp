// orvane-panel: the control panel. Takes no command line.
#include <QApplication>

#include "link/commands.h"
#include "qt/panel_window.h"
#include "qt/qt_prompts.h"
#include "qt/qt_serial_port.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvane-panel"));

  orvane::QtSerialPort port;
  orvane::QtPrompts prompts;
  orvane::Panel panel(port, prompts);
  // The load may tell the user that there is no port before the window shows.
  orvane::LoadWindow(panel);

  orvane::PanelWindow window(panel);
  window.show();
  window.StartTimer();
  return QApplication::exec();
}
