// orvane-panel: the control panel.
//
//   orvane-panel                          the panel
//   orvane-panel --remote[=ADDRESS:PORT]  the panel, and the room's remote: a page for a phone's
//                                         browser, on 127.0.0.1:8470 unless an address is given
//
// A request to end from outside (SIGTERM at logout, SIGINT, SIGHUP) closes
// the window as the user would, so the unit hears the sign-off frame.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "remote/listen_address.h"
#include "remote/qr_code.h"
#include "remote/remote_server.h"
#include "serial/qt_serial_port.h"
#include "session/link_log.h"
#include "session/session.h"
#include "window/pairing_window.h"
#include "window/panel_window.h"
#include "window/qt_prompts.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvane-panel [--remote[=ADDRESS:PORT]]\n"
    "The control panel of the Orvane-C karaoke effects unit.\n"
    "\n"
    "  --remote[=ADDRESS:PORT]  also serve the room's remote, the panel in a phone's browser;\n"
    "                           without an address on 127.0.0.1 (this computer only), port 8470.\n"
    "                           Give this computer's LAN address to reach it from a phone.\n"
    "                           The pairing address is printed and shown as a QR code.\n"
    "  --help                   this text\n";

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &c, 1);
}

void CloseOnSignals(QWidget& window) {
  if (pipe(signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char c;
    [[maybe_unused]] const ssize_t n = read(signalPipe[0], &c, 1);
    window.close();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

struct Options {
  std::optional<orvane::remote::ListenAddress> remote;
};

// Reads the command line after Qt took its own options. Returns an exit status when the
// program is to end at once (help, or a bad option, told on standard error).
std::optional<int> ReadOptions(const QStringList& args, Options& options) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == QLatin1String("--remote") || a.startsWith(QLatin1String("--remote="))) {
      QString error;
      options.remote = orvane::remote::ParseListenAddress(a.mid(9), error);
      if (!options.remote) {
        std::fprintf(stderr, "orvane-panel: --remote: %s\n", qPrintable(error));
        return 2;
      }
      continue;
    }
    std::fprintf(stderr, "orvane-panel: unknown option '%s' (see --help)\n", qPrintable(a));
    return 2;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvane-panel"));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvane.panel"));
  Options options;
  if (const std::optional<int> status = ReadOptions(QApplication::arguments(), options)) {
    return *status;
  }

  orvane::QtSerialPort device;
  // The link log (orvane.link, off by default) sees every byte of the port.
  orvane::LinkLogPort port(device);
  orvane::QtPrompts prompts;
  orvane::Panel panel(port, prompts);
  port.Follow(panel.link);
  // The load may tell the user that there is no port before the window shows.
  orvane::LoadWindow(panel);

  orvane::PanelWindow window(panel);
  CloseOnSignals(window);
  window.show();

  // The remote is one more view of the panel: a page's action enters the model, then the
  // window catches up; every sync of the window (after each event and tick) brings the pages
  // in line. While a box or dialog of the window is open, the pages wait like a person would.
  std::unique_ptr<orvane::remote::RemoteServer> remote;
  std::unique_ptr<orvane::PairingWindow> pairing;
  if (options.remote) {
    QString error;
    remote = orvane::remote::StartRemote(
        panel, *options.remote, [&window] { window.AfterOutsideEvent(); }, "orvane-panel", error);
    if (remote) {
      remote->SetHostBusy([] { return QApplication::activeModalWidget() != nullptr; });
      window.SetAfterSync([&remote] { remote->Sync(); });
      const QString url = remote->PairingUrl();
      const orvane::remote::QrCode code = orvane::remote::EncodeQr(url.toStdString());
      pairing = std::make_unique<orvane::PairingWindow>(url, code.size, code.dark);
    } else {
      pairing = std::make_unique<orvane::PairingWindow>(
          QStringLiteral("遥控未能启动 / The remote could not start:\n%1").arg(error), 0,
          std::vector<bool>{});
    }
    pairing->show();
  }

  window.StartTimer();
  const int status = QApplication::exec();
  window.SetAfterSync(nullptr);
  return status;
}
