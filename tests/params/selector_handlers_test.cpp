// The selector rows, the key-change centre, SuperBass and the surround
// pair: offline a click repaints only; online it sends the row's wire value.
#include <gtest/gtest.h>

#include <ostream>
#include <span>

#include "model/selector.h"
#include "params/panel_fixture.h"
#include "params/param_table.h"
#include "support/orvane_tables.h"

namespace orvane::testing {
namespace {

// Expects button `index` of the row red and every other in button face.
void ExpectSelected(std::span<const Button> row, int index) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    // The index is printed because the colours alone would not tell which button differs. The cast
    // keeps the comparison signed, so an index of -1 would expect no red button at all.
    EXPECT_EQ(row[i].BackColor, static_cast<int>(i) == index ? kRed : kButtonFace)
        << "button " << i;
  }
}

// The fixture leaves the panel offline with its records cleared, so an empty write list speaks for
// these three clicks alone. The pitch click uses button 7 because the centre button never turns
// red.
TEST_F(PanelTest, OfflineARowClickPaintsOnly) {
  w.EchoMode[2].UserClick();
  ExpectSelected(w.EchoMode, 2);
  w.MusicSelect[3].UserClick();
  ExpectSelected(w.MusicSelect, 3);
  w.MusicPitch[7].UserClick();
  ExpectSelected(w.MusicPitch, 7);
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_FALSE(link.CommandInFlight());
}

// Position and wire value are separate fields because they can differ: button 5 of parameter 27
// sends 8.
struct GroupCase {
  int param;
  int index;
  int wire;
  const char* what;
};
std::ostream& operator<<(std::ostream& os, const GroupCase& c) { return os << c.what; }

// Variant 1 shows every row, the karaoke modes included.
class GroupClickTest : public PanelTest, public ::testing::WithParamInterface<GroupCase> {
 protected:
  GroupClickTest() : PanelTest(1) {}
};

TEST_P(GroupClickTest, OnlineSendsTheWireValueOfTheClickedButton) {
  const GroupCase& c = GetParam();
  // SetUp stops at the offline panel, so each case goes online itself; GoOnline also clears the
  // records, leaving only the click's frame in Sent().
  GoOnline();
  std::span<Button> row = Param(c.param).group(w);
  row[c.index].UserClick();
  ExpectSelected(row, c.index);
  EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(c.param, c.wire)});
  EXPECT_EQ(link.TxParam, c.param);
  EXPECT_EQ(link.TxValue, c.wire);
  // No tick runs after the click, so the wait and the retry budget still hold their full starting
  // values.
  EXPECT_EQ(link.AckWaitTicks, 50);
  EXPECT_EQ(link.TxRetries, 10);
}

// The pitch cases take the two ends of the row, 0 and 10. The centre, 5, would fail ExpectSelected
// since it shows its selection by picture, and has its own test.
INSTANTIATE_TEST_SUITE_P(Rows, GroupClickTest,
                         ::testing::Values(GroupCase{27, 5, 8, "MusicSelectAutoIsEight"},
                                           GroupCase{27, 3, 3, "MusicSelectDvd"},
                                           GroupCase{27, 0, 0, "MusicSelectBgm"},
                                           GroupCase{20, 3, 3, "MusicVocalLMinusR"},
                                           GroupCase{13, 1, 1, "EchoModeSinglePlus"},
                                           GroupCase{14, 3, 3, "FeedbackModeThree"},
                                           GroupCase{28, 4, 4, "KaraokeModeFive"},
                                           GroupCase{19, 0, 0, "PitchFlatFive"},
                                           GroupCase{19, 10, 10, "PitchSharpFive"}),
                         [](const auto& info) { return std::string(info.param.what); });

class SelectorOnlineTest : public PanelTest {
 protected:
  // The variant is passed on so that a derived fixture can choose it, while tests using this class
  // directly get the default build variant.
  explicit SelectorOnlineTest(int variant = Panel::kBuildVariant) : PanelTest(variant) {}
  void SetUp() override {
    // The base has to run first: it loads the window and asserts that the panel is still offline.
    PanelTest::SetUp();
    GoOnline();
  }
};

