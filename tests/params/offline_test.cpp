// The offline state: the panel's defaults as the load leaves them, the way
// back to them from a panel the user and the unit have changed, and that
// going offline never sends the unit anything.
#include "params/offline.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "model/selector.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "params/param_table.h"
#include "support/control_snapshot.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

// What a person could see of every control. Tooltips are left out: the
// offline state does not reset them.
PanelSnapshot Shown(const MainWindow& w) { return Snapshot(w, /*withToolTips=*/false); }

// Reports each difference under the control's name. With equal sizes, and at() throwing on a name
// that is absent, both maps must hold the same names.
void ExpectSameControls(const std::map<std::string, std::string>& expected,
                        const std::map<std::string, std::string>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (const auto& [name, state] : expected) EXPECT_EQ(actual.at(name), state) << name;
}

// Online, every kind of control moved away from its default by the user.
void ChangeEverything(PanelRig& r) {
  r.GoOnline();
  MainWindow& w = r.p.w;
  // The mute command is acknowledged before anything else is moved; the moves further down get no
  // Ack here.
  w.Mute.UserClick();
  r.Ack();
  r.Tick();
  for (std::uint8_t n : SliderParams()) {
    Slider& s = *SliderOf(w, n);
    // Goes to the minimum, or to the maximum if it stands at the minimum already, so the value
    // moves whatever the default was. FeedbackTime, at its minimum of 80, goes up; MusicVolume, at
    // 32, goes down.
    s.UserScroll(s.Value() == s.Min() ? s.Max() : s.Min());
  }
  // Pointers to the first button let rows of different lengths share one loop. The second button
  // is the default in none of these rows, so clicking it is a real change.
  for (auto* row : {&w.MusicSelect[0], &w.MusicVocal[0], &w.FeedbackMode[0], &w.KaraokeMode[0],
                    &w.EchoMode[0]}) {
    row[1].UserClick();
  }
  w.MusicPitch[0].UserClick();
  // 62 less 22 steps is the 40 asserted below; the microphone limit goes from 42 to 37 in the same
  // way.
  for (int i = 0; i < 22; ++i) w.MaxMusicVolume.UserDown();
  for (int i = 0; i < 5; ++i) w.MaxMicVolume.UserDown();
  w.SuperBass.UserClick();
  w.SurroundMode2.SetValue(true);  // hidden in this variant; the unit may still report it
  w.RunMode[2].UserClick();        // disables the window until the unit reports its preset
  // Makes sure the moves took effect; otherwise a later comparison with the defaults could pass
  // without testing anything.
  ASSERT_FALSE(w.Window.Enabled);
  ASSERT_EQ(w.MaxMusicVolume.Value(), 40);
  ASSERT_EQ(w.SuperBass.Value(), 1);
  // Forgets what the moves themselves sent, so any write found afterwards comes from going
  // offline.
  r.port.ClearRecords();
}

TEST(OfflineDefaults, TheLoadLeavesThePanelAtItsDefaultsAndWritesNothing) {
  PanelRig r;
  const MainWindow& w = r.p.w;
  EXPECT_TRUE(r.port.Writes.empty());

  EXPECT_EQ(w.MusicVolume.Max(), 62);
  EXPECT_EQ(w.MusicVolume.Value(), 32);
  EXPECT_EQ(w.MicVolume.Max(), 42);
  EXPECT_EQ(w.MicVolume.Value(), 12);
  EXPECT_EQ(w.FeedbackTime.Value(), 80);
  EXPECT_EQ(w.FeedbackTime.Value(), w.FeedbackTime.Min());  // the top end of the slider
  EXPECT_EQ(w.MaxMusicVolume.Value(), 62);
  EXPECT_EQ(w.MaxMicVolume.Value(), 42);
  EXPECT_EQ(w.SuperBass.Value(), 0);
  EXPECT_TRUE(w.SurroundMode1.Value());

  EXPECT_EQ(w.MusicPitch[kPitchCentre].Pic, Picture::PitchPG);
  // The pitch row marks its choice by picture and not by colour, so no button in it is red, unlike
  // the rows below.
  for (const Button& b : w.MusicPitch) EXPECT_EQ(b.BackColor, kButtonFace);
  struct Row {
    const char* name;
    std::span<const Button> row;
    int selected;  // -1: none
  };
  // RunMode has no default choice, so -1 matches no index and every button in it must have the
  // plain colour.
  for (const Row& row :
       {Row{"MusicSelect", w.MusicSelect, 5}, Row{"MusicVocal", w.MusicVocal, 0},
        Row{"FeedbackMode", w.FeedbackMode, 0}, Row{"KaraokeMode", w.KaraokeMode, 0},
        Row{"EchoMode", w.EchoMode, 0}, Row{"RunMode", w.RunMode, -1}}) {
    for (std::size_t i = 0; i < row.row.size(); ++i) {
      EXPECT_EQ(row.row[i].BackColor, static_cast<int>(i) == row.selected ? kRed : kButtonFace)
          << row.name << " " << i;
    }
  }

  // The volume captions run against the slider values: music at 32 of 62 shows 30, and so does the
  // microphone at 12 of 42. Feedback time at its minimum of 80 shows "120ms" for the same reason.
  const std::pair<const char*, const char*> captions[] = {
      {"MusicTrebleDisplay", "0dB"},    {"MusicBalanceDisplay", "0"},
      {"SubwoofLpfDisplay", "100Hz"},   {"MaxMusicVolumeDisplay", "62"},
      {"MaxMicVolumeDisplay", "42"},    {"MusicVolumeDisplay", "30"},
      {"MicVolumeDisplay", "30"},       {"SubwoofVolumeDisplay", "10"},
      {"BgmVolumeDisplay", "35"},       {"MusicInputGainDisplay", "0dB"},
      {"MicEQ2k7HzDisplay", "0dB"},     {"MicExciterDisplay", "0"},
      {"MicNoiseGateDisplay", "20"},    {"SingSubwoofVolumeDisplay", "0"},
      {"FeedbackTimeDisplay", "120ms"}, {"EchoDelayDisplay", "180"},
      {"EffectLevelDisplay", "20"},     {"StatusDisplay", "当前状态\uFF1A脱机"},
  };
  for (const auto& [name, caption] : captions) {
    const Control* c = w.FindControl(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->Caption, caption) << name;
  }

  EXPECT_FALSE(w.Mute.Enabled);
  EXPECT_EQ(w.Mute.BackColor, kButtonFace);
  EXPECT_FALSE(w.MenuOffline.Enabled);
  EXPECT_TRUE(w.MenuConnect.Enabled);
  EXPECT_TRUE(w.ComSelect.Enabled);
  EXPECT_TRUE(w.Window.Enabled);
  EXPECT_EQ(w.LoadFile.Value(), 0);
}

