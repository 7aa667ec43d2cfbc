// NAME=VALUE as orvane-ctl reads it (the control's name, the value as its
// label or button shows it), what it refuses and why, and the frames a
// setting makes when it is put on an online panel: those of a person moving
// that control, the second frame of a volume limit included.
#include "ctl/settings.h"

#include <gtest/gtest.h>

#include "params/param_table.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane::ctl {

// The text is what a person types and shown is what the panel would display, so the two may
// differ: "musictreble=3" is shown as "+3dB".
struct ParseRow {
  const char* name;
  const char* text;
  int param;
  int value;
  const char* shown;
};

// The says field is only a part of the message, looked up with find, so a row can name just the
// words that matter to it.
struct RefuseRow {
  const char* name;
  const char* text;
  const char* says;
};

// There can be more frames than settings, since a volume limit also sends the volume it governs.
struct FramesRow {
  const char* name;
  std::vector<const char*> settings;
  std::vector<std::pair<int, int>> frames;  // (parameter, value), each acknowledged in turn
};

// One printer serves the three row types. The constraint keeps it to types with a name member, and
// types without one keep GoogleTest's own printing.
template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

namespace {

class ParseSettingTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseSettingTest, ReadsTheValueAsTheControlShowsIt) {
  const ParseRow& row = GetParam();
  std::string error;
  const std::optional<Setting> s = ParseSetting(OrvaneUnit(), row.text, error);
  // An ASSERT, not an EXPECT: it leaves the test before the empty optional would be dereferenced
  // below.
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->param, row.param);
  EXPECT_EQ(s->value, row.value);
  EXPECT_EQ(s->shown, row.shown);
}

// The expected values are those sent on the line, not those shown. The treble has 0dB at 10, so
// +3dB is 13 and -4dB on an equalizer band is 6. The balance has its middle at 10 with 10% a step,
// so L+30% is 7 and R+50% is 15. The pitch has its middle at 5, so b2 is 3. A Chinese caption is
// accepted but shown in English.
INSTANTIATE_TEST_SUITE_P(
    Values, ParseSettingTest,
    ::testing::Values(ParseRow{"Decibel", "MusicTreble=+3dB", 16, 13, "+3dB"},
                      ParseRow{"AnyCaseNoUnitNoPlus", "musictreble=3", 16, 13, "+3dB"},
                      ParseRow{"UnitWithoutPlus", "MUSICTREBLE=3db", 16, 13, "+3dB"},
                      ParseRow{"Negative", "MicEQ2k7Hz=-4dB", 10, 6, "-4dB"},
                      ParseRow{"GainFloor", "MusicInputGain=-12dB", 29, 0, "-12dB"},
                      ParseRow{"Plain", "EchoDelay=120", 2, 120, "120"},
                      ParseRow{"Milliseconds", "FeedbackTime=100ms", 15, 100, "100ms"},
                      ParseRow{"Hertz", "SubwoofLpf=100Hz", 21, 100, "100Hz"},
                      ParseRow{"BalanceLeft", "MusicBalance=L+30%", 22, 7, "L+30%"},
                      ParseRow{"BalanceRight", "MusicBalance=r+50%", 22, 15, "R+50%"},
                      ParseRow{"BalanceCentre", "MusicBalance=0", 22, 10, "0"},
                      ParseRow{"Limit", "MaxMicVolume=20", 31, 20, "20"},
                      ParseRow{"PitchCentre", "MusicPitch=0", 19, 5, "0"},
                      ParseRow{"PitchDown", "MusicPitch=b2", 19, 3, "b2"},
                      ParseRow{"AutoInputSendsEight", "MusicSelect=auto", 27, 8, "Auto"},
                      ParseRow{"SlashForBackslash", "MusicSelect=SD/USB", 27, 4, "SD\\USB"},
                      ParseRow{"ChineseCaption", "EchoMode=立体声", 13, 2, "Stereo"},
                      ParseRow{"EnglishCaption", "EchoMode=Single+", 13, 1, "Single+"},
                      ParseRow{"CheckBox", "SuperBass=on", 23, 1, "on"}),
    ::testing::PrintToStringParamName());

