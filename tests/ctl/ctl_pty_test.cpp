// orvane-ctl against the simulated unit over a real pseudo-terminal: every
// command, the frames each puts on the line (the connect command first, the
// sign-off last), and every exit status with what the program says.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ctl_fixture.h"
#include "files/files_fixture.h"

namespace orvane::ctl_test {

// Runs orvane-ctl as a separate process through Ctl() and compares its exit status and text with
// what the simulated unit recorded. Rows of CommandRow feed the commands that succeed and rows of
// FailureRow those that fail, while the port list, the upload and watch have tests of their own.
// Ctl() can take a callback that sees the process id and the output so far, and there a test acts
// on the unit while the program still runs. The closing checks read the unit after Ctl() returns,
// so they see the state the program left behind.
struct CommandRow {
  const char* name;
  std::vector<std::string> args;
  // Pairs of parameter and wire value, compared exactly and in order, so an extra or repeated
  // frame fails the row.
  SentFrames frames;  // what the command sends between connecting and signing off
  // May be null. It is called after the run, when the unit holds its final state.
  std::function<void(const sim::UnitSim&)> check;
  const char* result;  // part of what it prints
};

struct FailureRow {
  const char* name;
  std::vector<std::string> args;
  // May be null. It runs before the program starts, so a fault or a held port is in place by the
  // first connect.
  std::function<void(CtlPtyTest&)> arrange;
  int status;
  const char* says;
  // None demands that no frame arrived, Some at least one, and Either leaves it unchecked.
  enum Reach { None, Some, Either } reaches;  // whether frames get to the unit
};

struct DeviceRow {
  const char* name;
  bool throughALink;  // a link of the user's to the device, as /dev/serial/by-id/ holds them
};

struct SignalRow {
  const char* name;
  int signal;
  int status;
};

namespace {

// COM 1 is the unit's link; the machine's own serial devices may follow.
TEST_F(CtlPtyTest, PortsListsTheComNumbersWithTheirDevices) {
  const CtlRun text = Ctl({"ports"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.substr(0, text.out.find('\n') + 1), "COM 1\t" + line_->DevicePath() + "\n");
  const CtlRun json = Ctl({"--json", "ports"});
  EXPECT_EQ(json.out.substr(0, json.out.find('\n') + 1),
            "{\"port\":\"COM 1\",\"number\":1,\"device\":\"" + line_->DevicePath() + "\"}\n");
  // A result line ends the list, as it ends every command's output.
  const std::size_t ports =
      static_cast<std::size_t>(std::count(json.out.begin(), json.out.end(), '\n')) - 1;
  EXPECT_NE(json.out.find("{\"result\":\"ok\",\"command\":\"ports\",\"ports\":" +
                          std::to_string(ports) + "}\n"),
            std::string::npos)
      << json.out;
  EXPECT_TRUE(json.out.ends_with("}\n") &&
              json.out.rfind("{\"result\"") > json.out.rfind("{\"port\""))
      << json.out;
  EXPECT_TRUE(Commands().empty()) << "listing the ports sends nothing";
}

TEST_F(CtlPtyTest, UploadSendsTheFramesOfThePanelsLoadOnline) {
  const std::string path = WriteFile("set.dat", testing::UploadExampleText());
  const CtlRun run = Ctl({"upload", path});  // the panel's first port: COM 1
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "uploaded " + path + " to COM 1 (" + line_->DevicePath() + "): 26 settings\n")
      << "off a terminal only the result, no progress";
  EXPECT_EQ(testing::UploadSteps(Session()), testing::kUploadExampleSteps);
  // The unit is read after the whole upload, so this holds only while the steps give no parameter
  // two different values.
  for (const auto& [param, value] : testing::kUploadExampleSteps) {
    EXPECT_EQ(unit_->Value(param), value) << "P" << param;
  }
  EXPECT_FALSE(unit_->Connected()) << "signed off";
}

class CtlCommandTest : public CtlPtyTest, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(CtlCommandTest, SendsThePanelsFramesBetweenConnectAndSignOff) {
  const CommandRow& row = GetParam();
  std::vector<std::string> args = {"--port", "COM1"};
  args.insert(args.end(), row.args.begin(), row.args.end());
  const CtlRun run = Ctl(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(row.result), std::string::npos) << run.out;
  EXPECT_EQ(Session(), row.frames);
  // Calling an empty std::function throws, so rows without a check are skipped here.
  if (row.check) row.check(*unit_);
  EXPECT_FALSE(unit_->Connected()) << "signed off";
}

// Wire values differ from what is typed: +3dB goes out as 13 because 0dB is 10, and presets count
// from 0, so recall 3 sends 2 and store 2 sends 1. Mute and reset share parameter 1 and differ by
// value, 10 and 11. One setting can make two frames: MaxMicVolume=20 sends {31, 20} and then {33,
// 20}.
INSTANTIATE_TEST_SUITE_P(
    Commands, CtlCommandTest,
    ::testing::Values(
        // A limit goes out, then, once accepted, the volume it governs.
        CommandRow{"Set",
                   {"set", "musictreble=+3dB", "MaxMicVolume=20", "MusicSelect=CD"},
                   {{16, 13}, {31, 20}, {33, 20}, {27, 1}},
                   [](const sim::UnitSim& u) { EXPECT_EQ(u.Value(16), 13); },
                   "set MusicTreble=+3dB MaxMicVolume=20 MusicSelect=CD"},
        // A box that already shows the value still sends it, once.
        CommandRow{"SetWhatThePanelShows",
                   {"set", "SuperBass=off", "EchoDelay=180"},
                   {{23, 0}, {2, 180}},
                   nullptr,
                   "set SuperBass=off EchoDelay=180"},
        CommandRow{"Recall",
                   {"recall", "3"},
                   {{38, 2}},
                   [](const sim::UnitSim& u) { EXPECT_EQ(u.Preset(), 2); },
                   "the unit reports preset M3"},
        CommandRow{
            "Store", {"store", "2"}, {{39, 1}}, nullptr, "stored the unit's settings as preset M2"},
        CommandRow{"Mute",
                   {"mute"},
                   {{1, 10}},
                   [](const sim::UnitSim& u) { EXPECT_TRUE(u.Muted()); },
                   "the unit reports it is muted"},
        CommandRow{"Reset", {"reset"}, {{1, 11}}, nullptr, "reset the unit; it reports preset M1"}),
    ::testing::PrintToStringParamName());

// Watch prints what the unit reports until it is interrupted, answers each
// frame as the panel does, and signs off before it ends.
TEST_F(CtlPtyTest, WatchPrintsTheUnitsChangesUntilInterrupted) {
  bool changed = false;
  bool interrupted = false;
  const CtlRun run = Ctl({"--port", "1", "--json", "watch"}, [&](pid_t pid, const CtlRun& so_far) {
    // Once the panel has answered the preset report that made it online.
    if (!changed && unit_->Connected() && !unit_->AwaitingReply() && PanelAnswered()) {
      unit_->FrontPanelChange(2, 70);
      unit_->FrontPanelChange(16, 14);
      changed = true;
    }
    if (!interrupted && so_far.out.find("MusicTreble") != std::string::npos) {
      kill(pid, SIGINT);
      interrupted = true;
    }
  });
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_EQ(
      run.out,
      "{\"event\":\"change\",\"param\":2,\"name\":\"EchoDelay\",\"value\":\"70\",\"wire\":70}\n"
      "{\"event\":\"change\",\"param\":16,\"name\":\"MusicTreble\",\"value\":\"+4dB\","
      "\"wire\":14}\n"
      "{\"result\":\"error\",\"command\":\"watch\",\"exit\":130,\"error\":\"interrupted; "
      "the unit was signed off\"}\n");
  EXPECT_TRUE(Session().empty()) << "watching sends nothing but replies";
  EXPECT_FALSE(unit_->Connected()) << "signed off";
  int accepted = 0;
  for (const sim::SimEvent& e : unit_->Events()) {
    if (e.kind == sim::EventKind::Reply) {
      EXPECT_TRUE(e.ok) << sim::FormatEvent(e);
      accepted += e.ok ? 1 : 0;
    }
  }
  EXPECT_GE(accepted, 3) << "the preset report and both changes answered with AA";
}

class CtlUploadSignalTest : public CtlPtyTest, public ::testing::WithParamInterface<SignalRow> {};

// An upload ended by a signal halfway says how far it got, signs off, and
// exits 128 + the signal's number.
TEST_P(CtlUploadSignalTest, SaysHowFarItGot) {
  const SignalRow& row = GetParam();
  const std::string path = WriteFile("set.dat", testing::UploadExampleText());
  // A unit that answers each frame 50 ms late: the upload, at the line's pace,
  // is still under way when the signal comes.
  sim::Faults slow;
  slow.latencyMs = 50;
  Unit().SetFaults(slow);
  bool sent = false;
  const CtlRun run = Ctl({"--port", "1", "upload", path}, [&](pid_t pid, const CtlRun&) {
    // The connect command, the two frames of the load, then 12 steps.
    if (!sent && Commands().size() >= 15) {
      kill(pid, row.signal);
      sent = true;
    }
  });
  ASSERT_TRUE(sent);
  EXPECT_EQ(run.status, row.status) << run.err;
  const std::size_t at = run.err.find("interrupted after ");
  ASSERT_NE(at, std::string::npos) << run.err;
  const int told = std::atoi(run.err.c_str() + at + std::strlen("interrupted after "));
  EXPECT_NE(run.err.find(" of 26 settings: the unit holds a mix of old and new; it was signed off"),
            std::string::npos)
      << run.err;
  // The unit received what was acknowledged, and at most the one step in
  // flight, after the frames of the load itself.
  SentFrames steps = Session();
  while (!steps.empty() && steps.front() != testing::kUploadExampleSteps.front()) {
    steps.erase(steps.begin());
  }
  // The signal came once the unit had 12 steps: the 12th may still have been waiting for its
  // acknowledgement.
  EXPECT_GE(told, 11);
  EXPECT_LT(told, 26);
  EXPECT_TRUE(static_cast<int>(steps.size()) == told || static_cast<int>(steps.size()) == told + 1)
      << steps.size() << " steps reached the unit, " << told << " told";
  EXPECT_EQ(steps, SentFrames(testing::kUploadExampleSteps.begin(),
                              testing::kUploadExampleSteps.begin() +
                                  static_cast<std::ptrdiff_t>(steps.size())));
  EXPECT_FALSE(unit_->Connected()) << "signed off";
}

INSTANTIATE_TEST_SUITE_P(Signals, CtlUploadSignalTest,
                         ::testing::Values(SignalRow{"Interrupt", SIGINT, 130},
                                           SignalRow{"Terminate", SIGTERM, 143}),
                         ::testing::PrintToStringParamName());

// Watching into a file that cannot take a line (/dev/full) ends at the first
// change it cannot print, says so, signs off, and exits 1.
TEST_F(CtlPtyTest, WatchIntoAFullFileEndsWithStatusOne) {
  bool changed = false;
  const CtlRun run = Ctl(
      {"--port", "1", "watch"},
      [&](pid_t, const CtlRun&) {
        if (!changed && unit_->Connected() && !unit_->AwaitingReply() && PanelAnswered()) {
          unit_->FrontPanelChange(2, 70);
          changed = true;
        }
      },
      8000, Streams::OutToFull);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err,
            "orvane-ctl: standard output cannot be written (No space left on device), after "
            "signing the unit off\n");
  EXPECT_FALSE(unit_->Connected()) << "signed off";
}

// With standard input, output and error all closed, the link log and the
// result go nowhere, and the command runs as it would with them open.
TEST_F(CtlPtyTest, ClosedStandardDescriptorsChangeNothing) {
  const CtlRun run =
      Ctl({"--verbose", "--port", "1", "set", "EchoDelay=120"}, {}, 20000, Streams::Closed);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Session(), SentFrames({{2, 120}}));
  EXPECT_FALSE(unit_->Connected()) << "signed off";
}

