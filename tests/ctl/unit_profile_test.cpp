// A second unit is data: a small made-up profile, with parameters numbered
// its own way, a file of three lines and an upload of its own order, drives
// the same panel code. The frames on the line, the file saved and loaded,
// what orvane-ctl's parser takes and what the remote's page shows all follow
// the profile, not the Orvane unit's tables.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "ctl/settings.h"
#include "files/param_file.h"
#include "files/param_file_format.h"
#include "link/frame.h"
#include "model/captions.h"
#include "model/selector.h"
#include "params/param_table.h"
#include "remote/page_protocol.h"
#include "support/panel_rig.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

using testing::Bytes;
using testing::FrameOf;
using testing::PanelRig;
using testing::TempFolder;
using K = ParamKind;
using M = WireMapping;
using F = LabelFormat;
using W = MainWindow;

// Rows of the demo unit's kinds.
ParamRow SliderRow(std::uint8_t n, const char* name, int max, F format, int offline,
                   Slider W::*slider, Label W::*display) {
  // Inverted means that the slider's position runs against the value: position = max - value. With
  // a max of 250, an echo delay of 120 is position 130, which is why the tests scroll to 250 -
  // 120. The value itself runs from 0 to max.
  return {.number = n,
          .control = name,
          .kind = K::Slider,
          .rangeMin = 0,
          .rangeMax = max,
          .mapping = M::Inverted,
          .wireMin = 0,
          .wireMax = max,
          .format = format,
          .device = {max},
          .offline = offline,
          .slider = slider,
          .display = display};
}
template <auto buttons>
ParamRow ButtonsRow(std::uint8_t n, const char* name, K kind, DeviceRange device, int offline) {
  using Row = std::remove_reference_t<decltype(std::declval<W&>().*buttons)>;
  // The highest index comes from the size of the button array in the window, so four buttons give
  // the values 0 to 3 and no count has to be kept in step by hand.
  const int last = static_cast<int>(std::tuple_size_v<Row>) - 1;
  // The button array is a template argument, so the three lambdas need no capture and can convert
  // to plain function pointers.
  return {.number = n,
          .control = name,
          .kind = kind,
          .rangeMin = 0,
          .rangeMax = last,
          .mapping = M::ButtonIndex,
          .wireMin = 0,
          .wireMax = last,
          .format = F::None,
          .device = device,
          .offline = offline,
          .group = [](W& w) { return std::span<Button>(w.*buttons); },
          .select = [](W& w, int i) { SelectButton(w.*buttons, i); },
          .selected = [](const W& w) { return SelectedIndex(w.*buttons); }};
}

// The demo unit: the treble first, then the echo delay, the echo mode, super
// bass, a microphone limit with the volume it governs, and the presets.
const ParamRow kDemoRows[] = {
    {.number = 1,
     .control = nullptr,
     .kind = K::Command,
     .rangeMin = 0,
     .rangeMax = 0,
     .mapping = M::Command,
     .wireMin = 0,
     .wireMax = 255,
     .format = F::None,
     .device = kNotApplied,
     .offline = kNoSelection},
    SliderRow(2, "MusicTreble", 20, F::EqDecibel, 10, &W::MusicTreble, &W::MusicTrebleDisplay),
    SliderRow(3, "EchoDelay", 250, F::Plain, 100, &W::EchoDelay, &W::EchoDelayDisplay),
    ButtonsRow<&W::EchoMode>(4, "EchoMode", K::Group, {3}, 1),
    {.number = 5,
     .control = "SuperBass",
     .kind = K::CheckBox,
     .rangeMin = 0,
     .rangeMax = 1,
     .mapping = M::CheckState,
     .wireMin = 0,
     .wireMax = 1,
     .format = F::None,
     .device = {1},
     .offline = 0,
     .check = &W::SuperBass},
    {.number = 6,
     .control = "MaxMicVolume",
     .kind = K::Spin,
     .rangeMin = 1,
     .rangeMax = 42,
     .mapping = M::SpinValue,
     .wireMin = 1,
     .wireMax = 42,
     .format = F::Plain,
     .device = {42},
     .offline = 40,
     .display = &W::MaxMicVolumeDisplay,
     .spin = &W::MaxMicVolume,
     .chained = 7},
    SliderRow(7, "MicVolume", 42, F::Plain, 30, &W::MicVolume, &W::MicVolumeDisplay),
    ButtonsRow<&W::RunMode>(8, "RunMode", K::Preset, {4}, kNoSelection),
    ButtonsRow<&W::RunMode>(9, "RunMode", K::Preset, kNotApplied, kNoSelection),
};
// The constructor checks the rows and throws std::logic_error when they break its rules. This
// object is built before the tests run, so a bad row above would end the whole program, not fail
// one test. Rows 8 and 9 share the RunMode buttons: 8 recalls a preset and 9 belongs to the page's
// SaveMode button.
const ParamTable kDemoParams(kDemoRows);

