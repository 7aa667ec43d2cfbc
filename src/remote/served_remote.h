// The remote of remote_plugin.h on the server of remote_server.h: what the plugin hands a
// program, and what a test or a host that links the remote in makes itself.
#pragma once

#include <memory>

#include "remote/listen_address.h"
#include "remote/remote_plugin.h"
#include "remote/remote_server.h"

namespace orvane::remote {

class ServedRemote : public Remote {
 public:
  explicit ServedRemote(std::unique_ptr<RemoteServer> server);

  void SetHostBusy(std::function<HostBusy()> busy) override;
  void Sync() override;
  QString PairingUrl() const override;
  QrCode PairingCode() const override;
  std::string PairingCodeText() const override;
  QString Address() const override;
  QString Listening() const override;
  bool LoopbackOnly() const override;
  std::vector<OwnAddress> OwnAddresses() const override;
  bool MoveTo(const QString& address, QString& error) override;

  RemoteServer& Server() { return *server_; }

 private:
  std::unique_ptr<RemoteServer> server_;
};

// Makes the server on `panel` and listens at `at`; nullptr, with why in `error`, when it
// cannot listen there.
std::unique_ptr<ServedRemote> ServeRemote(Panel& panel, const ListenAddress& at,
                                          std::function<void()> afterEvent, QString& error);

}  // namespace orvane::remote
