// The secrets of pairing and the checks of a request's headers.
#include "remote/pairing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "remote/rate_limit.h"

namespace orvane::remote {
namespace {

// Rows of the tables print by their name.
template <typename Row>
requires requires(const Row& r) { r.name; }
// GoogleTest finds this overload through the row's own namespace and prints the row's name when a
// case fails, in place of the struct's raw bytes. The constraint keeps it away from types without
// a name member.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

TEST(Pairing, SecretsAre128RandomBitsAndNeverRepeat) {
  std::set<QByteArray> seen;
  for (int i = 0; i < 200; ++i) {
    const QByteArray s = NewSecret();
    // Two hex digits make a byte, so 32 digits carry 16 bytes, or 128 bits.
    ASSERT_EQ(s.size(), 32);
    for (char c : s) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << s.data();
    // The insert reports false when the set already holds the value, so a repeat among the 200
    // secrets fails here.
    EXPECT_TRUE(seen.insert(s).second);
  }
}

TEST(Pairing, SameSecretComparesWholeValues) {
  EXPECT_TRUE(SameSecret("00ff", "00ff"));
  EXPECT_FALSE(SameSecret("00ff", "00fe"));
  // A secret that merely begins with the other one is not the same: the lengths must agree too.
  EXPECT_FALSE(SameSecret("00ff", "00ff0"));
  EXPECT_FALSE(SameSecret("", "00"));
}

struct CookieRow {
  const char* name;
  const char* header;
  const char* value;
};

class CookieValueTest : public ::testing::TestWithParam<CookieRow> {};

TEST_P(CookieValueTest, FindsTheSessionCookie) {
  // QByteArray compares a null and an empty value as equal, so the rows that expect "" accept
  // either for a cookie that is not there.
  EXPECT_EQ(CookieValue(GetParam().header, kSessionCookie), QByteArray(GetParam().value));
}

// The name must match as a whole, so a longer name that starts or ends with it finds nothing.
// Blanks around the name, the value and the semicolons do not count.
INSTANTIATE_TEST_SUITE_P(
    Rows, CookieValueTest,
    ::testing::Values(CookieRow{"Alone", "orvane_remote=abc", "abc"},
                      CookieRow{"AmongOthers", "a=1; orvane_remote=abc; b=2", "abc"},
                      CookieRow{"Spaces", "a=1 ;  orvane_remote = abc ", "abc"},
                      CookieRow{"Absent", "a=1; b=2", ""},
                      CookieRow{"NameAsPrefix", "orvane_remote_x=abc", ""},
                      CookieRow{"NameAsSuffix", "x_orvane_remote=abc", ""},
                      CookieRow{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pairing, TheSessionCookieStaysWithThisSiteAndAwayFromScripts) {
  const QByteArray h = SessionCookieHeader("ab12");
  // The semicolon is part of the check: it shows that the value ends right after ab12.
  EXPECT_TRUE(h.startsWith("orvane_remote=ab12;"));
  EXPECT_TRUE(h.contains("; HttpOnly"));
  EXPECT_TRUE(h.contains("; SameSite=Strict"));
  EXPECT_TRUE(h.contains("; Path=/"));
}

struct OriginRow {
  const char* name;
  const char* origin;
  const char* host;
  bool ok;
};

class OriginTest : public ::testing::TestWithParam<OriginRow> {};

TEST_P(OriginTest, OnlyThePagesOwnAddress) {
  EXPECT_EQ(OriginMatchesHost(GetParam().origin, GetParam().host), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OriginTest,
    ::testing::Values(
        OriginRow{"Same", "http://127.0.0.1:8470", "127.0.0.1:8470", true},
        OriginRow{"CaseOfName", "http://LOCALHOST:8470", "localhost:8470", true},
        OriginRow{"OtherPort", "http://127.0.0.1:8471", "127.0.0.1:8470", false},
        OriginRow{"OtherSite", "http://evil.example", "127.0.0.1:8470", false},
        OriginRow{"Ipv6Address", "http://[::1]:8470", "[::1]:8470", true},
        // The whole origin is the host, not a text that starts or ends with it.
        OriginRow{"HostThenMoreName", "http://localhost.evil.example", "localhost", false},
        OriginRow{"HostAndPortThenMoreName", "http://127.0.0.1:8470.evil.example", "127.0.0.1:8470",
                  false},
        OriginRow{"HostThenLongerPort", "http://127.0.0.1:84701", "127.0.0.1:8470", false},
        OriginRow{"HostThenPath", "http://127.0.0.1:8470/", "127.0.0.1:8470", false},
        OriginRow{"HostAsUserOfOtherSite", "http://127.0.0.1:8470@evil.example", "127.0.0.1:8470",
                  false},
        OriginRow{"OtherNameThenHost", "http://evil.example.127.0.0.1:8470", "127.0.0.1:8470",
                  false},
        OriginRow{"HostWithoutItsPort", "http://127.0.0.1", "127.0.0.1:8470", false},
        OriginRow{"Https", "https://127.0.0.1:8470", "127.0.0.1:8470", false},
        OriginRow{"None", "", "127.0.0.1:8470", false},
        OriginRow{"Opaque", "null", "127.0.0.1:8470", false},
        OriginRow{"NoHost", "http://", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pairing, SessionsAreOnlyThoseOpened) {
  Sessions sessions;
  const QByteArray a = sessions.Open();
  const QByteArray b = sessions.Open();
  EXPECT_NE(a, b);
  EXPECT_TRUE(sessions.IsOpen(a));
  EXPECT_TRUE(sessions.IsOpen(b));
  EXPECT_FALSE(sessions.IsOpen(NewSecret()));
  EXPECT_FALSE(sessions.IsOpen(""));
  // The first 31 of the 32 digits do not open a session.
  EXPECT_FALSE(sessions.IsOpen(a.left(31)));
}

// The pace of one socket, on a made-up clock.
// Pairing past the cap ends the session used least recently; one in use stays.
TEST(Pairing, SessionsAreCappedAndTheLeastRecentlyUsedGoes) {
  Sessions sessions(3);
  const QByteArray a = sessions.Open(), b = sessions.Open(), c = sessions.Open();
  EXPECT_TRUE(sessions.IsOpen(a));  // a is now the most recently used
  const QByteArray d = sessions.Open();
  EXPECT_EQ(sessions.Count(), 3u);
  EXPECT_FALSE(sessions.IsOpen(b));
  for (const QByteArray& s : {a, c, d}) EXPECT_TRUE(sessions.IsOpen(s));

  Sessions many;
  QByteArray last;
  for (int i = 0; i < 2000; ++i) last = many.Open();
  EXPECT_EQ(many.Count(), kMaxSessions);
  EXPECT_TRUE(many.IsOpen(last));
  QByteArray almost = last;
  almost[31] = almost[31] == '0' ? '1' : '0';
  EXPECT_FALSE(many.IsOpen(almost));
}

// The pace of one socket, on a made-up clock.
TEST(RateLimit, ABurstThenTheSteadyPace) {
  // Ten messages a second with a burst of five; Take is given the time in milliseconds.
  RateLimit limit(10, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(limit.Take(0), RateLimit::Verdict::Accept) << i;
  EXPECT_EQ(limit.Take(0), RateLimit::Verdict::Refuse);
  EXPECT_EQ(limit.Take(100), RateLimit::Verdict::Accept);  // 10 a second: one per 100 ms
  // Only 50 ms have passed since the last accepted message, half of what one message costs.
  EXPECT_EQ(limit.Take(150), RateLimit::Verdict::Refuse);
  EXPECT_EQ(limit.Take(1000), RateLimit::Verdict::Accept);
}

TEST(RateLimit, TwiceThePaceIsRefusedButNotAFlood) {
  RateLimit limit(10, 5);
  int refused = 0;
  for (int t = 0; t < 10000; t += 50) {  // 20 a second for 10 s
    const RateLimit::Verdict v = limit.Take(t);
    ASSERT_NE(v, RateLimit::Verdict::Close) << t;
    refused += v == RateLimit::Verdict::Refuse;
  }
  // The loop makes 200 calls. The pace pays for about 100 and the burst for 5 more, which leaves
  // some 95 refused; 80 gives the bound some slack.
  EXPECT_GT(refused, 80);
}

TEST(RateLimit, AFloodCloses) {
  RateLimit limit(10, 5);
  int taken = 0;
  RateLimit::Verdict v = RateLimit::Verdict::Accept;
  // The loop index is also the clock, so the calls come 1 ms apart. The call that returns Close is
  // counted in taken as well, because the increment runs before the condition is tested again.
  for (int i = 0; i < 100 && v != RateLimit::Verdict::Close; ++i, ++taken) v = limit.Take(i);
  EXPECT_EQ(v, RateLimit::Verdict::Close);
  EXPECT_LT(taken, 20);
}

}  // namespace
}  // namespace orvane::remote
