// The pairing address as a QR code: a symbol a camera can find (its three finder patterns in
// place, dark where they must be) and large enough for the address and its token.
#include "remote/qr_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Read back, the terminal's half blocks give the code's modules, light margin and all.
TEST(QrCode, TheTerminalTextHoldsEveryModule) {
  const QrCode code = EncodeQr("http://127.0.0.1:8470/?token=00112233445566778899aabbccddeeff");
  const std::string text = QrText(code);
  const int margin = 2, side = code.size + 2 * margin;
  std::vector<std::vector<bool>> light;  // as read, row by row
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ASSERT_EQ(line.rfind("\033[37;40m", 0), 0u) << "white on black, whatever the terminal";
    line = line.substr(8, line.size() - 8 - 4);  // without the colours and their reset
    std::vector<bool> top, bottom;
    for (std::size_t i = 0; i < line.size();) {
      const bool block = static_cast<unsigned char>(line[i]) == 0xE2;
      const std::string glyph = line.substr(i, block ? 3 : 1);
      i += glyph.size();
      top.push_back(glyph == "\u2588" || glyph == "\u2580");
      bottom.push_back(glyph == "\u2588" || glyph == "\u2584");
    }
    ASSERT_EQ(static_cast<int>(top.size()), side);
    light.push_back(top);
    light.push_back(bottom);
  }
  ASSERT_GE(static_cast<int>(light.size()), side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const bool inCode = x >= margin && y >= margin && x < side - margin && y < side - margin;
      const bool expected = !inCode || !code.Dark(x - margin, y - margin);
      ASSERT_EQ(light[y][x], expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace orvane::remote
