// The commands of orvane-ctl that talk to the unit, run on the panel's own
// session: a Panel whose model no window draws, the panel's handlers and
// menu commands, and RunTick on RunTimer's period in a SessionLoop. Each
// command does what a person does in the window (Connect, a control moved,
// a file opened, Exit) and waits, tick by tick, for what the person would
// wait for; so every frame on the wire is the frame the panel sends for the
// same action, in the same order, with the same resends and watchdog.
//
// A message box of the panel ends the command: it is what the panel tells
// a person when the unit did not answer, went silent, the line went, or a
// file was refused. Waits the panel leaves to the person (a unit that
// acknowledges the connect command but never reports its preset) are
// bounded here by the panel's own report wait of 600 ticks.
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ctl/command_line.h"
#include "ctl/ctl_prompts.h"
#include "ctl/report.h"
#include "ctl/session_loop.h"
#include "ctl/settings.h"
#include "remote/remote_plugin.h"
#include "session/link_log.h"
#include "session/orvane_unit.h"

namespace orvane::ctl {

class CtlSession {
 public:
  // The panel of the session is built on `unit`, orvane-ctl's the Orvane
  // unit's.
  CtlSession(SerialPort& device, Report& report, bool verbose = false,
             const UnitProfile& unit = OrvaneUnit());
  CtlSession(const CtlSession&) = delete;
  CtlSession& operator=(const CtlSession&) = delete;

  Panel& panel() { return panel_; }
  SessionLoop& loop() { return loop_; }
  // The port the panel talks through; the link log sits on it.
  LinkLogPort& port() { return port_; }

  // The command whose result and failures the session reports.
  void SetCommand(std::string command) { command_ = std::move(command); }
  // Loads the panel and opens the port: the one the panel opens first at
  // its start, or the one given. kExitDone or kExitPort.
  int OpenPort(const PortSpec& spec);
  // The panel's Connect, until the unit has reported its preset.
  int Connect();
  // Each command below needs the panel online.
  int Upload(const std::string& path);
  int Set(const std::vector<Setting>& settings);
  int Recall(int preset);  // 1 to 5
  int Store(int preset);
  int Mute();
  int Reset();
  // Prints every change the unit reports until interrupted (kExitInterrupted)
  // or the session fails.
  int Watch();
  // Serves the room's remote, listening already, until interrupted (kExitInterrupted) or the
  // session fails: prints its pairing address; its pages drive this session as a person drives
  // the window, and are brought in line after every tick.
  int Serve(remote::Remote& remote);
  // The panel's Exit: the sign-off frame when the port is open.
  void SignOff();
  bool SignedOff() const { return signedOff_; }
  // Ends the running command at its next tick with kExitInterrupted; signal
  // is what asked for it (the exit status is 128 + signal: InterruptedStatus).
  void Interrupt(int signal = kInterruptSignal);
  int InterruptedStatus() const { return 128 + signal_; }
  // How far an upload came: the settings the unit has acknowledged (0 to
  // the upload's sends), or -1 when no upload began. Asked before the
  // sign-off.
  int UploadedSettings() const;

  // "COM 1 (/dev/pts/3)" once a port is open.
  const std::string& PortName() const { return portName_; }

 private:
  enum class Step { Wait, Done, GiveUp };
  static constexpr int kGaveUp = -1;
  // Ticks the panel until step() says so, the panel shows a message box (a
  // failure) or the command is interrupted. kExitDone, kGaveUp, or the exit
  // status of the failure, already reported. step() is asked after every
  // tick, and also wakeInMs from now when that is given (a wait of its own).
  int RunUntil(const std::function<Step()>& step, qint64 wakeInMs = -1);
  int RunUntilIdle();
  // Waits, when the panel answered a frame of the unit's a moment ago, until
  // the reply can no longer run into the next frame (kReplyGapMs after it):
  // the unit would read the two as one burst, as no person can click that
  // fast. A reply longer ago costs no wait.
  int AfterReply();
  int Failed();
  int OpenFailed(OpenResult r);
  void OnTraffic(bool sent, std::span<const std::uint8_t> bytes);
  void OnUnitFrame();
  // The preset the unit reports, as the preset row shows it.
  std::string ReportedPreset() const;

  Report& report_;
  bool verbose_;
  LinkLogPort port_;
  CtlPrompts prompts_;
  Panel panel_;
  SessionLoop loop_;

  std::string command_;  // for the result lines
  std::string portName_;
  static constexpr int kInterruptSignal = 2;  // SIGINT, Ctrl+C: 130
  bool interrupted_ = false;
  int signal_ = kInterruptSignal;
  bool uploading_ = false;
  bool signedOff_ = false;
  bool watching_ = false;
  std::vector<std::uint8_t> lastFrame_;  // the last frame the panel sent
  int refusals_ = 0;                     // 0x55 answers since the last 0xAA
  QElapsedTimer replied_;                // since the last reply; invalid: none yet
  int presetReports_ = 0;
  int muteReports_ = 0;
};

// The commands: `ports` on a real port, `show` and `diff` on files, and
// every other on a session. Each returns the exit status.
int RunPorts(SerialPort& device, Report& report);
int RunFileCommand(const CommandLine& line, Report& report);
int RunSessionCommand(const CommandLine& line, CtlSession& session, Report& report);

}  // namespace orvane::ctl
