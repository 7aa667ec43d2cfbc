#include "remote/remote_server.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QPluginLoader>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>
#include <mutex>

#include "remote/request_checks.h"
#include "session/link_log.h"

// The page, its script and its style, compiled in (page/remote.qrc).
static void InitRemoteResources() { Q_INIT_RESOURCE(remote); }

namespace orvane::remote {
namespace {

using Status = QHttpServerResponder::StatusCode;

const char kRefusedText[] =
    "401 未配对：请打开面板显示的地址（带令牌的那个）。\n"
    "401 Not paired: open the address the panel shows, the one with the token.\n";

QString Peer(const QHostAddress& address, quint16 port) { return HostForUrl(address, port); }

// Unread output below this is a page that reads, only a message or two behind.
constexpr qint64 kPromptBytes = 16 * kKiB;

// The text of each refusal of a request that reached the server.
QByteArray RefusalText(int status) {
  switch (status) {
    case 401:
      return kRefusedText;
    case 403:
      return "403 Forbidden: not the page's own origin\n";
    case 404:
      return "404 Not Found\n";
    case 405:
      return "405 Method Not Allowed\n";
    case 421:
      return "421 Misdirected Request\n";
    case 426:
      return "426 Upgrade Required: the page's socket opens with a WebSocket upgrade\n";
    default:
      return QByteArray::number(status) + '\n';
  }
}

QLoggingCategory::CategoryFilter otherFilter = nullptr;

// The certificate-only backend says, of each TLS configuration made, that it has no keys: true,
// and of no concern to a server without TLS.
void NoTlsWarnings(QLoggingCategory* category) {
  if (otherFilter) otherFilter(category);
  if (qstrcmp(category->categoryName(), "qt.network.ssl") == 0) {
    category->setEnabled(QtWarningMsg, false);
  }
}

// The remote serves plain HTTP, yet Qt's HTTP server and each page's socket hold a TLS
// configuration, whose certificates ask Qt for its TLS backend; Qt then loads every backend
// plugin it has, OpenSSL's among them with libssl and libcrypto (4.3 MB of memory, for nothing
// the remote uses). A backend already made is taken instead of looking for others: Qt's own
// certificate-only backend, which links no TLS library, is made first. Where it is not
// installed, Qt looks for its backends as before.
void KeepToCertificateOnlyTls() {
  static std::once_flag done;
  std::call_once(done, [] {
    for (const QString& folder : QCoreApplication::libraryPaths()) {
      QPluginLoader plugin(folder + QStringLiteral("/tls/libqcertonlybackend.so"));
      if (QFile::exists(plugin.fileName()) && plugin.instance() != nullptr) {
        otherFilter = QLoggingCategory::installFilter(NoTlsWarnings);
        return;
      }
    }
  });
}

}  // namespace

// Hands the requests of Qt's HTTP server to the remote, which decides on each.
class RemoteServer::Front : public QAbstractHttpServer {
 public:
  explicit Front(RemoteServer& owner) : owner_(owner) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    return owner_.HandleRequest(request, socket);
  }
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    // A refused upgrade has its answer already but returns false, which brings Qt here; the flag
    // stops a second response. Exchange also clears it, so the next unhandled request still gets
    // its 404.
    if (std::exchange(owner_.answered_, false)) return;
    makeResponder(request, socket).write(Status::NotFound);
  }

 public:
  using QAbstractHttpServer::makeResponder;

 private:
  RemoteServer& owner_;
};

struct RemoteServer::Page {
  std::unique_ptr<QWebSocket> socket;
  RateLimit limit{kRequestsPerSecond, kRequestBurst};
  QString peer;
  bool unread = false;  // its messages were left unread: it is being closed
};

RemoteServer::RemoteServer(Panel& panel, std::function<void()> afterEvent, QObject* parent)
    : QObject(parent), panel_(panel), afterEvent_(std::move(afterEvent)), token_(NewSecret()) {
  KeepToCertificateOnlyTls();
  front_ = std::make_unique<Front>(*this);
  InitRemoteResources();
  clock_.start();
  nowMs_ = [this] { return clock_.elapsed(); };
  connect(front_.get(), &QAbstractHttpServer::newWebSocketConnection, this,
          [this] { TakeSockets(); });
}

