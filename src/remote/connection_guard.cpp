#include "remote/connection_guard.h"

#include <QTcpSocket>
#include <algorithm>
#include <cstring>

#include "remote/descriptors.h"
#include "session/link_log.h"

namespace orvane::remote {
namespace {

const char* Reason(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Service Unavailable";
  }
}

// The whole answer of a refusal, the connection closed after it.
QByteArray Refusal(int status) {
  const QByteArray body = QByteArray::number(status) + ' ' + Reason(status) + '\n';
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
         "Connection: close\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// What a refused connection may still send, read and dropped, before it is cut off.
constexpr qint64 kLingerBytes = 256 * kKiB;

// Connections over a cap are answered on the bare descriptor and closed: no socket object,
// no buffer, nothing read.
void RefuseDescriptor(qintptr descriptor, int status) {
  AnswerAndClose(descriptor, Refusal(status));
}

}  // namespace

// What the guard knows of one connection: a child of its socket, so that it goes when the
// socket goes, whatever disconnected the socket's signals meanwhile (Qt's HTTP server cuts
// them all when it hands a socket to its WebSocket server).
class ConnectionGuard::Watch : public QObject {
 public:
  enum class State {
    Head,       // reading a request's head, or waiting for one
    Answering,  // a whole head went on to the HTTP server, which answers it now
    Page,       // a page's WebSocket
    Closing,    // refused or answered for the last time: closes once its answer is out
  };

  Watch(ConnectionGuard& guard, QTcpSocket* socket, QByteArray peer)
      : QObject(socket),
        guard_(&guard),
        socket_(socket),
        peer(std::move(peer)),
        scanner(guard.limits_.head) {
    since = lastByte = guard.Now();
  }
  ~Watch() override {
    if (guard_ == nullptr) return;
    guard_->Release(*this);
    guard_->bySocket_.erase(socket_);
  }

  // Every arrival of bytes, before the HTTP server's parser sees them.
  void OnBytes() {
    if (state == State::Page || state == State::Closing) return;
    if (state == State::Answering) {
      // More bytes while the HTTP server has not answered: a second request before the answer
      // of the first, which the guard would not see as its own head.
      return Refuse(400);
    }
    const QByteArray fresh = socket_->peek(socket_->bytesAvailable());
    if (fresh.isEmpty()) return;
    const qint64 now = guard_->Now();
    if (!scanner.Started()) since = now;
    lastByte = now;
    const qsizetype taken = scanner.Feed(fresh);
    switch (scanner.state()) {
      case HeadScanner::State::Reading:
        return;
      case HeadScanner::State::Refused:
        return Refuse(scanner.Refusal());
      case HeadScanner::State::Complete:
        break;
    }
    const RequestHead& head = scanner.Head();
    const QByteArray connection = head.Value("connection");
    const bool upgrade = IsWebSocketUpgrade(head.Value("upgrade"), connection);
    // A socket's first frames may follow its upgrade; anything after a plain request is a
    // second request sent before the first was answered.
    if (!upgrade && taken < fresh.size()) return Refuse(400);
    closeAfter = WantsClose(head.minorVersion, connection);
    state = State::Answering;
    since = now;
  }

  // Answers `status` and closes; the HTTP server's parser never sees these bytes. The
  // answer goes out first and the connection is shut for writing, while what the client
  // still sends is read and dropped until it closes or lingerMs pass: a connection closed with
  // unread bytes would be reset, and the client might lose the answer.
  void Refuse(int status) {
    qCDebug(lcLink).noquote() << "remote: refused a connection from"
                              << socket_->peerAddress().toString() << "with" << status;
    QObject::disconnect(socket_, &QIODevice::readyRead, nullptr, nullptr);
    if (socket_->isTransactionStarted()) socket_->commitTransaction();
    socket_->skip(socket_->bytesAvailable());
    connect(socket_, &QIODevice::readyRead, this, [this] {
      dropped += socket_->skip(socket_->bytesAvailable());
      // A client that keeps sending is not waited for: it has had its answer's worth.
      if (dropped > kLingerBytes) Abort();
    });
    connect(socket_, &QIODevice::bytesWritten, this, [this] {
      if (socket_->bytesToWrite() == 0) ShutForWriting(socket_->socketDescriptor());
    });
    socket_->write(Refusal(status));
    state = State::Closing;
    since = guard_->Now();
  }

  void Close() {
    state = State::Closing;
    since = guard_->Now();
    socket_->disconnectFromHost();
  }

  void Abort() {
    QObject::disconnect(socket_, &QIODevice::readyRead, nullptr, nullptr);
    socket_->abort();
    guard_->Release(*this);
  }

  // When the connection is due to be closed, on the guard's clock; -1 never.
  qint64 Deadline() const {
    const ConnectionLimits& l = guard_->limits_;
    switch (state) {
      case State::Head:
        return scanner.Started() ? since + l.headMs : lastByte + l.idleMs;
      case State::Answering:
        return since + l.headMs;
      case State::Closing:
        return since + l.lingerMs;
      case State::Page:
        return -1;
    }
    return -1;
  }

