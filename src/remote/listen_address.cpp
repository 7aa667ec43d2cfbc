/*
 * Reads a listening address from text, writes one for a URL, and lists the addresses of this
 * computer that others may reach. ParseListenAddress first splits host from port, then checks the
 * port, then the host, and each failure leaves through `error` with an empty result.
 * OwnNetworkAddresses copies what Qt reports into plain structs, and ReachableAddresses does the
 * choosing on those alone.
 */
#include "remote/listen_address.h"

#include <QNetworkInterface>

namespace orvane::remote {

std::optional<ListenAddress> ParseListenAddress(const QString& text, QString& error) {
  ListenAddress at;
  QString host = text.trimmed();
  QString port;
  if (host.startsWith(QLatin1Char('['))) {
    const qsizetype close = host.indexOf(QLatin1Char(']'));
    if (close < 0) {
      error = QStringLiteral("'%1': an IPv6 address in brackets lacks its ']'").arg(text);
      return std::nullopt;
    }
    const QString rest = host.mid(close + 1);
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':'))) {
      error = QStringLiteral("'%1': expected ':PORT' after ']'").arg(text);
      return std::nullopt;
    }
    port = rest.mid(1);
    // A colon with nothing after it, as in "[::1]:", must not pass for a missing port and fall
    // back to the default. The "?" is no number, so the port check below refuses it.
    if (rest.startsWith(QLatin1Char(':')) && port.isEmpty()) port = QStringLiteral("?");
    // For "[::1]:8470" the bracket closes at index 4, so the host is the 3 characters "::1" and
    // the port is "8470".
    host = host.mid(1, close - 1);
    if (!host.contains(QLatin1Char(':'))) {
      error = QStringLiteral("'%1': only an IPv6 address goes in brackets").arg(text);
      return std::nullopt;
    }
  } else if (host.count(QLatin1Char(':')) == 1) {
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    port = host.mid(colon + 1);
    if (port.isEmpty()) port = QStringLiteral("?");
    host = host.left(colon);
  } else if (host.count(QLatin1Char(':')) > 1) {
    error = QStringLiteral("'%1': write an IPv6 address in brackets, as [::1]:8470").arg(text);
    return std::nullopt;
  }

  if (!port.isEmpty()) {
    bool ok = false;
    const uint n = port.toUInt(&ok, 10);
    // A leading plus is refused by itself, whether or not toUInt would convert it.
    if (!ok || n > 65535 || port.startsWith(QLatin1Char('+'))) {
      error = QStringLiteral("'%1': the port must be a number from 0 to 65535").arg(text);
      return std::nullopt;
    }
    at.port = static_cast<quint16>(n);
  }
  // ":9000" arrives here with an empty host and keeps the loopback of the default ListenAddress,
  // with port 9000.
  if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
    return at;  // the loopback
  }
  if (!at.address.setAddress(host)) {
    error = QStringLiteral("'%1': '%2' is not a numeric IPv4 or IPv6 address").arg(text, host);
    return std::nullopt;
  }
  if (at.address.protocol() == QAbstractSocket::IPv6Protocol && !at.address.scopeId().isEmpty()) {
    error = QStringLiteral("'%1': an IPv6 address with a scope cannot stand in a URL").arg(text);
    return std::nullopt;
  }
  return at;
}

QString HostForUrl(const QHostAddress& address, quint16 port) {
  bool isV4 = false;
  // An IPv4-mapped IPv6 address converts too, so it is written in dotted form without brackets.
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (isV4) return QStringLiteral("%1:%2").arg(QHostAddress(v4).toString()).arg(port);
  return QStringLiteral("[%1]:%2").arg(address.toString()).arg(port);
}

std::vector<NetworkAddress> ReachableAddresses(std::span<const NetworkInterface> interfaces) {
  std::vector<NetworkAddress> v4, v6;
  for (const NetworkInterface& i : interfaces) {
    if (!i.up || !i.running || i.loopback) continue;
    for (const QHostAddress& a : i.addresses) {
      // An interface that is not the loopback may still carry a loopback address, hence the check
      // on each address as well.
      if (a.isLoopback() || a.isNull()) continue;
      if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        v4.push_back({a, i.name});
      } else if (a.protocol() == QAbstractSocket::IPv6Protocol && a.scopeId().isEmpty() &&
                 !a.isLinkLocal()) {
        v6.push_back({a, i.name});
      }
    }
  }
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

std::vector<NetworkAddress> OwnNetworkAddresses() {
  std::vector<NetworkInterface> interfaces;
  for (const QNetworkInterface& q : QNetworkInterface::allInterfaces()) {
    NetworkInterface i;
    i.name = q.humanReadableName();
    i.up = q.flags().testFlag(QNetworkInterface::IsUp);
    i.running = q.flags().testFlag(QNetworkInterface::IsRunning);
    i.loopback = q.flags().testFlag(QNetworkInterface::IsLoopBack);
    for (const QNetworkAddressEntry& e : q.addressEntries()) i.addresses.push_back(e.ip());
    interfaces.push_back(std::move(i));
  }
  return ReachableAddresses(interfaces);
}

}  // namespace orvane::remote
