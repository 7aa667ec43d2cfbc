// The empty window: a Qt Widgets window of the panel's size with nothing in it, whose only
// work is a precise timer with an empty slot (--interval MS; 0 starts none). bench_program
// measures it beside orvane-panel and the fair floor (fair_floor.cpp) for reference: the
// window's goals are ratios to the fair floor, which holds the panel's widgets.
//
//   bench_qt_floor [--interval MS] [--size WIDTHxHEIGHT] [--title TEXT]
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int interval = 10, width = 1010, height = 700;
  const char* title = "qt-floor";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--interval") == 0) {
      interval = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--size") == 0) {
      std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    } else if (std::strcmp(argv[i], "--title") == 0) {
      title = argv[i + 1];
    }
  }
  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8(title));
  window.setFixedSize(width, height);
  window.show();
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(interval);
  QObject::connect(&timer, &QTimer::timeout, [] {});
  if (interval > 0) timer.start();
  return QApplication::exec();
}