const ParamFileLine kDemoLines[] = {
    {1, "//Delay", 3, 250, false},
    {2, "//Treble", 2, 20, false},
    {3, "//Echo", 4, 3, false},
};
const ParamFileLayout kDemoLayout{kDemoLines};

// The echo mode goes up first, the treble last.
const UploadRow kDemoSteps[] = {
    {1, 4, 3, UploadRead::Group, 2},
    {2, 3, 1, UploadRead::Label, 3},
    {3, 2, 2, UploadRead::Control, 4},
    {4, 0, 0, UploadRead::None, 0},
};
const UploadSequence kDemoUpload{kDemoSteps};

// A lambda rather than a member pointer, because a member pointer cannot name one element of an
// array such as EchoMode[0]. Returning Control& lets menus, labels and buttons share one type of
// accessor.
#define DEMO_C(expr) ([](W& w) -> Control& { return w.expr; })
// The first pair is the Chinese and the English caption in the window. A second pair, where
// present, is worded for the remote's page: the window has "EchoMode:" while the page's group is
// headed "Echo mode".
const CaptionRow kDemoCaptions[] = {
    {DEMO_C(MenuOpenFile), kOpenFileCaption},
    {DEMO_C(MenuSaveFile), kSaveFileCaption},
    {DEMO_C(MenuChineseEnglish), {"中/英文", "CN/EN"}},
    {DEMO_C(Label1100), {"高音", "Treble"}},
    {DEMO_C(Label3000), {"回声时间", "EchoDel"}, {nullptr, "Echo delay"}},
    {DEMO_C(Label3600), {"回声模式：", "EchoMode:"}, {"回声模式", "Echo mode"}},
    {DEMO_C(EchoMode[0]), {"单声道", "Single"}},
    {DEMO_C(EchoMode[1]), {"单声道+", "Single+"}},
    {DEMO_C(EchoMode[2]), {"立体声", "Stereo"}},
    {DEMO_C(EchoMode[3]), {"立体声+", "Stereo+"}},
};
#undef DEMO_C

// These strings must match the control names in the rows above, as the page's groups refer to
// controls by name.
const char* const kDemoEcho[] = {"EchoDelay", "EchoMode"};
const PageGroup kDemoGroups[] = {{&W::Label3600, kDemoEcho}};
// The host list may mix parameter controls with page buttons: EchoDelay has a row in the table,
// Mute only an entry in kDemoButtons.
const char* const kDemoHost[] = {"EchoDelay", "Mute"};
const PageButton kDemoButtons[] = {{"Mute", &W::Mute, kSystemParam}, {"SaveMode", &W::SaveMode, 9}};

// Defined after the tables it takes, since objects in one source file are initialized from top to
// bottom. The tests pass it wherever the others pass OrvaneUnit().
const UnitProfile kDemo{
    .name = "Demo",
    .params = kDemoParams,
    .fileLayout = kDemoLayout,
    .uploadSequence = kDemoUpload,
    .captions = kDemoCaptions,
    .page = {.buttons = kDemoButtons, .groups = kDemoGroups, .host = kDemoHost},
};

// A panel on the demo unit, brought online by the demo's own preset report.
struct DemoRig : PanelRig {
  // The report on parameter 8 puts the panel online once the tick has read it. Clearing the
  // records then drops whatever was written on the way, so a test sees only the frames it causes
  // itself.
  DemoRig() : PanelRig(kDemo, Panel::kBuildVariant) {
    port.Receive(FrameOf(8, 0));
    Tick();
    port.ClearRecords();
  }
};

