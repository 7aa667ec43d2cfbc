// Requests to end from outside (SIGTERM at logout, SIGINT, SIGHUP) close the
// panel's window as the user would, so that the unit hears the sign-off frame
// before the program ends (session/end_requests.h hears them).
//
// A box or dialog open at that moment is closed first, as Escape would; the
// window closes once the program is back in its own event loop, never under a
// box or from inside the tick that opened one. A signal before
// CloseOnEndRequests ends the program as it always would.
#pragma once

namespace orvane {

class PanelWindow;

// From now on SIGTERM, SIGINT and SIGHUP close `window`.
void CloseOnEndRequests(PanelWindow& window);

}  // namespace orvane
