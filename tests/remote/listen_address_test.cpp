// The address the remote listens on, as the command line gives it.
#include "remote/listen_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace orvane::remote {
namespace {

// Rows of the tables print by their name.
template <typename Row>
requires requires(const Row& r) { r.name; }
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row types; without it a failing row would print as raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// One input and what must come of it. A row with a null address expects a refusal, and its port
// and url are then never read.
struct AddressRow {
  const char* name;
  const char* text;
  const char* address;  // nullptr: refused
  int port;
  const char* url;  // HostForUrl of the result
};

class ListenAddressTest : public ::testing::TestWithParam<AddressRow> {};

TEST_P(ListenAddressTest, ReadsTheAddressOrSaysWhyNot) {
  const AddressRow& row = GetParam();
  QString error;
  const std::optional<ListenAddress> at = ParseListenAddress(QString::fromUtf8(row.text), error);
  if (row.address == nullptr) {
    EXPECT_FALSE(at.has_value());
    EXPECT_TRUE(error.contains(QString::fromUtf8(row.text).trimmed())) << error.toStdString();
    return;
  }
  // A fatal check, since the lines below dereference the optional.
  ASSERT_TRUE(at.has_value()) << error.toStdString();
  EXPECT_EQ(at->address, QHostAddress(QString::fromLatin1(row.address)));
  EXPECT_EQ(at->port, row.port);
  // The URL form puts back what parsing took off or filled in: "[fe80::1]" gives the address
  // fe80::1 and port 8470, and reads "[fe80::1]:8470" here.
  EXPECT_EQ(HostForUrl(at->address, at->port).toStdString(), row.url);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListenAddressTest,
    ::testing::Values(
        // Nothing given: the loopback only, on the default port.
        AddressRow{"Default", "", "127.0.0.1", 8470, "127.0.0.1:8470"},
        AddressRow{"PortOnly", ":9000", "127.0.0.1", 9000, "127.0.0.1:9000"},
        AddressRow{"Localhost", "localhost:8471", "127.0.0.1", 8471, "127.0.0.1:8471"},
        AddressRow{"LanAddress", "192.168.1.20:8470", "192.168.1.20", 8470, "192.168.1.20:8470"},
        AddressRow{"AddressOnly", "10.0.0.5", "10.0.0.5", 8470, "10.0.0.5:8470"},
        AddressRow{"AnyFreePort", "127.0.0.1:0", "127.0.0.1", 0, "127.0.0.1:0"},
        AddressRow{"Ipv6", "[::1]:8470", "::1", 8470, "[::1]:8470"},
        AddressRow{"Ipv6NoPort", "[fe80::1]", "fe80::1", 8470, "[fe80::1]:8470"},
        AddressRow{"BadPort", "127.0.0.1:http", nullptr, 0, ""},
        AddressRow{"PortTooLarge", "127.0.0.1:65536", nullptr, 0, ""},
        AddressRow{"EmptyPort", "127.0.0.1:", nullptr, 0, ""},
        AddressRow{"SignedPort", "127.0.0.1:+80", nullptr, 0, ""},
        AddressRow{"HostName", "karaoke.local:8470", nullptr, 0, ""},
        AddressRow{"BareIpv6", "::1", nullptr, 0, ""},
        AddressRow{"OpenBracket", "[::1:8470", nullptr, 0, ""},
        AddressRow{"Ipv4InBrackets", "[127.0.0.1]:80", nullptr, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The addresses a person may move the remote to: of interfaces up and running, not the
// loopback's, IPv4 first, none that a URL cannot name.
TEST(ReachableAddresses, TakeRunningInterfacesIpv4FirstAndNoLinkLocalOrLoopback) {
  const auto a = [](const char* text) { return QHostAddress(QString::fromLatin1(text)); };
  QHostAddress scoped = a("fe80::1");
  scoped.setScopeId(QStringLiteral("wlan0"));
  // The three flags are up, running and loopback, in that order. wlan0 lists an IPv6 address
  // before its IPv4 one, so the result has to be reordered to pass.
  const std::vector<NetworkInterface> interfaces = {
      {QStringLiteral("lo"), true, true, true, {a("127.0.0.1"), a("::1")}},
      {QStringLiteral("eth0"), true, false, false, {a("10.0.0.5")}},  // no cable
      {QStringLiteral("wlan0"), true, true, false, {a("2001:db8::20"), scoped, a("192.168.1.20")}},
      {QStringLiteral("usb0"), false, false, false, {a("172.16.0.9")}},  // down
      {QStringLiteral("eth1"), true, true, false, {a("10.1.1.1"), a("fe80::2")}},
  };
  const std::vector<NetworkAddress> want = {
      {a("192.168.1.20"), QStringLiteral("wlan0")},
      {a("10.1.1.1"), QStringLiteral("eth1")},
      {a("2001:db8::20"), QStringLiteral("wlan0")},
  };
  EXPECT_EQ(ReachableAddresses(interfaces), want);
  EXPECT_TRUE(ReachableAddresses({}).empty());
}

}  // namespace
}  // namespace orvane::remote
