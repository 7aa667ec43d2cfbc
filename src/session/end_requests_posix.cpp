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
std::function<void(int)>* onRequestNow = nullptr;

// The signal's number goes down the pipe (each of them is below 128).
void OnSignal(int signal) {
  const int saved = errno;
  const char c = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = write(requestPipe[1], &c, 1);
  errno = saved;
}

}  // namespace

bool WatchEndRequests(std::initializer_list<int> which, std::function<void(int)> onRequest) {
  if (requestPipe[0] < 0) {
    if (pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    onRequestNow = new std::function<void(int)>;
    auto* notifier =
        new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      char buf[16];
      ssize_t n;
      while ((n = read(requestPipe[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
          if (*onRequestNow) (*onRequestNow)(static_cast<unsigned char>(buf[i]));
        }
      }
    });
  }
  // Called again (a test), the new callback takes the requests from now on.
  *onRequestNow = std::move(onRequest);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : which) sigaction(s, &sa, nullptr);
  return true;
}

}  // namespace orvane
