// orvane-panel: the control panel.
//
//   orvane-panel                          the panel
//   orvane-panel --remote[=ADDRESS:PORT]  the panel, and the room's remote: a page for a phone's
//                                         browser, on 127.0.0.1:8470 unless an address is given
//   orvane-panel --help | --version
//
// Decisions:
//  - --help and --version are answered before Qt starts, so they work where
//    there is no display at all (over ssh, in a script).
//  - Without a display Qt would abort with a page about reinstalling the
//    program; the panel says in one line that there is no display to open
//    the window on and ends with status 1. Qt's messages while it starts are
//    held back until it has started, and dropped when it could not.
//  - The room's remote is a plugin (remote/remote_plugin.h) that the panel loads
//    only when the command line asks for --remote, from its build folder or its
//    install prefix and nowhere else (remote/remote_loader.h). A panel without
//    it maps none of the remote's libraries (Qt's HTTP server, WebSockets and
//    network, the Kerberos and proxy libraries behind them, the QR code's).
//    When it is missing, the panel says so and ends with status 1; a bad
//    address is a bad option (status 2).
//  - A request to end from outside (SIGTERM at logout, SIGINT, SIGHUP) closes
//    the window as the user would, so the unit hears the sign-off frame
//    (window/end_requests.h).
//  - The start does what a window of the same widgets does, and nothing of
//    the ports: no enumeration, no open, on no thread, before the window's
//    first paint. The load of the ports (the scan, the port list, the first
//    port opened or the no-port message) comes right after that paint,
//    before the event loop takes any input, so the user cannot act before
//    the port is open; the scan's sixteen tries run at once, each on a thread
//    of its own, so the port list shows right after the window.
//    Against a window of the same widgets (bench_fair_floor), a first scan
//    prepared on a thread from the first line of main slowed the main thread
//    on the way to the painted window by more than the load after the paint
//    costs. Threads that were tried and dropped, since no measurement showed
//    them pay beyond the spread of paired starts: fontconfig and Qt's font
//    list read ahead on threads, the icon decoded ahead on a thread.
#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/window_remote.h"
#include "remote/remote_loader.h"
#include "remote/remote_plugin.h"
#include "serial/qt_serial_port.h"
#include "session/link_log.h"
#include "session/orvane_unit.h"
#include "session/wiring.h"
#include "window/app_identity.h"
#include "window/end_requests.h"
#include "window/panel_window.h"
#include "window/qt_prompts.h"
#include "window/screen_fit.h"

namespace {

constexpr char kUsage[] =
    "Usage: orvane-panel [--remote[=ADDRESS:PORT]]\n"
    "       orvane-panel --help | --version\n"
    "\n"
    "The control panel of the Orvane-C karaoke effects unit, on a serial line at 28800 baud.\n"
    "Everything is done in its window; it keeps no settings.\n"
    "\n"
    "  --remote[=ADDRESS:PORT]  also serve the room's remote, the panel in a phone's browser;\n"
    "                           without an address on 127.0.0.1 (this computer only), port 8470.\n"
    "                           Give this computer's LAN address to reach it from a phone.\n"
    "                           The pairing address is printed and shown as a QR code.\n"
    "  -h, --help               print this help and exit\n"
    "  -v, --version            print the version and exit\n"
    "\n"
    "The port list shows COM 1 to COM 16: the links COM1 to COM16 in\n"
    "$XDG_RUNTIME_DIR/orvane-ports/ first, then the serial devices of the system.\n"
    "Qt's own options (-platform, -display, -style, ...) are passed on to Qt.\n"
    "See orvane-panel(1).\n";

// The answer to --help or --version, before Qt starts; nothing when the window is to open.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
      std::printf("orvane-panel %s\n", orvane::AppVersion().toUtf8().constData());
      return 0;
    }
  }
  return std::nullopt;
}

bool AsksForRemote(const char* arg) {
  return !std::strcmp(arg, "--remote") || !std::strncmp(arg, "--remote=", 9);
}

struct Options {
  std::optional<QString> remote;  // where the remote listens, as given
  orvane::remote::RemotePlugin* plugin = nullptr;
};

// Reads the command line after Qt took its own options. Returns an exit status when the
// program is to end at once (a bad option, told on standard error).
std::optional<int> ReadOptions(const QStringList& args, Options& options) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (AsksForRemote(a.toUtf8().constData())) {
      if (options.plugin == nullptr) {
        std::string missing;
        options.plugin = orvane::remote::LoadRemote("orvane-panel", missing);
        if (options.plugin == nullptr) {
          std::fprintf(stderr, "orvane-panel: --remote: %s\n", missing.c_str());
          return 1;
        }
      }
      QString error;
      if (!options.plugin->CheckListenAddress(a.mid(9), error)) {
        std::fprintf(stderr, "orvane-panel: --remote: %s\n", qPrintable(error));
        return 2;
      }
      options.remote = a.mid(9);
      continue;
    }
    std::fprintf(stderr, "orvane-panel: unknown option '%s' (see --help)\n", qPrintable(a));
    return 2;
  }
  return std::nullopt;
}

// Qt's messages while it connects to the display.
struct HeldMessage {
  QtMsgType type;
  QString text;
};
std::vector<HeldMessage> heldMessages;

