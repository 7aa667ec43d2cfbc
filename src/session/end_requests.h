// Requests to end from outside the program: SIGTERM (the desktop's logout),
// SIGINT (^C in the terminal), SIGHUP (that terminal closed) and, for a program
// whose output a reader takes, SIGPIPE. The handler writes one byte to a pipe
// that the event loop watches (Qt's documented way to take a Unix signal), so
// the program hears the request in whatever event loop runs at that moment, a
// modal box's or dialog's included, and nothing has to look for it: the idle
// program does no work for a request that comes once.
#pragma once

#include <functional>
#include <initializer_list>

namespace orvane {

// From now on each of the signals `which` calls onRequest with its number from
// the event loop (once per signal that came). False when the pipe cannot be had; the signals then
// end the program as they always would. Called again, the new callback takes the requests from then
// on.
bool WatchEndRequests(std::initializer_list<int> which, std::function<void(int signal)> onRequest);

}  // namespace orvane
