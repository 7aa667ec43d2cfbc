#include "app/window_remote.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "model/captions.h"
#include "remote/qr_code.h"
#include "window/panel_window.h"

namespace orvane {

remote::HostBusy OpenBoxOrDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return {};
  if (const auto* box = qobject_cast<QMessageBox*>(modal)) {
    return {remote::HostBusy::Kind::Message, box->text().toStdString()};
  }
  return {remote::HostBusy::Kind::Dialog, modal->windowTitle().toStdString()};
}

WindowRemote::WindowRemote(PanelWindow& window, Panel& panel, remote::RemoteServer& server,
                           Addresses addresses)
    : window_(window),
      panel_(panel),
      server_(server),
      addresses_(std::move(addresses)),
      pairing_([&panel] { return panel.CurrentLanguage(); }) {
  server_.SetHostBusy(OpenBoxOrDialog);
  // A box or a dialog of the program blocks the window while it is open: the pages are told
  // once it stands (the modal stack is up to date after the event).
  window_.installEventFilter(this);
  pairing_.OnChoose = [this](int index) { Choose(index); };
  command_ = window_.menuBar()->addAction(QString());
  command_->setObjectName(QStringLiteral("MenuRemotePairing"));
  connect(command_, &QAction::triggered, this, [this] { ShowPairing(); });
  AfterSync();
  Refresh();
}

WindowRemote::~WindowRemote() { window_.removeEventFilter(this); }

bool WindowRemote::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ &&
      (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)) {
    QTimer::singleShot(0, this, [this] { server_.Sync(); });
  }
  return QObject::eventFilter(watched, event);
}

void WindowRemote::AfterSync() {
  server_.Sync();
  pairing_.FollowLanguage();
  const Language language = panel_.CurrentLanguage();
  if (language != commandLanguage_) {
    commandLanguage_ = language;
    command_->setText(QString::fromUtf8(kRemotePairingCaption.In(language)));
  }
}

void WindowRemote::ShowPairing() {
  Refresh();
  pairing_.show();
  pairing_.raise();
  pairing_.activateWindow();
}

bool WindowRemote::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(choices_.size())) return false;
  const remote::ListenAddress to{choices_[static_cast<std::size_t>(index)], server_.At().port};
  QString error;
  if (!server_.Listen(to, error)) {
    Refresh(error);
    return false;
  }
  std::printf("remote: %s\n", qPrintable(server_.PairingUrl()));
  std::fflush(stdout);
  Refresh();
  return true;
}

void WindowRemote::Refresh(const QString& error) {
  PairingShown shown;
  shown.url = server_.PairingUrl();
  const remote::QrCode code = remote::EncodeQr(shown.url.toStdString());
  shown.size = code.size;
  shown.modules = code.dark;
  const QHostAddress& at = server_.At().address;
  shown.listening = remote::HostForUrl(at, server_.Port());
  shown.loopbackOnly = at.isLoopback();
  shown.error = error;

  choices_.clear();
  const auto offer = [&](const QHostAddress& address, const QString& network, bool loopback) {
    if (address.isEqual(at)) shown.current = static_cast<int>(choices_.size());
    choices_.push_back(address);
    shown.choices.push_back({address.toString(), network, loopback});
  };
  for (const remote::NetworkAddress& a : addresses_()) offer(a.address, a.interfaceName, false);
  offer(QHostAddress(QHostAddress::LocalHost), QString(), true);
  if (shown.current < 0) offer(at, QString(), at.isLoopback());
  pairing_.Show(shown);
}

}  // namespace orvane
