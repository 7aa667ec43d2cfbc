// The window of the remote's pairing code: the code drawn module by module with its light
// margin, the address beside it for a desktop browser, and a Close button that closes it.
#include "window/pairing_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <vector>

namespace orvane {
namespace {

// A made-up 3 by 3 code: dark on the diagonal.
const std::vector<bool> kDiagonal = {true, false, false, false, true, false, false, false, true};

TEST(PairingWindow, DrawsEveryModuleWithAQuietMarginAndShowsTheAddress) {
  const QString url = QStringLiteral("http://127.0.0.1:8470/?token=00ff");
  PairingWindow window(url, 3, kDiagonal);
  const auto* code = window.findChild<QLabel*>(QStringLiteral("code"));
  ASSERT_NE(code, nullptr);
  const QImage image = code->pixmap().toImage();
  // 4 light modules on every side, 6 pixels a module.
  ASSERT_EQ(image.width(), (3 + 8) * 6);
  ASSERT_EQ(image.height(), (3 + 8) * 6);
  const auto dark = [&](int x, int y) {
    return qGray(image.pixel((4 + x) * 6 + 3, (4 + y) * 6 + 3)) < 128;
  };
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dark(x, y), x == y) << x << "," << y;
  }
  EXPECT_GT(qGray(image.pixel(1, 1)), 128) << "the margin is light";
  const auto* address = window.findChild<QLabel*>(QStringLiteral("address"));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->text(), url);
  EXPECT_TRUE(address->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(PairingWindow, ClosesOnItsButton) {
  PairingWindow window(QStringLiteral("http://127.0.0.1:8470/?token=00ff"), 3, kDiagonal);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QPushButton* close = nullptr;
  for (QPushButton* b : window.findChildren<QPushButton*>()) {
    if (b->text().contains(QStringLiteral("Close"))) close = b;
  }
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

TEST(PairingWindow, WithoutACodeShowsOnlyTheText) {
  PairingWindow window(QStringLiteral("The remote could not start"), 0, {});
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("code")), nullptr);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("address"))->text(),
            QStringLiteral("The remote could not start"));
}

}  // namespace
}  // namespace orvane
