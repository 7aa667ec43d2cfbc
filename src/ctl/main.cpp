// orvane-ctl: the unit from the command line, on the panel's own session.
// See --help and orvane-ctl(1).
//
// A request to end from outside (Ctrl+C, SIGTERM, a hang-up, a reader of
// our output that went away) signs the unit off before the program ends,
// as closing the panel's window does.
#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "ctl/command_line.h"
#include "ctl/ctl_session.h"
#include "ctl/report.h"
#include "serial/qt_serial_port.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &c, 1);
}

void InterruptOnSignals(orvane::ctl::CtlSession& session) {
  if (pipe(signalPipe) != 0) return;
  auto* notifier =
      new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [&session] {
    char c;
    [[maybe_unused]] const ssize_t n = read(signalPipe[0], &c, 1);
    session.Interrupt();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(s, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvane::ctl;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<CommandLine> line = ParseCommandLine(args, error);
  bool json = false;
  for (const std::string& a : args) json = json || a == "--json";
  Report report(line ? line->json : json, stdout, stderr);
  if (!line) {
    report.Fail(kExitUsage, "", error);
    if (!report.Json()) std::fputs("Try 'orvane-ctl --help'.\n", stderr);
    return kExitUsage;
  }
  if (line->help) {
    std::fputs(HelpText(), stdout);
    return kExitDone;
  }
  if (line->version) {
    std::puts("orvane-ctl " ORVANE_VERSION);
    return kExitDone;
  }
  if (line->command == "show" || line->command == "diff") return RunFileCommand(*line, report);

  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orvane-ctl"));
  if (line->verbose) QLoggingCategory::setFilterRules(QStringLiteral("orvane.link.debug=true"));

  orvane::QtSerialPort device;
  if (line->command == "ports") return RunPorts(device, report);
  // The session ticks in an event loop, whose read notifier takes what the
  // unit sends as it comes and tells the session at once.
  device.LeaveReadingToTheEventLoop();
  CtlSession session(device, report, line->verbose);
  InterruptOnSignals(session);
  return RunSessionCommand(*line, session, report);
}
