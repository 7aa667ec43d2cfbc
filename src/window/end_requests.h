// Requests to end from outside the program: SIGTERM (the desktop's logout),
// SIGINT (^C in the terminal that started it), SIGHUP (that terminal closed).
// Each closes the panel's window as the user would, so that the unit hears the
// sign-off frame before the program ends.
//
// The signal handler only marks the request; the next tick of the window's
// timer closes the window (10 ms later, at most 50 ms while offline). A pipe
// to the event loop would put one more descriptor in every poll of the idle
// panel, about a twentieth of its idle CPU, for a request that comes once.
// A signal before CloseOnEndRequests ends the program as it always would.
//
// A box or dialog of the program runs an event loop of its own, and a box
// that a tick opened (the port was lost, say) holds that tick up until the
// user closes it: no tick comes to see the request. So while a box or dialog
// is open, an EndRequestWatch looks for the request every 100 ms and closes
// it as Escape would; the window's next tick then closes the window. The
// window is not closed under an open box: its tick leaves the request for
// after the box.
#pragma once

#include <QTimer>

class QDialog;

namespace orvane {

class PanelWindow;

// From now on SIGTERM, SIGINT and SIGHUP close `window` at its next tick.
void CloseOnEndRequests(PanelWindow& window);

// Whether a request to end came that the window has not closed for yet.
bool EndRequested();

// Closes `dialog` (as Escape would) when a request to end comes while it is
// open; for as long as the dialog's exec() runs.
class EndRequestWatch {
 public:
  explicit EndRequestWatch(QDialog& dialog);

 private:
  QTimer timer_;
};

}  // namespace orvane