// The clicks go 7, centre, 7, so the picture is checked both when the centre is selected and when
// it is left. With no red button to look for, SelectedPitch tells which one is chosen.
TEST_F(SelectorOnlineTest, PitchCentreShowsItsPictureAndNoRed) {
  w.MusicPitch[7].UserClick();
  Accept();
  w.MusicPitch[kPitchCentre].UserClick();
  for (const Button& b : w.MusicPitch) EXPECT_EQ(b.BackColor, kButtonFace);
  EXPECT_EQ(w.MusicPitch[kPitchCentre].Pic, Picture::PitchPG);
  EXPECT_EQ(SelectedPitch(w), kPitchCentre);
  Accept();
  w.MusicPitch[7].UserClick();  // "#2"
  EXPECT_EQ(w.MusicPitch[kPitchCentre].Pic, Picture::PitchPY);
  ExpectSelected(w.MusicPitch, 7);
  EXPECT_EQ(Sent(), (std::vector<Bytes>{FrameOf(19, 7), FrameOf(19, 5), FrameOf(19, 7)}));
}

// Clicking the selected button is not filtered out as a repeat. The first command was accepted, so
// TxParam 20 at the end belongs to the second click.
TEST_F(SelectorOnlineTest, TheSelectedButtonAgainSendsAgain) {
  w.MusicVocal[2].UserClick();
  Accept();
  w.MusicVocal[2].UserClick();
  ExpectSelected(w.MusicVocal, 2);
  EXPECT_EQ(Sent(), (std::vector<Bytes>{FrameOf(20, 2), FrameOf(20, 2)}));
  EXPECT_EQ(link.TxParam, 20);
}

TEST_F(SelectorOnlineTest, AClickReplacesTheCommandInFlight) {
  w.EchoDelay.UserScroll(3);
  // After 70 ticks the 50-tick wait has run out once and a retry is spent, so finding 50 and 10
  // below proves that the new command starts afresh.
  Tick(70);
  w.FeedbackMode[1].UserClick();
  EXPECT_EQ(link.TxParam, 14);
  EXPECT_EQ(link.TxValue, 1);
  EXPECT_EQ(link.AckWaitTicks, 50);
  EXPECT_EQ(link.TxRetries, 10);
}

// Each click flips the box, so the two frames carry 1 and then 0.
TEST_F(SelectorOnlineTest, SuperBassSendsOneWhenCheckedAndZeroWhenCleared) {
  w.SuperBass.UserClick();
  EXPECT_EQ(link.TxParam, 23);
  Accept();
  w.SuperBass.UserClick();
  EXPECT_EQ(Sent(), (std::vector<Bytes>{FrameOf(23, 1), FrameOf(23, 0)}));
}

// The unit's report is applied with the box disabled: it changes the box
// and is not echoed back.
TEST_F(SelectorOnlineTest, SuperBassReportedByTheUnitIsNotSentBack) {
  Report(23, 1);
  EXPECT_EQ(w.SuperBass.Value(), 1);
  EXPECT_TRUE(w.SuperBass.Enabled);
  // Sent() holds 4-byte frames only, so the single reply byte that acknowledges the report does
  // not count here; the raw write list would not be empty.
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(link.CommandInFlight());
}

TEST_F(PanelTest, OfflineSuperBassChangesWithoutSending) {
  w.SuperBass.UserClick();
  EXPECT_EQ(w.SuperBass.Value(), 1);
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_FALSE(link.CommandInFlight());
}

// The surround pair is shown in variant 1 only.
class SurroundTest : public SelectorOnlineTest {
 protected:
  SurroundTest() : SelectorOnlineTest(1) {}
};

// The first option must start out chosen, or the click on it would be a real choice and send a
// frame. Unlike a selector row, a chosen option stays silent when clicked again. Choosing either
// one releases the other, and the frames carry 1 for the second option and 0 for the first.
TEST_F(SurroundTest, EachOptionSendsItsValueWhenChosen) {
  ASSERT_TRUE(w.SurroundMode1.Value());
  w.SurroundMode1.UserClick();  // already chosen: no Click, nothing sent
  EXPECT_TRUE(Sent().empty());
  w.SurroundMode2.UserClick();  // "L-R"
  EXPECT_FALSE(w.SurroundMode1.Value());
  EXPECT_EQ(link.TxParam, 25);
  Accept();
  w.SurroundMode1.UserClick();  // "L/R"
  EXPECT_EQ(Sent(), (std::vector<Bytes>{FrameOf(25, 1), FrameOf(25, 0)}));
}

// The report selects the second option, a real change from the loaded state, yet starts no
// command. The Enabled check makes sure that the option accepts clicks again afterwards.
TEST_F(SurroundTest, AReportedOptionIsNotSentBack) {
  Report(25, 1);
  EXPECT_TRUE(w.SurroundMode2.Value());
  EXPECT_TRUE(w.SurroundMode2.Enabled);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace orvane::testing
