// The number at the start of a text, as the panel reads numbers back from
// label captions and parameter files. Blanks, tabs and line feeds are
// skipped wherever they stand before and inside the number; then an
// optional sign, decimal digits and an optional fraction after "." are
// read; reading stops at the first other character. A text that starts with
// no number gives 0: "100Hz" is 100, "120ms" is 120, "01:000//x" is 1.
// Exponents and other bases are not read: "1e3" is 1, "0x10" is 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane {

double LeadingNumber(std::string_view text);

// Rounds to a whole number, a half going to the even neighbour
// (2.5 gives 2, 3.5 gives 4, -2.5 gives -2).
long RoundHalfEven(double x);

// LeadingNumber, rounded half to even.
inline long LeadingWholeNumber(std::string_view text) { return RoundHalfEven(LeadingNumber(text)); }

// The whole number a label shows, as a byte for a frame (0 to 255).
inline std::uint8_t LeadingByte(std::string_view text) {
  const long v = LeadingWholeNumber(text);
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace orvane
