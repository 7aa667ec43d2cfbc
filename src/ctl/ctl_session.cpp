#include "ctl/ctl_session.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "ctl/file_settings.h"
#include "files/param_file.h"
#include "link/com_numbering.h"
#include "link/frame.h"
#include "model/leading_number.h"
#include "remote/remote_loader.h"
#include "serial/com_port_map.h"
#include "session/connection.h"
#include "session/orvane_unit.h"
#include "session/ports.h"
#include "session/tick.h"
#include "session/wiring.h"

namespace orvane::ctl {
namespace {

// How long Mute waits, after the unit accepted the press, for its mute
// report (the unit reports only a press that leaves it muted).
constexpr qint64 kMuteReportMs = qint64{30} * kTickMs;
// How long Connect waits, after the unit acknowledged the connect command,
// for its preset report: the panel's own report wait.
constexpr qint64 kConnectReportMs = std::int64_t{kReportWaitTicks} * kTickMs;
// A frame of ours never follows our reply to the unit's frame sooner than
// this: the unit could take the two for one burst. The reply byte is on the
// line for 0.35 ms at 28800 baud, and the unit reads bytes that come less than
// 5 ms apart as one burst; a millisecond more is room for an adapter's delay.
constexpr qint64 kReplyGapMs = 6;

// "COM 1 (/dev/pts/3)"; a port given by a link, "/dev/serial/by-id/x (/dev/ttyUSB0)";
// by its device, "/dev/ttyUSB0".
std::string Shown(const PortIdentity& port) {
  if (port.device.empty() || port.device == port.name) return port.name;
  return port.name + " (" + port.device + ")";
}

std::string Preset(int n) { return "M" + std::to_string(n); }

const char* kDialoutHint =
    "add your user to the dialout group (sudo adduser \"$USER\" dialout) "
    "and log in again";

}  // namespace

CtlSession::CtlSession(SerialPort& device, Report& report, bool verbose, const UnitProfile& unit)
    : report_(report),
      verbose_(verbose),
      port_(device),
      panel_(unit, port_, prompts_),
      loop_(panel_) {
  port_.Follow(panel_);
  port_.OnTraffic = [this](bool sent, std::span<const std::uint8_t> bytes) {
    OnTraffic(sent, bytes);
  };
  // A line that cannot be printed ends the command (see RunSessionCommand).
  report_.OnOutputFailed = [this] { Interrupt(); };
}

// --- the port ---------------------------------------------------------------

int CtlSession::OpenPort(const PortSpec& spec) {
  OpenResult r = OpenResult::Ok;
  if (spec.number == 0 && spec.device.empty()) {
    // As the panel starts: the port scan, and the first usable port opened.
    LoadWindow(panel_);
    if (!prompts_.Messages.empty()) return Failed();
    portName_ =
        Shown(port_.Identify(static_cast<int>(PortNumberOfName(panel_.w.ComSelect.Text()))));
  } else if (spec.device.empty()) {
    LoadWindowWithoutPorts(panel_);
    portName_ = Shown(port_.Identify(spec.number));
    r = port_.Open(spec.number);
  } else {
    // A device by its path, numbered or not: opened as it is, with no look at
    // the other ports. Only a terminal is opened, and never a console.
    LoadWindowWithoutPorts(panel_);
    const PortIdentity port{CanonicalPath(spec.device), spec.device};
    if (port.device.empty()) {
      return report_.Fail(kExitPort, command_, "no such port: " + spec.device);
    }
    if (IsConsole(port.device, ConsoleDevices())) {
      return report_.Fail(kExitPort, command_,
                          spec.device + " is a console of the system, never one of the " +
                              "panel's ports: its frames would land on the console");
    }
    if (!IsTerminalDevice(port.device)) {
      return report_.Fail(kExitPort, command_,
                          spec.device + " is not a serial port: the panel opens terminal " +
                              "devices only (/dev/ttyUSB0, /dev/ttyACM0, /dev/ttyS1, /dev/pts/3)");
    }
    portName_ = Shown(port);
    r = port_.OpenDevice(port);
  }
  if (r != OpenResult::Ok) return OpenFailed(r);
  if (verbose_) report_.Note(portName_ + " is open");
  return kExitDone;
}

int CtlSession::OpenFailed(OpenResult r) {
  if (port_.IsOpen()) port_.Close();
  switch (r) {
    case OpenResult::NoSuchPort:
      return report_.Fail(kExitPort, command_, "no such port: nothing stands behind " + portName_);
    case OpenResult::PortInUse:
      return report_.Fail(kExitPort, command_, portName_ + " is held by another program");
    case OpenResult::PermissionDenied:
      return report_.Fail(kExitPort, command_,
                          "no permission to open " + portName_ + ": " + kDialoutHint);
    default:
      return report_.Fail(kExitPort, command_, portName_ + " cannot be opened");
  }
}

// --- waiting ----------------------------------------------------------------

int CtlSession::RunUntil(const std::function<Step()>& step, qint64 wakeInMs) {
  const auto verdict = [&]() -> std::optional<int> {
    if (interrupted_) return kExitInterrupted;
    if (!prompts_.Messages.empty()) return Failed();
    switch (step()) {
      case Step::Done:
        return kExitDone;
      case Step::GiveUp:
        return kGaveUp;
      case Step::Wait:
        break;
    }
    return std::nullopt;
  };
  if (const std::optional<int> v = verdict()) return *v;
  const auto check = [&] {
    if (const std::optional<int> v = verdict()) loop_.Quit(*v);
  };
  // A wait that ends at a time of its own is looked at then, not only at the
  // ticks around it.
  QTimer wake;
  if (wakeInMs >= 0) {
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, check);
    wake.start(static_cast<int>(wakeInMs));
  }
  return loop_.Run(check);
}

