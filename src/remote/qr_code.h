// The pairing address as a QR code, for a phone's camera: the modules as a square of dark and
// light, with no toolkit in it, so that a window can draw it and a terminal can print it.
#pragma once

#include <string>
#include <vector>

namespace orvane::remote {

struct QrCode {
  int size = 0;            // modules a side; 0 when the text could not be encoded
  std::vector<bool> dark;  // size * size, row by row
  bool Dark(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};

// Encodes `text` (8-bit mode, error correction level M, the smallest version that holds it).
QrCode EncodeQr(const std::string& text);

// The code for a terminal: two modules a character (half blocks), with its light margin, in
// white on black set by escape codes, so that it reads the right way round on a light or a
// dark terminal. One line a pair of module rows, each ending in a newline.
std::string QrText(const QrCode& code);

}  // namespace orvane::remote
