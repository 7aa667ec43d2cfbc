// The window's design and the three model variants.
#include <gtest/gtest.h>

#include <set>

#include "model/window_model.h"

namespace orvane {
namespace {

// Builds the window model without a screen and checks what its constructor settled. The first
// tests take the design: names, the geometry of sliders and their labels, ranges and pictures. The
// later ones pass a variant number from 1 to 3 and check what that variant shows, hides, renames
// and moves. Each test builds its own window, so none depends on another.
TEST(WindowDesign, EveryControlIsRegisteredOnceByName) {
  MainWindow w;
  std::set<std::string> names;
  for (const Control* c : w.AllControls()) {
    EXPECT_FALSE(c->Name.empty());
    EXPECT_TRUE(names.insert(c->Name).second) << c->Name;
  }
  // 26 sliders with labels, 39 selector buttons, 46 caption labels, 22 lines, 7 menu items...
  EXPECT_EQ(w.FindControl("EchoDelayDisplay"), &w.EchoDelayDisplay);
  // The name of an array element carries its index, counted from 0.
  EXPECT_EQ(w.FindControl("MusicPitch(5)"), &w.MusicPitch[5]);
  // Lines are named from 1 but stored from 0, so Line14 is element 13.
  EXPECT_EQ(w.FindControl("Line14"), &w.Lines[13]);
}

// A label belongs to a slider by name alone: the slider's name with Display after it. A variant
// that moves a slider must move its label as well, which is why this runs for all three.
TEST(WindowDesign, ValueLabelsStandAboveTheirSliders) {
  for (int variant : {1, 2, 3}) {
    MainWindow w(variant);
    for (const Control* c : w.AllControls()) {
      if (c->Kind() != ControlKind::Slider) continue;
      const Control* label = w.FindControl(c->Name + "Display");
      // Stops here if the label is missing, since the lines below read through the pointer.
      ASSERT_NE(label, nullptr) << c->Name;
      EXPECT_EQ(label->Left, c->Left) << c->Name << " variant " << variant;
      EXPECT_EQ(label->Top, c->Top - 300) << c->Name;
      EXPECT_EQ(c->Width, 645);
      EXPECT_EQ(c->Height, 2595);
    }
  }
}

TEST(WindowDesign, DesignRangesAndPictures) {
  MainWindow w;
  EXPECT_EQ(w.SubwoofLpf.Min(), 40);
  EXPECT_EQ(w.SubwoofLpf.Max(), 160);
  EXPECT_EQ(w.FeedbackTime.Min(), 80);
  EXPECT_EQ(w.MusicVolume.Max(), 62);
  EXPECT_EQ(w.MicVolume.Max(), 42);
  EXPECT_EQ(w.MaxMusicVolume.Min, 1);
  EXPECT_EQ(w.MaxMusicVolume.Max, 62);
  EXPECT_EQ(w.MaxMicVolume.Max, 42);
  EXPECT_EQ(w.MaxMicVolume.RepeatDelayMs, 100);
  EXPECT_EQ(w.MusicPitch[5].Pic, Picture::PitchPY);
  EXPECT_FALSE(w.LoadFile.Visible);
  EXPECT_EQ(w.MenuOffline.Caption, "脱开设备");
  EXPECT_EQ(w.Label200.Caption, " 消歌声模式：");
  EXPECT_EQ(w.Shape1.FillColor, Rgb(0, 128, 128));
}

struct VariantCase {
  int variant;
  const char* caption;
  bool surroundShown;
  bool centerShown;
  bool surroundVolumeShown;
  // The number of KaraokeMode buttons that are visible, not which of them they are.
  int karaokeShown;
  bool karaokeHeadingShown;
};
std::ostream& operator<<(std::ostream& os, const VariantCase& c) {
  return os << "variant " << c.variant;
}
class VariantLayout : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantLayout, ShowsTheVariantsControls) {
  const VariantCase& c = GetParam();
  MainWindow w(c.variant);
  EXPECT_EQ(w.Caption, c.caption);
  // The groups are checked apart because variants hide them apart: variant 2 loses the surround
  // modes and the surround volume but keeps the centre volume.
  for (const Control* s : std::initializer_list<const Control*>{
           &w.SurroundMode1, &w.SurroundMode2, &w.Label1000, &w.LineN(18), &w.LineN(19),
           &w.LineN(20), &w.LineN(21), &w.LineN(22)}) {
    EXPECT_EQ(s->Visible, c.surroundShown) << s->Name;
  }
  for (const Control* s : std::initializer_list<const Control*>{
           &w.CenterVolume, &w.CenterVolumeDisplay, &w.Label1900}) {
    EXPECT_EQ(s->Visible, c.centerShown) << s->Name;
  }
  for (const Control* s : std::initializer_list<const Control*>{
           &w.SurroundVolume, &w.SurroundVolumeDisplay, &w.Label2000}) {
    EXPECT_EQ(s->Visible, c.surroundVolumeShown) << s->Name;
  }
  int karaoke = 0;
  for (const Button& b : w.KaraokeMode) karaoke += b.Visible ? 1 : 0;
  EXPECT_EQ(karaoke, c.karaokeShown);
  EXPECT_EQ(w.Label3500.Visible, c.karaokeHeadingShown);
  EXPECT_FALSE(w.MusicSelect[4].Visible);  // "SD\USB" is hidden in every variant
}

INSTANTIATE_TEST_SUITE_P(
    Variants, VariantLayout,
    ::testing::Values(VariantCase{1, "Orvane-A V1.0", true, true, true, 5, true},
                      VariantCase{2, "Orvane-B V1.0", false, true, false, 3, true},
                      VariantCase{3, "Orvane-C V1.0", false, false, false, 0, false}),
    [](const auto& info) { return "Variant" + std::to_string(info.param.variant); });

TEST(VariantLayout, VariantTwoKaraokeCaptionsAndPositions) {
  MainWindow w(2);
  EXPECT_EQ(w.KaraokeMode[0].Caption, "Mic+MusAuto");
  EXPECT_EQ(w.KaraokeMode[0].Width, 1485);
  EXPECT_EQ(w.KaraokeMode[1].Caption, "Music");
  EXPECT_EQ(w.KaraokeMode[1].Left, 4080);
  EXPECT_EQ(w.KaraokeMode[2].Caption, "Mic");
  EXPECT_EQ(w.BgmVolume.Left, 11573);
  EXPECT_EQ(w.SubwoofVolume.Left, 12733);
}

// Variant 3 shifts the volume sliders, and with them a caption label and a dividing line.
TEST(VariantLayout, VariantThreeMovesTheVolumes) {
  MainWindow w(3);
  EXPECT_EQ(w.MicVolume.Left, 9160);
  EXPECT_EQ(w.MusicVolume.Left, 10910);
  EXPECT_EQ(w.BgmVolume.Left, 12420);
  EXPECT_EQ(w.SubwoofVolume.Left, 14040);
  EXPECT_EQ(w.Label800.Left, 9110);
  // Both ends have to move by the same amount, or the line would no longer be upright.
  EXPECT_EQ(w.LineN(14).X1, 12000);
  EXPECT_EQ(w.LineN(14).X2, 12000);
}

}  // namespace
}  // namespace orvane
