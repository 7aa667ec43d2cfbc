/*
 * Small wrappers over POSIX calls for sockets and for the process's descriptor limit. They share
 * no state. The socket functions take a raw descriptor, and only AnswerAndClose ends its life.
 */
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "remote/connection_guard.h"
#include "remote/descriptors.h"

namespace orvane::remote {

// The descriptor is closed whatever send returns, so the caller must not use it again.
// MSG_DONTWAIT drops the answer rather than block on a full buffer; MSG_NOSIGNAL turns a vanished
// peer into an error instead of SIGPIPE.
void AnswerAndClose(qintptr descriptor, const QByteArray& answer) {
  (void)::send(static_cast<int>(descriptor), answer.constData(), answer.size(),
               MSG_DONTWAIT | MSG_NOSIGNAL);
  ::close(static_cast<int>(descriptor));
}

void ShutForWriting(qintptr descriptor) { ::shutdown(static_cast<int>(descriptor), SHUT_WR); }

QByteArray PeerKey(qintptr descriptor) {
  sockaddr_storage at{};
  socklen_t size = sizeof at;
  if (::getpeername(static_cast<int>(descriptor), reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    return {};
  }
  if (at.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&at);
    return QByteArray(reinterpret_cast<const char*>(&v4->sin_addr), 4);
  }
  if (at.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&at);
    const auto* bytes = reinterpret_cast<const char*>(&v6->sin6_addr);
    // An IPv4 peer on a dual-stack socket gets the same four-byte key as on an IPv4 one.
    if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) return QByteArray(bytes + 12, 4);
    // One network often holds a whole /64, so its addresses share a key.
    return QByteArray(bytes, 8) + "/64";
  }
  return {};
}

long SoftDescriptorLimit(long target) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  return limit.rlim_cur == RLIM_INFINITY ? target : static_cast<long>(limit.rlim_cur);
}

void RaiseDescriptorLimit(long target) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // Soft 1024, hard 4096 and target 8192 give 4096.
  const rlim_t raised = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(target));
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < raised) {
    limit.rlim_cur = raised;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

int OpenDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count - 1;  // the folder's own descriptor
}

}  // namespace orvane::remote
