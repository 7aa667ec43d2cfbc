// Where the window's start goes, phase by phase, in one cold start of this
// process: the application, the font database, the load over a fake port with
// COM 1 to COM 16, the window's constructor, its show, the first render of the
// whole window (glyphs, style caches) and a second one for comparison. Runs on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise; bench_program
// measures the real start of the real program. As the program does,
// fontconfig starts on a thread beside the application and the icon is
// decoded on one after it, so the phases show what is left on the main thread.
// The render lays out the menus too, which the real start leaves until a menu
// opens (its Chinese captions in the desktop's font map the system's CJK font).
#include <fontconfig/fontconfig.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <cstdio>
#include <thread>

#include "session/orvane_unit.h"
#include "session/wiring.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"
#include "window/app_identity.h"
#include "window/panel_look.h"
#include "window/panel_window.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Wall time and the main thread's own CPU time of each phase: on a busy
  // machine the second says what the phase costs, the first what it took.
  QElapsedTimer clock;
  clock.start();
  const auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  double cpu = cpuMs();
  const auto phase = [&](const char* name) {
    const double now = cpuMs();
    std::printf("window-start.%s_ms %.2f cpu %.2f\n", name,
                static_cast<double>(clock.nsecsElapsed()) / 1e6, now - cpu);
    clock.restart();
    cpu = now;
  };
  std::jthread fontconfig([] { FcInit(); });
  QApplication app(argc, argv);
  orvane::DecodeIconAhead();
  phase("application");
  fontconfig.join();
  QFontDatabase::families();
  phase("font_database");
  orvane::SongFamilies();
  phase("song_face");
  orvane::testing::FakePort port;
  orvane::testing::FakePrompts prompts;
  for (int n = 1; n <= 16; ++n) port.Ports[n] = orvane::OpenResult::Ok;
  orvane::Panel panel(orvane::OrvaneUnit(), port, prompts);
  orvane::LoadWindow(panel);
  phase("load");
  orvane::PanelWindow window(panel);
  phase("constructor");
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  phase("show");
  QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
  window.render(&image);
  phase("first_render");
  window.render(&image);
  phase("second_render");
  return 0;
}
