// What the remote decides about an HTTP request, on plain bytes: no socket, no event loop, so
// that tests and the fuzzer reach every rule directly.
//  - HeadScanner reads a request's head as its bytes come, holding at most HeadLimits of it:
//    a request line past maxLine is refused (414) as soon as that many bytes came without its
//    end, a head past maxHead likewise (431). The remote takes no body, so a head that declares
//    one (Content-Length above 0, any Transfer-Encoding) is refused (413) before a byte of it
//    is read. A head that is not plain HTTP/1.x, or names one of the headers that the checks
//    read twice, is refused (400): Qt's parser and these checks must never see two requests.
//  - Decide() gives the answer of the remote to a request: the Host first (421), then the
//    pairing token or the session (401 for every path without one, so that a stranger learns
//    nothing of which paths exist), then the socket's path and Origin (404, 403).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QUrl;

namespace orvane::remote {

struct HeadLimits {
  qsizetype maxLine = 2048;  // the request line, its line end included
  qsizetype maxHead = 8192;  // the whole head, blank line included
};

struct RequestHead {
  QByteArray method;
  QByteArray target;  // as sent: "/?token=..."
  int minorVersion = 1;
  std::vector<std::pair<QByteArray, QByteArray>> headers;  // names in lower case, values trimmed

  // The value of a header (the first of that name); empty when absent.
  QByteArray Value(QByteArrayView name) const;
  int Count(QByteArrayView name) const;
};

class HeadScanner {
 public:
  enum class State { Reading, Complete, Refused };

  explicit HeadScanner(HeadLimits limits = {}) : limits_(limits) {}

  // Takes the next bytes of the connection and returns how many it took: all of them while
  // the head goes on, up to the end of the head when it completes within them, up to the
  // offending byte when it is refused.
  qsizetype Feed(QByteArrayView bytes);
  State state() const { return state_; }
  // Whether any byte of a head came (a connection that sent nothing is idle, not slow).
  bool Started() const { return seen_ > 0; }
  // Once Complete: the head. Once Refused: the status of the answer (400, 413, 414, 431).
  const RequestHead& Head() const { return head_; }
  int Refusal() const { return refusal_; }
  // Ready for the next request of the connection.
  void Reset();

 private:
  void Refuse(int status);
  void Finish();

  HeadLimits limits_;
  State state_ = State::Reading;
  QByteArray text_;        // the head so far, its leading blank lines left out
  qsizetype seen_ = 0;     // bytes of this head taken, leading blank lines included
  bool lineDone_ = false;  // the request line has ended
  RequestHead head_;
  int refusal_ = 0;
};

// The status with which a complete head is refused (0 when it may go on): framing only, the
// same for every path (a body, a header the checks read given twice, HTTP/1.1 without Host).
int CheckHead(const RequestHead& head);

// Whether the header's comma-separated list holds `token`, in any case: "keep-alive, Upgrade".
bool HasToken(QByteArrayView list, QByteArrayView token);
// Whether the connection ends after its answer: Connection: close, or HTTP/1.0 without
// keep-alive.
bool WantsClose(int minorVersion, QByteArrayView connection);
// A WebSocket upgrade as Qt's HTTP parser takes one: Upgrade: websocket and Connection naming
// upgrade. With anything else (Connection: close) the request is a plain GET.
bool IsWebSocketUpgrade(QByteArrayView upgrade, QByteArrayView connection);

// What Decide() reads of a request.
struct RequestFacts {
  bool get = false;
  QString path;           // decoded, as QUrl::path()
  bool hasToken = false;  // "/?token=..." with the value in `token`
  QByteArray token;
  QByteArray host;  // trimmed, lower case
  QByteArray origin;
  QByteArray cookie;     // the whole Cookie header
  bool upgrade = false;  // IsWebSocketUpgrade
};

// The facts of a request from its URL and a lookup of its headers.
RequestFacts FactsOf(bool get, const QUrl& url,
                     const std::function<QByteArray(QByteArrayView)>& header);
// The same from a head read by HeadScanner.
RequestFacts FactsOf(const RequestHead& head);

struct AccessRules {
  std::function<bool(QByteArrayView host)> hostAllowed;
  QByteArrayView token;  // this run's pairing token
  std::function<bool(QByteArrayView session)> hasSession;
};

struct Decision {
  enum class Kind {
    Refuse,   // answer `status` with the fixed text of that status
    Pair,     // open a session, send the browser on to "/"
    Serve,    // the path for a paired browser: one of the page's files, or 404
    Upgrade,  // the page's socket may open
  };
  Kind kind = Kind::Refuse;
  int status = 401;
  const char* why = nullptr;  // for the link's log, when a browser was turned away
};

Decision Decide(const RequestFacts& request, const AccessRules& rules);

}  // namespace orvane::remote
