#include "window/end_requests.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <csignal>

#include "window/panel_window.h"

namespace orvane {

namespace {

volatile std::sig_atomic_t endRequested = 0;

void OnEndRequest(int) { endRequested = 1; }

}  // namespace

// A box's watch looks this often; only while a box or dialog is open.
constexpr int kWatchMs = 100;

bool EndRequested() { return endRequested != 0; }

EndRequestWatch::EndRequestWatch(QDialog& dialog) {
  timer_.setInterval(kWatchMs);
  QObject::connect(&timer_, &QTimer::timeout, &dialog, [&dialog] {
    if (EndRequested()) dialog.reject();
  });
  timer_.start();
}

void CloseOnEndRequests(PanelWindow& window) {
  // After the tick's own slot: the tick and the window's sync run first.
  QObject::connect(&window.RunTimer(), &QTimer::timeout, &window, [&window] {
    if (endRequested == 0) return;
    // An open box is closed by its watch first; the window closes at the tick after it.
    if (QApplication::activeModalWidget() != nullptr) return;
    endRequested = 0;
    window.close();
  });
  struct sigaction sa {};
  sa.sa_handler = OnEndRequest;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

}  // namespace orvane
