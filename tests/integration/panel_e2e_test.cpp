// The panel end to end: its core and the real serial port on a pseudo-terminal,
// the simulated unit at the far end. Connecting, changes in both directions,
// reset, presets, and the upload of a loaded parameter file.
#include "model/selector.h"
#include "pty_panel_fixture.h"
#include "support/orvane_tables.h"
#include "support/upload_example.h"

namespace orvane::e2e {

// A person changes a control online; the unit ends up holding the value.
struct ControlRow {
  const char* name;
  std::function<void(MainWindow&)> act;
  int param;
  int value;
};

// A change at the unit's front panel: the panel shows it, answers 0xAA, and
// sends nothing back.
struct FrontPanelRow {
  const char* name;
  int param;
  int value;
  std::function<bool(const MainWindow&)> shown;
};

namespace {

using sim::EventKind;
using sim::SimEvent;

// The panel's replies to the unit's own frames (change reports, preset
// reports, keep-alives), in order.
std::vector<SimEvent> Replies(const sim::UnitSim& unit) {
  std::vector<SimEvent> found;
  for (const SimEvent& e : unit.Events()) {
    if (e.kind == EventKind::Reply) found.push_back(e);
  }
  return found;
}

bool AnyCommandAfter(const sim::UnitSim& unit, std::size_t from) {
  for (std::size_t i = from; i < unit.Events().size(); ++i) {
    if (unit.Events()[i].kind == EventKind::Command) return true;
  }
  return false;
}

TEST_F(PtyPanelTest, ConnectHandshakeBringsThePanelOnline) {
  const MainWindow& w = panel_->w;
  EXPECT_FALSE(panel_->Online());
  ConnectAndWait();

  EXPECT_TRUE(unit_->Connected());
  EXPECT_EQ(unit_->ModelVariant(), Panel::kBuildVariant);
  EXPECT_FALSE(w.MenuConnect.Enabled);
  EXPECT_TRUE(w.MenuOffline.Enabled);
  EXPECT_FALSE(w.ComSelect.Enabled);
  EXPECT_EQ(w.StatusDisplay.Caption, kStatusOnlineZh);
  EXPECT_EQ(w.LoadFile.Value(), 1);
  EXPECT_GT(panel_->link.LinkWatchdogTicks, 0);
  EXPECT_EQ(SelectedIndex(w.RunMode), unit_->Preset());
  // The preset report that completed the handshake was answered with 0xAA.
  ASSERT_FALSE(Replies(*unit_).empty());
  EXPECT_TRUE(Replies(*unit_).front().ok);
  EXPECT_TRUE(prompts_.Messages.empty());

  // The unit's keep-alives hold the watchdog off well past its 500 ticks.
  Ticks(700);
  EXPECT_TRUE(panel_->Online());
  EXPECT_TRUE(prompts_.Messages.empty());

  // Offline signs off: the unit hears it and stops its keep-alives.
  panel_->w.MenuOffline.UserClick();
  EXPECT_TRUE(TickUntil([this] { return !unit_->Connected(); }, 100));
  EXPECT_FALSE(panel_->Online());
}

class ControlChangeTest : public PtyPanelTest, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(ControlChangeTest, ReachesTheUnit) {
  ConnectAndWait();
  const ControlRow& row = GetParam();
  row.act(panel_->w);
  ASSERT_TRUE(UnitReaches(row.param, row.value))
      << "unit holds " << int(unit_->Value(row.param)) << " for P" << row.param;
  EXPECT_TRUE(panel_->Online());
  EXPECT_TRUE(prompts_.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlChangeTest,
    ::testing::Values(
        ControlRow{"EchoDelaySlider",
                   [](MainWindow& w) { w.EchoDelay.UserScroll(w.EchoDelay.Max() - 70); }, 2, 70},
        ControlRow{"BalanceSliderIsDirect", [](MainWindow& w) { w.MusicBalance.UserScroll(7); }, 22,
                   7},
        ControlRow{"FeedbackTimeSliderMinMaxInverted",
                   [](MainWindow& w) { w.FeedbackTime.UserScroll(w.FeedbackTime.Max()); }, 15, 80},
        ControlRow{"EchoModeButton", [](MainWindow& w) { w.EchoMode[2].UserClick(); }, 13, 2},
        ControlRow{"AutoInputButtonSends8",
                   [](MainWindow& w) {
                     w.MusicSelect[0].UserClick();
                     w.MusicSelect[5].UserClick();
                   },
                   27, 8},
        ControlRow{"SuperBassCheckBox", [](MainWindow& w) { w.SuperBass.UserClick(); }, 23, 1},
        // The limit goes first; its acknowledgement sends the volume the
        // label shows, clamped to the new limit.
        ControlRow{"MaxMusicVolumeThenVolume",
                   [](MainWindow& w) {
                     w.MusicVolume.UserScroll(w.MusicVolume.Max() - 62);  // volume 62
                     w.MaxMusicVolume.UserDown();
                   },
                   32, 61}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PtyPanelTest, SliderChangeShowsItsValueAndReachesTheUnit) {
  ConnectAndWait();
  ScrollTo(2, 70);
  EXPECT_EQ(panel_->w.EchoDelayDisplay.Caption, "70");
  EXPECT_EQ(panel_->w.EchoDelay.ToolTipText, "70");
  ASSERT_TRUE(UnitReaches(2, 70));
  // A drag sends every position it passes; the unit keeps the last.
  for (int wire : {100, 120, 140}) ScrollTo(2, wire);
  ASSERT_TRUE(UnitReaches(2, 140));
  EXPECT_EQ(panel_->w.EchoDelayDisplay.Caption, "140");
  EXPECT_TRUE(prompts_.Messages.empty());
}

class FrontPanelTest : public PtyPanelTest, public ::testing::WithParamInterface<FrontPanelRow> {};

TEST_P(FrontPanelTest, ReachesThePanel) {
  ConnectAndWait();
  const FrontPanelRow& row = GetParam();
  const std::size_t repliesBefore = Replies(*unit_).size();
  const std::size_t eventsBefore = unit_->Events().size();
  unit_->FrontPanelChange(row.param, static_cast<std::uint8_t>(row.value));
  ASSERT_TRUE(TickUntil([&] { return Replies(*unit_).size() > repliesBefore; }, 200));
  const SimEvent reply = Replies(*unit_)[repliesBefore];
  EXPECT_EQ(reply.bytes[1] + 1, row.param);
  EXPECT_TRUE(reply.ok) << reply.text;
  EXPECT_TRUE(row.shown(panel_->w));
  Ticks(20);
  EXPECT_FALSE(AnyCommandAfter(*unit_, eventsBefore)) << "the panel echoed the change";
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(panel_->Online());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrontPanelTest,
    ::testing::Values(FrontPanelRow{"EchoDelay", 2, 70,
                                    [](const MainWindow& w) {
                                      return w.EchoDelayDisplay.Caption == "70" &&
                                             w.EchoDelay.Value() == w.EchoDelay.Max() - 70;
                                    }},
                      FrontPanelRow{
                          "EchoMode", 13, 3,
                          [](const MainWindow& w) { return SelectedIndex(w.EchoMode) == 3; }},
                      FrontPanelRow{"SuperBass", 23, 1,
                                    [](const MainWindow& w) { return w.SuperBass.Value() == 1; }},
                      FrontPanelRow{"MaxMusicVolume", 30, 50,
                                    [](const MainWindow& w) {
                                      return w.MaxMusicVolume.Value() == 50 &&
                                             w.MaxMusicVolumeDisplay.Caption == "50" &&
                                             w.MusicVolume.Max() == 50 && w.MaxMusicVolume.Enabled;
                                    }},
                      FrontPanelRow{"MuteReport", 1, 10,
                                    [](const MainWindow& w) { return w.Mute.BackColor == kRed; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PtyPanelTest, FrontPanelValueOutOfRangeIsRejectedAndNotShown) {
  ConnectAndWait();
  const std::size_t before = Replies(*unit_).size();
  unit_->FrontPanelChange(2, 251);
  ASSERT_TRUE(TickUntil([&] { return Replies(*unit_).size() > before; }, 200));
  EXPECT_FALSE(Replies(*unit_)[before].ok);
  EXPECT_EQ(panel_->w.EchoDelayDisplay.Caption, "180");
  EXPECT_TRUE(panel_->Online());
  EXPECT_TRUE(prompts_.Messages.empty());
}

TEST_F(PtyPanelTest, ResetKeepsTheWindowDisabledUntilTheUnitReports) {
  ConnectAndWait();
  ScrollTo(2, 70);  // not stored in a preset: the reboot drops it
  ASSERT_TRUE(UnitReaches(2, 70));

  panel_->w.MenuReset.UserClick();
  EXPECT_FALSE(panel_->w.Window.Enabled);
  ASSERT_TRUE(TickUntil([this] { return Idle(); }, 100)) << "reset not acknowledged";
  EXPECT_EQ(unit_->Value(2), 180);
  // The unit reboots for about a second; meanwhile nobody can act on the panel.
  Ticks(20);
  EXPECT_FALSE(panel_->w.Window.Enabled);
  ScrollTo(2, 30);
  EXPECT_EQ(panel_->w.EchoDelayDisplay.Caption, "70");
  EXPECT_TRUE(Idle());

  ASSERT_TRUE(TickUntil([this] { return panel_->w.Window.Enabled.Get(); }, 600))
      << "the preset report did not give the window back";
  EXPECT_TRUE(panel_->Online());
  EXPECT_TRUE(prompts_.Messages.empty());
  ScrollTo(2, 90);
  EXPECT_TRUE(UnitReaches(2, 90));
}

TEST_F(PtyPanelTest, PresetsAreStoredAndRecalled) {
  ConnectAndWait();
  MainWindow& w = panel_->w;
  ScrollTo(2, 70);
  ASSERT_TRUE(UnitReaches(2, 70));

  // Store: arm with Save, then choose the preset. The window stays usable.
  w.SaveMode.UserClick();
  Ticks(3);
  w.RunMode[2].UserClick();
  EXPECT_TRUE(w.Window.Enabled);
  EXPECT_EQ(w.SaveMode.BackColor, kButtonFace);
  ASSERT_TRUE(TickUntil([this] { return unit_->StoredValue(2, 2) == 70 && Idle(); }, 200));
  EXPECT_EQ(unit_->Value(39), 2);

  // Recall another preset: the window waits for the unit's report.
  ScrollTo(2, 100);
  ASSERT_TRUE(UnitReaches(2, 100));
  w.RunMode[0].UserClick();
  EXPECT_FALSE(w.Window.Enabled);
  ASSERT_TRUE(TickUntil([&] { return w.Window.Enabled.Get(); }, 200));
  EXPECT_EQ(unit_->Preset(), 0);
  EXPECT_EQ(unit_->Value(2), 180);
  EXPECT_EQ(SelectedIndex(w.RunMode), 0);
  // The unit reported the settings the recall moved before the preset: the
  // panel shows what the unit now holds.
  EXPECT_EQ(w.EchoDelayDisplay.Caption, "180");

  // And back to the stored one.
  w.RunMode[2].UserClick();
  ASSERT_TRUE(TickUntil([&] { return w.Window.Enabled.Get(); }, 200));
  EXPECT_EQ(unit_->Preset(), 2);
  EXPECT_EQ(unit_->Value(2), 70);
  EXPECT_EQ(SelectedIndex(w.RunMode), 2);
  EXPECT_EQ(w.EchoDelayDisplay.Caption, "70");
  EXPECT_TRUE(panel_->Online());
  EXPECT_TRUE(prompts_.Messages.empty());
}

// A loaded file goes to the unit as the 26 values of its set, one command
// after the acknowledgement of the one before, the window disabled until the
// last is in.
TEST_F(PtyPanelTest, LoadedFileIsUploadedAsItsTwentySixValues) {
  ConnectAndWait();
  const std::size_t eventsBefore = unit_->Events().size();

  const std::string path = dir_.File("set.dat");
  std::ofstream(path, std::ios::binary) << testing::UploadExampleText();
  OpenFile(path);
  EXPECT_FALSE(panel_->w.Window.Enabled);
  EXPECT_NE(panel_->link.UploadStep, 0);
  ASSERT_TRUE(TickUntil([this] { return panel_->link.UploadStep == 0 && Idle(); }, 1000))
      << "upload stuck at step " << int(panel_->link.UploadStep);
  EXPECT_TRUE(panel_->w.Window.Enabled);
  EXPECT_TRUE(panel_->Online());
  EXPECT_TRUE(prompts_.Messages.empty()) << ::testing::PrintToString(MessageTexts());

  testing::SentFrames sent;
  for (std::size_t i = eventsBefore; i < unit_->Events().size(); ++i) {
    const SimEvent& e = unit_->Events()[i];
    if (e.kind != EventKind::Command) continue;
    EXPECT_TRUE(e.ok) << sim::FormatEvent(e);
    sent.emplace_back(e.bytes[1] + 1, e.bytes[2]);
  }
  EXPECT_EQ(testing::UploadSteps(sent), testing::kUploadExampleSteps);
  for (const auto& [param, value] : testing::kUploadExampleSteps) {
    EXPECT_EQ(unit_->Value(param), value) << "P" << param;
  }
}

}  // namespace
}  // namespace orvane::e2e
