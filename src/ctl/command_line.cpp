/*
 * Turns the argument list into a CommandLine, or into nothing with the reason in `error`.
 * ParseCommandLine walks the arguments once, parting options from words: the first word is the
 * command, the rest are its arguments. The command, its argument count and its preset number are
 * checked only after the walk, so options may stand before or after the command. ParsePortSpec
 * judges the form of a port, not whether it exists.
 */
#include "ctl/command_line.h"

#include <algorithm>
#include <cctype>

#include "link/com_links.h"

namespace orvane::ctl {
namespace {

// One command and the argument counts it accepts, both bounds included. `args` is the wording for
// the usage error, empty for a command that takes none.
struct CommandRow {
  const char* name;
  int minArgs;
  int maxArgs;  // -1: any number
  const char* args;
};

// A name added here passes the parser, but RunSession in ctl_session.cpp chooses the work by name
// as well, and HelpText lists the commands by hand; the three must be kept in step.
const CommandRow kCommands[] = {
    {"ports", 0, 0, ""},   {"upload", 1, 1, "FILE"}, {"set", 1, -1, "NAME=VALUE..."},
    {"recall", 1, 1, "N"}, {"store", 1, 1, "N"},     {"mute", 0, 0, ""},
    {"reset", 0, 0, ""},   {"watch", 0, 0, ""},      {"show", 1, 1, "FILE"},
    {"diff", 2, 2, "A B"}, {"serve", 0, 0, ""},
};

// The match is exact, case included. The result points into the static table, so it stays valid;
// null means an unknown command.
const CommandRow* FindCommand(const std::string& name) {
  for (const CommandRow& row : kCommands) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// all_of is true for an empty range, hence the separate test: empty text must not reach std::stoi,
// which would throw. The lambda takes unsigned char because isdigit is undefined for negative
// values.
bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// For upload this gives "upload takes FILE: orvane-ctl upload FILE", for mute "mute takes no
// arguments: orvane-ctl mute".
std::string ArgsError(const CommandRow& row) {
  return std::string(row.name) + " takes " + (row.args[0] ? row.args : "no arguments") +
         ": orvane-ctl " + row.name + (row.args[0] ? " " : "") + row.args;
}

}  // namespace

std::optional<PortSpec> ParsePortSpec(const std::string& text) {
  // A slash anywhere makes the text a device path, kept as given with number 0. A bare "ttyUSB0"
  // has none and is refused below.
  if (text.find('/') != std::string::npos) return PortSpec{0, text};
  std::string number = text;
  // The prefix counts only as "COM" or "com", not "Com", and one space may follow: "COM 3" becomes
  // " 3", then "3". "COM" alone is left whole and fails the digit test, as does "COM " once it is
  // emptied.
  if (number.size() > 3 && (number.compare(0, 3, "COM") == 0 || number.compare(0, 3, "com") == 0)) {
    number.erase(0, 3);
    if (!number.empty() && number[0] == ' ') number.erase(0, 1);
  }
  // Two digits at most keep std::stoi from overflowing: "03" is port 3, "003" is refused.
  if (!AllDigits(number) || number.size() > 2) return std::nullopt;
  const int n = std::stoi(number);
  // Zero must not get through: a PortSpec with number 0 and no device means the panel's first
  // port.
  if (n < 1 || n > kMaxComPort) return std::nullopt;
  return PortSpec{n, {}};
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine line;
  bool optionsEnded = false;
  bool listenGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty string count as words, and so does everything after "--": `show --
    // -x` gives the command show with the argument "-x". The first word fills the command and
    // later ones are appended.
    if (optionsEnded || a.size() < 2 || a[0] != '-' || a == "-") {
      (line.command.empty() ? line.command : line.args.emplace_back()) = a;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
    } else if (a == "--help" || a == "-h") {
      line.help = true;
    } else if (a == "--version") {
      line.version = true;
    } else if (a == "--json") {
      line.json = true;
    } else if (a == "--verbose" || a == "-v") {
      line.verbose = true;
    } else if (a == "--port" || a.starts_with("--port=")) {
      std::string value;
      if (a == "--port") {
        if (i + 1 >= args.size()) {
          error = "--port needs a port: a COM number (3, COM3) or a device (/dev/ttyUSB0)";
          return std::nullopt;
        }
        // The next argument is the value whatever it looks like, and advancing i keeps the loop
        // from reading it again. In `--port --json` the text "--json" is tried as a port and
        // refused.
        value = args[++i];
      } else {
        // Seven is the length of "--port=". With nothing after the sign the value is empty, which
        // ParsePortSpec refuses.
        value = a.substr(7);
      }
      const std::optional<PortSpec> port = ParsePortSpec(value);
      if (!port) {
        error = "\"" + value +
                "\" is no port: give a COM number 1 to 16 (3, COM3) or a device (/dev/ttyUSB0)";
        return std::nullopt;
      }
      // A repeated --port overrides the one before it.
      line.port = *port;
    } else if (a == "--listen" || a.starts_with("--listen=")) {
      if (a == "--listen" && i + 1 >= args.size()) {
        error = "--listen needs an address: ADDRESS:PORT (127.0.0.1:8470, 192.168.1.20)";
        return std::nullopt;
      }
      // Nine is the length of "--listen=". As with --port, the separate form consumes the next
      // argument and the last one given wins.
      line.listen = a == "--listen" ? args[++i] : a.substr(9);
      listenGiven = true;
      // The address itself is the remote's to read, once serve has loaded it.
      if (line.listen.empty()) {
        error = "--listen: no address given";
        return std::nullopt;
      }
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Help and version need no command, so they return before the checks below. A bad option
  // anywhere in the arguments has already failed by now, even after --help.
  if (line.help || line.version) return line;
  if (line.command.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  const CommandRow* row = FindCommand(line.command);
  if (row == nullptr) {
    error = "unknown command " + line.command;
    return std::nullopt;
  }
  // This can only be judged after the walk, since the command may come after the option.
  if (listenGiven && line.command != "serve") {
    error = "--listen goes with serve: orvane-ctl serve --listen ADDRESS:PORT";
    return std::nullopt;
  }
  const int count = static_cast<int>(line.args.size());
  // A negative maxArgs skips the upper test: `set` takes one argument or more, while `diff A`
  // fails with 1 below 2.
  if (count < row->minArgs || (row->maxArgs >= 0 && count > row->maxArgs)) {
    error = ArgsError(*row);
    return std::nullopt;
  }
  if (line.command == "recall" || line.command == "store") {
    const std::string& n = line.args[0];
    // The count check above guarantees args[0]. One digit from 1 to 5 is what later code relies
    // on: RunSession passes it to std::stoi, and Recall and Store use the number less one as an
    // index into RunMode, 0 to 4. "05" is refused for its length.
    if (!AllDigits(n) || n.size() > 1 || n[0] < '1' || n[0] > '5') {
      error = line.command + " takes a preset number 1 to 5, not \"" + n + "\"";
      return std::nullopt;
    }
  }
  return line;
}

// The text is a literal with static lifetime, so the caller must not free it. Its numbers are
// written out by hand: the exit statuses have to follow ExitCode, and the preset range the check
// in ParseCommandLine.
const char* HelpText() {
  return R"(Usage: orvane-ctl [--port PORT] [--json] [--verbose] COMMAND [ARGS...]
       orvane-ctl [--port PORT] serve [--listen ADDRESS:PORT]
The Orvane unit from the command line, through the panel's own session: the
same handshake, frames, resends, waits and watchdog as the window.

Commands:
  ports               the COM numbers with their devices, as the panel lists them
  upload FILE         connect, send the parameter file as the panel does when it
                      loads it online (26 settings), sign off
  set NAME=VALUE...   connect, send each setting as the panel does when that
                      control is moved, sign off. NAME is the control's name
                      (MusicTreble, EchoDelay, MaxMicVolume; any case); VALUE is
                      what its value label shows (+3dB, 120ms, L+30%, 100Hz, 20)
                      or the caption of its button (CD, b2, Stereo; pitch 0).
                      MaxMusicVolume and MaxMicVolume send the limit and then,
                      once it is accepted, the volume it governs, as the panel
                      does: two frames. A volume is checked against a limit
                      set in the same command; a limit set in an earlier run
                      is not known here, and the volume goes out unchecked
  recall N            connect, recall effect preset N (1 to 5), sign off
  store N             connect, store the unit's settings as preset N, sign off
  mute                connect, press Mute once (it mutes or unmutes), sign off
  reset               connect, reset the unit and wait for its report, sign off
  watch               connect, print every change the unit reports, one line
                      each, until interrupted (Ctrl+C); then sign off
  show FILE           the settings of a parameter file, without a unit
  diff A B            the settings that differ between two parameter files;
                      as diff(1), exit 1 when they differ, 0 when they do not
  serve               connect, then serve the room's remote (the panel's main
                      controls in a phone's browser) until interrupted; prints
                      the pairing address "remote: http://ADDRESS:PORT/?token=..."
                      and signs off at the end

Values: what orvane-ctl checks and prints are the panel's values, as its
window shows them and its files save them, not the unit's: the unit reports
only its preset, never its settings. A command starts from the panel's
defaults; watch prints what the unit reports as it changes; loading a file
(upload) is how the unit is brought in line with a set of values.

Options:
  --port PORT   a COM number as the panel lists it (3 or COM3), or a serial
                device by its path (/dev/ttyUSB0), also one the panel gives
                no number; never a console. Default: the port the panel
                would open first
  --listen ADDRESS:PORT  serve: where the remote listens; default 127.0.0.1:8470,
                this computer only. Give the LAN address to reach it from a phone
  --json        one JSON object per line on standard output, the last one
                the command's result (or its failure)
  --verbose     the link log on standard error: every frame sent and every
                byte received, decoded (the panel's orvane.link category)
  --help        this text
  --version     the version

Exit status:
  0    done
  1    bad usage: unknown command, a name or value the panel cannot set; or
       standard output cannot be written (the unit is signed off first);
       diff: the files differ
  2    the port cannot be opened: no such port, held by another program,
       no permission (the dialout group)
  3    the unit did not answer, or refused, after the panel's resends; or it
       went silent, or the line was lost
  4    no such file, or not a valid parameter file
  5    serve: the remote cannot listen at its address (in use, not this
       computer's), or it is not installed
  130  interrupted (Ctrl+C); 143 for SIGTERM, 129 for a hang-up: 128 and the
       signal's number. The unit was signed off first; an interrupted upload
       says how many of its 26 settings the unit took

See orvane-ctl(1) for more.
)";
}

}  // namespace orvane::ctl