int CtlSession::RunUntilIdle() {
  return RunUntil([this] { return panel_.link.CommandInFlight() ? Step::Wait : Step::Done; });
}

int CtlSession::AfterReply() {
  if (!replied_.isValid() || replied_.elapsed() >= kReplyGapMs)
    return RunUntil([] { return Step::Done; });
  return RunUntil([this] { return replied_.elapsed() >= kReplyGapMs ? Step::Done : Step::Wait; },
                  kReplyGapMs - replied_.elapsed());
}

// The panel's message box, told as orvane-ctl tells it.
int CtlSession::Failed() {
  const Message m = prompts_.Messages.front();
  const std::string frame =
      lastFrame_.empty() ? "" : " (" + DescribeSent(panel_.profile.params, lastFrame_) + ")";
  switch (m) {
    case Message::Error:
      return report_.Fail(kExitUnit, command_,
                          refusals_ > 0
                              ? "the unit refused the frame" + frame + " at each of its 10 sends"
                              : "the unit did not answer the frame" + frame + " after 10 sends");
    case Message::Offline:
      return report_.Fail(kExitUnit, command_,
                          "the unit went silent: nothing came for 500 ticks (5 seconds)");
    case Message::PortLost:
      return report_.Fail(kExitUnit, command_,
                          "the line to the unit is gone: " + portName_ + " failed in use");
    case Message::FileError:
      return report_.Fail(kExitFile, command_, "the panel refused the file");
    case Message::NotCom:
      return report_.Fail(kExitPort, command_,
                          "no usable serial port: COM 1 to COM 16 are missing or held by other "
                          "programs");
    case Message::PortDenied:
      return report_.Fail(
          kExitPort, command_,
          "no permission to open " + panel_.w.ComSelect.Text() + ": " + kDialoutHint);
    case Message::PortOpenFailed:
    case Message::SelectCom:
      return report_.Fail(kExitPort, command_, panel_.w.ComSelect.Text() + " cannot be opened");
    case Message::SaveError:
    case Message::SaveFailedInPlace:
      break;
  }
  return report_.Fail(kExitUnit, command_, MessageText(m, kEnglish));
}

void CtlSession::Interrupt(int signo) {
  if (!interrupted_) signal_ = signo;
  interrupted_ = true;
  loop_.Quit(kExitInterrupted);
}

