/*
 * Joins the remote to the panel's window. The remote calls OpenBoxOrDialog to learn what blocks
 * the program, while the pairing window and the menu command call back into Choose and
 * ShowPairing. Refresh reads the remote's state, hands it to the pairing window and refills
 * choices_, where Choose looks up its index, so the list shown and choices_ must be built
 * together.
 */
#include "app/window_remote.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "model/captions.h"
#include "window/panel_window.h"

namespace orvane {

remote::HostBusy OpenBoxOrDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return {};
  // The cast gives null for a widget that is no message box, which then goes by its window title.
  if (const auto* box = qobject_cast<QMessageBox*>(modal)) {
    return {remote::HostBusy::Kind::Message, box->text().toStdString()};
  }
  return {remote::HostBusy::Kind::Dialog, modal->windowTitle().toStdString()};
}

WindowRemote::WindowRemote(PanelWindow& window, Panel& panel, remote::Remote& remote,
                           Addresses addresses)
    : window_(window),
      panel_(panel),
      remote_(remote),
      addresses_(std::move(addresses)),
      pairing_([&panel] { return panel.CurrentLanguage(); }) {
  // Calling an empty std::function throws, so the default must be in place before the
  // constructor's Refresh reads the addresses.
  if (!addresses_) addresses_ = [&remote] { return remote.OwnAddresses(); };
  remote_.SetHostBusy(OpenBoxOrDialog);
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
    // With `this` as the context object, the pending call is dropped if this object is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { remote_.Sync(); });
  }
  return QObject::eventFilter(watched, event);
}

void WindowRemote::AfterSync() {
  remote_.Sync();
  pairing_.FollowLanguage();
  const Language language = panel_.CurrentLanguage();
  // An empty optional is unequal to any language, so the first call sets the text; later calls
  // touch the action only on a change.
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
  QString error;
  // Either outcome rebuilds choices_, so an index holds only until the next Refresh.
  if (!remote_.MoveTo(choices_[static_cast<std::size_t>(index)], error)) {
    Refresh(error);
    return false;
  }
  std::printf("remote: %s\n", qPrintable(remote_.PairingUrl()));
  // Standard output into a pipe or file is usually buffered in blocks; without the flush a reader
  // would get the new address late.
  std::fflush(stdout);
  Refresh();
  return true;
}

void WindowRemote::Refresh(const QString& error) {
  PairingShown shown;
  shown.url = remote_.PairingUrl();
  const remote::QrCode code = remote_.PairingCode();
  shown.size = code.size;
  shown.modules = code.dark;
  const QString at = remote_.Address();
  shown.listening = remote_.Listening();
  shown.loopbackOnly = remote_.LoopbackOnly();
  shown.error = error;

  choices_.clear();
  const auto offer = [&](const QString& address, const QString& network, bool loopback) {
    // Taken before the push, the size is the index the new entry gets: with two choices in the
    // list, a match gives 2. If an address is offered twice, the later one becomes current.
    if (address == at) shown.current = static_cast<int>(choices_.size());
    choices_.push_back(address);
    shown.choices.push_back({address, network, loopback});
  };
  for (const remote::OwnAddress& a : addresses_()) offer(a.address, a.network, false);
  offer(QStringLiteral("127.0.0.1"), QString(), true);
  // Still negative means no offer matched `at`; offering `at` itself adds it and marks it current.
  if (shown.current < 0) offer(at, QString(), shown.loopbackOnly);
  pairing_.Show(shown);
}

}  // namespace orvane