RemoteServer::~RemoteServer() {
  for (auto& page : pages_) {
    // Disconnect comes first: abort() can emit disconnected, and Drop would then erase from pages_
    // while this loop walks it.
    page->socket->disconnect(this);
    page->socket->abort();
  }
}

namespace {

std::unique_ptr<ConnectionGuard> BindListener(const ConnectionLimits& limits,
                                              const QHostAddress& address, quint16 port,
                                              QString& error) {
  auto tcp = std::make_unique<ConnectionGuard>(limits);
  if (tcp->Start(address, port)) return tcp;
  error =
      QStringLiteral("cannot listen on %1: %2").arg(HostForUrl(address, port), tcp->errorString());
  return nullptr;
}

}  // namespace

bool RemoteServer::Listen(const ListenAddress& at, QString& error) {
  std::unique_ptr<ConnectionGuard> tcp = BindListener(limits_, at.address, at.port, error);
  if (!tcp && listening_) {
    // The listener of now may hold the port on the new address (the same address, or all of
    // them): it lets go first, and listens again where it was when the new place cannot be had.
    StopListening();
    tcp = BindListener(limits_, at.address, at.port, error);
    if (!tcp) {
      QString again;
      if (auto old = BindListener(limits_, at_.address, port_, again)) {
        guard_ = old.get();
        front_->bind(old.release());
        listening_ = true;
      }
      return false;
    }
  }
  if (!tcp) return false;
  // A new place is a new pairing: the browsers of the last one are told and let go.
  if (listening_) StopListening();
  EndSessions(QStringLiteral("the panel paired anew: scan its code again"));
  at_ = at;
  port_ = tcp->serverPort();
  guard_ = tcp.get();
  front_->bind(tcp.release());
  listening_ = true;

  // The address the pairing URL names, and every Host a browser may reach us by.
  hosts_.clear();
  const bool any = at.address == QHostAddress::Any || at.address == QHostAddress::AnyIPv4 ||
                   at.address == QHostAddress::AnyIPv6;
  QHostAddress shown = at.address;
  if (any) {
    shown = QHostAddress(QHostAddress::LocalHost);
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
      if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol) {
        shown = a;
        break;
      }
    }
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
      if (a.scopeId().isEmpty()) hosts_.insert(HostForUrl(a, port_).toLower().toLatin1());
    }
  }
  urlHost_ = HostForUrl(shown, port_);
  hosts_.insert(urlHost_.toLower().toLatin1());
  if (any || at.address.isLoopback()) {
    for (const char* name : {"localhost", "127.0.0.1", "[::1]"}) {
      hosts_.insert(QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(port_).toLatin1());
    }
  }
  return true;
}

// A connection taken before the listener moved stays with the listener that took it.
void RemoteServer::ForEachGuard(const std::function<void(ConnectionGuard&)>& f) {
  for (QTcpServer* tcp : front_->servers()) {
    if (auto* guard = dynamic_cast<ConnectionGuard*>(tcp)) f(*guard);
  }
}

void RemoteServer::StopListening() {
  // The listeners stay with the HTTP server, closed, with the connections they took: those
  // are its children, and requests on them meet the new token and sessions.
  for (QTcpServer* tcp : front_->servers()) tcp->close();
  listening_ = false;
}

void RemoteServer::EndSessions(const QString& reason) {
  token_ = NewSecret();
  sessions_ = Sessions();
  std::vector<Page*> open;
  for (auto& page : pages_) open.push_back(page.get());
  const QString ended = Text(EndedMessage(reason));
  for (Page* page : open) {  // a close may drop its page at once
    Send(*page, ended);
    page->socket->close(QWebSocketProtocol::CloseCodeNormal, reason);
  }
}

QString RemoteServer::PairingUrl() const {
  return QStringLiteral("http://%1/?token=%2").arg(urlHost_, QString::fromLatin1(token_));
}

bool RemoteServer::HostAllowed(QByteArrayView host) const {
  return hosts_.count(host.trimmed().toByteArray().toLower()) != 0;
}