int CtlSession::UploadedSettings() const {
  if (!uploading_) return -1;
  const LinkState& l = panel_.link;
  // UploadStep names the step to come; a step whose frame waits is not yet
  // acknowledged. 0 again: the last step is done.
  if (l.UploadStep == 0) return panel_.profile.uploadSequence.Sends();
  return std::max(0, l.UploadStep - 1 - (l.TxParam != 0 ? 1 : 0));
}

// --- what passes on the line -------------------------------------------------

void CtlSession::OnTraffic(bool sent, std::span<const std::uint8_t> bytes) {
  if (sent) {
    // Four bytes are a command frame of the panel's; the last one is kept so that Failed can
    // describe it.
    if (bytes.size() == 4) lastFrame_.assign(bytes.begin(), bytes.end());
    // One byte goes out only as the reply to a frame of the unit's.
    if (bytes.size() == 1) OnUnitFrame();
    return;
  }
  // Received bytes count as an answer only while a command waits for one. At other times a byte of
  // the same value may belong to a frame of the unit's.
  if (!panel_.link.CommandInFlight() || bytes.empty()) return;
  if (bytes[0] == kReplyReject) ++refusals_;
  if (bytes[0] == kReplyAccept) refusals_ = 0;
}

// The frame reader has judged a frame of the unit's and applied it.
void CtlSession::OnUnitFrame() {
  const LinkState& l = panel_.link;
  replied_.start();
  if (l.AckReply != kReplyAccept) {
    if (watching_)
      report_.Note("the unit sent " + HexBytes(l.RxBuffer) + ", which the panel refused");
    return;
  }
  const ParamTable& t = panel_.profile.params;
  const int param = l.RxParamByte + 1;
  const ParamRow* row = t.Find(param);
  JsonObject event;
  std::string name;
  std::string value;
  if (param == kSystemParam) {
    if (l.RxValue != kMuteToggle) return;
    ++muteReports_;
    event.Add("event", "mute");
    name = "Mute";
    value = "muted";
  } else if (param == t.RecallPreset()) {
    ++presetReports_;
    name = row->control;
    value = ShownValue(panel_, param);
    event.Add("event", "preset").Add("param", param);
  } else if (row != nullptr && row->device.max >= 0) {
    name = SettingName(t, param);
    value = ShownValue(panel_, param);
    event.Add("event", "change").Add("param", param);
  } else {
    return;  // the unit's keep-alive: nothing to apply
  }
  if (!watching_) return;
  event.Add("name", name).Add("value", value).Add("wire", static_cast<int>(l.RxValue));
  report_.Data(name + "=" + value, event);
}

// --- the commands ------------------------------------------------------------

std::string CtlSession::ReportedPreset() const {
  return ShownValue(panel_, panel_.profile.params.RecallPreset());
}

int CtlSession::Connect() {
  if (panel_.Online()) return kExitDone;
  MenuConnectClick(panel_);
  // The report wait starts at the acknowledgement, which a tick takes.
  QElapsedTimer acknowledged;
  int r = RunUntil([&] {
    if (panel_.Online()) return Step::Done;
    return panel_.link.CommandInFlight() ? Step::Wait : Step::GiveUp;
  });
  if (r == kGaveUp) {
    acknowledged.start();
    r = RunUntil(
        [&] {
          if (panel_.Online()) return Step::Done;
          return acknowledged.elapsed() >= kConnectReportMs ? Step::GiveUp : Step::Wait;
        },
        kConnectReportMs);
  }
  if (r == kGaveUp) {
    return report_.Fail(kExitUnit, command_,
                        "the unit accepted the connect command but did not report its preset "
                        "within " +
                            std::to_string(kConnectReportMs / 1000) + " seconds");
  }
  if (r == kExitDone && verbose_) {
    report_.Note("connected; the unit is on preset " + ReportedPreset());
  }
  return r;
}

