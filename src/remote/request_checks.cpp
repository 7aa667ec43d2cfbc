/*
 * Turns the bytes of a connection into a checked request head, and a request's facts into one
 * answer. HeadScanner::Feed gathers bytes until a blank line ends the head, Finish splits and
 * validates the text, and CheckHead has the last word before the state becomes Complete. FactsOf
 * then reduces that head, or a URL with a header lookup, to the fields that Decide weighs against
 * the access rules. A scanner that is Complete or Refused takes no more bytes until Reset.
 */
#include "remote/request_checks.h"

#include <QUrl>
#include <QUrlQuery>

#include "remote/pairing.h"

namespace orvane::remote {
namespace {

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

// An empty string is no token, so a header line that starts with its colon cannot pass as a
// nameless header.
bool IsToken(QByteArrayView s) {
  if (s.isEmpty()) return false;
  for (char c : s) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

// Visible bytes, blanks and tabs, and bytes above 127 (old user agents send Latin-1).
bool IsFieldValue(QByteArrayView s) {
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\t') || u == 0x7f) return false;
  }
  return true;
}

// The headers the checks read, each of which a request may name once.
constexpr const char* kSingleHeaders[] = {
    "host", "content-length", "transfer-encoding", "connection", "upgrade", "origin", "cookie"};

}  // namespace

// The comparison is exact, so `name` must be in lower case, as Finish stores the names. An absent
// header and one with an empty value look the same here; Count tells them apart.
QByteArray RequestHead::Value(QByteArrayView name) const {
  for (const auto& [n, v] : headers) {
    if (n == name) return v;
  }
  return {};
}

int RequestHead::Count(QByteArrayView name) const {
  int count = 0;
  for (const auto& h : headers) count += h.first == name;
  return count;
}

void HeadScanner::Reset() {
  state_ = State::Reading;
  text_.clear();
  seen_ = 0;
  lineDone_ = false;
  head_ = {};
  refusal_ = 0;
}

void HeadScanner::Refuse(int status) {
  state_ = State::Refused;
  refusal_ = status;
  text_.clear();
}

// Goes byte by byte so that it stops exactly at the end of the head: bytes after it stay with the
// caller, who learns from the count where they begin.
qsizetype HeadScanner::Feed(QByteArrayView bytes) {
  qsizetype taken = 0;
  while (state_ == State::Reading && taken < bytes.size()) {
    const char c = bytes[taken++];
    ++seen_;
    // Blank lines before a request line are skipped, as HTTP/1.1 allows; they count.
    if (text_.isEmpty() && (c == '\r' || c == '\n')) {
      if (seen_ > limits_.maxLine) Refuse(414);
      continue;
    }
    text_.append(c);
    // Stays true once the first line feed came; from then on only maxHead bounds the head.
    lineDone_ = lineDone_ || c == '\n';
    if (!lineDone_ && seen_ > limits_.maxLine) {
      Refuse(414);
    } else if (seen_ > limits_.maxHead) {
      // Checked before the end of the head is looked for: with maxHead at 8192, a head whose last
      // byte is the 8192nd completes, and one byte more is refused.
      Refuse(431);
    } else if (c == '\n' && (text_.endsWith("\n\n") || text_.endsWith("\n\r\n"))) {
      Finish();
    }
  }
  return taken;
}

void HeadScanner::Finish() {
  // The views below point into this local copy, so they stay valid when Refuse clears text_.
  const QByteArray text = std::exchange(text_, QByteArray());
  std::vector<QByteArrayView> lines;
  QByteArrayView rest(text);
  while (!rest.isEmpty()) {
    // Always found: Feed calls Finish only when the text ends in a line feed, so each remaining
    // piece has one.
    const qsizetype end = rest.indexOf('\n');
    QByteArrayView line = rest.first(end);
    rest = rest.sliced(end + 1);
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) break;
    lines.push_back(line);
  }
  if (lines.empty()) return Refuse(400);

  // METHOD SP target SP HTTP/1.x, the target a path of this server.
  const QByteArrayView request = lines.front();
  const qsizetype sp1 = request.indexOf(' ');
  // Splitting at the first and last blank leaves extra blanks inside the target, where they are
  // refused: "GET /a b HTTP/1.1" gives the target "/a b". A single blank makes sp2 equal to sp1,
  // and two adjacent ones give an empty target; both fail the next test.
  const qsizetype sp2 = sp1 < 0 ? -1 : request.lastIndexOf(' ');
  if (sp1 <= 0 || sp2 <= sp1 + 1) return Refuse(400);
  const QByteArrayView method = request.first(sp1);
  const QByteArrayView target = request.sliced(sp1 + 1, sp2 - sp1 - 1);
  const QByteArrayView version = request.sliced(sp2 + 1);
  if (!IsToken(method) || !target.startsWith('/') || target.contains(' ')) return Refuse(400);
  for (char c : target) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return Refuse(400);
  }
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Refuse(400);
  head_.method = method.toByteArray();
  head_.target = target.toByteArray();
  head_.minorVersion = version.back() - '0';

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const QByteArrayView line = lines[i];
    const qsizetype colon = line.indexOf(':');
    // A line folded onto the one before, or a name with blanks or odd bytes.
    if (colon <= 0 || !IsToken(line.first(colon))) return Refuse(400);
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (!IsFieldValue(value)) return Refuse(400);
    head_.headers.emplace_back(line.first(colon).toByteArray().toLower(), value.toByteArray());
  }
  // Comes before Complete, so a caller that sees Complete holds a head that passed the framing
  // rules too.
  if (const int status = CheckHead(head_); status != 0) return Refuse(status);
  state_ = State::Complete;
}