std::string NoDisplayDetail() {
  const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty() && wayland.isEmpty()) return "DISPLAY and WAYLAND_DISPLAY are unset";
  for (const HeldMessage& m : heldMessages) {
    if (m.text.contains(QLatin1String("connect to display"))) return m.text.toStdString();
  }
  return "DISPLAY is '" + display.toStdString() + "', WAYLAND_DISPLAY is '" +
         wayland.toStdString() + "'";
}

void HoldWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtFatalMsg) {
    heldMessages.push_back({type, text});
    return;
  }
  // Qt could not open the display (its plugin fails and it aborts next).
  std::fprintf(stderr, "orvane-panel: no display to open the window on (%s)\n",
               NoDisplayDetail().c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// orvane.start (off by default) tells when the window was painted and the ports loaded.
Q_LOGGING_CATEGORY(lcStart, "orvane.start", QtWarningMsg)

// Runs `then` once, as soon as the window's first exposure has been painted
// and handed to the screen, before the event loop takes any other event: the
// user sees the window at once, and can act on it only once `then` is done.
// A window that is not exposed within kLatestMs (started minimised, say), or
// whose native window goes, has `then` run all the same.
class AfterFirstPaint : public QObject {
 public:
  static constexpr int kLatestMs = 1000;
  AfterFirstPaint(QWindow* window, std::function<void()> then)
      : window_(window), then_(std::move(then)) {
    window_->installEventFilter(this);
    connect(window_, &QObject::destroyed, this, [this] {
      window_ = nullptr;
      QTimer::singleShot(0, this, [this] { Run(); });
    });
    QTimer::singleShot(kLatestMs, this, [this] { Run(); });
  }
  ~AfterFirstPaint() override {
    if (then_ && window_) window_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Expose) return false;
    static_cast<QObject*>(window_)->event(event);  // painted and on the screen, here and now
    if (window_->isExposed()) Run();
    return true;
  }

 private:
  void Run() {
    if (!then_) return;
    if (window_) window_->removeEventFilter(this);
    std::exchange(then_, nullptr)();
  }

  QPointer<QWindow> window_;
  std::function<void()> then_;
};

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> answered = AnswerCommandLine(argc, argv)) return *answered;

  // Nothing of the ports before the window's first paint (see the header).
  orvane::QtSerialPort device;
  device.LeaveReadingToTheEventLoop();

  const QtMessageHandler standard = qInstallMessageHandler(HoldWhileStarting);
  QApplication app(argc, argv);
  qInstallMessageHandler(standard);
  for (const HeldMessage& m : heldMessages) {
    qt_message_output(m.type, QMessageLogContext(), m.text);
  }
  heldMessages.clear();
  Options options;
  if (const std::optional<int> status = ReadOptions(QApplication::arguments(), options)) {
    return *status;
  }

  // The link log (orvane.link, off by default) sees every byte of the port.
  orvane::LinkLogPort port(device);
  orvane::QtPrompts prompts;
  orvane::Panel panel(orvane::OrvaneUnit(), port, prompts);
  port.Follow(panel);
  prompts.FollowLanguage([&panel] { return panel.CurrentLanguage(); });
  // Named, with its icon, before its first box or window shows.
  orvane::SetUpApplication();
  // What the window shows; the ports follow its first paint.
  orvane::LoadWindowWithoutPorts(panel);

  orvane::PanelWindow window(panel);
  orvane::CloseOnEndRequests(window);
  // A window too large for the screen is drawn at a scale that fits, from its first frame.
  orvane::FitToScreen(window);
  window.show();
  // The port list, the first port opened or the no-port message, and then the tick.
  AfterFirstPaint load(window.windowHandle(), [&] {
    qCInfo(lcStart, "window painted");
    orvane::LoadPorts(panel);
    qCInfo(lcStart, "ports loaded: %d listed, %s",
           static_cast<int>(panel.w.ComSelect.Entries().size()),
           panel.port.IsOpen() ? (panel.w.ComSelect.Text() + " open").c_str() : "none open");
    window.Sync();
    window.StartTimer();
  });

  // The remote is one more view of the panel: a page's action enters the model, then the
  // window catches up; every sync of the window (after each event and tick) brings the pages
  // in line. While a box or dialog of the window is open, the pages wait like a person would.
  // The pairing window shows at the start and comes back from the menu bar.
  std::unique_ptr<orvane::remote::Remote> remote;
  std::unique_ptr<orvane::WindowRemote> beside;
  std::unique_ptr<orvane::PairingWindow> failed;
  if (options.remote) {
    QString error;
    remote = options.plugin->Start(
        panel, *options.remote, [&window] { window.AfterOutsideEvent(); }, error);
    if (remote) {
      std::printf("remote: %s\n", qPrintable(remote->PairingUrl()));
      std::fflush(stdout);
      beside = std::make_unique<orvane::WindowRemote>(window, panel, *remote);
      window.SetAfterSync([&beside] { beside->AfterSync(); });
      beside->ShowPairing();
    } else {
      std::fprintf(stderr, "orvane-panel: remote: %s\n", qPrintable(error));
      failed =
          std::make_unique<orvane::PairingWindow>([&panel] { return panel.CurrentLanguage(); });
      orvane::PairingShown why;
      why.started = false;
      why.error = error;
      failed->Show(why);
      failed->show();
      window.SetAfterSync([&failed] { failed->FollowLanguage(); });
    }
  }

  const int status = QApplication::exec();
  window.SetAfterSync(nullptr);
  return status;
}
