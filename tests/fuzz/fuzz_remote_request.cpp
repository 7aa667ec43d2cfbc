// The remote's own checks of a request, on plain bytes: the head read by HeadScanner in pieces
// whose sizes the input chooses, then what Decide() answers, against a server whose one Host is
// "p:1", whose token and one session are known. Must hold:
//  - the scanner never takes more than it is given, refuses only with 400, 413, 414 or 431,
//    and decides before a head's limit has passed by more than the byte that crossed it;
//  - a head it completes passes CheckHead, and names none of the checked headers twice;
//  - nothing is paired without the token on "/", nothing served nor any socket opened
//    without the Host and the session, and no socket without the page's own Origin on
//    "/socket"; every refusal is one of the statuses the remote answers with.
#include <cstdint>
#include <cstdlib>

#include "remote/pairing.h"
#include "remote/request_checks.h"

using namespace orvane::remote;

namespace {

[[noreturn]] void Fail(const char* what) {
  (void)what;
  __builtin_trap();
}

constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
constexpr char kSession[] = "fedcba9876543210fedcba9876543210";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte: the size of the pieces the bytes come in (1 to 256).
  const qsizetype piece = data[0] + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const qsizetype total = static_cast<qsizetype>(size - 1);
  const HeadLimits limits;
  HeadScanner scanner(limits);
  qsizetype at = 0;
  while (at < total && scanner.state() == HeadScanner::State::Reading) {
    const qsizetype n = std::min(piece, total - at);
    const qsizetype taken = scanner.Feed(QByteArrayView(bytes + at, n));
    if (taken < 0 || taken > n) Fail("took more than it was given");
    if (scanner.state() == HeadScanner::State::Reading && taken != n) Fail("stopped early");
    at += taken;
  }
  if (at > limits.maxHead + 1) Fail("read past the head's limit");
  switch (scanner.state()) {
    case HeadScanner::State::Reading:
      return 0;
    case HeadScanner::State::Refused: {
      const int s = scanner.Refusal();
      if (s != 400 && s != 413 && s != 414 && s != 431) Fail("an unknown refusal");
      return 0;
    }
    case HeadScanner::State::Complete:
      break;
  }
  const RequestHead& head = scanner.Head();
  if (CheckHead(head) != 0) Fail("a complete head that its checks refuse");
  for (const char* name : {"host", "cookie", "origin", "connection", "upgrade"}) {
    if (head.Count(name) > 1) Fail("a checked header given twice");
  }
  (void)WantsClose(head.minorVersion, head.Value("connection"));

  const RequestFacts facts = FactsOf(head);
  const AccessRules rules{[](QByteArrayView host) { return host == "p:1"; }, kToken,
                          [](QByteArrayView s) { return SameSecret(s, kSession); }};
  const Decision d = Decide(facts, rules);
  const bool paired = CookieValue(facts.cookie, kSessionCookie) == kSession;
  switch (d.kind) {
    case Decision::Kind::Pair:
      if (!facts.get || facts.upgrade || facts.host != "p:1" || facts.token != kToken ||
          facts.path != QLatin1String("/")) {
        Fail("paired without the token");
      }
      break;
    case Decision::Kind::Serve:
      if (!facts.get || facts.upgrade || facts.host != "p:1" || !paired) {
        Fail("served without the Host and the session");
      }
      break;
    case Decision::Kind::Upgrade:
      if (!facts.get || !facts.upgrade || facts.host != "p:1" || !paired ||
          facts.path != QLatin1String("/socket") || facts.origin.toLower() != "http://p:1") {
        Fail("a socket opened without the session or the page's origin");
      }
      break;
    case Decision::Kind::Refuse:
      switch (d.status) {
        case 401:
        case 403:
        case 404:
        case 405:
        case 421:
        case 426:
          break;
        default:
          Fail("an unknown status");
      }
      if (d.status != 421 && d.status != 405 && d.status != 401 && !paired) {
        Fail("a refusal without a session that tells the path");
      }
      break;
  }
  return 0;
}
