// The room's remote as a program hosts it: all that orvane-panel (--remote) and orvane-ctl
// (serve) see of it. The remote itself, with Qt's HTTP server, WebSockets and network and the
// QR code's library behind it, is a plugin that a program loads only when it serves the remote
// (remote_loader.h), so a program that does not serve it maps none of those libraries.
//
// What crosses between the program and the plugin is plain values and QtCore types, and the
// program's own Panel: the plugin runs the panel's code on the program's panel, as the window
// does (remote_server.h). So a plugin fits only the build it was made with; the loader takes
// none of another build (the key ORVANE_REMOTE_ABI in its metadata, remote_loader.h).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "remote/page_protocol.h"
#include "remote/qr_code.h"

namespace orvane::remote {

// An address of this computer that a phone on the same network may reach, as a person types it
// ("192.168.1.20"), and the network interface that has it ("wlan0").
struct OwnAddress {
  QString address;
  QString network;
  bool operator==(const OwnAddress&) const = default;
};

// A remote that listens and serves: one more view of the host's panel.
class Remote {
 public:
  virtual ~Remote() = default;

  // While `busy` says so (a modal box or dialog of the host is open), every request is refused
  // and every page tells why. The host calls Sync() when a box or dialog opens or closes.
  virtual void SetHostBusy(std::function<HostBusy()> busy) = 0;
  // Brings every open page in line with the model: after each event and tick of the host.
  virtual void Sync() = 0;

  // The pairing address, with this pairing's token: http://ADDRESS:PORT/?token=...
  virtual QString PairingUrl() const = 0;
  // The pairing address as a QR code, for a window to draw; and drawn for a terminal (QrText).
  virtual QrCode PairingCode() const = 0;
  virtual std::string PairingCodeText() const = 0;

  // Where it listens: the address as a person types it ("127.0.0.1", "::1"), and with the port
  // listened on as it stands in a URL ("127.0.0.1:8470", "[::1]:8470").
  virtual QString Address() const = 0;
  virtual QString Listening() const = 0;
  // Only this computer can open it: it listens on the loopback.
  virtual bool LoopbackOnly() const = 0;
  // This computer's addresses that a phone may reach, as of now: those of the network
  // interfaces that are up and running, IPv4 first.
  virtual std::vector<OwnAddress> OwnAddresses() const = 0;
  // Moves the remote to `address` (as a person types it), on the port asked for at the start: a
  // new token, the sessions of the old one ended. False, with why, when it could not; then
  // everything stays as it was.
  virtual bool MoveTo(const QString& address, QString& error) = 0;
};

// What the plugin gives the program that loads it.
class RemotePlugin {
 public:
  virtual ~RemotePlugin() = default;

  // Reads where to listen ("ADDRESS:PORT", "ADDRESS", ":PORT", "[IPv6]:PORT"; "" is
  // 127.0.0.1:8470); false, with why, for a text that names no such place.
  virtual bool CheckListenAddress(const QString& text, QString& error) const = 0;
  // Starts the remote on `panel`, listening at `at` (as above). afterEvent runs after a page's
  // request went into the model (the host's views catch up). Prints nothing: on failure it says
  // why in `error` and returns nullptr.
  virtual std::unique_ptr<Remote> Start(Panel& panel, const QString& at,
                                        std::function<void()> afterEvent, QString& error) = 0;
};

}  // namespace orvane::remote

#define ORVANE_REMOTE_PLUGIN_IID "io.github.orvane.panel.RemotePlugin/1"
Q_DECLARE_INTERFACE(orvane::remote::RemotePlugin, ORVANE_REMOTE_PLUGIN_IID)
