/*
 * Serves the Remote interface from one owned RemoteServer. Queries ask the server at each call and
 * keep no copy here, so after a move they give what it then reports. The pairing text is drawn
 * from the code, and the code from the URL. ServeRemote listens first and wraps the server only
 * once that worked.
 */
#include "remote/served_remote.h"

namespace orvane::remote {

ServedRemote::ServedRemote(std::unique_ptr<RemoteServer> server) : server_(std::move(server)) {}

void ServedRemote::SetHostBusy(std::function<HostBusy()> busy) {
  server_->SetHostBusy(std::move(busy));
}

void ServedRemote::Sync() { server_->Sync(); }

QString ServedRemote::PairingUrl() const { return server_->PairingUrl(); }

QrCode ServedRemote::PairingCode() const { return EncodeQr(PairingUrl().toStdString()); }

std::string ServedRemote::PairingCodeText() const { return QrText(PairingCode()); }

QString ServedRemote::Address() const { return server_->At().address.toString(); }

QString ServedRemote::Listening() const {
  return HostForUrl(server_->At().address, server_->Port());
}

bool ServedRemote::LoopbackOnly() const { return server_->At().address.isLoopback(); }

std::vector<OwnAddress> ServedRemote::OwnAddresses() const {
  std::vector<OwnAddress> own;
  for (const NetworkAddress& a : OwnNetworkAddresses()) {
    own.push_back({a.address.toString(), a.interfaceName});
  }
  return own;
}

bool ServedRemote::MoveTo(const QString& address, QString& error) {
  const QHostAddress to(address);
  // QHostAddress parses literal addresses and looks up no names, so "localhost" or an empty string
  // is null and is refused before the server is touched.
  if (to.isNull()) {
    error = QStringLiteral("'%1' is not an address of this computer").arg(address);
    return false;
  }
  // The port in At() is passed on unchanged.
  return server_->Listen({to, server_->At().port}, error);
}

std::unique_ptr<ServedRemote> ServeRemote(Panel& panel, const ListenAddress& at,
                                          std::function<void()> afterEvent, QString& error) {
  auto server = std::make_unique<RemoteServer>(panel, std::move(afterEvent));
  if (!server->Listen(at, error)) return nullptr;
  return std::make_unique<ServedRemote>(std::move(server));
}

}  // namespace orvane::remote
