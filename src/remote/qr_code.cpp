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

}  // namespace orvane::remote
