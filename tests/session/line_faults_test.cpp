// A line that fails a write or stalls, under the session over the fake port:
// a write that fails as on a pulled adapter, wherever it falls, is told once
// and leaves the panel offline and usable; a line that stops moving neither
// loses a late acknowledgement nor floods the unit with stale frames once it
// moves again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "files/param_file_format.h"
#include "panel/messages.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"
#include "support/temp_folder.h"

namespace orvane::testing {
namespace {

// Opens a parameter file of what the panel shows, from the menu: online,
// the upload of its 26 frames follows.
void OpenFileOfThePanel(PanelRig& r) {
  static const TempFolder folder("orvane-session");
  const std::string file = folder.File("panel.dat");
  std::ofstream(file, std::ios::binary)
      << ParamFileText(OrvaneFileLayout(), FileValuesOf(Params(), OrvaneFileLayout(), r.p.w));
  r.prompts.NextFileName = file;
  r.p.w.MenuOpenFile.UserClick();
}

std::size_t WritesLogged(const FakePort& port) {
  return static_cast<std::size_t>(std::count(port.Log.begin(), port.Log.end(), "write"));
}

struct WriteFailureCase {
  const char* name;
  bool online;
  std::function<void(PanelRig&)> start;  // what leads to the write
  int okFirst;                           // writes that go out before the one that fails
  bool unitAnswers;                      // the unit accepts each frame that reaches it
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class WriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

// Whichever write fails, the next tick tells it; no later tick tells the
// loss again, as the end of the lost command's resends or the watchdog, and
// the ticks under the open box touch the port not at all.
TEST_P(WriteFailure, GoesOfflineOnceAndIsToldOnce) {
  const WriteFailureCase& c = GetParam();
  PanelRig r;
  if (c.online) r.GoOnline();
  r.port.ClearRecords();
  r.port.FailWrite(c.okFirst);
  c.start(r);
  std::size_t portCallsUnderBox = 0;
  r.prompts.WhileMessageOpen = [&] {
    if (r.prompts.Messages.size() > 1) return;
    const std::size_t before = r.port.Log.size();
    r.Tick(1000);
    portCallsUnderBox = r.port.Log.size() - before;
  };
  std::size_t answered = 0;
  for (int i = 0; i < 300 && r.prompts.Messages.empty(); ++i) {
    if (c.unitAnswers && r.port.Frames().size() > answered) {
      r.Ack();
      answered = r.port.Frames().size();
    }
    r.Tick();
  }
  r.prompts.WhileMessageOpen = nullptr;

  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::PortLost, kChinese));
  EXPECT_EQ(portCallsUnderBox, 0u);
  EXPECT_EQ(r.port.Writes.size(), static_cast<std::size_t>(c.okFirst));
  EXPECT_EQ(WritesLogged(r.port), static_cast<std::size_t>(c.okFirst) + 1);
  EXPECT_FALSE(r.port.IsOpen());
  const Panel& p = r.p;
  EXPECT_FALSE(p.Online());
  EXPECT_TRUE(p.w.MenuConnect.Enabled);
  EXPECT_FALSE(p.w.MenuOffline.Enabled);
  EXPECT_TRUE(p.w.ComSelect.Enabled);
  EXPECT_TRUE(p.w.Window.Enabled);
  EXPECT_FALSE(p.link.CommandInFlight());
  EXPECT_EQ(p.link.LinkWatchdogTicks, 0);
  EXPECT_EQ(p.link.UploadStep, 0);

  r.Tick(1000);  // past every wait the lost command and the watchdog had
  EXPECT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.port.Writes.size(), static_cast<std::size_t>(c.okFirst));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, WriteFailure,
    ::testing::Values(
        WriteFailureCase{"SliderMove", true, [](PanelRig& r) { r.p.w.MusicTreble.UserScroll(3); },
                         0, false},
        WriteFailureCase{"ResendOfTheCommandInFlight", true,
                         [](PanelRig& r) { r.p.w.MusicTreble.UserScroll(3); }, 1, false},
        WriteFailureCase{"ChainedVolumeAfterTheLimit", true,
                         [](PanelRig& r) { r.p.w.MaxMicVolume.UserDown(); }, 1, true},
        WriteFailureCase{"FifthFrameOfAnUpload", true, OpenFileOfThePanel, 4, true},
        WriteFailureCase{"ReplyToAReportOfTheUnit", true,
                         [](PanelRig& r) { r.port.Receive(FrameOf(16, 5)); }, 0, false},
        WriteFailureCase{"Connect", false, [](PanelRig& r) { r.p.w.MenuConnect.UserClick(); }, 0,
                         false},
        WriteFailureCase{"SignOffOfTheOfflineCommand", true,
                         [](PanelRig& r) { r.p.w.MenuOffline.UserClick(); }, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The unit's acknowledgement sticks in the line past the wait; the resend
// goes into the stalled line. When it moves again the late acknowledgement
// ends the command, and the unit's answer to the resend, coming when nothing
// waits, is a stray byte the panel rejects.
TEST(StalledLine, AnAcknowledgementHeldPastTheWaitEndsTheResentCommand) {
  PanelRig r;
  r.GoOnline();
  r.p.w.MusicTreble.UserScroll(3);
  ASSERT_EQ(r.Sent().size(), 1u);
  const Bytes frame = r.Sent()[0];
  r.port.Stall();
  r.Ack();
  r.Tick(60);
  EXPECT_EQ(WritesLogged(r.port), 2u);
  EXPECT_EQ(r.Sent().size(), 1u);  // the resend waits in the stalled line
  EXPECT_TRUE(r.p.link.CommandInFlight());

  r.port.Release();
  r.Tick();
  EXPECT_FALSE(r.p.link.CommandInFlight());
  EXPECT_EQ(r.Sent(), (std::vector<Bytes>{frame, frame}));
  r.Ack();
  r.Tick(3);
  EXPECT_EQ(r.port.Writes.back(), Bytes{kReplyReject});
  EXPECT_FALSE(r.p.link.CommandInFlight());
  EXPECT_TRUE(r.p.Online());
  EXPECT_TRUE(r.prompts.Messages.empty());
}

// A line stalled both ways: the watchdog tells the loss of the unit once,
// and every send cleared the frames still queued before it, so the line,
// moving again, carries one frame to the unit, not a burst of ten stale
// ones.
TEST(StalledLine, ThatNeverMovesLosesTheUnitOnceAndQueuesOnlyTheNewestFrame) {
  PanelRig r;
  r.GoOnline();
  r.port.Stall();
  r.p.w.MusicTreble.UserScroll(3);
  r.p.w.MusicTreble.UserScroll(4);
  const Bytes newest(r.p.link.TxFrame.begin(), r.p.link.TxFrame.end());
  r.Tick(600);
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::Offline, kChinese));
  EXPECT_FALSE(r.p.Online());
  EXPECT_EQ(WritesLogged(r.port), 11u);  // two moves, then nine resends of the newest
  EXPECT_TRUE(r.port.Writes.empty());

  r.port.Release();
  EXPECT_EQ(r.Sent(), std::vector<Bytes>{newest});
  r.Tick(1000);
  EXPECT_EQ(r.prompts.Messages.size(), 1u);
}

}  // namespace
}  // namespace orvane::testing