class RefuseSettingTest : public ::testing::TestWithParam<RefuseRow> {};

TEST_P(RefuseSettingTest, SaysWhatTheControlTakes) {
  const RefuseRow& row = GetParam();
  std::string error;
  EXPECT_FALSE(ParseSetting(OrvaneUnit(), row.text, error));
  EXPECT_NE(error.find(row.says), std::string::npos) << error;
}

// A name the panel does not know, a preset and a control this model lacks are each refused in
// their own words. Several values sit just past an edge: 79ms under 80ms, 63 over 62, +11dB over
// +10dB. L+35% lies within the range but between two steps of 10%.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefuseSettingTest,
    ::testing::Values(
        RefuseRow{"NoEquals", "MusicTreble", "\"MusicTreble\" is not NAME=VALUE"},
        RefuseRow{"UnknownName", "Treble=3",
                  "the panel has no control Treble; the names are: EchoDelay, EchoRepat,"},
        RefuseRow{"Presets", "RunMode=M1", "the panel has no control RunMode"},
        RefuseRow{"AboveTheLabels", "MusicTreble=+11dB", "MusicTreble shows -10dB to +10dB"},
        RefuseRow{"BelowTheSlider", "FeedbackTime=79ms", "FeedbackTime shows 80ms to 120ms"},
        RefuseRow{"WrongUnit", "MusicTreble=3ms", "\"3ms\" is not a value of MusicTreble"},
        RefuseRow{"BetweenSteps", "MusicBalance=L+35%", "in steps of 10%, 0 in the middle"},
        RefuseRow{"Empty", "EchoDelay=", "\"\" is not a value of EchoDelay"},
        RefuseRow{"VolumeLimit", "MusicVolume=63", "0 to 62, up to its limit MaxMusicVolume"},
        RefuseRow{"NotOnThisModel", "KaraokeMode=C",
                  "KaraokeMode is not on the panel of this model"},
        RefuseRow{"NoButton", "EchoMode=Mono",
                  "EchoMode shows one of Single, Single+, Stereo, Stereo+"},
        RefuseRow{"CheckBox", "SuperBass=maybe", "SuperBass is on or off"},
        RefuseRow{"BlankInTheValue", "EchoDelay=12 0", "\"EchoDelay=12 0\" has a blank in it"},
        RefuseRow{"TabAfterTheValue", "EchoDelay=120\t", "has a blank in it"},
        RefuseRow{"BlankInTheName", "Echo Delay=120", "has a blank in it"}),
    ::testing::PrintToStringParamName());

// The settings in order on an online panel over the fake port, each frame
// acknowledged: the frames the panel's handlers send.
class SettingFramesTest : public ::testing::TestWithParam<FramesRow> {};