// Every answer is one of a few fixed forms (request_checks.h decides which); the page itself
// comes only with a session. The token in the address is good for any number of browsers
// during this run: each opening gives that browser a session of its own and sends it on to "/"
// without the token.
bool RemoteServer::HandleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  const RequestFacts facts =
      FactsOf(request.method() == QHttpServerRequest::Method::Get, request.url(),
              [&request](QByteArrayView name) { return request.value(name.toByteArray()); });
  const AccessRules rules{[this](QByteArrayView host) { return HostAllowed(host); }, token_,
                          [this](QByteArrayView session) { return sessions_.IsOpen(session); }};
  const Decision decision = Decide(facts, rules);
  const QString from = Peer(request.remoteAddress(), socket->peerPort());
  if (decision.why != nullptr) {
    qCDebug(lcLink).noquote() << (facts.upgrade ? "remote: refused a socket from"
                                                : "remote: refused a request from")
                              << from << QStringLiteral("(%1)").arg(QLatin1String(decision.why));
  }
  auto answer = [&](Status status, const QByteArray& body) {
    Front::makeResponder(request, socket)
        .write(body, {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}},
               status);
  };

  if (facts.upgrade) {
    if (decision.kind == Decision::Kind::Upgrade) {
      ForEachGuard([socket](ConnectionGuard& g) { g.BecomesPage(socket); });
      return true;
    }
    // A refused upgrade is answered here; Qt's server then closes the connection.
    answered_ = true;
    answer(static_cast<Status>(decision.status), RefusalText(decision.status));
    return false;
  }

  switch (decision.kind) {
    case Decision::Kind::Pair: {
      const QByteArray session = sessions_.Open();
      qCDebug(lcLink).noquote() << "remote: paired a browser at" << from;
      Front::makeResponder(request, socket)
          .write(QByteArray("See /\n"),
                 {{"Location", "/"},
                  {"Set-Cookie", SessionCookieHeader(session)},
                  {"Cache-Control", "no-store"},
                  {"Referrer-Policy", "no-referrer"},
                  {"Content-Type", "text/plain; charset=utf-8"}},
                 Status::SeeOther);
      break;
    }
    case Decision::Kind::Serve: {
      const PageAsset* asset = nullptr;
      for (const PageAsset& a : PageAssets()) {
        if (facts.path == QLatin1String(a.path)) asset = &a;
      }
      if (asset == nullptr) {
        answer(Status::NotFound, RefusalText(404));
        break;
      }
      // Everything the page uses comes from here; its socket only to this address.
      Front::makeResponder(request, socket)
          .write(PageAssetBody(panel_, *asset),
                 {{"Content-Type", asset->type},
                  {"Cache-Control", "no-store"},
                  {"Content-Security-Policy", PagePolicy(facts.host)},
                  {"X-Content-Type-Options", "nosniff"},
                  {"Referrer-Policy", "no-referrer"}},
                 Status::Ok);
      break;
    }
    default:
      answer(static_cast<Status>(decision.status), RefusalText(decision.status));
      break;
  }
  ForEachGuard([socket](ConnectionGuard& g) { g.Answered(socket); });
  return true;
}

void RemoteServer::TakeSockets() {
  while (front_->hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = front_->nextPendingWebSocketConnection();
    if (!socket) break;
    auto page = std::make_unique<Page>();
    page->peer = Peer(socket->peerAddress(), socket->peerPort());
    socket->setMaxAllowedIncomingFrameSize(kMaxFrameBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxFrameBytes);
    Page* p = page.get();
    connect(socket.get(), &QWebSocket::textMessageReceived, this,
            [this, p](const QString& text) { OnMessage(*p, text.toUtf8()); });
    connect(socket.get(), &QWebSocket::binaryMessageReceived, this, [this, p](const QByteArray&) {
      Refuse(*p, nullptr, QStringLiteral("text messages only"));
    });
    connect(socket.get(), &QWebSocket::disconnected, this, [this, p] { Drop(p); });
    page->socket = std::move(socket);
    // The pages already open catch up first, so that every page stands on the same state.
    Sync();
    if (!shownValid_) {
      shown_ = TakePageState(panel_, Busy());
      shownValid_ = true;
    }
    pages_.push_back(std::move(page));
    qCDebug(lcLink).noquote() << "remote: page at" << p->peer << "connected," << pages_.size()
                              << "open";
    Send(*p, HelloMessage(panel_));
    Send(*p, *StateMessage(shown_, nullptr));
  }
}

