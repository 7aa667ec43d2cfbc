// The command line of orvane-ctl: the options, the command and its
// arguments, the help text and the exit statuses. Parsing looks at nothing
// outside the arguments; what a port or a setting names is judged later.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::ctl {

enum ExitCode : int {
  kExitDone = 0,
  kExitUsage = 1,
  kExitDiffer = 1,         // diff: the files differ, as diff(1) says it
  kExitOutput = 1,         // standard output cannot be written
  kExitPort = 2,           // the port cannot be opened
  kExitUnit = 3,           // the unit did not answer, or refused, after the panel's resends
  kExitFile = 4,           // not a valid parameter file
  kExitRemote = 5,         // serve: the remote cannot listen at its address, or is missing
  kExitInterrupted = 130,  // Ctrl+C (SIGINT); another signal n ends with 128 + n
};

struct PortSpec {
  int number = 0;      // a COM number 1 to 16; 0 with no device: the panel's first port
  std::string device;  // a device path instead of a number
};

struct CommandLine {
  PortSpec port;
  bool json = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::string command;
  std::vector<std::string> args;
  // serve: where the remote listens, as given ("" when --listen was not given: the loopback).
  std::string listen;
};

// The arguments after the program's name; nothing, with the reason in error,
// on bad usage.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
// "3", "COM3", "COM 3" or a device path; nothing when it is none of them.
std::optional<PortSpec> ParsePortSpec(const std::string& text);

// The text of --help.
const char* HelpText();

}  // namespace orvane::ctl
