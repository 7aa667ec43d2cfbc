// Where the remote listens: an address and a port, as the command line gives them
// ("--remote=ADDRESS:PORT", "serve --listen ADDRESS:PORT"). Without an address the remote
// listens on the loopback only; a LAN address is only ever used when it is given.
#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>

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

}  // namespace orvane::remote