TEST(DemoUnit, ThePanelSendsTheFramesOfTheProfilesNumbers) {
  DemoRig r;
  ASSERT_TRUE(r.p.Online()) << "the demo's recall, parameter 8, is its preset report";

  r.p.w.EchoDelay.UserScroll(250 - 120);
  EXPECT_EQ(r.Sent(), (std::vector<Bytes>{FrameOf(3, 120)}));
  EXPECT_EQ(r.p.w.EchoDelayDisplay.Caption, "120");
  // Acknowledges the frame in flight, so that the next control's frame can go out.
  r.Accept();

  r.port.ClearRecords();
  r.p.w.EchoMode[2].UserClick();
  r.Accept();
  r.p.w.SuperBass.UserClick();
  r.Accept();
  r.p.w.RunMode[3].UserClick();
  EXPECT_EQ(r.Sent(), (std::vector<Bytes>{FrameOf(4, 2), FrameOf(5, 1), FrameOf(8, 3)}));
  r.Accept();

  // The limit's frame, then the volume it governs, as with the Orvane unit.
  r.Report(8, 3);
  r.port.ClearRecords();
  // One step down from the offline limit 40 gives 39. The volume 30 is still below that and keeps
  // its value, yet it is sent again after the limit.
  r.p.w.MaxMicVolume.UserDown();
  r.Accept();
  EXPECT_EQ(r.Sent(), (std::vector<Bytes>{FrameOf(6, 39), FrameOf(7, 30)}));

  // A control the demo has no row for is not wired: it sends nothing.
  r.port.ClearRecords();
  // The window still has these controls, because all units share MainWindow; only the missing rows
  // leave them without a handler.
  r.p.w.MusicBass.UserScroll(3);
  r.p.w.MusicVocal[1].UserClick();
  EXPECT_TRUE(r.Sent().empty());
}

TEST(DemoUnit, TheUnitsReportsAreReadByItsTable) {
  DemoRig r;
  // The demo's treble has its middle at 10 as well, so 13 is shown as +3dB, here under parameter
  // 2.
  r.Report(2, 13);  // the demo's treble
  EXPECT_EQ(r.p.w.MusicTrebleDisplay.Caption, "+3dB");
  r.Report(3, 251);  // above the echo delay's range: refused, nothing changes
  EXPECT_EQ(r.port.AllWritten().back(), kReplyReject);
  EXPECT_EQ(r.p.w.EchoDelayDisplay.Caption, "100");
}

TEST(DemoUnit, SavesAndLoadsItsOwnLayoutAndUploadsInItsOwnOrder) {
  TempFolder folder("orvane-demo");
  DemoRig r;
  // Only the delay is moved off its default. The other two saved lines therefore show the offline
  // values of their rows: 10 for the treble and 1 for the echo mode.
  r.p.w.EchoDelay.UserScroll(250 - 180);
  r.Accept();
  r.prompts.NextFileName = folder.File("demo.dat");
  MenuSaveFileClick(r.p);
  // Opened as binary so that CR LF is compared as written, with no translation of line ends.
  std::ifstream saved(folder.File("demo.dat"), std::ios::binary);
  std::stringstream text;
  text << saved.rdbuf();
  EXPECT_EQ(text.str(), "01:180//Delay\r\n02:010//Treble\r\n03:001//Echo\r\n");
  EXPECT_EQ(r.prompts.Dialogs.back().title, "保存文件");

  std::ofstream(folder.File("load.dat"), std::ios::binary)
      << "01:050//Delay\r\n02:015//Treble\r\n03:002//Echo\r\n";
  r.prompts.NextFileName = folder.File("load.dat");
  r.port.ClearRecords();
  MenuOpenFileClick(r.p);
  r.Tick();  // the first step goes out at the end of a tick
  // One acknowledgement for each of the three steps that send a frame. The closing step sends
  // none, so it needs none.
  for (int i = 0; i < 3; ++i) r.Accept();
  EXPECT_EQ(r.Sent(), (std::vector<Bytes>{FrameOf(4, 2), FrameOf(3, 50), FrameOf(2, 15)}));
  EXPECT_TRUE(r.p.w.Window.Enabled) << "the closing step gives the window back";
  EXPECT_TRUE(r.prompts.Messages.empty());

  // The Orvane unit's 25 lines are no demo file: its third line is above 3.
  std::ofstream(folder.File("orvane.dat"), std::ios::binary)
      << ParamFileText(OrvaneFileLayout(), ParamFileValues(kParamFileLines, 10));
  r.prompts.NextFileName = folder.File("orvane.dat");
  MenuOpenFileClick(r.p);
  ASSERT_EQ(r.prompts.Messages.size(), 1U);
  EXPECT_NE(r.prompts.Messages[0].details.find("10 超过了 3"), std::string::npos)
      << r.prompts.Messages[0].details;
}

