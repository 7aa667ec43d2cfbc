/*
 * Reads the decimal number a text begins with, and rounds numbers to whole ones. The reader moves
 * one index forward through sign, digits and fraction and does not go back.
 */
#include "model/leading_number.h"

#include <cmath>

namespace orvane {
namespace {
bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skip = [&] {
    while (i < n && IsSkipped(text[i])) ++i;
  };
  skip();
  double sign = 1;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1;
    ++i;
    skip();
  }
  double value = 0;
  bool digits = false;
  while (i < n) {
    if (IsDigit(text[i])) {
      // Long digit runs saturate instead of overflowing into infinity.
      if (value < 1e300) value = value * 10 + (text[i] - '0');
      digits = true;
      ++i;
    } else if (IsSkipped(text[i])) {
      ++i;
    } else {
      break;
    }
  }
  if (i < n && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < n) {
      if (IsDigit(text[i])) {
        // Each digit weighs a tenth of the one before: "1.25" adds 2 * 0.1, then 5 * 0.01.
        value += (text[i] - '0') * scale;
        scale /= 10;
        digits = true;
        ++i;
      } else if (IsSkipped(text[i])) {
        ++i;
      } else {
        break;
      }
    }
  }
  // Without a digit, as in "-" or ".", the result is 0.
  return digits ? sign * value : 0;
}

long RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x > 0 ? 1L << 30 : -(1L << 30);
  if (x > 1e15) return 1L << 50;
  if (x < -1e15) return -(1L << 50);
  const double r = std::nearbyint(x);  // the default rounding mode is to nearest, ties to even
  return static_cast<long>(r);
}

}  // namespace orvane
