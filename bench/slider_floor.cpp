// The floor under a drag on one of the panel's sliders: a bare Qt window with
// one vertical slider, set up as the panel's (range, inverted, tick marks),
// that writes a four-byte frame to a pseudo-terminal for every move a person
// makes, with nothing else between the move and the write. bench_program
// drags it with the same X input as the panel's slider and times each move to
// its frame on the line.
//
//   bench_slider_floor --device PATH --slider X,Y,WIDTH,HEIGHT --size WIDTHxHEIGHT
//                      [--max N] [--title TEXT]
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QSlider>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const char* device = nullptr;
  const char* title = "slider-floor";
  int x = 10, y = 10, w = 30, h = 300, width = 60, height = 340, max = 250;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--device") == 0) device = argv[i + 1];
    if (std::strcmp(argv[i], "--title") == 0) title = argv[i + 1];
    if (std::strcmp(argv[i], "--slider") == 0)
      std::sscanf(argv[i + 1], "%d,%d,%d,%d", &x, &y, &w, &h);
    if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    if (std::strcmp(argv[i], "--max") == 0) max = std::atoi(argv[i + 1]);
  }
  const int fd = device ? open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0) {
    std::fprintf(stderr, "bench_slider_floor: cannot open %s\n", device ? device : "(none)");
    return 1;
  }
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);

  QWidget window;
  window.setWindowTitle(QString::fromUtf8(title));
  window.setFixedSize(width, height);
  window.move(0, 0);
  auto* slider = new QSlider(Qt::Vertical, &window);
  slider->setGeometry(x, y, w, h);
  slider->setRange(0, max);
  slider->setInvertedAppearance(true);
  slider->setInvertedControls(true);
  slider->setTickPosition(QSlider::TicksRight);
  slider->setTickInterval(25);
  QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider, fd](int) {
    const auto v = static_cast<std::uint8_t>(slider->sliderPosition());
    const std::uint8_t frame[4] = {0xAA, 0x01, v, static_cast<std::uint8_t>(~(0xAA + 0x01 + v))};
    [[maybe_unused]] const ssize_t n = write(fd, frame, sizeof frame);
  });
  window.show();
  return QApplication::exec();
}
