// The pairing address as a QR code: a symbol a camera can find (its three finder patterns in
// place, dark where they must be) and large enough for the address and its token.
#include "remote/qr_code.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::remote {
namespace {

// The 7 by 7 finder pattern: a dark ring, a light ring, a dark 3 by 3 centre.
bool FinderAt(const QrCode& code, int left, int top) {
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 7; ++x) {
      const int ring = std::min(std::min(x, y), std::min(6 - x, 6 - y));
      const bool dark = ring != 1;
      if (code.Dark(left + x, top + y) != dark) return false;
    }
  }
  return true;
}

TEST(QrCode, ThePairingAddressIsASymbolACameraFinds) {
  const QrCode code =
      EncodeQr("http://192.168.100.200:65535/?token=0123456789abcdef0123456789abcdef");
  ASSERT_GT(code.size, 0);
  ASSERT_EQ(code.dark.size(), static_cast<std::size_t>(code.size * code.size));
  EXPECT_EQ((code.size - 17) % 4, 0) << "a QR symbol is 17 + 4 * version modules a side";
  EXPECT_TRUE(FinderAt(code, 0, 0));
  EXPECT_TRUE(FinderAt(code, code.size - 7, 0));
  EXPECT_TRUE(FinderAt(code, 0, code.size - 7));
  EXPECT_FALSE(FinderAt(code, code.size - 7, code.size - 7)) << "no finder in the fourth corner";
}

}  // namespace
}  // namespace orvane::remote
