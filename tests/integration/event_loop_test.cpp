// The session as the programs run it: RunTimer (TickTimer) in a running Qt
// event loop on the real serial port, whose read notifier brings a tick at
// once when bytes arrive, against a pseudo-terminal on which the test plays
// the unit byte by byte. What these pin is when things happen in wall time
// and what the panel answers, not how fast anything runs: each wait is a
// bounded loop, and the bounds on durations are those of the waits
// themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <optional>

#include "integration/pty_panel_fixture.h"
#include "params/param_table.h"
#include "session/tick_timer.h"
#include "support/orvane_tables.h"
#include "support/raw_pty.h"

namespace orvane::e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

class EventLoopTest : public PtyPanelTest {
 protected:
  void SetUp() override {
    PtyPanelTest::SetUp();
    if (HasFatalFailure()) return;
    // COM 1 becomes a line with nobody behind it but the test.
    port_.Close();
    line_->Close();
    ASSERT_TRUE(unit_side_.Open(1));
    panel_->w.ComSelect.UserDropDown();
    ASSERT_TRUE(port_.IsOpen());
    prompts_.Messages.clear();
    port_.LeaveReadingToTheEventLoop();
    timer_ = std::make_unique<TickTimer>(*panel_, nullptr);
    timer_->Start();
  }
  void TearDown() override {
    timer_.reset();
    PtyPanelTest::TearDown();
  }

  // Runs the event loop until done() holds, at most maxMs; what the panel
  // writes meanwhile is collected in written_.
  bool RunUntil(const std::function<bool()>& done, int maxMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < maxMs) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      const Bytes got = unit_side_.Read();
      written_.insert(written_.end(), got.begin(), got.end());
    }
    return done();
  }
  bool Written(std::size_t n) { return written_.size() >= n; }

  // Connect from the menu; the test acknowledges and reports the preset.
  void ConnectByHand() {
    panel_->w.MenuConnect.UserClick();
    timer_->Pace();
    ASSERT_TRUE(RunUntil([&] { return Written(4); }, 1000)) << "no connect frame";
    const auto connect = BuildFrame(kSystemParam, 3);
    ASSERT_EQ(written_, Bytes(connect.begin(), connect.end()));
    written_.clear();
    unit_side_.Write(Bytes{kReplyAccept});
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 1000)) << "the acknowledgement was not taken";
    const auto report = BuildFrame(kRecallPresetParam, 0);
    unit_side_.Write(report);
    lastByte_.start();
    ASSERT_TRUE(RunUntil([&] { return panel_->Online() && Written(1); }, 1000));
    EXPECT_EQ(written_, Bytes{kReplyAccept}) << "the reply to the preset report";
    written_.clear();
  }

  testing::RawPty unit_side_;
  std::unique_ptr<TickTimer> timer_;
  Bytes written_;
  QElapsedTimer lastByte_;  // since the unit's last byte
};

// The watchdog counts wall time: a person who keeps moving a slider (a frame
// every 16 ms, none of them answered) does not make the silent unit lost any
// sooner than five seconds after its last byte.
TEST_F(EventLoopTest, ASilentUnitUnderInputIsLostFiveSecondsAfterItsLastByte) {
  ConnectByHand();
  std::optional<qint64> boxAfterMs;
  prompts_.WhileMessageOpen = [&] {
    if (!boxAfterMs) boxAfterMs = lastByte_.elapsed();
  };
  QTimer input;
  input.setInterval(16);
  QObject::connect(&input, &QTimer::timeout, [&] {
    if (!panel_->Online()) return;
    Slider& s = panel_->w.EchoDelay;
    s.UserScroll(s.Value() == 60 ? 61 : 60);
    timer_->Pace();
  });
  input.start();
  ASSERT_TRUE(RunUntil([&] { return boxAfterMs.has_value(); }, 8000)) << "never lost";
  input.stop();
  EXPECT_GT(written_.size(), 4u * 100) << "the person's frames went out";
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0], Text(Message::Offline));
  EXPECT_GE(*boxAfterMs, 4500);
  EXPECT_LE(*boxAfterMs, 5500);
}

// The unit's frame in the same write as its acknowledgement of ours is the
// unit's: the panel answers it and the control moves.
TEST_F(EventLoopTest, AFrameBehindTheAcknowledgementIsAnsweredAndApplied) {
  ConnectByHand();
  ScrollTo(3, 33);  // EchoRepat: a command in flight
  timer_->Pace();
  ASSERT_TRUE(RunUntil([&] { return Written(4); }, 1000));
  written_.clear();
  const auto echoDelay = BuildFrame(2, 123);
  Bytes both{kReplyAccept};
  both.insert(both.end(), echoDelay.begin(), echoDelay.end());
  unit_side_.Write(both);
  EXPECT_TRUE(RunUntil([&] { return Written(1); }, 1000)) << "the unit's frame got no reply";
  EXPECT_EQ(written_, Bytes{kReplyAccept});
  EXPECT_TRUE(Idle());
  EXPECT_EQ(panel_->w.EchoDelayDisplay.Caption, LabelText(2, 123));
}

}  // namespace
}  // namespace orvane::e2e
