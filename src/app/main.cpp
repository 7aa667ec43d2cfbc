// orvane-panel: the control panel. Takes no command line.
//
// A request to end from outside (SIGTERM at logout, SIGINT, SIGHUP) closes
// the window as the user would, so the unit hears the sign-off frame.
//
// The start: the ports of the first scan are tried (each open waits on the
// disk for Qt's lock file) while the application starts, and the system's
// font database is read on a thread of its own while the load waits for what
// is left of the tries; the window needs the fonts only after.
#include <unistd.h>

#include <QApplication>
#include <QFontDatabase>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <memory>

#include "serial/qt_serial_port.h"
#include "session/session.h"
#include "window/panel_window.h"
#include "window/qt_prompts.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &c, 1);
}

void CloseOnSignals(QWidget& window) {
  if (pipe(signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char c;
    [[maybe_unused]] const ssize_t n = read(signalPipe[0], &c, 1);
    window.close();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // The ports are tried while the application starts (see the header).
  orvane::QtSerialPort port;
  port.PrepareScan();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvane-panel"));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvane.panel"));

  std::unique_ptr<QThread> fonts(QThread::create([] { QFontDatabase::families(); }));
  fonts->start();

  orvane::QtPrompts prompts;
  orvane::Panel panel(port, prompts);
  // The load may tell the user that there is no port before the window shows.
  orvane::LoadWindow(panel);
  fonts->wait();

  orvane::PanelWindow window(panel);
  CloseOnSignals(window);
  window.show();
  window.StartTimer();
  return QApplication::exec();
}
