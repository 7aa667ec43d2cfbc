// The panel under attack from its line. After every tick the panel is sound
// (every control in range, the online flag consistent, no read above what
// the port holds); each loss is told once; the memory stays flat; and when
// the attack ends the panel is usable and reaches the unit again.
#include <algorithm>
#include <string>

#include "attack_fixture.h"
#include "session/tick.h"
#include "support/orvane_tables.h"
#include "unit_sim.h"

namespace orvane::attack {
namespace {

std::string Figures(long ticks, std::size_t bytes, const std::string& more = "") {
  return std::to_string(ticks) + " ticks, " + std::to_string(bytes) + " bytes sent to the panel" +
         (more.empty() ? "" : ", " + more);
}

// Random bytes at the full speed of the line, offline: every read is judged
// and answered once, nothing else is written, nothing is shown.
TEST_F(AttackTest, RandomBytesAtFullSpeed) {
  UseRawLine();
  if (HasFatalFailure()) return;
  Meter meter("random bytes");
  Span span;
  bool measuring = false;
  Bytes chunk(4096);
  while (span.Running()) {
    RawTick(1, [&] {
      for (std::uint8_t& b : chunk) b = static_cast<std::uint8_t>(rng_());
      raw_.Offer(chunk);
    });
    ASSERT_EQ(Unsound(), "") << "tick " << ticks_;
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
  }
  meter.Stop(Figures(ticks_, raw_.Written,
                     std::to_string(raw_.FromPanel) + " reply bytes from the panel"));
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  EXPECT_LE(raw_.FromPanel, static_cast<std::size_t>(ticks_)) << "more than one reply a tick";
  EXPECT_GT(raw_.FromPanel, 0u);
  EXPECT_TRUE(prompts_.Messages.empty()) << ::testing::PrintToString(MessageTexts());

  // The line goes quiet: the panel connects as ever.
  for (int i = 0; i < 20; ++i) RawTick(1, nullptr);
  raw_.Take();
  if (!panel_->Online()) RawOnline();
  EXPECT_TRUE(panel_->Online());
}

// A flood of valid change reports while online: the watchdog is fed, every
// read is answered once, the values shown stay in range.
TEST_F(AttackTest, FloodOfValidFramesWhileOnline) {
  UseRawLine();
  if (HasFatalFailure()) return;
  RawOnline();
  if (HasFatalFailure()) return;
  const std::size_t bytesBefore = raw_.FromPanel;  // the connect frame and its report's reply
  const long ticksBefore = ticks_;
  Meter meter("flood of valid frames");
  Span span;
  bool measuring = false;
  Bytes chunk;
  while (span.Running()) {
    RawTick(1, [&] {
      chunk.clear();
      for (int k = 0; k < 1024; ++k) {
        const int param = 2 + static_cast<int>(rng_() % 36);
        const sim::UnitParam& row = sim::UnitParams()[param - 1];
        const auto value = static_cast<std::uint8_t>(row.min + rng_() % (row.max - row.min + 1));
        const auto frame = sim::MakeFrame(param, value);
        chunk.insert(chunk.end(), frame.begin(), frame.end());
      }
      raw_.Offer(chunk);
    });
    ASSERT_EQ(Unsound(), "") << "tick " << ticks_;
    ASSERT_TRUE(panel_->Online()) << "tick " << ticks_;
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
  }
  meter.Stop(Figures(ticks_, raw_.Written,
                     std::to_string(raw_.FromPanel) + " reply bytes from the panel"));
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  EXPECT_LE(raw_.FromPanel - bytesBefore, static_cast<std::size_t>(ticks_ - ticksBefore))
      << "at most one reply a tick";
  EXPECT_TRUE(prompts_.Messages.empty()) << ::testing::PrintToString(MessageTexts());

  // Quiet again: a slider moved now puts its frame on the line.
  for (int i = 0; i < 20; ++i) RawTick(1, nullptr);
  raw_.Take();
  ScrollTo(3, 33);
  Bytes sent;
  for (int i = 0; i < 50 && sent.size() < 4; ++i) {
    RunTick(*panel_);
    usleep(1000);
    const Bytes got = raw_.Take();
    sent.insert(sent.end(), got.begin(), got.end());
  }
  const auto frame = BuildFrame(3, 33);
  EXPECT_EQ(sent, Bytes(frame.begin(), frame.end()));
}

// The unit goes silent, "设备已脱机！！！" opens from inside the tick, and
// the line keeps delivering at full speed while the box is up: the event
// loop of the box runs and ticks keep falling. The port holds its 1024
// bytes and no more; the loss is told once; the panel is usable after.
TEST_F(AttackTest, BoxHeldOpenUnderAFlood) {
  UseRawLine();
  if (HasFatalFailure()) return;
  RawOnline();
  if (HasFatalFailure()) return;
  Meter meter("box held open under a flood");
  int ticksWhileOpen = 0;
  int mostWaiting = 0;
  prompts_.WhileMessageOpen = [&] {
    Span span;
    bool measuring = false;
    Bytes chunk(65536, 0x33);
    while (span.Running()) {
      raw_.Offer(chunk);
      raw_.Take();
      QCoreApplication::processEvents();
      RunTick(*panel_);  // must do nothing while the box is up
      ++ticksWhileOpen;
      if (!measuring && span.WarmedUp()) {
        meter.Start();
        measuring = true;
      }
      usleep(100);
    }
    mostWaiting = port_.InBufferCount();
    meter.Stop(std::to_string(ticksWhileOpen) + " ticks under the box, " +
               std::to_string(raw_.Written) + " bytes taken by the line, " +
               std::to_string(mostWaiting) + " waiting at the port");
  };
  for (int i = 0; i < 2000 && prompts_.Messages.empty(); ++i) RawTick(1, nullptr);
  prompts_.WhileMessageOpen = nullptr;

  ASSERT_EQ(prompts_.Messages.size(), 1u);
  EXPECT_EQ(prompts_.Messages[0].text, Text(Message::Offline));
  EXPECT_GT(ticksWhileOpen, 0);
  EXPECT_LE(mostWaiting, 1024);
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  raw_.Take();
  ExpectOfflineAndUsable();
  for (int i = 0; i < 20; ++i) RawTick(1, nullptr);
  raw_.Take();
  RawOnline();
}

// A unit that rejects everything: each Connect is sent ten times and fails
// with one "数据发送失败！！！", the panel offline and usable each time.
TEST_F(AttackTest, UnitThatRejectsEverything) {
  sim::Faults faults;
  faults.rejectAll = true;
  unit_->SetFaults(faults);
  Meter meter("unit that rejects everything");
  Span span;
  bool measuring = false;
  int connects = 0;
  while (span.Running()) {
    prompts_.Messages.clear();
    panel_->w.MenuConnect.UserClick();
    ++connects;
    const bool told = TickUntil(
        [&] {
          EXPECT_EQ(Unsound(), "");
          return !prompts_.Messages.empty();
        },
        700, e2e::kFastTickMs);
    ASSERT_TRUE(told) << "connect " << connects << " was never given up";
    Ticks(5, e2e::kFastTickMs);
    ASSERT_EQ(prompts_.Messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(prompts_.Messages[0].text, Text(Message::Error));
    ExpectOfflineAndUsable();
    if (HasFailure()) return;
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
  }
  if (!measuring) meter.Start();
  meter.Stop(std::to_string(connects) + " connects refused, " + std::to_string(unitCommands_) +
             " frames rejected by the unit");
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  EXPECT_GE(unitCommands_, 10L * connects);

  unit_->SetFaults({});
  prompts_.Messages.clear();
  ConnectAndWait();
}

// A unit that sends every reply byte twice: the second byte reaches the
// panel as a stray byte (rejected) or with the first (dropped). Nothing is
// lost, nothing is shown, and every value moved reaches the unit.
TEST_F(AttackTest, UnitThatAnswersTwice) {
  sim::Faults faults;
  faults.answerTwice = true;
  unit_->SetFaults(faults);
  ConnectAndWait();
  if (HasFatalFailure()) return;
  Meter meter("unit that answers twice");
  Span span;
  bool measuring = false;
  int moves = 0;
  std::vector<std::uint8_t> moved;
  const std::span<const std::uint8_t> sliders = SliderParams();
  while (span.Running()) {
    if (Idle() && panel_->w.Window.Enabled) {
      const std::uint8_t param = sliders[rng_() % sliders.size()];
      Slider& s = *SliderOf(panel_->w, param);
      if (s.Visible) {
        s.UserScroll(s.Min() + static_cast<int>(rng_() % (s.Max() - s.Min() + 1)));
        moved.push_back(param);
        ++moves;
      }
    }
    Tick(2);
    ASSERT_EQ(Unsound(), "") << "tick " << moves;
    ASSERT_TRUE(panel_->Online());
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
  }
  ASSERT_TRUE(TickUntil([&] { return Idle(); }, 700));
  meter.Stop(std::to_string(moves) + " sliders moved, " + std::to_string(unitCommands_) +
             " frames taken by the unit");
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  EXPECT_TRUE(prompts_.Messages.empty()) << ::testing::PrintToString(MessageTexts());
  for (const std::uint8_t param : moved) {
    EXPECT_EQ(unit_->Value(param), ToWire(panel_->w, param)) << sim::ParamLabel(param);
  }
}

// The line closed in the middle of an upload, again and again at another
// step: "串行通讯端口已断开！！！" once each time, the panel offline and
// usable, and online again once the line is back.
TEST_F(AttackTest, LineClosedMidUpload) {
  const std::vector<int> values = {0,  5, 10, 10, 10,  10, 100, 0,  0,  10, 10, 10, 10,
                                   10, 0, 20, 0,  120, 0,  180, 20, 20, 20, 20, 0};
  const std::string file = WriteParamFile(values);
  Meter meter("line closed mid-upload");
  Span span;
  bool measuring = false;
  int cycles = 0;
  while (span.Running() || cycles == 0) {
    ConnectAndWait();
    if (HasFatalFailure()) return;
    OpenFile(file);
    const int step = 2 + static_cast<int>(rng_() % 20);
    ASSERT_TRUE(TickUntil([&] { return panel_->link.UploadStep >= step; }, 1000));
    unit_->CloseLine(line_->NowMs());
    ASSERT_TRUE(TickUntil([&] { return !panel_->Online(); }, 300));
    Ticks(20);
    ASSERT_EQ(prompts_.Messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(prompts_.Messages[0].text, Text(Message::PortLost));
    ExpectOfflineAndUsable();
    ASSERT_EQ(Unsound(), "");
    ++cycles;
    // The line comes back as COM 1.
    StartUnit();
    units_.erase(units_.begin(), units_.end() - 1);
    lines_.erase(lines_.begin(), lines_.end() - 1);
    ForgetUnitEvents();
    panel_->w.ComSelect.UserDropDown();
    ASSERT_TRUE(port_.IsOpen());
    prompts_.Messages.clear();
    prompts_.Dialogs.clear();  // the fake prompts' record, not the panel's
    // Qt's port deletes its notifiers of a closed line later, from the event
    // loop that the program runs and this test does not.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!measuring && span.WarmedUp()) {
      meter.Start();
      measuring = true;
    }
  }
  if (!measuring) meter.Start();
  meter.Stop(std::to_string(cycles) + " uploads cut");
  EXPECT_TRUE(meter.Flat()) << meter.GrowthKiB() << " KiB more";
  ConnectAndWait();
}

}  // namespace
}  // namespace orvane::attack
