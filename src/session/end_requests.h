// Requests to end from outside the program: SIGTERM (the desktop's logout),
// SIGINT (^C in the terminal), SIGHUP (that terminal closed) and, for a program
// whose output a reader takes, SIGPIPE. The handler writes one byte to a pipe
// that the event loop watches (Qt's documented way to take a Unix signal), so
// the program hears the request in whatever event loop runs at that moment, a
// modal box's or dialog's included, and nothing has to look for it: the idle
// program does no work for a request that comes once.
//
// The requests are named here as what they are to the program; the system's
// signals behind them are end_requests_posix.cpp's.
#pragma once

#include <functional>
#include <initializer_list>

namespace orvane {

enum class EndRequest {
  Interrupt,   // Ctrl+C in the terminal (SIGINT)
  Terminate,   // the desktop's logout, a kill (SIGTERM)
  HangUp,      // the terminal closed (SIGHUP)
  OutputGone,  // the reader of the program's output went away (SIGPIPE)
};

// The number a command-line program's exit status tells the request by: the
// status is 128 and this number (130 for an interrupt), as a shell reports a
// program that such a signal ended.
int EndRequestNumber(EndRequest request);

// From now on each of the requests `which` calls onRequest from the event
// loop (once per request that came). False when the pipe cannot be had; the
// requests then end the program as they always would. Called again, the new
// callback takes the requests from then on.
bool WatchEndRequests(std::initializer_list<EndRequest> which,
                      std::function<void(EndRequest)> onRequest);

}  // namespace orvane
