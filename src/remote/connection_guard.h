// The remote's connections, watched from the moment they are accepted, so that no connection,
// however it behaves, can take the panel's memory, descriptors or time.
//
// ConnectionGuard is the QTcpServer that Qt's HTTP server is bound to. It makes each socket
// itself and connects its own reader before the HTTP server connects its parser, so that on
// every arrival of bytes the guard reads them first (Qt runs slots in the order they were
// connected) and the socket holds at most kReadBufferBytes that nobody read:
//  - a request's head is read by HeadScanner (request_checks.h): a request line, a head or a
//    body the remote does not take is refused with 414, 431 or 413 (400 for one that is not
//    plain HTTP/1.x), and the HTTP server's parser is cut off before it reads a byte of it;
//  - a connection that sends nothing for idleMs, or whose head has not ended headMs after it
//    began, is closed (408 for the second);
//  - Connection: close (or HTTP/1.0) closes the connection once its answer is written;
//  - a client that sends requests without reading the answers is closed once maxQueuedBytes
//    wait for it;
//  - connections are counted in total and for each peer address (an IPv6 address by its /64
//    network); past either cap a new connection is answered 503 or 429 at once and closed. At
//    the total cap the connection idle the longest makes room first, so that a person's
//    browser still gets in while idle connections hold the server. The total cap is measured
//    against the descriptors the process may open (RLIMIT_NOFILE): reservedDescriptors always
//    stay free for the host (its dialogs, its serial port, its timers).
// A request that passes goes on to the HTTP server, which answers it through RemoteServer;
// that reports back with Answered() or BecomesPage().
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <list>
#include <map>
#include <unordered_map>

#include "remote/request_checks.h"

class QTcpSocket;

namespace orvane::remote {

// A KiB as a 64-bit count, so that a count of KiB multiplies into one too.
inline constexpr qint64 kKiB = 1024;

struct ConnectionLimits {
  int maxConnections = 256;            // in total, pages included, when descriptors allow
  int maxPerPeer = 16;                 // from one address: a phone's browser opens about six
  int reservedDescriptors = 128;       // never taken by a connection
  int idleMs = 15000;                  // a connection that sends nothing
  int headMs = 10000;                  // from a head's first byte to its end
  int lingerMs = 2000;                 // a refused connection's time to take its answer
  qint64 maxQueuedBytes = 256 * kKiB;  // answers or messages waiting for a client that does not
                                       // read; a page's first messages take a few KiB
  qint64 maxQueuedTotalBytes = 1024 * kKiB;  // the same for every page together
  HeadLimits head;
};

// The unread bytes a socket holds at most: room for a head at its limit and a little more.
inline constexpr qint64 kReadBufferBytes = 16 * kKiB;
// The kernel's send buffer of each connection, asked for so that a client that does not read
// ties up little of the machine's memory either.
inline constexpr int kSendBufferBytes = 64 * 1024;
// The soft descriptor limit is raised toward the hard one up to this many at Start.
inline constexpr long kDescriptorTarget = 4096;

// The descriptors this process has open now (a count of /proc/self/fd).
int OpenDescriptors();

class ConnectionGuard : public QTcpServer {
 public:
  explicit ConnectionGuard(ConnectionLimits limits = {}, QObject* parent = nullptr);
  ~ConnectionGuard() override;

  // Listens; raises the soft descriptor limit toward the hard one (kDescriptorTarget at most)
  // and measures how many connections the descriptors left allow.
  bool Start(const QHostAddress& address, quint16 port);
  const ConnectionLimits& Limits() const { return limits_; }
  // The most connections taken at once, as measured at Start.
  int Capacity() const { return capacity_; }
  int Connections() const { return count_; }

  // The HTTP server has queued its answer to the request on `socket`.
  void Answered(QTcpSocket* socket);
  // The request on `socket` is a WebSocket upgrade that goes ahead: from now on the socket is
  // a page's, no longer read by the guard but still counted.
  void BecomesPage(QTcpSocket* socket);

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  class Watch;
  friend class Watch;

  qint64 Now() const { return clock_.elapsed(); }
  Watch* WatchOf(QTcpSocket* socket) const;
  void Count(Watch& w);
  void Release(Watch& w);
  bool MakeRoom();
  void Sweep();

  ConnectionLimits limits_;
  int capacity_ = 0;
  long softLimit_ = 0;
  int count_ = 0;
  std::map<QByteArray, int> perPeer_;
  std::list<Watch*> watches_;  // the connections counted that have a deadline (not the pages)
  std::unordered_map<QTcpSocket*, Watch*> bySocket_;  // every socket made, until it goes
  QElapsedTimer clock_;
  QTimer sweep_;
};

}  // namespace orvane::remote
