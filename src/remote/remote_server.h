// The room's remote: an HTTP server that serves the page to a browser, and a WebSocket on the
// same port that keeps every open page in step with the panel. It is one more view of the
// panel model, beside the window (or beside none, in a program without a screen):
//  - a page's request enters the model through the entry point of a person's action on that
//    control (page_protocol.h), then the host's after-event hook runs (the window syncs and
//    paces its tick) and every page is brought in line;
//  - the host calls Sync() after each of its own events and ticks; a change of the model, from
//    the unit, the window or another page, then reaches every page within one tick. Sync()
//    compares with what the pages were last sent and sends only what changed; with no page
//    open it does nothing.
// Nothing a page sends reaches the serial port except through the model.
//
// Safety (pairing.h): nothing is served and no socket is opened without the session that the
// pairing address gives (401); the socket's upgrade also checks that its Origin is the page's
// own address (403), and that the Host is an address this server serves (so a page of a name
// that resolves here cannot talk to it). Every message is checked (size, pace, form, control,
// range); a bad one is refused with a reason on its own socket, and a flood closes that socket.
// All the pages together are held to the pace of one person (kRequestsPerSecond): past it a
// request is refused whichever socket it came on, so the line carries no more however many
// sockets send. A page that does not read what it is sent is closed once
// ConnectionLimits::maxQueuedBytes wait for it, or, once all the pages' unread messages pass
// maxQueuedTotalBytes, the page with the most of them.
//
// The connections themselves (limits of a request's size and time, caps on connections, the
// descriptors kept free for the host) are the guard's: connection_guard.h.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "panel/panel.h"
#include "remote/connection_guard.h"
#include "remote/listen_address.h"
#include "remote/page_protocol.h"
#include "remote/pairing.h"
#include "remote/rate_limit.h"

class QHttpServerRequest;
class QTcpSocket;
class QWebSocket;

namespace orvane::remote {

// A page may send 30 requests a second, 30 at once; twice that for long closes its socket. All
// the pages together are held to the same pace.
inline constexpr int kRequestsPerSecond = 30;
inline constexpr int kRequestBurst = 30;
// Past this the socket itself is closed by Qt (1009), before the message is read.
inline constexpr qint64 kMaxFrameBytes = 4096;

class RemoteServer : public QObject {
 public:
  // afterEvent runs after a page's request went into the model (the host's views catch up).
  RemoteServer(Panel& panel, std::function<void()> afterEvent, QObject* parent = nullptr);
  ~RemoteServer() override;
  RemoteServer(const RemoteServer&) = delete;
  RemoteServer& operator=(const RemoteServer&) = delete;

  // The limits of the connections (connection_guard.h); before Listen.
  void SetConnectionLimits(const ConnectionLimits& limits) { limits_ = limits; }
  // The clock of the pace of requests, in ms (a monotonic one unless a test sets its own).
  void SetClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
  // Starts listening; on failure says why and serves nothing. Called again, it moves the
  // listener there at once: a new token (a new pairing address and code), the sessions of the
  // last one ended, its open pages told so and closed, its address no longer listened on. A
  // move that fails keeps everything as it was.
  bool Listen(const ListenAddress& at, QString& error);
  // Where it listens, as asked (the port asked for: see Port() for the one listened on).
  const ListenAddress& At() const { return at_; }
  // The pairing address, with this run's token: http://ADDRESS:PORT/?token=...
  QString PairingUrl() const;
  // The port listened on (the one chosen when 0 was asked for).
  quint16 Port() const { return port_; }

  // While `busy` says so (a modal box or dialog of the host is open, so that a person cannot
  // act on the window either), every request is refused and every page tells why. The host
  // calls Sync() when a box or dialog opens or closes.
  void SetHostBusy(std::function<HostBusy()> busy) { hostBusy_ = std::move(busy); }

  // Brings every open page in line with the model.
  void Sync();
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The connections open now, pages included, and the most the guard takes.
  int ConnectionCount() const { return guard_ != nullptr ? guard_->Connections() : 0; }
  int ConnectionCapacity() const { return guard_ != nullptr ? guard_->Capacity() : 0; }

 private:
  class Front;
  struct Page;

  // Answers one HTTP request; true when handled. An upgrade to the socket is handled (true)
  // only when it may go ahead: the socket server then takes the connection over.
  bool HandleRequest(const QHttpServerRequest& request, QTcpSocket* socket);
  void TakeSockets();
  void OnMessage(Page& page, const QByteArray& text);
  void Refuse(Page& page, const PageControl* control, const QString& reason);
  void Send(Page& page, const QJsonObject& message);
  void Send(Page& page, const QString& text);
  void SendToAll(const QJsonObject& message);
  static QString Text(const QJsonObject& message);
  void CloseUnread(Page& page);
  void Drop(Page* page);
  void StopListening();
  void ForEachGuard(const std::function<void(ConnectionGuard&)>& f);
  // A new token; every session and open page of the old one ends.
  void EndSessions(const QString& reason);
  HostBusy Busy() const;
  bool HostAllowed(QByteArrayView host) const;

  Panel& panel_;
  std::function<void()> afterEvent_;
  std::function<HostBusy()> hostBusy_;
  std::unique_ptr<Front> front_;
  ConnectionLimits limits_;
  ConnectionGuard* guard_ = nullptr;  // the listening server, owned by front_
  std::function<qint64()> nowMs_;
  RateLimit all_{kRequestsPerSecond, kRequestBurst};  // every page's requests together
  QByteArray token_;
  Sessions sessions_;
  QString urlHost_;
  ListenAddress at_;
  bool listening_ = false;
  std::set<QByteArray> hosts_;  // Host headers this server answers to, lower case
  quint16 port_ = 0;
  QElapsedTimer clock_;
  std::vector<std::unique_ptr<Page>> pages_;
  PageState shown_;  // what every open page was last sent
  bool shownValid_ = false;
  bool answered_ = false;  // a refused upgrade already has its answer
};

}  // namespace orvane::remote