int CtlSession::Upload(const std::string& path) {
  command_ = "upload";
  if (const int r = AfterReply(); r != kExitDone) return r;
  prompts_.OpenFileName = path;
  panel_.w.MenuOpenFile.UserClick();
  uploading_ = panel_.link.UploadStep != 0;
  const int sends = panel_.profile.uploadSequence.Sends();
  int shown = 0;
  const int r = RunUntil([&] {
    const LinkState& l = panel_.link;
    // While a step's frame waits, UploadStep already names the next step.
    const int step = l.UploadStep > 1 && l.TxParam != 0 ? l.UploadStep - 1 : 0;
    if (step > shown && step <= sends) {
      shown = step;
      report_.Progress("step " + std::to_string(step) + " of " + std::to_string(sends));
    }
    const bool done = l.UploadStep == 0 && !l.CommandInFlight() && panel_.w.Window.Enabled;
    return done ? Step::Done : Step::Wait;
  });
  if (r != kExitDone) return r;
  report_.Done(command_,
               "uploaded " + path + " to " + portName_ + ": " + std::to_string(sends) + " settings",
               JsonObject().Add("file", path).Add("steps", sends));
  return kExitDone;
}

int CtlSession::Set(const std::vector<Setting>& settings) {
  command_ = "set";
  std::vector<std::string> done;
  for (const Setting& s : settings) {
    if (const int r = AfterReply(); r != kExitDone) return r;
    const std::string why = ApplySetting(panel_, s);
    if (!why.empty()) return report_.Fail(kExitUsage, command_, why);
    const int r = RunUntilIdle();
    if (r != kExitDone) return r;
    done.push_back(s.name + "=" + ShownValue(panel_, s.param));
  }
  std::string text = "set";
  for (const std::string& d : done) text += " " + d;
  report_.Done(command_, text, JsonObject().Add("settings", done));
  return kExitDone;
}

int CtlSession::Recall(int preset) {
  command_ = "recall";
  if (const int r = AfterReply(); r != kExitDone) return r;
  const int reports = presetReports_;
  panel_.w.RunMode[preset - 1].UserClick();
  // The unit's preset report gives the window back; so does the end of the
  // panel's own wait for it.
  const int r = RunUntil([this] {
    return panel_.w.Window.Enabled && !panel_.link.CommandInFlight() ? Step::Done : Step::Wait;
  });
  if (r != kExitDone) return r;
  if (presetReports_ == reports) {
    return report_.Fail(kExitUnit, command_,
                        "the unit accepted the recall but never reported its preset");
  }
  report_.Done(
      command_,
      "recalled preset " + Preset(preset) + "; the unit reports preset " + ReportedPreset(),
      JsonObject().Add("preset", preset).Add("reported", ReportedPreset()));
  return kExitDone;
}

int CtlSession::Store(int preset) {
  command_ = "store";
  if (const int r = AfterReply(); r != kExitDone) return r;
  // Save, then the preset button while Save blinks.
  panel_.w.SaveMode.UserClick();
  // The loop does not turn between the two clicks, so Save is still blinking when the preset is
  // pressed and the press means store, not recall.
  panel_.w.RunMode[preset - 1].UserClick();
  const int r = RunUntilIdle();
  if (r != kExitDone) return r;
  report_.Done(command_, "stored the unit's settings as preset " + Preset(preset),
               JsonObject().Add("preset", preset));
  return kExitDone;
}

int CtlSession::Mute() {
  command_ = "mute";
  if (const int r = AfterReply(); r != kExitDone) return r;
  const int reports = muteReports_;
  panel_.w.Mute.UserClick();
  int r = RunUntilIdle();
  if (r != kExitDone) return r;
  QElapsedTimer pressed;
  pressed.start();
  r = RunUntil(
      [&] {
        return muteReports_ > reports || pressed.elapsed() >= kMuteReportMs ? Step::Done
                                                                            : Step::Wait;
      },
      kMuteReportMs);
  if (r != kExitDone) return r;
  const bool muted = muteReports_ > reports;
  report_.Done(command_,
               muted ? "pressed Mute; the unit reports it is muted"
                     : "pressed Mute; the unit made no mute report (it reports only when muted)",
               JsonObject().Add("muted", muted));
  return kExitDone;
}

