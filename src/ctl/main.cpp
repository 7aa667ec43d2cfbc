// orvane-ctl: the unit from the command line, on the panel's own session.
// See --help and orvane-ctl(1).
//
// A request to end from outside (Ctrl+C, SIGTERM, a hang-up, a reader of
// our output that went away) signs the unit off before the program ends,
// as closing the panel's window does; so does a line that cannot be written.
#include <QCoreApplication>
#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ctl/command_line.h"
#include "ctl/ctl_session.h"
#include "ctl/report.h"
#include "ctl/standard_streams.h"
#include "serial/qt_serial_port.h"
#include "session/end_requests.h"

namespace {

// Standard output of a command that printed outside the report (--help,
// --version) or whose last line is still buffered: a write that failed is
// told, and ends with status 1.
int Finish(orvane::ctl::Report& report, int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "orvane-ctl: standard output cannot be written (%s)\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return orvane::ctl::kExitOutput;
  }
  if (report.OutputFailed()) return report.OutputLost();
  return status;
}

// The exit status tells which request ended the command (130 for Ctrl+C, 143
// for SIGTERM): the window's own requests to end, with a reader of our output
// that went away beside them.
void InterruptOnSignals(orvane::ctl::CtlSession& session) {
  using orvane::EndRequest;
  orvane::WatchEndRequests(
      {EndRequest::Interrupt, EndRequest::Terminate, EndRequest::HangUp, EndRequest::OutputGone},
      [&session](EndRequest r) { session.Interrupt(orvane::EndRequestNumber(r)); });
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvane::ctl;
  OpenClosedStandardDescriptors();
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
    return Finish(report, kExitDone);
  }
  if (line->version) {
    std::puts("orvane-ctl " ORVANE_VERSION);
    return Finish(report, kExitDone);
  }
  if (line->command == "show" || line->command == "diff") {
    return Finish(report, RunFileCommand(*line, report));
  }

  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orvane-ctl"));
  if (line->verbose) QLoggingCategory::setFilterRules(QStringLiteral("orvane.link.debug=true"));

  orvane::QtSerialPort device;
  if (line->command == "ports") return Finish(report, RunPorts(device, report));
  // The session ticks in an event loop, whose read notifier takes what the
  // unit sends as it comes and tells the session at once.
  device.LeaveReadingToTheEventLoop();
  CtlSession session(device, report, line->verbose);
  InterruptOnSignals(session);
  return RunSessionCommand(*line, session, report);
}
