// A client of the remote over the loopback, byte for byte, as a browser or an attacker would
// speak: plain sockets from a chosen loopback address (127.0.0.N, so that a test can be many
// peers), requests written by hand, a page's WebSocket opened and its frames masked as a
// browser's are. Every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace orvane::testing {

class LoopbackClient {
 public:
  // `spin` runs while the client waits: the event loop of a server in the same process.
  explicit LoopbackClient(std::function<void()> spin = {}) : spin_(std::move(spin)) {}
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;
  LoopbackClient(LoopbackClient&& o) noexcept
      : spin_(std::move(o.spin_)), fd_(o.fd_), closedByPeer_(o.closedByPeer_) {
    o.fd_ = -1;
  }
  LoopbackClient& operator=(LoopbackClient&& o) noexcept {
    if (this != &o) {
      Close();
      spin_ = std::move(o.spin_);
      fd_ = std::exchange(o.fd_, -1);
      closedByPeer_ = o.closedByPeer_;
    }
    return *this;
  }
  ~LoopbackClient() { Close(); }

  // Connects from 127.0.0.`from` to 127.0.0.1:port; a receive buffer of `receiveBuffer`
  // bytes when above 0 (asked before the connection, so that the window stays that small).
  bool Connect(int port, int from = 1, int receiveBuffer = 0, int sendBuffer = 0) {
    Close();
    closedByPeer_ = false;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(int));
    if (sendBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(int));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7f000000u | static_cast<std::uint32_t>(from));
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return Fail();
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 && errno != EINPROGRESS) {
      return Fail();
    }
    pollfd p{fd_, POLLOUT, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Wait(p, 10) != 1) {
      if (std::chrono::steady_clock::now() > end) return Fail();
    }
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
    return error == 0 || Fail();
  }
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Writes what the socket takes now; the count written (0 once the peer is gone).
  std::size_t Offer(const std::string& bytes) {
    if (fd_ < 0) return 0;
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) closedByPeer_ = true;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // Whether the peer has closed or reset the connection, as far as this end has seen: a reset
  // shows on the next write even while unread bytes hide it from reads.
  bool SeenClosed() const { return closedByPeer_; }
  // Writes all of `bytes`, waiting up to ms for the socket to take them.
  bool Send(const std::string& bytes, int ms = 2000) {
    std::size_t done = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (done < bytes.size() && fd_ >= 0) {
      const ssize_t n =
          ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd p{fd_, POLLOUT, 0};
      Wait(p, 10);
    }
    return done == bytes.size();
  }

  // What came, read until `until` is in it, the peer closes, or ms pass.
  std::string Read(int ms = 2000, const std::string& until = {}) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (fd_ >= 0 && (until.empty() || got.find(until) == std::string::npos)) {
      char buf[8192];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        got.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        closedByPeer_ = true;
        break;
      }
      if (ms <= 0) break;  // what has come, without waiting
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      Wait(p, static_cast<int>(std::clamp<long>(left.count(), 1, 50)));
      if (std::chrono::steady_clock::now() >= end) break;
    }
    return got;
  }
  // An answer's head, up to its blank line.
  std::string Head(int ms = 2000) { return Read(ms, "\r\n\r\n"); }
  // Whether the peer closed, reading (and dropping) what it still sent, for up to ms.
  bool ClosedByPeer(int ms = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!closedByPeer_ && std::chrono::steady_clock::now() < end) Read(50);
    return closedByPeer_;
  }

 private:
  bool Fail() {
    Close();
    return false;
  }
  int Wait(pollfd& p, int ms) {
    if (!spin_) return ::poll(&p, 1, ms);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int r = 0;
    do {
      spin_();
      r = ::poll(&p, 1, 1);
    } while (r == 0 && std::chrono::steady_clock::now() < end);
    return r;
  }
  std::function<void()> spin_;
  int fd_ = -1;
  bool closedByPeer_ = false;
};

inline std::string Request(const std::string& target, const std::string& host,
                           const std::string& extra = {}) {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra + "\r\n";
}

// The upgrade of a page's socket; `connection` as the header names it.
inline std::string UpgradeRequest(const std::string& target, const std::string& host,
                                  const std::string& cookie,
                                  const std::string& connection = "Upgrade") {
  std::string r = "GET " + target + " HTTP/1.1\r\nHost: " + host +
                  "\r\nUpgrade: websocket\r\nConnection: " + connection +
                  "\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13"
                  "\r\nOrigin: http://" +
                  host + "\r\n";
  if (!cookie.empty()) r += "Cookie: orvane_remote=" + cookie + "\r\n";
  return r + "\r\n";
}

// One text message from a browser: a final frame, masked as every browser's is.
inline std::string TextFrame(const std::string& text) {
  const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
  std::string frame = {'\x81'};
  if (text.size() < 126) {
    frame += static_cast<char>(0x80 | text.size());
  } else {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(text.size() >> 8);
    frame += static_cast<char>(text.size() & 0xff);
  }
  frame.append(reinterpret_cast<const char*>(mask), 4);
  for (std::size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ mask[i % 4]);
  return frame;
}

// The status of an answer's head ("HTTP/1.1 401 ..." gives 401); 0 when there is none.
inline int StatusOf(const std::string& head) {
  if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12) return 0;
  return std::atoi(head.c_str() + 9);
}

// The session in an answer's Set-Cookie; empty when none.
inline std::string SessionIn(const std::string& head) {
  const std::size_t at = head.find("orvane_remote=");
  if (at == std::string::npos) return {};
  return head.substr(at + 14, 32);
}

}  // namespace orvane::testing
