// The window read without a mouse: the Tab order reaches every control that
// takes input once, and every such control has something to be called by.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "model/window_model.h"

namespace orvane {
namespace {

// Checks the window as someone without a mouse meets it, by Tab order and by spoken names. Both
// parts rest on this one definition of a control that takes input: it goes by kind, with LoadFile
// left out by address. A new kind of input control has to be added here, or the Tab order test
// will expect it to be absent.
bool TakesInput(const MainWindow& w, const Control& c) {
  switch (c.Kind()) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::SpinButton:
    case ControlKind::Slider:
    case ControlKind::ComboBox:
      return &c != &w.LoadFile;  // the hidden flag has no widget
    default:
      return false;
  }
}

TEST(WindowReading, TabOrderReachesEveryControlThatTakesInputOnce) {
  for (int variant : {1, 2, 3}) {
    MainWindow w(variant);
    std::map<const Control*, int> seen;
    // A control that was not met reads as 0 from the map, so a missing, a repeated and an unwanted
    // control all fail the one comparison below.
    for (const Control* c : w.TabOrder()) ++seen[c];
    for (const Control* c : w.AllControls()) {
      EXPECT_EQ(seen[c], TakesInput(w, *c) ? 1 : 0) << c->Name << " variant " << variant;
    }
  }
}

// The order follows where the buttons stand at the time of the call, not their index or their
// design position.
TEST(WindowReading, ARowOfButtonsIsWalkedInTheOrderItStandsNow) {
  MainWindow w(2);
  w.KaraokeMode[0].Left = 9000;  // moved to the right end of its row
  // Kept in one variable because the positions compared below are iterators, which must come from
  // the same container.
  const auto order = w.TabOrder();
  const auto at = [&](const Control& c) { return std::find(order.begin(), order.end(), &c); };
  EXPECT_LT(at(w.KaraokeMode[2]), at(w.KaraokeMode[0]));
  EXPECT_LT(at(w.KaraokeMode[0]), at(w.EchoMode[0]));
}

TEST(WindowReading, EveryControlThatTakesInputHasASpokenName) {
  MainWindow w(1);
  for (const Control* c : w.AllControls()) {
    if (TakesInput(w, *c)) {
      EXPECT_FALSE(SpokenName(*c).empty()) << c->Name;
    }
  }
  EXPECT_EQ(SpokenName(w.MusicTreble), "高音");
  EXPECT_EQ(SpokenDescription(w.MusicTrebleDisplay), "高音");
  EXPECT_EQ(SpokenName(w.ComSelect), "串口选择");
  EXPECT_EQ(SpokenDescription(w.EchoMode[1]), "回声模式");
  EXPECT_EQ(SpokenName(w.MusicPitch[5]), "♮");
}

struct SpokenCase {
  const char* name;
  const char* caption;
  const char* spoken;
};
class SpokenCaption : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenCaption, LosesTheBlanksAndTheColonThatSetItOff) {
  EXPECT_EQ(Spoken(GetParam().caption), GetParam().spoken);
}

// Only the ends are trimmed, so the blank in "Com Sele" stays. The ideographic space and the
// full-width colon are dropped like their ASCII forms, and a caption of nothing else becomes
// empty.
INSTANTIATE_TEST_SUITE_P(
    Captions, SpokenCaption,
    ::testing::Values(SpokenCase{"LeadingBlankFullWidthColon", " 音乐输入：", "音乐输入"},
                      SpokenCase{"ColonAndTrailingBlanks", "Pitch:  ", "Pitch"},
                      SpokenCase{"BlankInside", "Com Sele:", "Com Sele"},
                      SpokenCase{"IdeographicSpace", "\u3000模式： ", "模式"},
                      SpokenCase{"NoColon", "L-R", "L-R"}, SpokenCase{"Empty", "", ""},
                      SpokenCase{"OnlyBlankAndColon", " ：", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