int CtlSession::Reset() {
  command_ = "reset";
  if (const int r = AfterReply(); r != kExitDone) return r;
  const int reports = presetReports_;
  MenuResetClick(panel_);
  const int r = RunUntil([this] {
    return panel_.w.Window.Enabled && !panel_.link.CommandInFlight() ? Step::Done : Step::Wait;
  });
  if (r != kExitDone) return r;
  if (presetReports_ == reports) {
    return report_.Fail(kExitUnit, command_, "the unit accepted the reset but never reported back");
  }
  report_.Done(command_, "reset the unit; it reports preset " + ReportedPreset(),
               JsonObject().Add("reported", ReportedPreset()));
  return kExitDone;
}

int CtlSession::Serve(remote::Remote& remote) {
  command_ = "serve";
  const std::string url = remote.PairingUrl().toStdString();
  report_.Data("remote: " + url, JsonObject().Add("event", "remote").Add("url", url));
  if (report_.OutIsTerminal()) {
    report_.Note("serving the remote for " + portName_ + "; Ctrl+C ends. Scan to pair:");
    std::fputs(remote.PairingCodeText().c_str(), stderr);
  }
  return RunUntil([&remote] {
    remote.Sync();
    return Step::Wait;
  });
}

int CtlSession::Watch() {
  command_ = "watch";
  // Set only now, so what the unit reported while connecting is counted but not printed.
  watching_ = true;
  if (report_.OutIsTerminal()) report_.Note("watching " + portName_ + "; Ctrl+C ends");
  const int r = RunUntil([] { return Step::Wait; });
  watching_ = false;
  return r;
}

void CtlSession::SignOff() {
  if (!port_.IsOpen()) return;
  MenuExitClick(panel_);
  signedOff_ = true;
}

// --- the command runners ------------------------------------------------------

// The command of RunSessionCommand, its output not yet judged.
static int RunSession(const CommandLine& line, CtlSession& session, Report& report);

int RunPorts(SerialPort& device, Report& report) {
  CtlPrompts prompts;
  Panel panel(OrvaneUnit(), device, prompts);
  ScanComPort(panel);
  for (const ComboBox::Entry& e : panel.w.ComSelect.Entries()) {
    const int n = static_cast<int>(LeadingWholeNumber(e.Text.substr(3)));
    report.Data(e.Text + "\t" + e.ToolTip,
                JsonObject().Add("port", e.Text).Add("number", n).Add("device", e.ToolTip));
  }
  const int listed = static_cast<int>(panel.w.ComSelect.Entries().size());
  if (listed == 0 && !report.Json()) {
    report.Note("no usable serial port: COM 1 to COM 16 are missing or held by other programs");
  }
  // Text has no result line: the list is the result.
  if (report.Json()) report.Done("ports", "", JsonObject().Add("ports", listed));
  return kExitDone;
}

int RunFileCommand(const CommandLine& line, Report& report) {
  std::vector<FileSettings> files;
  for (const std::string& path : line.args) {
    files.push_back(ReadFileSettings(OrvaneUnit(), path));
    if (!files.back().valid) {
      return report.Fail(kExitFile, line.command, FileRefusal(path, files.back()));
    }
  }
  // In text the data lines are the result; with --json a result line ends them.
  if (line.command == "show") {
    for (const FileSetting& s : files[0].settings) {
      report.Data(s.name + "=" + s.shown, JsonObject()
                                              .Add("line", s.line)
                                              .Add("name", s.name)
                                              .Add("value", s.shown)
                                              .Add("file", s.fileValue));
    }
    if (report.Json()) {
      report.Done(line.command, "",
                  JsonObject()
                      .Add("file", line.args[0])
                      .Add("settings", static_cast<int>(files[0].settings.size())));
    }
    return kExitDone;
  }
  int differences = 0;
  for (std::size_t i = 0; i < files[0].settings.size(); ++i) {
    const FileSetting& a = files[0].settings[i];
    const FileSetting& b = files[1].settings[i];
    if (a.shown == b.shown) continue;
    ++differences;
    report.Data(
        a.name + ": " + a.shown + " -> " + b.shown,
        JsonObject().Add("line", a.line).Add("name", a.name).Add("a", a.shown).Add("b", b.shown));
  }
  // As diff(1): 1 when the files differ, 0 when they are the same.
  const int status = differences > 0 ? kExitDiffer : kExitDone;
  if (report.Json()) {
    report.Done(line.command, "",
                JsonObject()
                    .Add("a", line.args[0])
                    .Add("b", line.args[1])
                    .Add("differences", differences)
                    .Add("exit", status));
  }
  return status;
}

