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
#pragma once

namespace orvane {

class PanelWindow;

// From now on SIGTERM, SIGINT and SIGHUP close `window` at its next tick.
void CloseOnEndRequests(PanelWindow& window);

}  // namespace orvane