class CtlDeviceTest : public CtlPtyTest, public ::testing::WithParamInterface<DeviceRow> {};

// A device given by its path needs no COM number: the unit's pty, its link
// removed, is none of COM 1 to COM 16 (no enumeration of the system lists a
// pty), and orvane-ctl reaches it all the same, named as it was given.
TEST_P(CtlDeviceTest, ADeviceWithoutAComNumberIsReachedByItsPath) {
  ASSERT_EQ(unlink(line_->LinkPath().c_str()), 0);
  const std::string device = line_->DevicePath();
  const CtlRun listed = Ctl({"ports"});
  ASSERT_EQ(listed.out.find(device + "\n"), std::string::npos) << listed.out;

  std::string given = device;
  std::string shown = device;
  if (GetParam().throughALink) {
    given = dir_.File("usb-orvane-if00");
    ASSERT_EQ(symlink(device.c_str(), given.c_str()), 0);
    shown = given + " (" + device + ")";
  }
  const CtlRun run = Ctl({"--verbose", "--port", given, "set", "EchoDelay=120"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(shown + " is open"), std::string::npos) << run.err;
  EXPECT_EQ(Session(), SentFrames({{2, 120}}));
  EXPECT_FALSE(unit_->Connected()) << "signed off";
}

INSTANTIATE_TEST_SUITE_P(Given, CtlDeviceTest,
                         ::testing::Values(DeviceRow{"ByItsPath", false},
                                           DeviceRow{"ThroughALink", true}),
                         ::testing::PrintToStringParamName());

class CtlFailureTest : public CtlPtyTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(CtlFailureTest, ExitsWithItsStatusAndSaysWhy) {
  const FailureRow& row = GetParam();
  if (row.arrange) row.arrange(*this);
  std::vector<std::string> args = row.args;
  for (std::string& a : args) {
    if (a == "BAD_FILE") a = WriteFile("bad.dat", testing::WithLine(7, "07:200//Subwoof Lpf"));
    if (a == "UNIT_DEVICE") a = line_->DevicePath();
  }
  bool closed = false;
  const CtlRun run = Ctl(args, [&](pid_t, const CtlRun&) {
    // The line-closed row closes it once the session is up.
    if (std::string(row.name) == "LineClosed" && !closed && unit_->Connected() &&
        !unit_->AwaitingReply()) {
      unit_->CloseLine(line_->NowMs());
      closed = true;
    }
  });
  EXPECT_EQ(run.status, row.status) << run.err;
  EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
  if (row.reaches != FailureRow::Either) {
    EXPECT_EQ(!Commands().empty(), row.reaches == FailureRow::Some) << "frames on the line";
  }
}

// Builds a fresh set of faults each time, so anything not named here keeps its default. Rows call
// it from arrange, before the first frame.
void Faults(CtlPtyTest& t, bool silent, bool reject) {
  sim::Faults f;
  f.silent = silent;
  f.rejectAll = reject;
  t.Unit().SetFaults(f);
}

constexpr auto kNone = FailureRow::None;
constexpr auto kSome = FailureRow::Some;
constexpr auto kEither = FailureRow::Either;

INSTANTIATE_TEST_SUITE_P(
    Statuses, CtlFailureTest,
    ::testing::Values(
        FailureRow{"UnknownName",
                   {"--port", "1", "set", "Treble=+3dB"},
                   nullptr,
                   1,
                   "the panel has no control Treble; the names are: EchoDelay,",
                   kNone},
        FailureRow{"ValueTheLabelNeverShows",
                   {"--port", "1", "set", "EchoDelay=251"},
                   nullptr,
                   1,
                   "\"251\" is not a value of EchoDelay: EchoDelay shows 0 to 250",
                   kNone},
        FailureRow{"VolumeAboveTheLimitSetBeforeIt",
                   {"--port", "1", "set", "MaxMusicVolume=40", "MusicVolume=50"},
                   nullptr,
                   1,
                   "MusicVolume 50 is above its limit: MaxMusicVolume 40",
                   kNone},
        FailureRow{"BadUsage",
                   {"--port", "1", "recall", "6"},
                   nullptr,
                   1,
                   "recall takes a preset number 1 to 5",
                   kNone},
        FailureRow{"NoSuchPort",
                   {"--port", "COM7", "mute"},
                   nullptr,
                   2,
                   "no such port: nothing stands behind COM 7",
                   kNone},
        // Looked at, never opened: no console is one of the panel's ports.
        FailureRow{"Console",
                   {"--port", "/dev/console", "mute"},
                   nullptr,
                   2,
                   "/dev/console is a console of the system, never one of the panel's ports",
                   kNone},
        FailureRow{"TheProcessTerminal",
                   {"--port", "/dev/tty", "mute"},
                   nullptr,
                   2,
                   "/dev/tty is a console of the system, never one of the panel's ports",
                   kNone},
        FailureRow{"NoTerminalDevice",
                   {"--port", "/dev/null", "mute"},
                   nullptr,
                   2,
                   "/dev/null is not a serial port: the panel opens terminal devices only",
                   kNone},
        FailureRow{"NoSuchDevice",
                   {"--port", "/dev/ttyUSB-none", "mute"},
                   nullptr,
                   2,
                   "no such port: /dev/ttyUSB-none",
                   kNone},
        FailureRow{"HeldDevice",
                   {"--port", "UNIT_DEVICE", "mute"},
                   [](CtlPtyTest& t) { t.HoldPort(1); },
                   2,
                   " is held by another program",
                   kNone},
        FailureRow{"BlankInTheValue",
                   {"--port", "1", "set", "EchoDelay=12 0"},
                   nullptr,
                   1,
                   "\"EchoDelay=12 0\" has a blank in it",
                   kNone},
        FailureRow{"HeldPort",
                   {"--port", "1", "mute"},
                   [](CtlPtyTest& t) { t.HoldPort(1); },
                   2,
                   "is held by another program",
                   kNone},
        FailureRow{"SilentUnit",
                   {"--port", "1", "mute"},
                   [](CtlPtyTest& t) { Faults(t, true, false); },
                   3,
                   "the unit did not answer the frame (P1 connect, model variant 3) after 10 sends",
                   kEither},
        FailureRow{
            "RejectingUnit",
            {"--port", "1", "mute"},
            [](CtlPtyTest& t) { Faults(t, false, true); },
            3,
            "the unit refused the frame (P1 connect, model variant 3) at each of its 10 sends",
            kSome},
        FailureRow{"LineClosed",
                   {"--port", "1", "watch"},
                   nullptr,
                   3,
                   "the line to the unit is gone",
                   kSome},
        FailureRow{"NoSuchFile",
                   {"--port", "1", "upload", "/nonexistent/evening.dat"},
                   nullptr,
                   4,
                   "no such file: /nonexistent/evening.dat",
                   kNone},
        FailureRow{"BadFile",
                   {"--port", "1", "upload", "BAD_FILE"},
                   nullptr,
                   4,
                   "is not a valid parameter file: line 07 \"07:200//Subwoof Lpf\": 200 is above "
                   "160, the highest that line takes",
                   kNone}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace orvane::ctl_test

namespace orvane::ctl_test {
namespace {

// A unit that acknowledges the connect command and never reports its preset
// (the test plays it on a bare line): orvane-ctl gives up 6 s after the
// acknowledgement, in wall time, and says so.
TEST_F(CtlPtyTest, AConnectAcknowledgedButNeverReportedGivesUpAfterSixSeconds) {
  line_.reset();
  testing::RawPty unitSide;
  ASSERT_TRUE(unitSide.Open(1));
  const auto start = std::chrono::steady_clock::now();
  std::size_t frames = 0;
  std::vector<std::uint8_t> got;
  const CtlRun run = Ctl(
      {"--port", "1", "mute"},
      [&](pid_t, const CtlRun&) {
        const std::vector<std::uint8_t> more = unitSide.Read();
        got.insert(got.end(), more.begin(), more.end());
        for (; (frames + 1) * 4 <= got.size(); ++frames) {
          unitSide.Write(std::vector<std::uint8_t>{0xAA});
        }
      },
      10000);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.err.find("did not report its preset within 6 seconds"), std::string::npos)
      << run.err;
  EXPECT_LT(seconds, 7.0);
  EXPECT_GE(frames, 2u) << "the connect command, then the sign-off";
}

}  // namespace
}  // namespace orvane::ctl_test
