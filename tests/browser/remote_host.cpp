// The panel with its remote, as orvane-panel runs it (the window offscreen with its boxes and
// dialogs, the real serial port, the remote beside the window with its pairing window and
// menu command), against the simulated unit on a pseudo-terminal registered as COM 1, for the
// browser tests. It speaks JSON lines:
//   out  every "remote: URL" line of the panel (at the start and after each move), then
//        {"event":"params","rows":[{"number":2,"control":"EchoDelay","kind":"slider",
//                                   "shown":true,"min":0,"max":250}, ...]}
//            the parameter table as the window shows it, once at the start
//        {"event":"command","param":2,"value":70,"ok":true,"bytes":"AA 01 46 0E"}  for every
//        frame of the panel the unit took or refused (what is on the line)
//        {"event":"report","text":"muted","bytes":"AA 00 0A 4B"}  every report the unit sends
//        {"event":"control","control":"EchoDelay","value":70}  the window's control, asked for
//            (a row also with "lit": the indices of its buttons lit)
//        {"event":"message","text":"..."}  a box of the panel opens (it stays open until
//                                          "close-box")
//        {"event":"dialog","title":"..."}  a file dialog opens (the same)
//        {"event":"online"} / {"event":"offline"}  the panel's state, as it turns
//        {"event":"pairing","shown":true,"command":"遥控配对"}  the pairing window, asked for
//   in   connect | offline        the window's menu items, clicked
//        open-file                the window's Open File, clicked (its dialog stays open)
//        close-box                the open box's OK, or the open dialog's Cancel
//        front PARAM VALUE        a change at the unit's own front panel
//        silent on|off            the unit stops answering and reporting, or starts again
//        get NAME                 where the window's control NAME stands, on the unit's scale
//        window NAME VALUE        a person's action on the window's control NAME, to VALUE
//        pairing                  the menu command that shows the pairing window, clicked
//        pair ADDRESS             the pairing window's choice ADDRESS, clicked
//        quit
// The pairing window lists the addresses given as arguments (--address 127.0.0.2 ...) in place
// of this computer's own, so that no test ever moves the remote off the loopback.
// XDG_RUNTIME_DIR must be a folder of the caller's own: the links folder of COM 1 lives there.
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/window_remote.h"
#include "model/selector.h"
#include "params/param_table.h"
#include "pty_transport.h"
#include "remote/page_protocol.h"
#include "remote/served_remote.h"
#include "serial/qt_serial_port.h"
#include "session/wiring.h"
#include "support/orvane_tables.h"
#include "unit_sim.h"
#include "window/panel_widgets.h"
#include "window/panel_window.h"
#include "window/qt_prompts.h"

namespace {

using orvane::remote::PageControl;
using orvane::remote::PageControlKind;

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

// The panel's own boxes and dialogs, told on standard output as they open.
class HostPrompts : public orvane::QtPrompts {
 public:
  void MessageBox(const std::string& text, const std::string& caption) override {
    Emit("{\"event\":\"message\",\"text\":" + Quoted(text) + "}");
    QtPrompts::MessageBox(text, caption);
  }
  std::string ShowOpen(const orvane::FileDialogRequest& request) override {
    Emit("{\"event\":\"dialog\",\"title\":" + Quoted(request.title) + "}");
    return QtPrompts::ShowOpen(request);
  }
  std::string ShowSave(const orvane::FileDialogRequest& request) override {
    Emit("{\"event\":\"dialog\",\"title\":" + Quoted(request.title) + "}");
    return QtPrompts::ShowSave(request);
  }
  // The unit, in this process too, reads the sign-off off the line before the end.
  void EndProgram() override {
    QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
  }
};

// A slider's widget position on the unit's scale, and back.
int WireOfPosition(const orvane::ParamRow& row, const QSlider& s, int position) {
  switch (row.mapping) {
    case orvane::WireMapping::Inverted:
      return s.maximum() - position;
    case orvane::WireMapping::MinMaxInverted:
      return s.minimum() + s.maximum() - position;
    default:
      return position;
  }
}

bool RedFace(QWidget* w) {
  const auto* face = qobject_cast<orvane::FaceButton*>(w);
  return face && face->Face() == QColor(255, 0, 0);
}

class Host {
 public:
  Host(orvane::Panel& panel, orvane::PanelWindow& window, orvane::WindowRemote& beside,
       orvane::sim::UnitSim& unit)
      : panel_(panel), window_(window), beside_(beside), unit_(unit) {}

  // The buttons of a row the window shows lit (red, or the green sign of the key's centre).
  std::vector<int> Lit(const PageControl& c) const {
    std::vector<int> lit;
    const std::span<orvane::Button> buttons = c.row->group(panel_.w);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      QWidget* b = window_.WidgetOf(buttons[i]);
      const auto* face = qobject_cast<orvane::FaceButton*>(b);
      if (RedFace(b) || (face && face->Pic() == orvane::Picture::PitchPG)) {
        lit.push_back(static_cast<int>(i));
      }
    }
    return lit;
  }

