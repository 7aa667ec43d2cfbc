// The panel with its remote, as orvane-panel runs it (the window offscreen, the real serial
// port), against the simulated unit on a pseudo-terminal registered as COM 1, for the browser
// tests. It speaks JSON lines:
//   out  the "remote: URL" line of the panel, then
//        {"event":"command","param":2,"value":70,"ok":true,"bytes":"AA 01 46 0E"}  for every
//        frame of the panel the unit took or refused (what is on the line)
//        {"event":"report","text":"muted","bytes":"AA 00 0A 4B"}  every report the unit sends
//        {"event":"slider","control":"EchoDelay","value":70}  the window's slider, asked for
//        {"event":"message","text":"..."}                       a box the panel would show
//        {"event":"online"} / {"event":"offline"}                the panel's state, as it turns
//   in   connect | offline        the window's menu items, clicked
//        front PARAM VALUE        a change at the unit's own front panel
//        slider NAME              where the window's slider of NAME stands, on the unit's scale
//        quit
// XDG_RUNTIME_DIR must be a folder of the caller's own: the links folder of COM 1 lives there.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "params/param_table.h"
#include "pty_transport.h"
#include "remote/remote_server.h"
#include "serial/qt_serial_port.h"
#include "session/session.h"
#include "support/fake_prompts.h"
#include "unit_sim.h"
#include "window/panel_window.h"

namespace {

void Emit(const std::string& json) {
  std::fprintf(stdout, "%s\n", json.c_str());
  std::fflush(stdout);
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char b[4];
  for (std::uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%s%02X", out.empty() ? "" : " ", v);
    out += b;
  }
  return out;
}

// Boxes are told on standard output instead of waiting for a person.
class HostPrompts : public orvane::testing::FakePrompts {
 public:
  void MessageBox(const std::string& text, const std::string& caption) override {
    FakePrompts::MessageBox(text, caption);
    Emit("{\"event\":\"message\",\"text\":" + Quoted(text) + "}");
  }
  void EndProgram() override {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  orvane::sim::UnitSim unit;
  orvane::sim::PtyTransport line(unit);
  std::string error;
  if (!line.Open(1, error)) {
    std::fprintf(stderr, "remote_host: %s\n", error.c_str());
    return 1;
  }
  unit.SetEventCallback([](const orvane::sim::SimEvent& e) {
    if (e.kind == orvane::sim::EventKind::Report) {
      Emit("{\"event\":\"report\",\"text\":" + Quoted(e.text) + ",\"bytes\":\"" + Hex(e.bytes) +
           "\"}");
      return;
    }
    if (e.kind != orvane::sim::EventKind::Command || e.bytes.size() != 4) return;
    Emit("{\"event\":\"command\",\"param\":" + std::to_string(e.bytes[1] + 1) +
         ",\"value\":" + std::to_string(e.bytes[2]) + ",\"ok\":" + (e.ok ? "true" : "false") +
         ",\"bytes\":\"" + Hex(e.bytes) + "\"}");
  });
  QTimer unitClock;
  QObject::connect(&unitClock, &QTimer::timeout, [&line] { line.RunOnce(0); });
  unitClock.start(1);

  orvane::QtSerialPort port;
  HostPrompts prompts;
  orvane::Panel panel(port, prompts);
  orvane::LoadWindow(panel);
  orvane::PanelWindow window(panel);
  window.show();

  QString why;
  const auto remote = orvane::remote::StartRemote(
      panel, {QHostAddress(QHostAddress::LocalHost), 0}, [&window] { window.AfterOutsideEvent(); },
      "remote_host", why);
  if (!remote) return 1;
  remote->SetHostBusy([] { return QApplication::activeModalWidget() != nullptr; });
  bool online = panel.Online();
  window.SetAfterSync([&] {
    remote->Sync();
    if (panel.Online() == online) return;
    online = panel.Online();
    Emit(online ? "{\"event\":\"online\"}" : "{\"event\":\"offline\"}");
  });
  window.StartTimer();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string text;
    if (!std::getline(std::cin, text) || text == "quit") {
      input.setEnabled(false);
      window.close();
      return;
    }
    std::istringstream in(text);
    std::string verb;
    in >> verb;
    orvane::MainWindow& w = panel.w;
    if (verb == "connect") {
      window.ActionOf(w.MenuConnect)->trigger();
    } else if (verb == "offline") {
      window.ActionOf(w.MenuOffline)->trigger();
    } else if (verb == "front") {
      int param = 0, value = 0;
      in >> param >> value;
      unit.FrontPanelChange(param, static_cast<std::uint8_t>(value));
    } else if (verb == "slider") {
      std::string name;
      in >> name;
      for (const orvane::ParamRow& row : orvane::AllParams()) {
        if (!row.slider || name != row.control) continue;
        const orvane::Slider& model = w.*(row.slider);
        const auto* widget = qobject_cast<QSlider*>(window.WidgetOf(model));
        const int v = widget->value();
        // The widget's position on the unit's scale, as the page shows it.
        const int onUnit = row.mapping == orvane::WireMapping::Inverted ? model.Max() - v : v;
        Emit("{\"event\":\"slider\",\"control\":" + Quoted(name) +
             ",\"value\":" + std::to_string(onUnit) + "}");
      }
    }
  });
  const int status = QApplication::exec();
  window.SetAfterSync(nullptr);
  return status;
}
