// The simulated unit's protocol engine, driven by a made-up clock.
#include "unit_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace orvane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Frame(int param, int value) {
  const auto f = MakeFrame(param, static_cast<std::uint8_t>(value));
  return Bytes(f.begin(), f.end());
}

const Bytes kAckByte{kAck};
const Bytes kNakByte{kNak};
const Bytes kKeepAlive{0xAA, 0x26, 0x00, 0x2F};
const Bytes kMuteReport{0xAA, 0x00, 0x0A, 0x4B};

class UnitSimTest : public ::testing::Test {
 protected:
  // Bytes from the panel at the current time; returns what the unit sends at once.
  Bytes Send(const Bytes& bytes) {
    unit.Feed(bytes, now);
    return unit.Poll(now);
  }
  Bytes Command(int param, int value) { return Send(Frame(param, value)); }

  // Lets time pass in 1 ms steps and collects what the unit sends.
  Bytes Advance(std::int64_t ms) {
    Bytes out;
    for (std::int64_t end = now + ms; now < end;) {
      ++now;
      const Bytes b = unit.Poll(now);
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }

  // A panel that answers each unit frame with reply after 20 ms, as the real one does a few
  // ticks later. Returns the frames the unit sent.
  std::vector<Bytes> RunPanel(std::int64_t ms, std::uint8_t reply = kAck) {
    std::vector<Bytes> frames;
    std::int64_t replyAt = -1;
    for (std::int64_t end = now + ms; now < end;) {
      ++now;
      if (replyAt == now) unit.Feed(Bytes{reply}, now);
      const Bytes b = unit.Poll(now);
      if (b.size() == 4) {
        frames.push_back(b);
        replyAt = now + 20;
      }
    }
    return frames;
  }

  void Connect() {
    ASSERT_EQ(Command(1, 3), kAckByte);
    ASSERT_EQ(Advance(100), Frame(38, unit.Preset()));
    Advance(20);
    unit.Feed(kAckByte, now);
    Advance(10);
    ASSERT_FALSE(unit.AwaitingReply());
  }

  UnitSim unit{7};
  std::int64_t now = 1000;
};

// --- Frames from the panel ----------------------------------------------------------------

struct ValueCase {
  int param;
  int value;
  bool accepted;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << ParamLabel(c.param) << " = " << c.value;
}

class UnitRangeTest : public UnitSimTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(UnitRangeTest, AcknowledgesValuesInRangeAndKeepsThem) {
  const ValueCase c = GetParam();
  const std::uint8_t before = unit.Value(c.param);
  EXPECT_EQ(Command(c.param, c.value), c.accepted ? kAckByte : kNakByte);
  EXPECT_EQ(unit.Value(c.param), c.accepted ? c.value : before);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, UnitRangeTest,
    ::testing::Values(ValueCase{2, 250, true}, ValueCase{2, 251, false}, ValueCase{3, 40, true},
                      ValueCase{3, 41, false}, ValueCase{15, 80, true}, ValueCase{15, 79, false},
                      ValueCase{15, 121, false}, ValueCase{21, 160, true}, ValueCase{21, 39, false},
                      ValueCase{27, 8, true}, ValueCase{27, 4, true}, ValueCase{27, 5, false},
                      ValueCase{30, 0, false}, ValueCase{30, 62, true}, ValueCase{31, 43, false},
                      ValueCase{33, 42, true}, ValueCase{37, 63, false}, ValueCase{23, 2, false},
                      ValueCase{39, 4, true}, ValueCase{38, 5, false}, ValueCase{39, 5, false}),
    testing::PrintedCaseName());

TEST_F(UnitSimTest, SystemValuesOutsideTheCommandsAreRejected) {
  for (int v : {4, 9, 12, 255}) EXPECT_EQ(Command(1, v), kNakByte) << v;
  EXPECT_FALSE(unit.Connected());
}

TEST_F(UnitSimTest, StartsAtThePanelsOfflineDefaults) {
  const std::pair<int, int> defaults[] = {{2, 180},  {3, 20},  {7, 10},  {15, 120}, {19, 5},
                                          {21, 100}, {27, 8},  {29, 12}, {30, 62},  {31, 42},
                                          {32, 30},  {33, 30}, {37, 35}, {24, 20},  {12, 0}};
  for (auto [param, value] : defaults) EXPECT_EQ(unit.Value(param), value) << ParamLabel(param);
}

struct BrokenCase {
  const char* name;
  Bytes bytes;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFrameTest : public UnitSimTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFrameTest, RejectedOnceAndNothingChanges) {
  Bytes out = Send(GetParam().bytes);
  const Bytes later = Advance(50);
  out.insert(out.end(), later.begin(), later.end());
  EXPECT_EQ(out, kNakByte);
  EXPECT_EQ(unit.Value(2), 180);
  EXPECT_FALSE(unit.Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BrokenFrameTest,
    ::testing::Values(BrokenCase{"BadChecksum", {0xAA, 0x01, 0x46, 0x0F}},
                      BrokenCase{"BadHeader", {0xAB, 0x01, 0x46, 0x0D}},
                      BrokenCase{"AddressBeyondTable", {0xAA, 0x27, 0x00, 0x2E}},
                      BrokenCase{"AddressFF", {0xAA, 0xFF, 0x00, 0x56}},
                      BrokenCase{"Short", {0xAA, 0x01, 0x46}},
                      BrokenCase{"BadChecksumWithTrailingBytes", {0xAA, 0x01, 0x46, 0x0F, 0x12}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitSimTest, LoneStrayBytesGetNoAnswer) {
  // Answering them would start an endless exchange with the panel, which answers every read.
  for (std::uint8_t b : {kAck, kNak, std::uint8_t{0x12}}) {
    EXPECT_TRUE(Send(Bytes{b}).empty());
    EXPECT_TRUE(Advance(50).empty());
  }
}

TEST_F(UnitSimTest, FrameSplitAcrossReadsIsJoined) {
  EXPECT_TRUE(Send(Bytes{0xAA, 0x01}).empty());
  EXPECT_EQ(Send(Bytes{0x46, 0x0E}), kAckByte);
  EXPECT_EQ(unit.Value(2), 70);
}

TEST_F(UnitSimTest, EachFrameOfOneReadIsAnswered) {
  Bytes both = Frame(30, 40);
  const Bytes second = Frame(32, 35);
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(Send(both), (Bytes{kAck, kAck}));
  EXPECT_EQ(unit.Value(30), 40);
  EXPECT_EQ(unit.Value(32), 35);
}

TEST_F(UnitSimTest, RestOfARejectedBurstIsDropped) {
  EXPECT_EQ(Send(Bytes{0xAA, 0x01, 0x46, 0x0F}), kNakByte);
  EXPECT_TRUE(Send(Frame(2, 70)).empty());  // same burst: noise
  EXPECT_EQ(unit.Value(2), 180);
  Advance(20);
  EXPECT_EQ(Command(2, 70), kAckByte);  // the panel's resend, later
  EXPECT_EQ(unit.Value(2), 70);
}

// --- System channel and presets -----------------------------------------------------------

TEST_F(UnitSimTest, ConnectIsAcknowledgedThenThePresetIsReported) {
  EXPECT_EQ(Command(38, 3), kAckByte);
  Advance(100);
  unit.Feed(kAckByte, now);
  EXPECT_EQ(Command(1, 3), kAckByte);
  EXPECT_TRUE(Advance(kReportDelayMs - 1).empty());  // the panel first reads the ack
  EXPECT_EQ(Advance(10), (Bytes{0xAA, 0x25, 0x03, 0x2D}));
  EXPECT_TRUE(unit.Connected());
  EXPECT_EQ(unit.ModelVariant(), 3);
}

TEST_F(UnitSimTest, SignOffStopsTheReportAndTheKeepAlives) {
  EXPECT_EQ(Command(1, 2), kAckByte);
  EXPECT_EQ(Command(1, 0), kAckByte);
  EXPECT_FALSE(unit.Connected());
  EXPECT_TRUE(RunPanel(5000).empty());
}

TEST_F(UnitSimTest, RecallSwitchesAndReportsThePreset) {
  Connect();
  EXPECT_EQ(Command(2, 70), kAckByte);
  EXPECT_EQ(Command(39, 2), kAckByte);  // store preset 2 ...
  EXPECT_EQ(Command(2, 10), kAckByte);
  EXPECT_EQ(Command(38, 2), kAckByte);  // ... and get it back
  // The settings the recall moved come first, each answered, then the preset.
  EXPECT_EQ(Advance(100), Frame(2, 70));
  unit.Feed(kAckByte, now);
  EXPECT_EQ(Advance(100), (Bytes{0xAA, 0x25, 0x02, 0x2E}));
  EXPECT_EQ(unit.Preset(), 2);
  EXPECT_EQ(unit.Value(2), 70);
  EXPECT_EQ(unit.StoredValue(0, 2), 180);  // the other presets are untouched
  unit.Feed(kAckByte, now);
  EXPECT_EQ(Command(38, 0), kAckByte);
  EXPECT_EQ(unit.Value(2), 180);
}

TEST_F(UnitSimTest, ResetReportsThePresetAfterAboutASecondAndDropsUnsavedSettings) {
  Connect();
  EXPECT_EQ(Command(2, 70), kAckByte);
  EXPECT_EQ(Command(1, 11), kAckByte);
  EXPECT_TRUE(Advance(kResetDelayMs - 1).empty());
  EXPECT_EQ(Advance(10), Frame(2, 180));  // the setting the reboot moved back
  unit.Feed(kAckByte, now);
  EXPECT_EQ(Advance(100), Frame(38, 0));
  EXPECT_EQ(unit.Value(2), 180);
  EXPECT_TRUE(unit.Connected());
}

TEST_F(UnitSimTest, MuteToggleReportsOnlyWhenItMutes) {
  Connect();
  EXPECT_EQ(Command(1, 10), kAckByte);
  EXPECT_TRUE(unit.Muted());
  EXPECT_EQ(Advance(100), kMuteReport);
  unit.Feed(kAckByte, now);
  Advance(10);
  EXPECT_EQ(Command(1, 10), kAckByte);
  EXPECT_FALSE(unit.Muted());
  EXPECT_TRUE(Advance(200).empty());
}

// --- Keep-alives and the unit's own frames ------------------------------------------------

TEST_F(UnitSimTest, KeepAlivesComeAboutEverySecondOnlyWhileConnected) {
  EXPECT_TRUE(RunPanel(5000).empty());
  Connect();
  const std::vector<Bytes> frames = RunPanel(10000);
  ASSERT_GE(frames.size(), 9u);
  ASSERT_LE(frames.size(), 10u);
  for (const Bytes& f : frames) EXPECT_EQ(f, kKeepAlive);
  // The panel's watchdog runs out after about 5 s of silence; we must stay well inside it.
  EXPECT_EQ(Command(1, 0), kAckByte);
  EXPECT_TRUE(RunPanel(5000).empty());
}

TEST_F(UnitSimTest, NoKeepAliveInTheMiddleOfAPanelCommand) {
  Connect();
  const std::int64_t due = *unit.NextDeadline();
  Advance(due - now - 2);
  unit.Feed(Bytes{0xAA, 0x01}, now);  // half a command when the keep-alive falls due
  EXPECT_TRUE(Advance(3).empty());
  EXPECT_EQ(Send(Bytes{0x46, 0x0E}), kAckByte);
  // The panel reads our ack a tick later; a frame right behind it would be lost in that read.
  EXPECT_TRUE(Advance(kQuietAfterReplyMs - 1).empty());
  EXPECT_EQ(Advance(5), kKeepAlive);
}

TEST_F(UnitSimTest, NoUnitFrameWhileAReplyIsStillPending) {
  Connect();
  unit.SetFaults({.latencyMs = 300});
  Advance(kKeepAliveMs - 100);
  unit.Feed(Frame(2, 70), now);
  const Bytes out = Advance(300);
  EXPECT_EQ(out, kAckByte);  // the keep-alive fell due meanwhile but waits for the reply
  const Bytes after = Advance(kQuietAfterReplyMs + 5);
  EXPECT_EQ(after, kKeepAlive);
}

// After a rejection the panel's command still waits for its acknowledgement, and any 0xAA
// would pass for one: a keep-alive then would end a command the unit never took.
TEST_F(UnitSimTest, NoUnitFrameWhileThePanelResendsARejectedCommand) {
  Connect();
  Advance(kKeepAliveMs - 100);
  EXPECT_EQ(Command(2, 251), kNakByte);
  EXPECT_TRUE(Advance(500).empty());  // the keep-alive fell due meanwhile
  EXPECT_EQ(Command(2, 251), kNakByte);
  EXPECT_TRUE(Advance(kPanelRetryHoldMs - 1).empty());
  EXPECT_EQ(Advance(5), kKeepAlive);  // the panel gave up; the link is kept alive again
  unit.Feed(kAckByte, now);
  EXPECT_EQ(Command(2, 70), kAckByte);  // an accepted command ends the wait at once
  unit.FrontPanelChange(3, 30);
  EXPECT_EQ(Advance(kQuietAfterReplyMs + 5), Frame(3, 30));
}

TEST_F(UnitSimTest, FrontPanelChangeIsReportedAndThePanelsReplyConsumed) {
  unit.FrontPanelChange(2, 70);
  unit.FrontPanelChange(32, 40);
  EXPECT_EQ(unit.Value(2), 70);
  EXPECT_EQ(unit.Poll(now), Frame(2, 70));
  EXPECT_TRUE(Advance(100).empty());  // one frame at a time
  EXPECT_TRUE(Send(kAckByte).empty());
  const Bytes next = Advance(20);
  EXPECT_EQ(next, Frame(32, 40));  // the reply was taken as a reply, not as a frame
  unit.Feed(kNakByte, now);
  Advance(10);
  EXPECT_FALSE(unit.AwaitingReply());
  int acks = 0, naks = 0;
  for (const SimEvent& e : unit.Events()) {
    if (e.kind == EventKind::Reply) (e.ok ? acks : naks)++;
    EXPECT_NE(e.kind, EventKind::Command);  // no reply byte was mistaken for a command
  }
  EXPECT_EQ(acks, 1);
  EXPECT_EQ(naks, 1);
}

TEST_F(UnitSimTest, FrontPanelValueOutsideTheRangeIsSentButNotKept) {
  unit.FrontPanelChange(2, 251);
  EXPECT_EQ(unit.Poll(now), Frame(2, 251));
  EXPECT_EQ(unit.Value(2), 180);
}

TEST_F(UnitSimTest, UnansweredFrameTimesOutAndTheNextGoesOut) {
  unit.FrontPanelChange(2, 70);
  unit.FrontPanelChange(3, 5);
  EXPECT_EQ(unit.Poll(now), Frame(2, 70));
  EXPECT_TRUE(Advance(kReplyTimeoutMs - 1).empty());
  EXPECT_EQ(Advance(5), Frame(3, 5));
}

TEST_F(UnitSimTest, CommandThatCrossesAUnitFrameIsTreatedAsACommand) {
  unit.FrontPanelChange(3, 5);
  EXPECT_EQ(unit.Poll(now), Frame(3, 5));
  EXPECT_EQ(Command(2, 70), kAckByte);  // the panel took our header for its ack
  EXPECT_EQ(unit.Value(2), 70);
  EXPECT_TRUE(unit.AwaitingReply());
}

TEST_F(UnitSimTest, ReplyAndCommandInOneRead) {
  unit.FrontPanelChange(3, 5);
  unit.Poll(now);
  Bytes both{kAck};
  const Bytes cmd = Frame(2, 70);
  both.insert(both.end(), cmd.begin(), cmd.end());
  EXPECT_EQ(Send(both), kAckByte);
  EXPECT_FALSE(unit.AwaitingReply());
  EXPECT_EQ(unit.Value(2), 70);
}

TEST_F(UnitSimTest, RandomChangesStayInTheUnitsRange) {
  for (int i = 0; i < 200; ++i) unit.RandomFrontPanelChange();
  std::vector<Bytes> frames = RunPanel(std::int64_t{200} * 40);
  ASSERT_EQ(frames.size(), 200u);
  for (const Bytes& f : frames) {
    EXPECT_TRUE(FrameChecksumOk(f));
    EXPECT_TRUE(f[1] >= 1 && f[1] <= 36) << int(f[1]);
    EXPECT_TRUE(UnitAccepts(f[1] + 1, f[2])) << ParamLabel(f[1] + 1) << " " << int(f[2]);
  }
}

// A panel (or a line gone mad) that sends without ever pausing for the
// 5 ms that end a burst, while the unit's front panel keeps changing: the
// unit rejects the stream once it is plainly no frame, holds a bounded part
// of it and a bounded queue of reports, and talks normally once it stops.
TEST_F(UnitSimTest, StreamWithNoPauseIsHeldInBoundedMemory) {
  unit.SetEventCallback([](const SimEvent&) {});
  Connect();
  std::size_t mostHeld = 0, mostWaiting = 0;
  int naks = 0;
  for (int ms = 0; ms < 60000; ++ms) {
    ++now;
    unit.Feed(Bytes{0x12, 0x34, 0x56}, now);
    if (ms % 10 == 0) unit.RandomFrontPanelChange();
    for (std::uint8_t b : unit.Poll(now)) naks += b == kNak ? 1 : 0;
    mostHeld = std::max(mostHeld, unit.InputHeld());
    mostWaiting = std::max(mostWaiting, unit.FramesWaiting());
  }
  EXPECT_LE(mostHeld, kMaxBurstBytes);
  EXPECT_LE(mostWaiting, kMaxQueuedFrames);
  EXPECT_GE(naks, 1);
  EXPECT_LE(naks, 1) << "one stream, one rejection";

  Advance(20);
  EXPECT_EQ(Command(2, 70), kAckByte);
  EXPECT_EQ(unit.Value(2), 70);
  // The reports held back go out, each with the unit's newest value.
  const std::vector<Bytes> frames = RunPanel(60000);
  ASSERT_FALSE(frames.empty());
  std::array<int, kParamCount + 1> last{};
  for (const Bytes& f : frames) last[f[1] + 1] = f[2];
  for (int n = 3; n <= 37; ++n) {
    if (last[n] != 0) {
      EXPECT_EQ(last[n], unit.Value(n)) << ParamLabel(n);
    }
  }
  EXPECT_EQ(unit.FramesWaiting(), 0u);
}

// --- Faults --------------------------------------------------------------------------------

TEST_F(UnitSimTest, SilentUnitAnswersNothingAndAppliesNothing) {
  unit.SetFaults({.silent = true});
  EXPECT_TRUE(Command(1, 3).empty());
  EXPECT_TRUE(Command(2, 70).empty());
  unit.FrontPanelChange(3, 5);
  EXPECT_TRUE(Advance(3000).empty());
  EXPECT_FALSE(unit.Connected());
  EXPECT_EQ(unit.Value(2), 180);
  unit.SetFaults({});
  EXPECT_EQ(Command(2, 70), kAckByte);  // and it recovers
}

TEST_F(UnitSimTest, RejectingUnitAppliesNothingButKeepsTheLinkAlive) {
  Connect();
  unit.SetFaults({.rejectAll = true});
  EXPECT_EQ(Command(2, 70), kNakByte);
  EXPECT_EQ(Command(1, 0), kNakByte);
  EXPECT_EQ(unit.Value(2), 180);
  EXPECT_FALSE(RunPanel(3000).empty());
}

TEST_F(UnitSimTest, DroppedReplyStillAppliesTheCommand) {
  unit.SetFaults({.dropRate = 1.0});
  EXPECT_TRUE(Command(2, 70).empty());
  EXPECT_EQ(unit.Value(2), 70);
}

TEST_F(UnitSimTest, UnitThatAnswersTwiceSendsEveryReplyByteTwice) {
  unit.SetFaults({.answerTwice = true});
  EXPECT_EQ(Command(2, 70), (Bytes{kAck, kAck}));
  EXPECT_EQ(Send(Bytes{0xAA, 0x01, 0x46, 0x0F}), (Bytes{kNak, kNak}));
  EXPECT_EQ(unit.Value(2), 70);
}

TEST_F(UnitSimTest, DropRateIsAFractionAndRepeatsWithTheSeed) {
  auto run = [](std::uint64_t seed) {
    UnitSim u(seed);
    u.SetFaults({.dropRate = 0.5});
    Bytes all;
    for (int i = 0; i < 400; ++i) {
      const std::int64_t nowMs = std::int64_t{10} * i;
      u.Feed(Frame(2, i % 200), nowMs);
      const Bytes b = u.Poll(nowMs);
      all.push_back(b.empty() ? 0 : 1);
    }
    return all;
  };
  const Bytes a = run(5);
  EXPECT_EQ(a, run(5));
  EXPECT_NE(a, run(6));
  const auto kept = std::count(a.begin(), a.end(), 1);
  EXPECT_GT(kept, 120);
  EXPECT_LT(kept, 280);
}

TEST_F(UnitSimTest, CorruptionFlipsOneBitPerByte) {
  unit.SetFaults({.corruptRate = 1.0});
  const Bytes reply = Command(2, 70);
  ASSERT_EQ(reply.size(), 1u);
  EXPECT_EQ(std::popcount(static_cast<unsigned>(reply[0] ^ kAck)), 1);
  unit.FrontPanelChange(3, 5);
  const Bytes sent = Advance(100);
  const Bytes clean = Frame(3, 5);
  ASSERT_EQ(sent.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::popcount(static_cast<unsigned>(sent[i] ^ clean[i])), 1);
}

TEST_F(UnitSimTest, LatencyDelaysTheReplyAndTheReportBehindIt) {
  unit.SetFaults({.latencyMs = 200});
  EXPECT_TRUE(Command(1, 3).empty());
  EXPECT_TRUE(Advance(199).empty());
  EXPECT_EQ(Advance(1), kAckByte);
  EXPECT_TRUE(Advance(kReportDelayMs - 1).empty());
  EXPECT_EQ(Advance(5), Frame(38, 0));
}

TEST_F(UnitSimTest, ClosedLineSendsAndTakesNothing) {
  Connect();
  unit.CloseLine(now);
  EXPECT_TRUE(unit.LineClosed());
  EXPECT_TRUE(Command(2, 70).empty());
  EXPECT_TRUE(Advance(3000).empty());
  EXPECT_EQ(unit.Value(2), 180);
}

}  // namespace

void PrintTo(const Faults& f, std::ostream* os) {
  *os << "silent " << f.silent << " reject " << f.rejectAll << " drop " << f.dropRate << " corrupt "
      << f.corruptRate << " latency " << f.latencyMs;
}

namespace {

class DeadlineTest : public UnitSimTest, public ::testing::WithParamInterface<Faults> {};

TEST_P(DeadlineTest, NoDeadlineIsLeftInThePastAfterAPoll) {
  // The transport sleeps until NextDeadline(); one left behind would make it spin.
  Connect();
  unit.SetFaults(GetParam());
  const Bytes pieces[] = {
      Frame(2, 70), Frame(1, 10), Frame(38, 1),      Frame(1, 11),
      Bytes{0xAA},  Bytes{0x55},  Bytes{0xAA, 0x01}, Bytes{0x13, 0x37, 0x00, 0x01, 0x02}};
  std::uint64_t r = 12345;
  for (int step = 0; step < 20000; ++step) {
    ++now;
    r = r * 6364136223846793005ull + 1442695040888963407ull;
    const unsigned pick = static_cast<unsigned>(r >> 33);
    if (pick % 97 == 0) unit.Feed(pieces[pick % std::size(pieces)], now);
    if (pick % 1999 == 0) unit.FrontPanelChange(3, static_cast<std::uint8_t>(pick % 50));
    unit.Poll(now);
    const auto next = unit.NextDeadline();
    ASSERT_TRUE(!next || *next > now) << "at " << now << " deadline " << *next;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DeadlineTest,
    ::testing::Values(Faults{}, Faults{.dropRate = 0.2, .corruptRate = 0.1, .latencyMs = 30},
                      Faults{.rejectAll = true, .latencyMs = 300}, Faults{.silent = true}),
    [](const ::testing::TestParamInfo<Faults>& info) {
      const Faults& f = info.param;
      std::string name = std::string(f.silent ? "Silent" : "") + (f.rejectAll ? "RejectAll" : "") +
                         (f.dropRate > 0 ? "Drop" : "") + (f.corruptRate > 0 ? "Corrupt" : "") +
                         (f.latencyMs > 0 ? "Latency" : "");
      return name.empty() ? std::string("NoFaults") : name;
    });

// --- The monitor ---------------------------------------------------------------------------

TEST_F(UnitSimTest, MonitorLinesNameTheParameterAndTheVerdict) {
  Command(2, 70);
  Send(Bytes{0xAA, 0x01, 0x46, 0x0F});
  std::vector<std::string> lines;
  for (const SimEvent& e : unit.Events()) lines.push_back(FormatEvent(e));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "panel > AA 01 46 0E");
  EXPECT_NE(lines[1].find("P2 EchoDelay = 70 : ACK"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "unit  > AA");
  EXPECT_NE(lines[4].find("NAK (bad checksum)"), std::string::npos) << lines[4];
}

}  // namespace
}  // namespace orvane::sim
