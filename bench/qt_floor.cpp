// The floor under the panel's idle figures: an empty Qt window whose only work
// is a 10 ms precise timer with an empty slot, as RunTimer ticks while the
// panel is online (the watchdog counts ticks, so an online panel never idles).
// scripts/bench.sh measures it the way it measures orvane-panel.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("qt-floor"));
  window.resize(1010, 700);
  window.show();
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [] {});
  timer.start();
  return QApplication::exec();
}