  // Where the window's control stands, read off its widgets.
  int Get(const PageControl& c) const {
    orvane::MainWindow& w = panel_.w;
    const orvane::ParamRow* row = c.row;
    switch (c.kind) {
      case PageControlKind::Slider: {
        const auto* s = qobject_cast<QSlider*>(window_.WidgetOf(w.*(row->slider)));
        return WireOfPosition(*row, *s, s->sliderPosition());
      }
      case PageControlKind::Spin:
        return qobject_cast<QLabel*>(window_.WidgetOf(w.*(row->display)))->text().toInt();
      case PageControlKind::Row: {
        const std::vector<int> lit = Lit(c);
        return lit.empty() ? -1 : lit.front();
      }
      case PageControlKind::CheckBox:
        return qobject_cast<QCheckBox*>(window_.WidgetOf(w.*(row->check)))->isChecked() ? 1 : 0;
      case PageControlKind::Options:
        return qobject_cast<QRadioButton*>(window_.WidgetOf(w.*(row->options[0])))->isChecked() ? 0
                                                                                                : 1;
      case PageControlKind::Button: {
        const auto* face = qobject_cast<orvane::FaceButton*>(window_.WidgetOf(w.*(c.button)));
        // Save blinks red and green while it is armed.
        return face->Face() == QColor(255, 0, 0) || face->Face() == QColor(0, 255, 0) ? 1 : 0;
      }
    }
    return -1;
  }

  // A person's action on the window's control: the widget's own signals, as a drag, a click
  // or an arrow would raise them.
  void Act(const PageControl& c, int value) {
    orvane::MainWindow& w = panel_.w;
    const orvane::ParamRow* row = c.row;
    const auto click = [](QWidget* widget) { qobject_cast<QAbstractButton*>(widget)->click(); };
    switch (c.kind) {
      case PageControlKind::Slider: {
        auto* s = qobject_cast<QSlider*>(window_.WidgetOf(w.*(row->slider)));
        // As a drag does: the move of the thumb is the slider's action (it tracks).
        s->setSliderPosition(WireOfPosition(*row, *s, value));  // the mapping is its own inverse
        break;
      }
      case PageControlKind::Spin: {
        auto* arrows = qobject_cast<orvane::SpinArrows*>(window_.WidgetOf(w.*(row->spin)));
        click(value > Get(c) ? arrows->Up() : arrows->Down());
        break;
      }
      case PageControlKind::Row:
        click(window_.WidgetOf(row->group(w)[static_cast<std::size_t>(value)]));
        break;
      case PageControlKind::CheckBox:
        if (Get(c) != value) click(window_.WidgetOf(w.*(row->check)));
        break;
      case PageControlKind::Options:
        click(window_.WidgetOf(w.*(row->options[value == 0 ? 0 : 1])));
        break;
      case PageControlKind::Button:
        click(window_.WidgetOf(w.*(c.button)));
        break;
    }
  }

  void EmitParams() const {
    orvane::MainWindow& w = panel_.w;
    std::string rows;
    for (const orvane::ParamRow& r : orvane::AllParams()) {
      const char* kind = "command";
      QWidget* widget = nullptr;
      std::string range;
      switch (r.kind) {
        case orvane::ParamKind::Slider: {
          kind = "slider";
          auto* s = qobject_cast<QSlider*>(window_.WidgetOf(w.*(r.slider)));
          widget = s;
          const int a = WireOfPosition(r, *s, s->minimum()),
                    b = WireOfPosition(r, *s, s->maximum());
          range = ",\"min\":" + std::to_string(std::min(a, b)) +
                  ",\"max\":" + std::to_string(std::max(a, b));
          break;
        }
        case orvane::ParamKind::Spin: {
          kind = "spin";
          const orvane::SpinButton& s = w.*(r.spin);
          widget = window_.WidgetOf(s);
          range = ",\"min\":" + std::to_string(s.Min) + ",\"max\":" + std::to_string(s.Max);
          break;
        }
        case orvane::ParamKind::Group:
        case orvane::ParamKind::Preset:
          kind = "row";
          for (orvane::Button& b : r.group(w)) {
            if (!widget || !window_.WidgetOf(b)->isHidden()) widget = window_.WidgetOf(b);
          }
          break;
        case orvane::ParamKind::CheckBox:
          kind = "check";
          widget = window_.WidgetOf(w.*(r.check));
          break;
        case orvane::ParamKind::OptionPair:
          kind = "options";
          widget = window_.WidgetOf(w.*(r.options[0]));
          break;
        case orvane::ParamKind::Command:
          widget = window_.WidgetOf(w.Mute);  // the system command a page may send
          break;
      }
      rows += std::string(rows.empty() ? "" : ",") + "{\"number\":" + std::to_string(r.number) +
              ",\"control\":" + Quoted(r.control ? r.control : "") + ",\"kind\":\"" + kind +
              "\",\"shown\":" + (widget && !widget->isHidden() ? "true" : "false") + range + "}";
    }
    Emit("{\"event\":\"params\",\"rows\":[" + rows + "]}");
  }

