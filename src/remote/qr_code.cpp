#include "remote/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace orvane::remote {

QrCode EncodeQr(const std::string& text) {
  QrCode code;
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
      QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!encoded) return code;
  code.size = encoded->width;
  code.dark.resize(static_cast<std::size_t>(code.size) * code.size);
  // Bit 0 of each byte is the module's colour; the other bits say what part of the symbol it is.
  for (std::size_t i = 0; i < code.dark.size(); ++i) code.dark[i] = (encoded->data[i] & 1) != 0;
  return code;
}

std::string QrText(const QrCode& code) {
  constexpr int kMargin = 2;  // modules; a terminal's own border adds to it
  const int side = code.size + 2 * kMargin;
  const auto light = [&](int x, int y) {
    x -= kMargin;
    y -= kMargin;
    return x < 0 || y < 0 || x >= code.size || y >= code.size || !code.Dark(x, y);
  };
  std::string out;
  for (int y = 0; y < side; y += 2) {
    out += "\033[37;40m";
    for (int x = 0; x < side; ++x) {
      const bool top = light(x, y);
      const bool bottom = y + 1 < side ? light(x, y + 1) : false;
      out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    out += "\033[0m\n";
  }
  return out;
}

}  // namespace orvane::remote
