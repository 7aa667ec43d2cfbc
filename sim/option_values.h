// The values of orvane-sim's options as they are read from the command line:
// numbers written out in full and in their range, and the --play schedule of
// front-panel changes. Each error says what was given and what is wanted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::sim {

// Upper bound of every time given in seconds: a day.
constexpr double kMaxSeconds = 86400;

// One change of --play: parameter param to value, atMs after the start.
struct PlayStep {
  std::int64_t atMs;
  int param;
  int value;
  bool operator==(const PlayStep&) const = default;
};

// A number written out in full and in its range: no blanks, no sign on a
// whole number, no NaN or infinity, nothing that overflows. option names it
// in the error ("--drop").
bool ReadReal(const std::string& option, const std::string& text, double min, double max,
              double& out, std::string& error);
bool ReadWhole(const std::string& option, const std::string& text, std::uint64_t min,
               std::uint64_t max, std::uint64_t& out, std::string& error);

// "2=70@3.5,32=40@5": parameter 2 (1 to 39) to 70 (0 to 255) at 3.5 s (0 to
// a day), parameter 32 to 40 at 5 s. Appends the steps in the order given;
// on the first item that is none, appends nothing more and says why.
bool ParsePlay(const std::string& spec, std::vector<PlayStep>& steps, std::string& error);

}  // namespace orvane::sim