void RemoteServer::OnMessage(Page& page, const QByteArray& text) {
  const qint64 now = nowMs_();
  switch (page.limit.Take(now)) {
    case RateLimit::Verdict::Accept:
      break;
    case RateLimit::Verdict::Refuse:
      Refuse(page, nullptr, QStringLiteral("too many messages"));
      return;
    case RateLimit::Verdict::Close:
      qCDebug(lcLink).noquote() << "remote: page at" << page.peer << "closed: flood";
      page.socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                         QStringLiteral("too many messages"));
      return;
  }
  PageRequest request;
  QString reason;
  if (!ParseRequest(panel_.profile, text, request, reason)) {
    Refuse(page, request.control, reason);
    return;
  }
  // The pace of one person, for every page together; it never closes a socket.
  if (all_.Take(now) != RateLimit::Verdict::Accept) {
    Refuse(page, request.control, QStringLiteral("too many messages"));
    return;
  }
  if (!ApplyRequest(panel_, request, reason, Busy())) {
    Refuse(page, request.control, reason);
    return;
  }
  if (afterEvent_) afterEvent_();
  Sync();
}

// The refusal, then the state again: the page puts back what it showed of its own accord.
void RemoteServer::Refuse(Page& page, const PageControl* control, const QString& reason) {
  Send(page, RefusedMessage(control, reason));
  // Sync alone would not correct the page. If a page shows 300 where the panel still holds 180,
  // the panel has not changed and Sync sends nothing; the full state that follows puts 180 back.
  Sync();
  Send(page, *StateMessage(shown_, nullptr));
}

HostBusy RemoteServer::Busy() const { return hostBusy_ ? hostBusy_() : HostBusy(); }

void RemoteServer::Send(Page& page, const QJsonObject& message) { Send(page, Text(message)); }

QString RemoteServer::Text(const QJsonObject& message) {
  return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// A message to every page is written once, whatever the number of pages.
void RemoteServer::SendToAll(const QJsonObject& message) {
  const QString text = Text(message);
  for (auto& page : pages_) Send(*page, text);
}

void RemoteServer::Send(Page& page, const QString& text) {
  if (page.unread || page.socket->state() != QAbstractSocket::ConnectedState) return;
  page.socket->sendTextMessage(text);
  const qint64 queued = page.socket->bytesToWrite();
  // A page that reads promptly has next to nothing waiting; the others are counted together.
  if (queued < kPromptBytes) return;
  if (queued > limits_.maxQueuedBytes) return CloseUnread(page);
  qint64 total = 0;
  Page* most = &page;
  for (const auto& p : pages_) {
    if (p->unread) continue;
    const qint64 q = p->socket->bytesToWrite();
    total += q;
    if (q > most->socket->bytesToWrite()) most = p.get();
  }
  if (total > limits_.maxQueuedTotalBytes) CloseUnread(*most);
}

// A page that does not read what it is sent: closed once it is no longer in a loop over the
// pages (the close drops it from them).
void RemoteServer::CloseUnread(Page& page) {
  page.unread = true;
  qCDebug(lcLink).noquote() << "remote: page at" << page.peer << "closed: it reads nothing";
  QMetaObject::invokeMethod(page.socket.get(), &QWebSocket::abort, Qt::QueuedConnection);
}

void RemoteServer::Drop(Page* page) {
  for (auto it = pages_.begin(); it != pages_.end(); ++it) {
    if (it->get() != page) continue;
    // Moved out before the erase, so the page and its socket outlive their place in the list. The
    // erase invalidates the iterator, so the loop must end with this match.
    std::unique_ptr<Page> gone = std::move(*it);
    pages_.erase(it);
    qCDebug(lcLink).noquote() << "remote: page at" << gone->peer << "left," << pages_.size()
                              << "open";
    gone->socket->disconnect(this);
    gone->socket.release()->deleteLater();  // we are inside one of its signals
    return;
  }
}

void RemoteServer::Sync() {
  if (pages_.empty()) {
    shownValid_ = false;
    return;
  }
  PageState now = TakePageState(panel_, Busy());
  if (shownValid_ && now == shown_) return;
  const std::optional<QJsonObject> message = StateMessage(now, shownValid_ ? &shown_ : nullptr);
  shown_ = std::move(now);
  shownValid_ = true;
  if (!message) return;
  SendToAll(*message);
}

}  // namespace orvane::remote
