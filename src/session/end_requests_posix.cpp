/*
 * Carries a signal out of its handler and into the event loop through a pipe. OnSignal writes the
 * signal's number; the notifier on the read end turns it back into an EndRequest and calls the one
 * stored callback. The pipe, the notifier and the callback's holder are made once and reused by
 * later calls.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "session/end_requests.h"

namespace orvane {
namespace {

int requestPipe[2] = {-1, -1};
std::function<void(EndRequest)>* onRequestNow = nullptr;

int SignalOf(EndRequest request) {
  switch (request) {
    case EndRequest::Interrupt:
      return SIGINT;
    case EndRequest::Terminate:
      return SIGTERM;
    case EndRequest::HangUp:
      return SIGHUP;
    case EndRequest::OutputGone:
      return SIGPIPE;
  }
  return SIGTERM;
}

EndRequest RequestOf(int signal) {
  for (EndRequest r : {EndRequest::Interrupt, EndRequest::HangUp, EndRequest::OutputGone}) {
    if (SignalOf(r) == signal) return r;
  }
  return EndRequest::Terminate;
}

// The signal's number goes down the pipe (each of them is below 128).
void OnSignal(int signal) {
  // write may change errno, and the code that the signal interrupted may be about to read its own
  // value.
  const int saved = errno;
  const char c = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = write(requestPipe[1], &c, 1);
  errno = saved;
}

}  // namespace

int EndRequestNumber(EndRequest request) { return SignalOf(request); }

bool WatchEndRequests(std::initializer_list<EndRequest> which,
                      std::function<void(EndRequest)> onRequest) {
  if (requestPipe[0] < 0) {
    // Non-blocking at both ends: a full pipe cannot stall the handler, and the read loop below
    // ends once the pipe is empty instead of waiting there.
    if (pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    onRequestNow = new std::function<void(EndRequest)>;
    auto* notifier =
        new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      char buf[16];
      ssize_t n;
      while ((n = read(requestPipe[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
          if (*onRequestNow) (*onRequestNow)(RequestOf(static_cast<unsigned char>(buf[i])));
        }
      }
    });
  }
  // Called again (a test), the new callback takes the requests from now on.
  *onRequestNow = std::move(onRequest);
  // The handlers go in last, so a signal that arrives at once finds the pipe open and the callback
  // set.
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (EndRequest r : which) sigaction(SignalOf(r), &sa, nullptr);
  return true;
}

}  // namespace orvane
