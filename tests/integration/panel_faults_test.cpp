// Faults of the line and of the unit while the panel is busy, over real
// pseudo-terminals: the line closed, the unit silent, a unit that rejects
// every frame, corrupted bytes. Each loss is told once (also while ticks keep
// falling during the open message box), the panel goes offline and stays
// usable, and connecting again works once the fault is gone.
#include <algorithm>

#include "pty_panel_fixture.h"

namespace orvane::e2e {

enum class Activity { Idle, Command, Reset, Upload };
enum class Fault { CloseLine, Silent, RejectAll, Corrupt };

struct FaultRow {
  const char* name;
  Activity during;
  Fault fault;
  // The one message the panel may show. A silent unit is found either by the
  // watchdog or by the send budget of a command in flight, whichever runs
  // out first; both are a single report of the loss.
  std::vector<Message> accepted;
};

namespace {

class FaultTest : public PtyPanelTest, public ::testing::WithParamInterface<FaultRow> {
 protected:
  void Inject(Fault fault) {
    sim::Faults f;
    switch (fault) {
      case Fault::CloseLine:
        unit_->CloseLine(line_->NowMs());
        return;
      case Fault::Silent:
        f.silent = true;
        break;
      case Fault::RejectAll:
        f.rejectAll = true;
        break;
      case Fault::Corrupt:
        f.corruptRate = 1.0;
        break;
    }
    unit_->SetFaults(f);
  }

  // Starts the activity and breaks the link in the middle of it.
  void BreakDuring(Activity activity, Fault fault) {
    switch (activity) {
      case Activity::Idle:
        Inject(fault);
        return;
      case Activity::Command:
        // The frame is on the line; the unit has not read it yet.
        ScrollTo(2, 70);
        Inject(fault);
        return;
      case Activity::Reset:
        panel_->w.MenuReset.UserClick();
        ASSERT_TRUE(TickUntil([this] { return Idle(); }, 100)) << "reset not acknowledged";
        ASSERT_FALSE(panel_->w.Window.Enabled);
        Inject(fault);
        return;
      case Activity::Upload: {
        std::vector<int> values = {0,  5, 10, 10, 10,  10, 100, 0,  0,  10, 10, 10, 10,
                                   10, 0, 20, 0,  120, 0,  180, 20, 20, 20, 20, 0};
        OpenFile(WriteParamFile(values));
        ASSERT_TRUE(TickUntil([this] { return panel_->link.UploadStep >= 5; }, 200))
            << "the upload did not start";
        ASSERT_FALSE(panel_->w.Window.Enabled);
        Inject(fault);
        return;
      }
    }
  }

  void Restore(Fault fault) {
    if (fault == Fault::CloseLine) {
      StartUnit();  // the line is back, as COM 1 again
      panel_->w.ComSelect.UserDropDown();
    } else {
      unit_->SetFaults({});
    }
  }
};

TEST_P(FaultTest, ToldOnceOfflineUsableAndReconnects) {
  const FaultRow& row = GetParam();
  ConnectAndWait();
  // Ticks keep falling while the box is open; none may report again.
  int ticksWhileOpen = 0;
  prompts_.WhileMessageOpen = [&] {
    for (int i = 0; i < 20; ++i, ++ticksWhileOpen) Tick(kFastTickMs);
  };

  BreakDuring(row.during, row.fault);
  if (HasFatalFailure()) return;
  // At the normal pace: a unit that still talks must not slip a frame of its
  // own into the panel's wait for an acknowledgement.
  ASSERT_TRUE(TickUntil([this] { return !panel_->Online(); }, 1500)) << "the panel did not notice";
  Ticks(100);
  prompts_.WhileMessageOpen = nullptr;

  ASSERT_EQ(prompts_.Messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
  EXPECT_GT(ticksWhileOpen, 0);
  std::vector<std::string> accepted;
  for (Message m : row.accepted) accepted.push_back(Text(m));
  EXPECT_NE(std::find(accepted.begin(), accepted.end(), prompts_.Messages[0].text), accepted.end())
      << prompts_.Messages[0].text;
  ExpectOfflineAndUsable();

  if (row.fault == Fault::CloseLine) {
    // Until the line is back there is no port to connect on, and the panel says so.
    EXPECT_FALSE(port_.IsOpen());
    panel_->w.MenuConnect.UserClick();
    ASSERT_EQ(prompts_.Messages.size(), 2u);
    EXPECT_EQ(prompts_.Messages[1].text, Text(Message::SelectCom));
    EXPECT_TRUE(Idle());
  }

  prompts_.Messages.clear();
  Restore(row.fault);
  ASSERT_TRUE(port_.IsOpen());
  ConnectAndWait();
  ScrollTo(4, 33);
  EXPECT_TRUE(UnitReaches(4, 33));
  EXPECT_TRUE(panel_->Online());
  EXPECT_TRUE(prompts_.Messages.empty()) << ::testing::PrintToString(MessageTexts());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(
        FaultRow{
            "LineClosedDuringCommand", Activity::Command, Fault::CloseLine, {Message::PortLost}},
        FaultRow{"LineClosedDuringReset", Activity::Reset, Fault::CloseLine, {Message::PortLost}},
        FaultRow{"LineClosedDuringUpload", Activity::Upload, Fault::CloseLine, {Message::PortLost}},
        FaultRow{"UnitSilentDuringUpload",
                 Activity::Upload,
                 Fault::Silent,
                 {Message::Offline, Message::Error}},
        FaultRow{"UnitSilentWhileIdle", Activity::Idle, Fault::Silent, {Message::Offline}},
        FaultRow{"UnitSilentDuringCommand",
                 Activity::Command,
                 Fault::Silent,
                 {Message::Offline, Message::Error}},
        FaultRow{"UnitSilentDuringReset", Activity::Reset, Fault::Silent, {Message::Offline}},
        FaultRow{"UnitRejectsEveryFrame", Activity::Command, Fault::RejectAll, {Message::Error}},
        FaultRow{"EveryByteCorrupted", Activity::Command, Fault::Corrupt, {Message::Error}}),
    [](const auto& info) { return std::string(info.param.name); });

// Noise that ends before the send budget does: the command goes through on a
// resend, the corrupted frames of the unit are rejected, nothing is reported.
TEST_F(PtyPanelTest, ShortBurstOfCorruptedBytesIsRiddenOut) {
  ConnectAndWait();
  sim::Faults noisy;
  noisy.corruptRate = 1.0;
  unit_->SetFaults(noisy);
  unit_->FrontPanelChange(2, 70);  // its frame will arrive garbled
  ScrollTo(3, 33);
  Ticks(150);  // about three sends of the command, none acknowledged
  EXPECT_FALSE(Idle());
  EXPECT_EQ(panel_->w.EchoDelayDisplay.Caption, "180");
  unit_->SetFaults({});

  EXPECT_TRUE(UnitReaches(3, 33));
  EXPECT_GT(CommandsFor(*unit_, 3).size(), 1u) << "the command was not resent";
  EXPECT_TRUE(panel_->Online());
  EXPECT_TRUE(prompts_.Messages.empty()) << ::testing::PrintToString(MessageTexts());
  ScrollTo(4, 12);
  EXPECT_TRUE(UnitReaches(4, 12));
}

}  // namespace
}  // namespace orvane::e2e
