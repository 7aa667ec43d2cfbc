#include "window/end_requests.h"

#include <QTimer>
#include <csignal>

#include "window/panel_window.h"

namespace orvane {

namespace {

volatile std::sig_atomic_t endRequested = 0;

void OnEndRequest(int) { endRequested = 1; }

}  // namespace

void CloseOnEndRequests(PanelWindow& window) {
  // After the tick's own slot: the tick and the window's sync run first.
  QObject::connect(&window.RunTimer(), &QTimer::timeout, &window, [&window] {
    if (endRequested == 0) return;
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