TEST(OfflineDefaults, FromAChangedOnlinePanelEveryControlReturnsAndNothingIsSent) {
  // An untouched second rig supplies the expected state, so the defaults need not be listed again.
  PanelRig fresh;
  const auto defaults = Shown(fresh.p.w);

  PanelRig r;
  ChangeEverything(r);
  OffLineStatus(r.p);
  // The reset moves sliders and buttons back from code, and none of that may reach the port.
  EXPECT_TRUE(r.port.Writes.empty());
  ExpectSameControls(defaults, Shown(r.p.w));
  const LinkState& l = r.p.link;
  EXPECT_FALSE(l.CommandInFlight());
  EXPECT_EQ(l.TxRetries, 0);
  EXPECT_EQ(l.LinkWatchdogTicks, 0);
  EXPECT_EQ(l.UploadStep, 0);
  // Going offline ends the exchange but leaves the port open.
  EXPECT_TRUE(r.port.IsOpen());

  // Longer than the 500 ticks the watchdog is given when going online, so one left running would
  // have run out by now.
  r.Tick(600);
  EXPECT_TRUE(r.port.Writes.empty());
  EXPECT_TRUE(r.prompts.Messages.empty());
}

TEST(OfflineDefaults, RunTwiceTheSecondRunChangesAndSendsNothing) {
  PanelRig r;
  ChangeEverything(r);
  OffLineStatus(r.p);
  const auto once = Shown(r.p.w);
  // A copy, to hold the state after the first run; l2 below refers to the live one.
  const LinkState l1 = r.p.link;
  r.port.ClearRecords();
  OffLineStatus(r.p);
  ExpectSameControls(once, Shown(r.p.w));
  // Stricter than looking at the writes: the second run must leave no record in the port's log at
  // all.
  EXPECT_TRUE(r.port.Log.empty());
  const LinkState& l2 = r.p.link;
  EXPECT_EQ(l2.TxFrame, l1.TxFrame);
  EXPECT_EQ(l2.TxParam, l1.TxParam);
  EXPECT_EQ(l2.AckWaitTicks, l1.AckWaitTicks);
  EXPECT_EQ(l2.RxLastCount, l1.RxLastCount);
  EXPECT_EQ(l2.RxQuietTicks, l1.RxQuietTicks);
  EXPECT_EQ(l2.SaveBlinkTicks, l1.SaveBlinkTicks);
}

TEST(OfflineDefaults, BlinkingSaveButtonGoesOnBlinking) {
  PanelRig r;
  r.GoOnline();
  r.p.w.SaveMode.UserClick();
  r.Tick(30);
  OffLineStatus(r.p);
  // 470 is what 30 ticks leave of 500, so going offline neither stopped nor restarted the count.
  EXPECT_EQ(r.p.link.SaveBlinkTicks, 470);
  EXPECT_EQ(r.p.w.SaveMode.BackColor, kRed);
  r.Tick(20);
  EXPECT_EQ(r.p.w.SaveMode.BackColor, kGreen);
}

TEST(OfflineDefaults, StatusLineIsInTheCurrentLanguage) {
  PanelRig r;
  // Switched before going offline, so that a text fixed to Chinese, the language the panel loads
  // in, would show.
  ChineseEnglishSwitch(r.p);
  r.GoOnline();
  OffLineStatus(r.p);
  EXPECT_EQ(r.p.w.StatusDisplay.Caption, "Status\uFF1Aoffline");
}

}  // namespace
}  // namespace orvane::testing
