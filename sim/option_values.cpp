/*
 * Turns option text into checked numbers and a schedule into steps. Both number readers convert
 * with from_chars, demand that the whole text was used and the value lies in range, and write the
 * result only on success. The schedule reader cuts its text at commas and passes each item's three
 * parts to them.
 */
#include "option_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace orvane::sim {

bool ReadReal(const std::string& option, const std::string& text, double min, double max,
              double& out, std::string& error) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text such as 12x. from_chars also accepts nan, which no
  // comparison with min or max would catch, hence isfinite.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < min || value > max) {
    char range[80];
    std::snprintf(range, sizeof range, "a number from %g to %g", min, max);
    error = option + ": \"" + text + "\" is not " + range;
    return false;
  }
  out = value;
  return true;
}

bool ReadWhole(const std::string& option, const std::string& text, std::uint64_t min,
               std::uint64_t max, std::uint64_t& out, std::string& error) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    error = option + ": \"" + text + "\" is not a whole number from " + std::to_string(min) +
            " to " + std::to_string(max);
    return false;
  }
  out = value;
  return true;
}

bool ParsePlay(const std::string& spec, std::vector<PlayStep>& steps, std::string& error) {
  std::size_t pos = 0;
  // With <=, an empty spec or a trailing comma yields one more, empty item, which is refused
  // below. After the last item pos is size + 1 and ends the loop.
  while (pos <= spec.size()) {
    std::size_t comma = spec.find(',', pos);
    if (comma == std::string::npos) comma = spec.size();
    const std::string item = spec.substr(pos, comma - pos);
    const std::size_t eq = item.find('=');
    const std::size_t at = item.find('@');
    if (eq == std::string::npos || at == std::string::npos || at < eq) {
      error = "--play: \"" + item + "\" is not PARAM=VALUE@SECONDS";
      return false;
    }
    const std::string what = "--play \"" + item + "\": ";
    std::uint64_t param = 0;
    std::uint64_t value = 0;
    double seconds = 0;
    if (!ReadWhole(what + "parameter", item.substr(0, eq), 1, 39, param, error) ||
        !ReadWhole(what + "value", item.substr(eq + 1, at - eq - 1), 0, 255, value, error) ||
        !ReadReal(what + "time", item.substr(at + 1), 0, kMaxSeconds, seconds, error)) {
      return false;
    }
    steps.push_back(
        {std::llround(seconds * 1000), static_cast<int>(param), static_cast<int>(value)});
    pos = comma + 1;
  }
  return true;
}

}  // namespace orvane::sim