TEST(DemoUnit, OrvaneCtlTakesTheProfilesNamesAndValues) {
  std::string error;
  const std::optional<ctl::Setting> delay = ctl::ParseSetting(kDemo, "echodelay=120", error);
  ASSERT_TRUE(delay) << error;
  EXPECT_EQ(delay->param, 3);
  EXPECT_EQ(delay->value, 120);
  // The Chinese caption is looked up in the demo's own caption table and leads to button 2, which
  // is then shown by its English caption.
  const std::optional<ctl::Setting> echo = ctl::ParseSetting(kDemo, "EchoMode=立体声", error);
  ASSERT_TRUE(echo) << error;
  EXPECT_EQ(echo->param, 4);
  EXPECT_EQ(echo->shown, "Stereo");

  EXPECT_FALSE(ctl::ParseSetting(kDemo, "MusicBass=0dB", error));
  // The names are listed in the order of the rows, without the RunMode presets, which cannot be
  // set this way.
  EXPECT_EQ(error,
            "the panel has no control MusicBass; the names are: MusicTreble, EchoDelay, EchoMode, "
            "SuperBass, MaxMicVolume, MicVolume");
  EXPECT_FALSE(ctl::ParseSetting(kDemo, "MicVolume=50", error));
  EXPECT_NE(error.find("up to its limit MaxMicVolume"), std::string::npos) << error;

  // Checked against an offline demo panel: the volume above its limit there.
  const std::optional<ctl::Setting> loud = ctl::ParseSetting(kDemo, "MicVolume=41", error);
  ASSERT_TRUE(loud) << error;
  EXPECT_EQ(ctl::CheckSettings(kDemo, std::vector<ctl::Setting>{*loud}),
            "MicVolume 41 is above its limit: MaxMicVolume 40");
}

TEST(DemoUnit, ThePageShowsTheProfilesControlsAndSendsItsFrames) {
  std::vector<std::string> names;
  // The page lists the rows' controls in table order and then the page buttons. RunMode appears
  // once although two rows carry it, and the command row has no name to list.
  for (const remote::PageControl& c : remote::PageControls(kDemo)) names.push_back(c.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"MusicTreble", "EchoDelay", "EchoMode", "SuperBass",
                                      "MaxMicVolume", "MicVolume", "RunMode", "Mute", "SaveMode"}));

  DemoRig r;
  remote::PageRequest request;
  QString reason;
  EXPECT_FALSE(
      remote::ParseRequest(kDemo, R"({"control": "MusicBass", "value": 3})", request, reason));
  EXPECT_EQ(reason, "unknown control: MusicBass");
  // The request carries the value as shown, 120, not the slider's position 130.
  ASSERT_TRUE(
      remote::ParseRequest(kDemo, R"({"control": "EchoDelay", "value": 120})", request, reason));
  ASSERT_TRUE(remote::ApplyRequest(r.p, request, reason)) << reason.toStdString();
  EXPECT_EQ(r.Sent(), (std::vector<Bytes>{FrameOf(3, 120)}));

  const QJsonObject hello = remote::HelloMessage(r.p);
  const QJsonObject group = hello["groups"].toArray()[0].toObject();
  EXPECT_EQ(group["caption"].toObject()["en"].toString(), "Echo mode");
  EXPECT_EQ(group["controls"].toArray(), (QJsonArray{"EchoDelay", "EchoMode"}));
  EXPECT_EQ(hello["host"].toObject()["controls"].toArray(), (QJsonArray{"EchoDelay", "Mute"}));
  const remote::PageState state = remote::TakePageState(r.p);
  // With nullptr as the second argument the message holds all nine controls. The delay reads 120
  // although its frame has not been acknowledged, as the text follows the panel's display.
  const QJsonObject controls = (*remote::StateMessage(state, nullptr))["controls"].toObject();
  EXPECT_EQ(controls.keys().size(), 9);
  EXPECT_EQ(controls["EchoDelay"].toObject()["text"].toString(), "120");
}

TEST(ParamTable, RefusesRowsThatBreakItsRules) {
  // The second row has number 3 where 2 is due: a row's number must match its place, counted from
  // 1.
  const ParamRow misnumbered[] = {kDemoRows[0], kDemoRows[2]};
  EXPECT_THROW(ParamTable{misnumbered}, std::logic_error);
  // The volume takes number 6 and its limit number 7, so the numbering is right and only the order
  // is wrong. A limit must come before the volume it is chained to.
  ParamRow late = kDemoRows[6];  // the limit's volume ahead of it
  late.number = 6;
  ParamRow limit = kDemoRows[5];
  limit.number = 7;
  limit.chained = 6;
  const ParamRow volumeFirst[] = {kDemoRows[0], kDemoRows[1], kDemoRows[2], kDemoRows[3],
                                  kDemoRows[4], late,         limit};
  EXPECT_THROW(ParamTable{volumeFirst}, std::logic_error);
  // Both rows copy the recall row and are numbered 2 and 3 to fit their places, so the second
  // recall is the only rule broken. In kDemoRows the other RunMode row passes because its device
  // range is kNotApplied.
  ParamRow first = kDemoRows[7];
  first.number = 2;
  ParamRow second = kDemoRows[7];
  second.number = 3;
  const ParamRow twoRecalls[] = {kDemoRows[0], first, second};
  EXPECT_THROW(ParamTable{twoRecalls}, std::logic_error);
}

}  // namespace
}  // namespace orvane