int CheckHead(const RequestHead& head) {
  // Repeats are ruled out first, so the later reads through Value, which returns the first match,
  // see the only one. Two Transfer-Encoding headers therefore give 400, a single one 413.
  for (const char* name : kSingleHeaders) {
    if (head.Count(name) > 1) return 400;
  }
  if (head.Count("transfer-encoding") > 0) return 413;
  if (head.Count("content-length") > 0) {
    const QByteArray length = head.Value("content-length");
    if (length.isEmpty()) return 400;
    // Two passes let bad form win over size: "5x" gives 400, "50" gives 413 and "000" passes as no
    // body. The digits are never converted, so a very long number cannot overflow.
    for (char c : length) {
      if (c < '0' || c > '9') return 400;
    }
    for (char c : length) {
      if (c != '0') return 413;
    }
  }
  if (head.minorVersion == 1 && head.Count("host") == 0) return 400;
  return 0;
}

bool HasToken(QByteArrayView list, QByteArrayView token) {
  for (QByteArrayView part : QByteArray(list.data(), list.size()).split(',')) {
    if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// "close" wins even when "keep-alive" is listed beside it.
bool WantsClose(int minorVersion, QByteArrayView connection) {
  if (HasToken(connection, "close")) return true;
  return minorVersion == 0 && !HasToken(connection, "keep-alive");
}

bool IsWebSocketUpgrade(QByteArrayView upgrade, QByteArrayView connection) {
  return upgrade.trimmed().compare(QByteArrayView("websocket"), Qt::CaseInsensitive) == 0 &&
         HasToken(connection, "upgrade");
}

RequestFacts FactsOf(bool get, const QUrl& url,
                     const std::function<QByteArray(QByteArrayView)>& header) {
  RequestFacts f;
  f.get = get;
  f.path = url.path();
  const QUrlQuery query(url);
  // Kept apart from the value, so that "/?token=" counts as a pairing attempt with an empty token
  // rather than as a request without one.
  f.hasToken = query.hasQueryItem(QStringLiteral("token"));
  if (f.hasToken) f.token = query.queryItemValue(QStringLiteral("token")).toLatin1();
  f.host = header("host").trimmed().toLower();
  f.origin = header("origin");
  f.cookie = header("cookie");
  f.upgrade = IsWebSocketUpgrade(header("upgrade"), header("connection"));
  return f;
}

RequestFacts FactsOf(const RequestHead& head) {
  // The method is compared with its case: "get" is a valid token but not a GET, and Decide answers
  // it with 405.
  return FactsOf(head.method == "GET", QUrl(QString::fromLatin1(head.target)),
                 [&head](QByteArrayView name) { return head.Value(name); });
}

Decision Decide(const RequestFacts& r, const AccessRules& rules) {
  using Kind = Decision::Kind;
  if (!rules.hostAllowed(r.host)) return {Kind::Refuse, 421};
  if (!r.get) return {Kind::Refuse, 405};
  // Must come before the session check, since a browser that is pairing has no session yet. A
  // token on another path or on an upgrade is ignored, and that request needs a session like the
  // rest. A wrong token gives 401 even to a browser that is already paired.
  if (!r.upgrade && r.hasToken && r.path == QLatin1String("/")) {
    if (!SameSecret(r.token, rules.token)) return {Kind::Refuse, 401, "wrong token"};
    return {Kind::Pair, 303};
  }
  if (!rules.hasSession(CookieValue(r.cookie, kSessionCookie))) {
    return {Kind::Refuse, 401, "not paired"};
  }
  const bool socketPath = r.path == QLatin1String("/socket");
  if (!r.upgrade) {
    // The socket's path asked for without an upgrade (Connection: close, say) is answered at
    // once rather than left waiting for a handshake that never comes.
    return socketPath ? Decision{Kind::Refuse, 426} : Decision{Kind::Serve, 200};
  }
  if (!socketPath) return {Kind::Refuse, 404};
  // Compares with the Host that passed hostAllowed above, so the origin is measured against an
  // address already accepted.
  if (!OriginMatchesHost(r.origin, r.host)) return {Kind::Refuse, 403, "foreign origin"};
  return {Kind::Upgrade, 101};
}

}  // namespace orvane::remote
