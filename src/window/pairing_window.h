// The small window that shows the remote's pairing address as a QR code, for a phone's camera,
// with the address itself beside it for a browser on a desktop. The person can close it; the
// remote goes on serving. The code comes in as modules (dark or light), so this window needs
// nothing of the remote itself.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace orvane {

class PairingWindow : public QWidget {
 public:
  // `modules`: size * size, row by row, true for dark. With size 0 only `url` shows (a
  // remote that could not start puts its reason there).
  PairingWindow(const QString& url, int size, const std::vector<bool>& modules,
                QWidget* parent = nullptr);
};

}  // namespace orvane
