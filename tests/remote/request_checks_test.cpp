// The remote's request checks on plain bytes: the head as HeadScanner reads it, in one piece
// and byte by byte, and what Decide() answers to each kind of request.
#include "remote/request_checks.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <string>

#include "remote/pairing.h"

namespace orvane::remote {
namespace {

// GoogleTest finds PrintTo by the row's namespace and shows the name when a row fails, where it
// would otherwise dump the struct's bytes. The constraint keeps it off types without a name.
template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

struct HeadRow {
  // Becomes the end of the test's name, so it has to be unique within the table and made of
  // letters and digits.
  const char* name;
  // A std::string, as some rows hold NUL bytes that would end a C string early.
  std::string bytes;
  int status;  // 0: a complete head
};

class HeadScannerTest : public ::testing::TestWithParam<HeadRow> {};

TEST_P(HeadScannerTest, ReadsTheHeadInOnePieceOrByteByByte) {
  const HeadRow& row = GetParam();
  // The network may cut a request anywhere, so the result must not depend on how the bytes are
  // split.
  for (const bool byteByByte : {false, true}) {
    HeadScanner scanner;
    qsizetype taken = 0;
    if (byteByByte) {
      for (char c : row.bytes) {
        // Once the head is complete or refused, the rest is no longer the scanner's to read.
        // Stopping here keeps taken at what it really used.
        if (scanner.state() != HeadScanner::State::Reading) break;
        taken += scanner.Feed(QByteArrayView(&c, 1));
      }
    } else {
      taken = scanner.Feed(QByteArrayView(row.bytes.data(), row.bytes.size()));
    }
    if (row.status == 0) {
      EXPECT_EQ(scanner.state(), HeadScanner::State::Complete) << byteByByte;
    } else {
      EXPECT_EQ(scanner.state(), HeadScanner::State::Refused) << byteByByte;
      EXPECT_EQ(scanner.Refusal(), row.status) << byteByByte;
      // Refused as soon as the limit passed: never more than a head's worth read.
      EXPECT_LE(taken, HeadLimits{}.maxHead + 1) << byteByByte;
    }
  }
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// AtTheLineLimit fits exactly: "GET /" is 5, " HTTP/1.1" 9 and the line's end 2, so 16 plus 2032
// letters make 2048, line end included. Blank lines before the request count too, hence 414 for
// EndlessBlankLines. Any announced body gives 413, while a length of 0 passes. A repeated
// Content-Length is 400 even when both values agree. Rows with NUL bytes state their length, 29
// and 9, which has to be changed along with the text.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeadScannerTest,
    ::testing::Values(
        HeadRow{"Plain", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", 0},
        HeadRow{"LineFeedsOnly", "GET / HTTP/1.1\nHost: a\n\n", 0},
        HeadRow{"BlankLinesBefore", "\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n", 0},
        HeadRow{"Http10WithoutHost", "GET / HTTP/1.0\r\n\r\n", 0},
        HeadRow{"ContentLengthZero", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", 0},
        HeadRow{"AtTheLineLimit",
                "GET /" + std::string(2048 - 16, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n", 0},
        HeadRow{"PastTheLineLimit", "GET /" + std::string(2048, 'a') + " HTTP/1.1\r\n\r\n", 414},
        HeadRow{"EndlessLine", "GET /" + std::string(20000, 'a'), 414},
        HeadRow{"EndlessBlankLines", std::string(5000, '\n'), 414},
        HeadRow{"PastTheHeadLimit", "GET / HTTP/1.1\r\nHost: a\r\nX: " + std::string(9000, 'a'),
                431},
        HeadRow{"ManyHeaders", "GET / HTTP/1.1\r\n" + Repeat("X-Y: z\r\n", 1100), 431},
        HeadRow{"ContentLength", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\n", 413},
        HeadRow{"Chunked", "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", 413},
        HeadRow{"AnyTransferEncoding", "GET / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: x\r\n\r\n",
                413},
        HeadRow{"LengthNotANumber", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n", 400},
        HeadRow{"TwoLengths",
                "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n", 400},
        HeadRow{"TwoHosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
        HeadRow{"TwoCookies", "GET / HTTP/1.1\r\nHost: a\r\nCookie: a\r\ncookie: b\r\n\r\n", 400},
        HeadRow{"NoHost", "GET / HTTP/1.1\r\n\r\n", 400},
        HeadRow{"FoldedLine", "GET / HTTP/1.1\r\nHost: a\r\nX: 1\r\n 2\r\n\r\n", 400},
        HeadRow{"BlankInName", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
        HeadRow{"NulInValue", std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), 400},
        HeadRow{"AbsoluteTarget", "GET http://a/ HTTP/1.1\r\nHost: a\r\n\r\n", 400},
        HeadRow{"Http2Preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 400},
        HeadRow{"NoVersion", "GET /\r\nHost: a\r\n\r\n", 400},
        HeadRow{"Tls", std::string("\x16\x03\x01\x00\x05\r\n\r\n", 9), 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadScanner, StopsAtTheEndOfTheHeadAndReadsTheNextAfterAReset) {
  const std::string two = "GET /a HTTP/1.1\r\nHost: h\r\n\r\nGET /b HTTP/1.1\r\nHost: h\r\n\r\n";
  HeadScanner scanner;
  const qsizetype first = scanner.Feed(QByteArrayView(two.data(), two.size()));
  // The first head is 17 + 9 + 2 = 28 bytes, and Feed takes just those. The rest belongs to the
  // next request, and the caller has to keep it.
  EXPECT_EQ(first, static_cast<qsizetype>(two.find("GET /b")));
  EXPECT_EQ(scanner.Head().target, "/a");
  // Names are looked up in lower case, although the request wrote "Host".
  EXPECT_EQ(scanner.Head().Value("host"), "h");
  // A complete scanner has to be reset before it can read another head on the same connection.
  scanner.Reset();
  EXPECT_FALSE(scanner.Started());
  scanner.Feed(QByteArrayView(two.data() + first, two.size() - first));
  EXPECT_EQ(scanner.state(), HeadScanner::State::Complete);
  EXPECT_EQ(scanner.Head().target, "/b");
}

TEST(HeadChecks, ConnectionTokensDecideTheUpgradeAndTheClose) {
  // Connection is a list of words compared whole and in any case: "keep-alive, Upgrade" counts,
  // "upgraded" does not. Both headers have to agree.
  EXPECT_TRUE(IsWebSocketUpgrade("websocket", "Upgrade"));
  EXPECT_TRUE(IsWebSocketUpgrade("WebSocket", "keep-alive, Upgrade"));
  EXPECT_FALSE(IsWebSocketUpgrade("websocket", "close"));
  EXPECT_FALSE(IsWebSocketUpgrade("h2c", "Upgrade"));
  EXPECT_FALSE(IsWebSocketUpgrade("websocket", "upgraded"));
  // The first argument is the minor version of HTTP/1. With 1 the connection stays open unless
  // "close" is among the words; with 0 it closes unless "Keep-Alive" is.
  EXPECT_TRUE(WantsClose(1, "close"));
  EXPECT_TRUE(WantsClose(1, "Upgrade, Close"));
  EXPECT_FALSE(WantsClose(1, "keep-alive"));
  EXPECT_FALSE(WantsClose(1, ""));
  EXPECT_TRUE(WantsClose(0, ""));
  EXPECT_FALSE(WantsClose(0, "Keep-Alive"));
}

// Decide() on requests as the server's parser gives them.
constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
// Spelled out again in PAIRED, and kToken in the pairing rows, because literals are joined there.
// A change has to be made in both places.
constexpr char kSession[] = "fedcba9876543210fedcba9876543210";

struct DecideRow {
  const char* name;
  const char* request;  // method target, then headers, as a head without its version
  Decision::Kind kind;
  int status;
};

// Runs the row through the real scanner, so Decide gets its facts the way a request would give
// them. "GET /\r\nHost: p:1" becomes "GET / HTTP/1.1\r\nHost: p:1\r\n\r\n".
RequestFacts FactsOfText(const std::string& text) {
  std::string head = text;
  const std::size_t end = head.find("\r\n");
  // The version goes at the end of the first line, or at the end of the text when no header
  // follows.
  head.insert(end == std::string::npos ? head.size() : end, " HTTP/1.1");
  head += "\r\n\r\n";
  HeadScanner scanner;
  scanner.Feed(QByteArrayView(head.data(), head.size()));
  // A row has to be a well-formed head. Malformed ones belong in the scanner's table above.
  EXPECT_EQ(scanner.state(), HeadScanner::State::Complete) << head;
  return FactsOf(scanner.Head());
}

class DecideTest : public ::testing::TestWithParam<DecideRow> {};

TEST_P(DecideTest, AnswersAsTheRulesSay) {
  // The host rule knows "p:1" in lower case only, so the row HostInAnyCase passes just because the
  // name is lowered before the rule is asked.
  const AccessRules rules{[](QByteArrayView host) { return host == "p:1"; }, kToken,
                          [](QByteArrayView s) { return SameSecret(s, kSession); }};
  const Decision d = Decide(FactsOfText(GetParam().request), rules);
  EXPECT_EQ(d.kind, GetParam().kind);
  EXPECT_EQ(d.status, GetParam().status);
}

// Each piece starts with a line end and has none at its close, so they can follow a request in any
// order. FactsOfText adds the final one.
#define UPGRADE "\r\nUpgrade: websocket\r\nConnection: Upgrade"
#define PAIRED "\r\nCookie: orvane_remote=fedcba9876543210fedcba9876543210"
#define OWN_ORIGIN "\r\nOrigin: http://p:1"
using K = Decision::Kind;

INSTANTIATE_TEST_SUITE_P(
    Rows, DecideTest,
    ::testing::Values(
        DecideRow{"ForeignHost", "GET /\r\nHost: evil:1" PAIRED, K::Refuse, 421},
        DecideRow{"HostInAnyCase", "GET /\r\nHost: P:1" PAIRED, K::Serve, 200},
        DecideRow{"Post", "POST /\r\nHost: p:1" PAIRED, K::Refuse, 405},
        DecideRow{"Pairing", "GET /?token=0123456789abcdef0123456789abcdef\r\nHost: p:1", K::Pair,
                  303},
        DecideRow{"WrongToken", "GET /?token=0123456789abcdef0123456789abcdee\r\nHost: p:1",
                  K::Refuse, 401},
        DecideRow{"TokenElsewhere",
                  "GET /app.js?token=0123456789abcdef0123456789abcdef\r\nHost: p:1", K::Refuse,
                  401},
        DecideRow{"NoSession", "GET /\r\nHost: p:1", K::Refuse, 401},
        DecideRow{"MadeUpSession", "GET /\r\nHost: p:1\r\nCookie: orvane_remote=0000", K::Refuse,
                  401},
        DecideRow{"Paired", "GET /app.js\r\nHost: p:1" PAIRED, K::Serve, 200},
        DecideRow{"PairedUnknownPath", "GET /nothing\r\nHost: p:1" PAIRED, K::Serve, 200},
        DecideRow{"SocketWithoutUpgrade", "GET /socket\r\nHost: p:1" PAIRED, K::Refuse, 426},
        DecideRow{
            "UpgradeWithConnectionClose",
            "GET /socket\r\nHost: p:1\r\nUpgrade: websocket\r\nConnection: close" PAIRED OWN_ORIGIN,
            K::Refuse, 426},
        DecideRow{"UpgradeUnpairedToTheSocket", "GET /socket\r\nHost: p:1" UPGRADE OWN_ORIGIN,
                  K::Refuse, 401},
        DecideRow{"UpgradeUnpairedElsewhere", "GET /app.js\r\nHost: p:1" UPGRADE OWN_ORIGIN,
                  K::Refuse, 401},
        DecideRow{"UpgradeUnpairedWithTheToken",
                  "GET /?token=0123456789abcdef0123456789abcdef\r\nHost: p:1" UPGRADE, K::Refuse,
                  401},
        DecideRow{"UpgradePairedElsewhere", "GET /app.js\r\nHost: p:1" UPGRADE PAIRED OWN_ORIGIN,
                  K::Refuse, 404},
        DecideRow{"UpgradeForeignOrigin",
                  "GET /socket\r\nHost: p:1" UPGRADE PAIRED "\r\nOrigin: http://evil", K::Refuse,
                  403},
        DecideRow{"UpgradeOriginStartingWithTheHost",
                  "GET /socket\r\nHost: p:1" UPGRADE PAIRED "\r\nOrigin: http://p:1.evil.example",
                  K::Refuse, 403},
        DecideRow{"UpgradeOriginWithALongerPort",
                  "GET /socket\r\nHost: p:1" UPGRADE PAIRED "\r\nOrigin: http://p:12", K::Refuse,
                  403},
        DecideRow{"UpgradeNoOrigin", "GET /socket\r\nHost: p:1" UPGRADE PAIRED, K::Refuse, 403},
        DecideRow{"UpgradeForeignHost", "GET /socket\r\nHost: evil" UPGRADE PAIRED OWN_ORIGIN,
                  K::Refuse, 421},
        DecideRow{"Upgrade", "GET /socket\r\nHost: p:1" UPGRADE PAIRED OWN_ORIGIN, K::Upgrade,
                  101}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::remote