TEST_P(SettingFramesTest, AreThoseOfThePersonsMove) {
  const FramesRow& row = GetParam();
  testing::PanelRig r;
  r.GoOnline();
  for (const char* text : row.settings) {
    std::string error;
    const std::optional<Setting> s = ParseSetting(OrvaneUnit(), text, error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(ApplySetting(r.p, *s), "");
    // Each pass acknowledges one frame, and the tick after it lets a following frame go out. A
    // limit needs two passes, one for itself and one for its volume. The bound of five keeps a
    // panel that never settles from hanging the test; the ASSERT below then fails.
    for (int i = 0; i < 5 && r.p.link.CommandInFlight(); ++i) {
      r.Tick(2);
      r.Ack();
      r.Tick();
    }
    ASSERT_FALSE(r.p.link.CommandInFlight());
    // The panel must show the same text that ParseSetting promised, so the parser and the window's
    // labels cannot drift apart.
    EXPECT_EQ(ShownValue(r.p, s->param), s->shown) << "the panel shows " << text;
  }
  std::vector<testing::Bytes> expected;
  for (const auto& [param, value] : row.frames) {
    // The rows hold plain ints to stay readable; each number in them fits in a byte, so the casts
    // lose nothing.
    expected.push_back(
        testing::FrameOf(static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(value)));
  }
  // The whole list is compared in order, so an extra, missing or swapped frame fails the row.
  EXPECT_EQ(r.port.Frames(), expected);
}

// A control set to what it already shows still sends its frame, as SliderAtItsValue and
// CheckBoxItAlreadyShows expect. In InOrder the limit 40 leaves the default volume 30 alone but
// sends it again, so {32, 30} comes before the {32, 40} of the next setting. In LimitAtItsLowest
// the volume 30 comes down to 1 with its limit.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingFramesTest,
    ::testing::Values(FramesRow{"Slider", {"MusicTreble=+3dB"}, {{16, 13}}},
                      FramesRow{"SliderAtItsValue", {"EchoDelay=180"}, {{2, 180}}},
                      // The limit, then the volume its handler rescaled: the default 30
                      // under the new limit 20 shows 20.
                      FramesRow{"LimitThenVolume", {"MaxMicVolume=20"}, {{31, 20}, {33, 20}}},
                      FramesRow{"LimitItAlreadyShows", {"MaxMusicVolume=62"}, {{30, 62}, {32, 30}}},
                      FramesRow{"LimitAtItsLowest", {"MaxMusicVolume=1"}, {{30, 1}, {32, 1}}},
                      FramesRow{"CheckBoxOn", {"SuperBass=on"}, {{23, 1}}},
                      FramesRow{"CheckBoxItAlreadyShows", {"SuperBass=off"}, {{23, 0}}},
                      FramesRow{"Buttons",
                                {"MusicSelect=CD", "MusicSelect=Auto", "MusicPitch=#3"},
                                {{27, 1}, {27, 8}, {19, 8}}},
                      FramesRow{"InOrder",
                                {"MaxMusicVolume=40", "MusicVolume=40", "EchoMode=Stereo"},
                                {{30, 40}, {32, 30}, {32, 40}, {13, 2}}}),
    ::testing::PrintToStringParamName());

TEST(CheckSettings, TriesThemInOrderOnAnOfflinePanel) {
  // Only for texts known to parse, since the optional is dereferenced at once.
  const auto parse = [](const std::vector<const char*>& texts) {
    std::vector<Setting> settings;
    for (const char* t : texts) {
      std::string error;
      settings.push_back(*ParseSetting(OrvaneUnit(), t, error));
    }
    return settings;
  };
  // 50 is under the offline panel's default limit, 62, so the volume passes alone. The next three
  // cases show that order counts: each setting is judged against the panel as the settings before
  // it left it.
  EXPECT_EQ(CheckSettings(OrvaneUnit(), parse({"MusicVolume=50"})), "");
  EXPECT_EQ(CheckSettings(OrvaneUnit(), parse({"MaxMusicVolume=40", "MusicVolume=40"})), "");
  EXPECT_EQ(CheckSettings(OrvaneUnit(), parse({"MaxMusicVolume=40", "MusicVolume=50"})),
            "MusicVolume 50 is above its limit: MaxMusicVolume 40");
  EXPECT_EQ(CheckSettings(OrvaneUnit(), parse({"MusicVolume=50", "MaxMusicVolume=40"})), "")
      << "a limit below the volume lowers the volume with it, as in the window";
}

TEST(ShownValue, IsWhatTheOfflinePanelShows) {
  // These are the starting values of an offline panel, asked for by parameter number. The rows
  // above pair most of the numbers with names: 16 is MusicTreble, 22 MusicBalance, 19 MusicPitch,
  // 27 MusicSelect.
  OfflinePanel offline{OrvaneUnit()};
  const Panel& w = offline.p;
  EXPECT_EQ(ShownValue(w, 16), "0dB");
  EXPECT_EQ(ShownValue(w, 21), "100Hz");
  EXPECT_EQ(ShownValue(w, 22), "0");
  EXPECT_EQ(ShownValue(w, 19), "0");
  EXPECT_EQ(ShownValue(w, 27), "Auto");
  EXPECT_EQ(ShownValue(w, 13), "Single");
  EXPECT_EQ(ShownValue(w, 23), "off");
  EXPECT_EQ(ShownValue(w, 30), "62");
  EXPECT_EQ(ShownValue(w, 38), "none");
}

}  // namespace
}  // namespace orvane::ctl
