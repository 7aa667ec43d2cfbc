/*
 * Builds a small window from top to bottom: a hint and the QR code when there is one, then the
 * address as text, then a close button. The modules are first painted one pixel each into a
 * two-colour image, which is enlarged and handed to a label as a pixmap.
 */
#include "window/pairing_window.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/panel_look.h"

namespace orvane {
namespace {

constexpr int kQuietModules = 4;  // the light margin a QR reader needs around the code
constexpr int kModulePixels = 6;

// Expects at least size * size modules, as the index is not checked. With size 25 the side is 25 +
// 8 = 33 modules, so the pixmap is 198 pixels wide.
QPixmap CodePixmap(int size, const std::vector<bool>& modules) {
  const int side = size + 2 * kQuietModules;
  QImage image(side, side, QImage::Format_Mono);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  // A new QImage holds undefined pixels; this whitens the margin and the light modules, since the
  // loop sets dark ones only.
  image.fill(0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (modules[static_cast<std::size_t>(y * size + x)]) {
        image.setPixel(x + kQuietModules, y + kQuietModules, 1);
      }
    }
  }
  // Scaled without smoothing: every module stays a sharp square.
  return QPixmap::fromImage(image.scaled(side * kModulePixels, side * kModulePixels));
}

}  // namespace

PairingWindow::PairingWindow(const QString& url, int size, const std::vector<bool>& modules,
                             QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("pairing"));
  setWindowTitle(QStringLiteral("遥控 / Remote"));
  setWindowIcon(PanelIcon());
  // The layout belongs to the window, and the widgets added to it become the window's children,
  // which frees them with it.
  auto* layout = new QVBoxLayout(this);
  if (size > 0) {
    auto* hint = new QLabel(
        QStringLiteral("用手机扫描，打开遥控页面\nScan with a phone to open the remote"));
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    auto* code = new QLabel;
    code->setObjectName(QStringLiteral("code"));
    code->setPixmap(CodePixmap(size, modules));
    code->setAlignment(Qt::AlignCenter);
    code->setAccessibleName(QStringLiteral("QR code of the remote's address"));
    layout->addWidget(code);
  }
  auto* address = new QLabel(url);
  address->setObjectName(QStringLiteral("address"));
  address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  address->setWordWrap(true);
  address->setAlignment(Qt::AlignCenter);
  layout->addWidget(address);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭 / Close"));
  // A Close button has the reject role, so its click arrives as rejected, whatever its text.
  connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace orvane