  void Command(const std::string& text) {
    std::istringstream in(text);
    std::string verb;
    in >> verb;
    orvane::MainWindow& w = panel_.w;
    // A command that opens a box or a dialog runs after this one returns: the box's own event
    // loop reads the next commands.
    const auto later = [](std::function<void()> f) { QTimer::singleShot(0, std::move(f)); };
    if (verb == "connect") {
      later([&] { window_.ActionOf(w.MenuConnect)->trigger(); });
    } else if (verb == "offline") {
      later([&] { window_.ActionOf(w.MenuOffline)->trigger(); });
    } else if (verb == "open-file") {
      later([&] { window_.ActionOf(w.MenuOpenFile)->trigger(); });
    } else if (verb == "close-box") {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->accept();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      }
    } else if (verb == "front") {
      int param = 0, value = 0;
      in >> param >> value;
      unit_.FrontPanelChange(param, static_cast<std::uint8_t>(value));
    } else if (verb == "silent") {
      std::string how;
      in >> how;
      orvane::sim::Faults faults = unit_.GetFaults();
      faults.silent = how == "on";
      unit_.SetFaults(faults);
    } else if (verb == "get" || verb == "window") {
      std::string name;
      int value = 0;
      in >> name >> value;
      const PageControl* c =
          orvane::remote::FindPageControl(orvane::OrvaneUnit(), QString::fromStdString(name));
      if (c == nullptr) return;
      if (verb == "window") {
        later([this, c, value] { Act(*c, value); });
        return;
      }
      std::string lit;
      if (c->kind == PageControlKind::Row) {
        for (int i : Lit(*c)) lit += (lit.empty() ? "" : ",") + std::to_string(i);
        lit = ",\"lit\":[" + lit + "]";
      }
      Emit("{\"event\":\"control\",\"control\":" + Quoted(name) +
           ",\"value\":" + std::to_string(Get(*c)) + lit + "}");
    } else if (verb == "pairing") {
      beside_.MenuCommand()->trigger();
      Emit(std::string("{\"event\":\"pairing\",\"shown\":") +
           (beside_.Pairing().isVisible() ? "true" : "false") +
           ",\"command\":" + Quoted(beside_.MenuCommand()->text().toStdString()) + "}");
    } else if (verb == "pair") {
      std::string address;
      in >> address;
      auto* choice = beside_.Pairing().findChild<QRadioButton*>(QStringLiteral("choice-") +
                                                                QString::fromStdString(address));
      if (choice) later([choice] { choice->click(); });
    }
  }

 private:
  orvane::Panel& panel_;
  orvane::PanelWindow& window_;
  orvane::WindowRemote& beside_;
  orvane::sim::UnitSim& unit_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<orvane::remote::OwnAddress> addresses;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--address") {
      addresses.push_back({QString::fromLatin1(argv[i + 1]), QStringLiteral("lo")});
    }
  }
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
  orvane::Panel panel(orvane::OrvaneUnit(), port, prompts);
  prompts.FollowLanguage([&panel] { return panel.CurrentLanguage(); });
  orvane::LoadWindow(panel);
  orvane::PanelWindow window(panel);
  window.show();

  QString why;
  const auto remote = orvane::remote::ServeRemote(
      panel, {QHostAddress(QHostAddress::LocalHost), 0}, [&window] { window.AfterOutsideEvent(); },
      why);
  if (!remote) {
    std::fprintf(stderr, "remote_host: remote: %s\n", qPrintable(why));
    return 1;
  }
  std::printf("remote: %s\n", qPrintable(remote->PairingUrl()));
  std::fflush(stdout);
  orvane::WindowRemote beside(window, panel, *remote, [addresses] { return addresses; });
  Host host(panel, window, beside, unit);
  bool online = panel.Online();
  window.SetAfterSync([&] {
    beside.AfterSync();
    if (panel.Online() == online) return;
    online = panel.Online();
    Emit(online ? "{\"event\":\"online\"}" : "{\"event\":\"offline\"}");
  });
  window.StartTimer();
  host.EmitParams();

  // Commands come a line each, and a read may bring several.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[4096];
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string text = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (text == "quit") {
        n = 0;
        break;
      }
      host.Command(text);
    }
    if (n <= 0) {
      input.setEnabled(false);
      QTimer::singleShot(0, [&window] { window.close(); });
    }
  });
  const int status = QApplication::exec();
  window.SetAfterSync(nullptr);
  return status;
}
