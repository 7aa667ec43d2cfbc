// Where the remote listens: an address and a port, as the command line gives them
// ("--remote=ADDRESS:PORT", "serve --listen ADDRESS:PORT"). Without an address the remote
// listens on the loopback only; a LAN address is only ever used when it is given.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace orvane::remote {

inline constexpr quint16 kDefaultPort = 8470;

struct ListenAddress {
  QHostAddress address = QHostAddress(QHostAddress::LocalHost);
  quint16 port = kDefaultPort;  // 0: any free port
};

// Reads "ADDRESS:PORT", "ADDRESS", ":PORT", "[IPv6]:PORT" or "[IPv6]"; an empty text is the
// default (127.0.0.1:8470). Host names are not resolved: an address is a numeric IPv4 or IPv6
// address, or "localhost". On a bad text, returns nothing and says why in `error`.
std::optional<ListenAddress> ParseListenAddress(const QString& text, QString& error);

// "127.0.0.1:8470", "[::1]:8470": the address as it stands in a URL.
QString HostForUrl(const QHostAddress& address, quint16 port);

// An address of this computer that a phone on the same network may reach, and the network
// interface that has it ("wlan0"), for a person choosing where the remote listens.
struct NetworkAddress {
  QHostAddress address;
  QString interfaceName;
  bool operator==(const NetworkAddress&) const = default;
};

// A network interface as the system reports it.
struct NetworkInterface {
  QString name;
  bool up = false, running = false, loopback = false;
  QList<QHostAddress> addresses;
};

// The addresses a phone may reach: those of interfaces that are up and running and not the
// loopback, every IPv4 address before the IPv6 ones, each kind in the system's order. An
// IPv6 address with a scope (a link-local fe80:: one) is left out: no URL can name it.
std::vector<NetworkAddress> ReachableAddresses(std::span<const NetworkInterface> interfaces);
// The same for this computer's interfaces now.
std::vector<NetworkAddress> OwnNetworkAddresses();

}  // namespace orvane::remote