  ConnectionGuard* guard_;
  QTcpSocket* socket_;
  const QByteArray peer;
  HeadScanner scanner;
  State state = State::Head;
  bool closeAfter = false;
  qint64 dropped = 0;  // bytes read and dropped after a refusal
  bool counted = false;
  qint64 since = 0;     // the state's start, or the head's first byte
  qint64 lastByte = 0;  // the last arrival of bytes, or the last answer
};

ConnectionGuard::ConnectionGuard(ConnectionLimits limits, QObject* parent)
    : QTcpServer(parent), limits_(limits) {
  clock_.start();
  const int shortest = std::min({limits_.idleMs, limits_.headMs, limits_.lingerMs});
  sweep_.setInterval(std::clamp(shortest / 4, 20, 500));
  connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
  // Qt stops accepting after an error other than a passing one (no descriptor left, say):
  // the remote tries again a second later rather than going deaf for the rest of the run.
  connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
    QTimer::singleShot(1000, this, [this] { resumeAccepting(); });
  });
}

ConnectionGuard::~ConnectionGuard() {
  for (const auto& [socket, w] : bySocket_) w->guard_ = nullptr;
}

bool ConnectionGuard::Start(const QHostAddress& address, quint16 port) {
  RaiseDescriptorLimit(kDescriptorTarget);
  if (!listen(address, port)) return false;
  softLimit_ = SoftDescriptorLimit(kDescriptorTarget);
  const long spare = softLimit_ - OpenDescriptors() - limits_.reservedDescriptors;
  capacity_ = static_cast<int>(std::clamp<long>(spare, 0, limits_.maxConnections));
  return true;
}

ConnectionGuard::Watch* ConnectionGuard::WatchOf(QTcpSocket* socket) const {
  const auto it = bySocket_.find(socket);
  return it == bySocket_.end() ? nullptr : it->second;
}

void ConnectionGuard::incomingConnection(qintptr descriptor) {
  const QByteArray peer = PeerKey(descriptor);
  // Descriptors are handed out lowest first: one this high means the reserve is being eaten
  // into, whoever opened the others.
  if (descriptor >= softLimit_ - limits_.reservedDescriptors)
    return RefuseDescriptor(descriptor, 503);
  if (const auto it = perPeer_.find(peer);
      it != perPeer_.end() && it->second >= limits_.maxPerPeer) {
    qCDebug(lcLink) << "remote: refused a connection: too many from one address";
    return RefuseDescriptor(descriptor, 429);
  }
  if (count_ >= capacity_ && !MakeRoom()) return RefuseDescriptor(descriptor, 503);

  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    ::close(static_cast<int>(descriptor));
    return;
  }
  socket->setReadBufferSize(kReadBufferBytes);
  socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
  auto* w = new Watch(*this, socket, peer);
  bySocket_[socket] = w;
  Count(*w);
  // Connected before the HTTP server connects its own: the guard reads every byte first.
  connect(socket, &QIODevice::readyRead, w, [w] { w->OnBytes(); });
  connect(socket, &QAbstractSocket::disconnected, w, [w] {
    if (w->guard_ != nullptr) w->guard_->Release(*w);
  });
  addPendingConnection(socket);
  if (!sweep_.isActive()) sweep_.start();
}

void ConnectionGuard::Count(Watch& w) {
  w.counted = true;
  ++count_;
  ++perPeer_[w.peer];
  watches_.push_back(&w);
}

// Called once the connection's descriptor is gone (or about to be): it counts no more.
void ConnectionGuard::Release(Watch& w) {
  if (!w.counted) return;
  w.counted = false;
  --count_;
  watches_.remove(&w);
  const auto it = perPeer_.find(w.peer);
  if (it != perPeer_.end() && --it->second <= 0) perPeer_.erase(it);
  if (watches_.empty()) sweep_.stop();
}

bool ConnectionGuard::MakeRoom() {
  Watch* idlest = nullptr;
  for (Watch* w : watches_) {
    if (w->state != Watch::State::Head || w->scanner.Started()) continue;
    if (idlest == nullptr || w->lastByte < idlest->lastByte) idlest = w;
  }
  if (idlest == nullptr) return false;
  idlest->Abort();
  return true;
}

void ConnectionGuard::Answered(QTcpSocket* socket) {
  Watch* w = WatchOf(socket);
  if (w == nullptr || w->state != Watch::State::Answering) return;
  if (socket->bytesToWrite() > limits_.maxQueuedBytes) {
    qCDebug(lcLink).noquote() << "remote: closed a connection from"
                              << socket->peerAddress().toString() << ": it reads no answers";
    return w->Abort();
  }
  if (w->closeAfter) return w->Close();
  w->state = Watch::State::Head;
  w->scanner.Reset();
  w->lastByte = Now();
}

// A page has no deadline: it leaves the sweep, which stops once only pages are left, so that
// open pages cost the idle panel nothing (the sweep ran twice a second for them).
void ConnectionGuard::BecomesPage(QTcpSocket* socket) {
  Watch* w = WatchOf(socket);
  if (w == nullptr) return;
  w->state = Watch::State::Page;
  socket->setReadBufferSize(0);
  watches_.remove(w);
  if (watches_.empty()) sweep_.stop();
}

void ConnectionGuard::Sweep() {
  const qint64 now = Now();
  const std::list<Watch*> all = watches_;
  for (Watch* w : all) {
    const qint64 deadline = w->Deadline();
    if (deadline < 0 || now < deadline) continue;
    if (w->state == Watch::State::Head && w->scanner.Started()) {
      w->Refuse(408);
    } else {
      w->Abort();
    }
  }
}

}  // namespace orvane::remote