int RunSessionCommand(const CommandLine& line, CtlSession& session, Report& report) {
  const int r = RunSession(line, session, report);
  if (!report.OutputFailed()) return r;
  return report.OutputLost(session.SignedOff() ? ", after signing the unit off" : "");
}

static int RunSession(const CommandLine& line, CtlSession& session, Report& report) {
  const std::string& command = line.command;
  const UnitProfile& unit = session.panel().profile;
  const int sends = unit.uploadSequence.Sends();
  // What the panel could not set, or a file it would refuse, is told before
  // the port is opened.
  std::vector<Setting> settings;
  if (command == "set") {
    for (const std::string& arg : line.args) {
      std::string error;
      std::optional<Setting> s = ParseSetting(unit, arg, error);
      if (!s) return report.Fail(kExitUsage, command, error);
      settings.push_back(*s);
    }
    const std::string why = CheckSettings(unit, settings);
    if (!why.empty()) return report.Fail(kExitUsage, command, why);
  }
  if (command == "upload") {
    const FileSettings file = ReadFileSettings(unit, line.args[0]);
    if (!file.valid) return report.Fail(kExitFile, command, FileRefusal(line.args[0], file));
  }

  // The remote (a plugin, loaded for serve alone) listens before the port is opened: an
  // address that is none, or cannot be had, is told first. Its pages drive the session like a
  // person at the window: the tick is paced after each.
  std::unique_ptr<remote::Remote> server;
  if (command == "serve") {
    std::string missing;
    remote::RemotePlugin* plugin = remote::LoadRemote("orvane-ctl", missing);
    if (plugin == nullptr) return report.Fail(kExitRemote, command, missing);
    const QString at = QString::fromStdString(line.listen);
    QString why;
    if (!plugin->CheckListenAddress(at, why)) {
      return report.Fail(kExitUsage, command, "--listen: " + why.toStdString());
    }
    server = plugin->Start(
        session.panel(), at, [&session] { session.loop().Pace(); }, why);
    if (!server) return report.Fail(kExitRemote, command, why.toStdString());
  }

  session.SetCommand(command);
  int r = session.OpenPort(line.port);
  if (r != kExitDone) return r;
  r = session.Connect();
  if (r == kExitDone) {
    if (command == "upload") {
      r = session.Upload(line.args[0]);
    } else if (command == "set") {
      r = session.Set(settings);
    } else if (command == "recall") {
      r = session.Recall(std::stoi(line.args[0]));
    } else if (command == "store") {
      r = session.Store(std::stoi(line.args[0]));
    } else if (command == "mute") {
      r = session.Mute();
    } else if (command == "reset") {
      r = session.Reset();
    } else if (command == "watch") {
      r = session.Watch();
    } else if (command == "serve") {
      r = session.Serve(*server);
    }
  }
  const int uploaded = session.UploadedSettings();
  session.SignOff();
  // A command that ended because its output failed is told by the caller.
  if (r == kExitInterrupted && !report.OutputFailed()) {
    r = session.InterruptedStatus();
    std::string said = "interrupted; the unit was signed off";
    if (uploaded >= 0 && uploaded < sends) {
      said = uploaded == 0
                 ? "interrupted before the first of " + std::to_string(sends) +
                       " settings was acknowledged: the unit holds its old settings"
                 : "interrupted after " + std::to_string(uploaded) + " of " +
                       std::to_string(sends) + " settings: the unit holds a mix of old and new";
      said += "; it was signed off";
    }
    report.Fail(r, command, said);
  }
  return r;
}

}  // namespace orvane::ctl
