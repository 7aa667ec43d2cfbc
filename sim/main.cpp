// orvane-sim: the simulated unit on a pseudo-terminal registered as a COM port, and a monitor
// of every byte that passes, decoded frame by frame. See --help.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "link/com_links.h"
#include "option_values.h"
#include "process.h"
#include "pty_transport.h"
#include "unit_sim.h"

namespace {

using orvane::sim::Faults;
using orvane::sim::kMaxSeconds;
using orvane::sim::ParsePlay;
using orvane::sim::PlayStep;
using orvane::sim::PtyTransport;
using orvane::sim::ReadReal;
using orvane::sim::ReadWhole;
using orvane::sim::SimEvent;
using orvane::sim::UnitSim;

constexpr const char* kDescription =
    "The simulated unit on a pseudo-terminal, registered as a COM port for the panel.\n"
    "Prints every byte in both directions, decoded, unless --quiet.";

// Defaults stand for options not given: com 0 makes Open take the first free number, exitWithPid 0
// watches no process, and randomEvery 0 turns the random changes off. closeAfter needs a negative
// default because 0 is a valid time and closes the line in the first round.
struct Options {
  int com = 0;
  Faults faults;
  double closeAfter = -1;
  std::uint64_t seed = 1;
  std::vector<PlayStep> play;
  double randomEvery = 0;
  bool quiet = false;
  long exitWithPid = 0;
};

// The options as the parser knows them, one row each; the ranges of the
// numbers are checked where they are read (ParseArgs).
struct OptionRow {
  const char* name;
  const char* valueName;  // nullptr: a switch
  const char* help;
  const char* alias = nullptr;
};
constexpr OptionRow kOptions[] = {
    {"com", "N", "register as COM N (1-16); default: the first free number"},
    {"silent", nullptr, "read everything, answer nothing (a hung unit)"},
    {"reject", nullptr, "answer every frame with 0x55 and apply nothing"},
    {"answer-twice", nullptr, "send every reply byte twice"},
    {"drop", "RATE", "drop this fraction (0-1) of the reply bytes"},
    {"corrupt", "RATE", "flip one bit in this fraction (0-1) of the bytes sent"},
    {"latency", "MS", "delay each reply byte by MS milliseconds (0-60000)"},
    {"close-after", "SECONDS",
     "close the line after SECONDS (0-86400; the panel's port then fails)"},
    {"seed", "N", "seed of the random faults and changes (default 1)"},
    {"play", "SPEC",
     "front-panel changes to make, e.g. \"2=70@3.5,32=40@5\": parameter 2 to 70 at 3.5 s, "
     "parameter 32 to 40 at 5 s"},
    {"random-changes", "SECONDS", "a random front-panel change every SECONDS (0.001-86400)"},
    {"quiet", nullptr, "print only the registered port"},
    {"exit-with-pid", "PID", "end when process PID ends"},
    {"help", nullptr, "this text", "h"},
};

// The numbers of the options, each read and checked against its range.
bool ReadNumbers(const QCommandLineParser& parser, Options& o, std::string& error) {
  const auto given = [&](const char* name) { return parser.isSet(QString::fromUtf8(name)); };
  const auto text = [&](const char* name) {
    return parser.value(QString::fromUtf8(name)).toStdString();
  };
  std::uint64_t n = 0;
  if (given("com")) {
    if (!ReadWhole("--com", text("com"), 1, orvane::kMaxComPort, n, error)) return false;
    o.com = static_cast<int>(n);
  }
  if (given("latency")) {
    if (!ReadWhole("--latency", text("latency"), 0, 60000, n, error)) return false;
    o.faults.latencyMs = static_cast<std::int64_t>(n);
  }
  // The chain stops at the first value that fails, so error speaks of one option, in the order
  // tested here and not that of the command line. Values read before it stay in o, which does no
  // harm because a false result makes main end before it uses them.
  if ((given("drop") && !ReadReal("--drop", text("drop"), 0, 1, o.faults.dropRate, error)) ||
      (given("corrupt") &&
       !ReadReal("--corrupt", text("corrupt"), 0, 1, o.faults.corruptRate, error)) ||
      (given("close-after") &&
       !ReadReal("--close-after", text("close-after"), 0, kMaxSeconds, o.closeAfter, error)) ||
      (given("random-changes") && !ReadReal("--random-changes", text("random-changes"), 0.001,
                                            kMaxSeconds, o.randomEvery, error)) ||
      (given("seed") && !ReadWhole("--seed", text("seed"), 0,
                                   std::numeric_limits<std::uint64_t>::max(), o.seed, error))) {
    return false;
  }
  // --play may be given more than once; the steps of all of them gather in one list, which main
  // sorts by time.
  for (const QString& spec : parser.values(QStringLiteral("play"))) {
    if (!ParsePlay(spec.toStdString(), o.play, error)) return false;
  }
  if (given("exit-with-pid")) {
    if (!ReadWhole("--exit-with-pid", text("exit-with-pid"), 1, orvane::sim::kMaxProcessId, n,
                   error)) {
      return false;
    }
    o.exitWithPid = static_cast<long>(n);
    // Ending at once with status 0 would pass for a unit that ran.
    if (orvane::sim::ProcessGone(o.exitWithPid)) {
      error = "--exit-with-pid: no process " + std::to_string(n) + " is running";
      return false;
    }
  }
  return true;
}

// Every error (an unknown option, a missing value, a number that is none or
// out of its range) ends the program with status 2 before anything is
// registered.
bool ParseArgs(const QStringList& args, Options& o, std::string& error, bool& help,
               std::string& helpText) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(kDescription));
  // Makes -com 3 mean the same as --com 3; by default Qt would read it as the short options c, o
  // and m.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const OptionRow& row : kOptions) {
    QStringList names{QString::fromUtf8(row.name)};
    if (row.alias != nullptr) names.prepend(QString::fromUtf8(row.alias));
    QCommandLineOption option(names, QString::fromUtf8(row.help));
    if (row.valueName != nullptr) option.setValueName(QString::fromUtf8(row.valueName));
    parser.addOption(option);
  }
  // parse() only reports a failure, whereas process() would print and exit by itself, and main
  // could not choose status 2.
  if (!parser.parse(args)) {
    error = parser.errorText().toStdString() + " (see --help)";
    return false;
  }
  // Looked at before the stray arguments and the numbers, so --help --com 99 still prints the help
  // and ends with status 0.
  if (parser.isSet(QStringLiteral("help"))) {
    help = true;
    helpText = parser.helpText().toStdString();
    return true;
  }
  if (!parser.positionalArguments().isEmpty()) {
    error = "unexpected argument \"" + parser.positionalArguments().first().toStdString() +
            "\" (see --help)";
    return false;
  }
  o.faults.silent = parser.isSet(QStringLiteral("silent"));
  o.faults.rejectAll = parser.isSet(QStringLiteral("reject"));
  o.faults.answerTwice = parser.isSet(QStringLiteral("answer-twice"));
  o.quiet = parser.isSet(QStringLiteral("quiet"));
  return ReadNumbers(parser, o, error);
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering also when stdout is a pipe or a file, so a program waiting for the port's line
  // gets it at once.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // For the parser and its help text (the program's name); no event loop runs.
  const QCoreApplication app(argc, argv);
  Options opts;
  std::string error;
  std::string helpText;
  bool help = false;
  if (!ParseArgs(QCoreApplication::arguments(), opts, error, help, helpText)) {
    std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(helpText.c_str(), stdout);
    return 0;
  }

  // Before the port is registered: a signal that came after Open with the default action in force
  // would kill the program and leave the link behind.
  orvane::sim::StopOnEndRequests();

  UnitSim unit(opts.seed);
  unit.SetFaults(opts.faults);
  PtyTransport line(unit);
  if (!opts.quiet) {
    unit.SetEventCallback([](const SimEvent& e) {
      std::printf("[%4lld.%03lld] %s\n", static_cast<long long>(e.timeMs / 1000),
                  static_cast<long long>(e.timeMs % 1000), orvane::sim::FormatEvent(e).c_str());
    });
  } else {
    // An empty callback and not none: without one the unit keeps each event in events_, which
    // would grow for as long as the program runs.
    unit.SetEventCallback([](const SimEvent&) {});
  }
  if (!line.Open(opts.com, error)) {
    std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
    return 1;
  }
  // Taken now because Close sets the transport's number back to 0, and the last message still
  // needs it.
  const int com = line.ComNumber();
  std::printf("orvane-sim: COM %d -> %s\n", com, line.DevicePath().c_str());

  std::size_t nextPlay = 0;
  std::sort(opts.play.begin(), opts.play.end(),
            [](const PlayStep& a, const PlayStep& b) { return a.atMs < b.atMs; });
  // Every time was checked to lie within a day, so the milliseconds fit.
  const std::int64_t randomEveryMs = std::llround(opts.randomEvery * 1000);
  // The first random change comes after one full period, not at the start; -1 means none.
  std::int64_t nextRandom = randomEveryMs > 0 ? randomEveryMs : -1;
  const std::int64_t closeAt = opts.closeAfter >= 0 ? std::llround(opts.closeAfter * 1000) : -1;

  while (!orvane::sim::StopRequested()) {
    const std::int64_t now = line.NowMs();
    if (opts.exitWithPid != 0 && orvane::sim::ProcessGone(opts.exitWithPid)) break;
    // A loop, since a late round can find several steps due: with steps at 3500 and 3510 ms and
    // now at 3600, both run here.
    while (nextPlay < opts.play.size() && opts.play[nextPlay].atMs <= now) {
      const PlayStep& s = opts.play[nextPlay++];
      unit.FrontPanelChange(s.param, static_cast<std::uint8_t>(s.value));
    }
    if (nextRandom >= 0 && now >= nextRandom) {
      unit.RandomFrontPanelChange();
      // Counted from the planned time, not from now, so delays don't stretch the period. With a
      // period of 50 ms and now at 120, the change due at 50 runs, the next is due at 100, and the
      // wait of -20 becomes 0 for another round at once.
      nextRandom += randomEveryMs;
    }
    // Repeated calls do nothing once the line is closed; RunOnce below sees the closed line,
    // closes the transport and returns false, which ends the loop.
    if (closeAt >= 0 && now >= closeAt) unit.CloseLine(now);

    // Wake for the next planned action; at the latest every 100 ms, to look at the pid.
    std::int64_t wait = 100;
    if (nextPlay < opts.play.size()) wait = std::min(wait, opts.play[nextPlay].atMs - now);
    if (nextRandom >= 0) wait = std::min(wait, nextRandom - now);
    if (closeAt >= 0 && !unit.LineClosed()) wait = std::min(wait, closeAt - now);
    if (!line.RunOnce(static_cast<int>(std::max<std::int64_t>(wait, 0)))) {
      std::printf("orvane-sim: the line is closed\n");
      break;
    }
  }
  // Needed when a signal or the watched pid ended the loop; after a closed line RunOnce has
  // already done it and this finds nothing left to close.
  line.Close();
  std::printf("orvane-sim: COM %d removed\n", com);
  return 0;
}
