// The room's remote beside the panel's window, as orvane-panel hosts it: the pairing window
// (the address, its code, where the remote listens and where else it could), the menu command
// that brings that window back, and the pages told at once when a box or a dialog of the
// program opens or closes, so that they grey out with the window and say why.
//
// Decisions:
//  - The choices are this computer's addresses of now (Remote::OwnAddresses, read each time
//    the window is shown), then the loopback, then the address listened on when it is none of
//    those (all addresses, ::1). A move keeps the port that was asked for.
//  - It knows the remote only by the plugin's interface (remote/remote_plugin.h): the panel
//    links none of the remote's libraries.
//  - A move prints the new "remote: URL" line on standard output, as the start does.
//  - The menu command is the last item of the menu bar, in the panel's language.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "panel/panel.h"
#include "remote/remote_plugin.h"
#include "window/pairing_window.h"

class QAction;

namespace orvane {

class PanelWindow;

// The box or dialog of this program that is open now, if any: a message box with its text,
// any other modal window (a file dialog) with its title.
remote::HostBusy OpenBoxOrDialog();

class WindowRemote : public QObject {
 public:
  using Addresses = std::function<std::vector<remote::OwnAddress>()>;

  // `addresses`: this computer's addresses to choose from; none given, the remote's own.
  WindowRemote(PanelWindow& window, Panel& panel, remote::Remote& remote,
               Addresses addresses = nullptr);
  ~WindowRemote() override;
  WindowRemote(const WindowRemote&) = delete;
  WindowRemote& operator=(const WindowRemote&) = delete;

  // After every sync of the window: the pages catch up; the pairing window and the menu
  // command follow the panel's language.
  void AfterSync();
  // Shows the pairing window and brings it to the front, with the addresses of now; what the
  // menu command does.
  void ShowPairing();
  // Moves the remote to choice `index` of the pairing window; false when it could not (the
  // window tells why).
  bool Choose(int index);

  PairingWindow& Pairing() { return pairing_; }
  QAction* MenuCommand() const { return command_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh(const QString& error = {});

  PanelWindow& window_;
  Panel& panel_;
  remote::Remote& remote_;
  Addresses addresses_;
  PairingWindow pairing_;
  QAction* command_;
  std::vector<QString> choices_;             // the address of each choice shown
  std::optional<Language> commandLanguage_;  // none: the first AfterSync sets the text
};

}  // namespace orvane
