#include "window/end_requests.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

#include "session/end_requests.h"
#include "window/panel_window.h"

namespace orvane {
namespace {

// How often a request that waits for a box's event loop to end looks again.
constexpr int kAgainMs = 10;

// waitBelow: a box closed here ran in an event loop of that level; the window
// waits until that loop (and the tick or handler that opened the box) ended.
void CloseWhenFree(PanelWindow& window, int waitBelow) {
  const int level = QThread::currentThread()->loopLevel();
  if (waitBelow > 0 && level >= waitBelow) {
    QTimer::singleShot(kAgainMs, &window,
                       [&window, waitBelow] { CloseWhenFree(window, waitBelow); });
    return;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    QTimer::singleShot(kAgainMs, &window, [&window, level] { CloseWhenFree(window, level); });
    return;
  }
  window.close();
}

}  // namespace

void CloseOnEndRequests(PanelWindow& window) {
  WatchEndRequests({EndRequest::Terminate, EndRequest::Interrupt, EndRequest::HangUp},
                   [&window](EndRequest) { CloseWhenFree(window, 0); });
}

}  // namespace orvane
