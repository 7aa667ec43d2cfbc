// The page's messages: their form, the checks against the panel, and the way a request enters
// the model. A request must put on the line exactly what the same action on the window puts
// there, so each row is done twice: once by the page, once by the window's entry point.
#include "remote/page_protocol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <ostream>
#include <string>

#include "model/selector.h"
#include "params/param_table.h"
#include "support/panel_rig.h"

namespace orvane::remote {
namespace {

// Rows of the tables print by their name.
template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

using testing::PanelRig;

// The control and the reason are independent columns: a refused message may still have named a
// known control, as in "MissingValue", where the fault was found only after the name had been
// looked up.
struct ParseRow {
  const char* name;
  const char* text;
  const char* control;  // nullptr: no control known
  int value;            // -1: no value
  const char* reason;   // nullptr: accepted
};

class ParseRequestTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseRequestTest, ReadsOrRefusesWithAReason) {
  const ParseRow& row = GetParam();
  // A fresh request for each row, so a null control after the call means that nothing in this
  // message set one.
  PageRequest request;
  QString reason;
  const bool ok = ParseRequest(QByteArray(row.text), request, reason);
  EXPECT_EQ(ok, row.reason == nullptr) << reason.toStdString();
  if (row.reason) {
    EXPECT_EQ(reason.toStdString(), row.reason);
  }
  // Checked for refused rows as well. A fault in the value leaves the control filled in, while a
  // bad form, an unknown field or an unknown name leaves it null.
  if (row.control) {
    ASSERT_NE(request.control, nullptr);
    EXPECT_STREQ(request.control->name, row.control);
  } else {
    EXPECT_EQ(request.control, nullptr);
  }
  // The value is compared only after success; what a refusal leaves in it is not fixed here. As -1
  // stands for an absent value, a row cannot use it to expect a real value of -1.
  if (ok) {
    EXPECT_EQ(request.value.value_or(-1), row.value);
  }
}

// Well-formed JSON for a known control, so only its length can be at fault: 32 bytes before the
// blanks, 240 blanks and the closing brace make 273, above the limit of 256. The row expects no
// control, so the length has to be refused before the name is taken. Being static, the string
// outlives the pointer that the "TooLong" row keeps.
const std::string kLong = R"({"control":"EchoDelay","value":1)" + std::string(240, ' ') + "}";

// Whole numbers are judged by value and not by spelling, so 7.0 is read as 7 and 1.5 is refused. A
// null value counts as given but wrong, which is a different reason from a missing one.
// "ExtraField" names a valid control and still ends without one, because the unknown field is
// refused first.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParseRequestTest,
    ::testing::Values(
        ParseRow{"Slider", R"({"control":"EchoDelay","value":120})", "EchoDelay", 120, nullptr},
        ParseRow{"RowButton", R"({"value":2,"control":"RunMode"})", "RunMode", 2, nullptr},
        ParseRow{"OwnButton", R"({"control":"Mute"})", "Mute", -1, nullptr},
        ParseRow{"WholeAsFloat", R"({"control":"MicVolume","value":7.0})", "MicVolume", 7, nullptr},
        ParseRow{"NotJson", "EchoDelay=3", nullptr, -1, "not a JSON object"},
        ParseRow{"Array", "[1,2]", nullptr, -1, "not a JSON object"},
        ParseRow{"NoControl", R"({"value":3})", nullptr, -1, "no control named"},
        ParseRow{"ControlNotText", R"({"control":5})", nullptr, -1, "no control named"},
        ParseRow{"UnknownControl", R"({"control":"MenuExit"})", nullptr, -1,
                 "unknown control: MenuExit"},
        // The window's other controls are not the page's: it sends only what it shows.
        ParseRow{"NotOnThePage", R"({"control":"MusicTreble","value":3})", nullptr, -1,
                 "unknown control: MusicTreble"},
        ParseRow{"ExtraField", R"({"control":"Mute","port":"COM1"})", nullptr, -1,
                 "unknown field: port"},
        ParseRow{"MissingValue", R"({"control":"EchoDelay"})", "EchoDelay", -1,
                 "no value for EchoDelay"},
        ParseRow{"ValueOnButton", R"({"control":"Mute","value":1})", "Mute", -1,
                 "Mute takes no value"},
        ParseRow{"ValueAsText", R"({"control":"EchoDelay","value":"12"})", "EchoDelay", -1,
                 "the value must be a whole number"},
        ParseRow{"Fraction", R"({"control":"EchoDelay","value":1.5})", "EchoDelay", -1,
                 "the value must be a whole number"},
        ParseRow{"NullValue", R"({"control":"RunMode","value":null})", "RunMode", -1,
                 "the value must be a whole number"},
        ParseRow{"TooLong", kLong.c_str(), nullptr, -1, "message too long: at most 256 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// A huge number is kept from overflowing and then refused as out of range.
TEST(ParseRequest, HugeNumbersStayOutOfRange) {
  PageRequest request;
  QString reason;
  // Parsing accepts the number: the form is right, and the range is checked only by ApplyRequest,
  // which knows the panel. 1e300 does not fit an int, so it must be limited before it is stored,
  // and what it becomes must still lie above 250.
  ASSERT_TRUE(ParseRequest(R"({"control":"EchoDelay","value":1e300})", request, reason));
  // Online, so that the range is the one thing left to refuse.
  PanelRig rig;
  rig.GoOnline();
  EXPECT_FALSE(ApplyRequest(rig.p, request, reason));
  EXPECT_EQ(reason.toStdString(), "value out of range: 0 to 250");
  EXPECT_TRUE(rig.port.Frames().empty());
}

// The request and the action must describe the same move. Each pair must also make the window send
// something, since the test asserts that it did.
struct ApplyRow {
  const char* name;
  const char* request;
  std::function<void(MainWindow&)> windowAction;  // the same action through the window's entry
};

class ApplyRequestTest : public ::testing::TestWithParam<ApplyRow> {};

TEST_P(ApplyRequestTest, PutsTheWindowsFramesOnTheLine) {
  // Two separate panels brought to the same state, so that neither action can influence the
  // other's frames or the command in flight.
  PanelRig page, window;
  page.GoOnline();
  window.GoOnline();
  PageRequest request;
  QString reason;
  ASSERT_TRUE(ParseRequest(QByteArray(GetParam().request), request, reason));
  ASSERT_TRUE(ApplyRequest(page.p, request, reason)) << reason.toStdString();
  GetParam().windowAction(window.p.w);
  // Without this, two panels that both sent nothing would compare equal and the row would prove
  // nothing.
  ASSERT_FALSE(window.port.Frames().empty());
  EXPECT_EQ(page.port.Frames(), window.port.Frames());
  // The same bytes are not enough: the page's command must also be the one now awaiting its
  // acknowledgement, so that resends and replies work as they do after a move in the window.
  EXPECT_EQ(page.p.link.TxParam, window.p.link.TxParam);
}

// The page speaks in the unit's values, while the sliders count from the top, so the window's
// position is Max minus the value: EchoDelay 70 is position 250 - 70 = 180, and ReverbDelay 40,
// its highest value, is position 0. For a row of buttons the value is the button's index, with no
// reversal.
INSTANTIATE_TEST_SUITE_P(
    Rows, ApplyRequestTest,
    ::testing::Values(
        ApplyRow{"EchoDelay", R"({"control":"EchoDelay","value":70})",
                 [](MainWindow& w) { w.EchoDelay.UserScroll(w.EchoDelay.Max() - 70); }},
        ApplyRow{"EchoRepat", R"({"control":"EchoRepat","value":0})",
                 [](MainWindow& w) { w.EchoRepat.UserScroll(w.EchoRepat.Max()); }},
        ApplyRow{"ReverbDelay", R"({"control":"ReverbDelay","value":40})",
                 [](MainWindow& w) { w.ReverbDelay.UserScroll(0); }},
        ApplyRow{"ReverbLevel", R"({"control":"ReverbLevel","value":13})",
                 [](MainWindow& w) { w.ReverbLevel.UserScroll(w.ReverbLevel.Max() - 13); }},
        ApplyRow{"EffectLevel", R"({"control":"EffectLevel","value":5})",
                 [](MainWindow& w) { w.EffectLevel.UserScroll(w.EffectLevel.Max() - 5); }},
        ApplyRow{"MusicVolume", R"({"control":"MusicVolume","value":50})",
                 [](MainWindow& w) { w.MusicVolume.UserScroll(w.MusicVolume.Max() - 50); }},
        ApplyRow{"MicVolume", R"({"control":"MicVolume","value":1})",
                 [](MainWindow& w) { w.MicVolume.UserScroll(w.MicVolume.Max() - 1); }},
        ApplyRow{"PitchDown", R"({"control":"MusicPitch","value":0})",
                 [](MainWindow& w) { w.MusicPitch[0].UserClick(); }},
        ApplyRow{"PitchCentre", R"({"control":"MusicPitch","value":5})",
                 [](MainWindow& w) { w.MusicPitch[5].UserClick(); }},
        ApplyRow{"Recall", R"({"control":"RunMode","value":3})",
                 [](MainWindow& w) { w.RunMode[3].UserClick(); }},
        ApplyRow{"Mute", R"({"control":"Mute"})", [](MainWindow& w) { w.Mute.UserClick(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Save, then a preset: the store command, as on the window.
TEST(ApplyRequest, SaveThenPresetStores) {
  PanelRig rig;
  rig.GoOnline();
  // Order matters: RunMode alone recalls a preset, as the "Recall" row above does, and becomes a
  // store only after SaveMode.
  for (const char* text : {R"({"control":"SaveMode"})", R"({"control":"RunMode","value":2})"}) {
    PageRequest request;
    QString reason;
    ASSERT_TRUE(ParseRequest(QByteArray(text), request, reason));
    ASSERT_TRUE(ApplyRequest(rig.p, request, reason)) << reason.toStdString();
  }
  // One frame for two requests: SaveMode sends nothing itself and only changes what the next
  // preset button means. The assertion also guards the index below.
  ASSERT_EQ(rig.port.Frames().size(), 1u);
  EXPECT_EQ(rig.port.Frames()[0], testing::FrameOf(39, 2));
}

// Each request here is well formed and names a control of the page, so the refusal comes from the
// state of the panel or from the range, never from the parser.
struct RefuseRow {
  const char* name;
  std::function<void(PanelRig&)> setUp;  // after the panel came online
  const char* request;
  const char* reason;
};

class RefuseRequestTest : public ::testing::TestWithParam<RefuseRow> {};

TEST_P(RefuseRequestTest, ChangesNothingAndSendsNothing) {
  PanelRig rig;
  rig.GoOnline();
  GetParam().setUp(rig);
  // The setup may send frames of its own, such as a recall or the steps of a volume limit; they
  // must not count against the request.
  rig.port.ClearRecords();
  // Taken after the setup, so the comparison at the end shows only what the refused request did.
  const PageState before = TakePageState(rig.p);
  PageRequest request;
  QString reason;
  ASSERT_TRUE(ParseRequest(QByteArray(GetParam().request), request, reason));
  EXPECT_FALSE(ApplyRequest(rig.p, request, reason));
  EXPECT_EQ(reason.toStdString(), GetParam().reason);
  // Looks at the raw writes, so that bytes forming no frame would count too.
  EXPECT_TRUE(rig.port.Writes.empty());
  EXPECT_EQ(TakePageState(rig.p), before);
}

// "OfflineSave" shows that being offline refuses even a button that would send nothing by itself.
// "BoxOpen" sets the flag directly in place of a real message box. The range rows sit one step
// outside the limits, 251 and -1, so an off-by-one in either bound would show.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefuseRequestTest,
    ::testing::Values(
        RefuseRow{"Offline", [](PanelRig& r) { r.p.w.MenuOffline.UserClick(); },
                  R"({"control":"EchoDelay","value":10})", "the panel is offline"},
        RefuseRow{"OfflineSave", [](PanelRig& r) { r.p.w.MenuOffline.UserClick(); },
                  R"({"control":"SaveMode"})", "the panel is offline"},
        RefuseRow{"Waiting", [](PanelRig& r) { r.p.w.RunMode[1].UserClick(); },
                  R"({"control":"EchoDelay","value":10})", "the panel is waiting for the unit"},
        RefuseRow{"BoxOpen", [](PanelRig& r) { r.p.link.TickReporting = true; },
                  R"({"control":"Mute"})", "the panel shows a message"},
        RefuseRow{"AboveRange", [](PanelRig&) {}, R"({"control":"EchoDelay","value":251})",
                  "value out of range: 0 to 250"},
        RefuseRow{"BelowRange", [](PanelRig&) {}, R"({"control":"ReverbLevel","value":-1})",
                  "value out of range: 0 to 40"},
        // The master volume goes up to its limit, which the window's spin button lowers.
        RefuseRow{"AboveVolumeLimit",
                  [](PanelRig& r) {
                    // 22 steps down from 62 leave the limit at 40, which makes 41 the first value
                    // refused. The bound must therefore come from the slider's present maximum,
                    // not from the 62 of its design range.
                    for (int i = 0; i < 22; ++i) r.p.w.MaxMusicVolume.UserDown();
                  },
                  R"({"control":"MusicVolume","value":41})", "value out of range: 0 to 40"},
        RefuseRow{"NoSuchButton", [](PanelRig&) {}, R"({"control":"RunMode","value":5})",
                  "value out of range: 0 to 4"},
        RefuseRow{"DisabledControl", [](PanelRig& r) { r.p.w.EchoDelay.Enabled = false; },
                  R"({"control":"EchoDelay","value":10})", "EchoDelay is disabled"}),
    [](const auto& info) { return std::string(info.param.name); });

// The states carry no names here: entry i of the state belongs to entry i of PageControls(), so
// both must keep the same order. The result refers into the given state, which has to outlive it.
const PageControlState& StateOf(const PageState& s, const char* name) {
  const auto controls = PageControls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Compared as strings, since == on two C strings would compare their addresses. If the state
    // has fewer entries than the list of controls, at() throws instead of reading past the end.
    if (std::string(controls[i].name) == name) return s.controls.at(i);
  }
  // There is no state to refer to for an unknown name; the exception makes GoogleTest fail the
  // calling test.
  throw std::runtime_error(name);
}

TEST(PageState, ShowsTheControlsOnTheUnitsScale) {
  PanelRig rig;
  rig.GoOnline();
  // Position 180 of 250, which the page must see as 70.
  rig.p.w.EchoDelay.UserScroll(rig.p.w.EchoDelay.Max() - 70);
  rig.p.w.MusicPitch[8].UserClick();
  const PageState s = TakePageState(rig.p);
  EXPECT_TRUE(s.online);
  // Neither of the two commands above has been acknowledged, yet the panel is not waiting: an
  // ordinary command in flight does not block the page, whereas a recall does.
  EXPECT_FALSE(s.waiting);
  const PageControlState& echo = StateOf(s, "EchoDelay");
  EXPECT_EQ(echo.value, 70);
  EXPECT_EQ(echo.min, 0);
  EXPECT_EQ(echo.max, 250);
  EXPECT_EQ(echo.text, "70");
  // One flag for a slider, but one for each button of a row, hence the eleven for MusicPitch
  // below.
  EXPECT_EQ(echo.enabled, std::vector<bool>{true});
  EXPECT_EQ(StateOf(s, "MusicPitch").value, 8);
  EXPECT_EQ(StateOf(s, "MusicPitch").enabled, std::vector<bool>(11, true));
  EXPECT_EQ(StateOf(s, "RunMode").value, 0);
  // Mute takes no value in a request, and its state reports 0.
  EXPECT_EQ(StateOf(s, "Mute").value, 0);
  // The slider itself stands at 32 here; 62 - 32 gives the 30 that the page shows.
  EXPECT_EQ(StateOf(s, "MusicVolume").value, 30);
  EXPECT_EQ(StateOf(s, "MusicVolume").max, 62);
}

TEST(PageState, NothingTakesInputOfflineOrWhileTheWindowWaits) {
  PanelRig rig;  // offline after the load
  for (const PageControlState& c : TakePageState(rig.p).controls) {
    for (bool e : c.enabled) EXPECT_FALSE(e);
  }
  rig.GoOnline();
  const PageState online = TakePageState(rig.p);
  // Shows that the flags do turn true for each control, so the false ones before and after come
  // from the state of the panel and not from a fixed answer.
  for (const PageControlState& c : online.controls) {
    for (bool e : c.enabled) EXPECT_TRUE(e);
  }
  rig.p.w.RunMode[2].UserClick();  // a recall: the window waits for the unit's report
  const PageState waiting = TakePageState(rig.p);
  EXPECT_TRUE(waiting.waiting);
  for (const PageControlState& c : waiting.controls) {
    for (bool e : c.enabled) EXPECT_FALSE(e);
  }
}

TEST(StateMessage, FullThenOnlyWhatChanged) {
  PanelRig rig;
  rig.GoOnline();
  const PageState before = TakePageState(rig.p);
  // With no earlier state to compare against there is always something to send, so the optional
  // can be dereferenced directly.
  const QJsonObject full = *StateMessage(before, nullptr);
  EXPECT_EQ(full["type"].toString(), "state");
  EXPECT_TRUE(full["full"].toBool());
  EXPECT_EQ(full["controls"].toObject().size(), static_cast<qsizetype>(PageControls().size()));
  const QJsonObject echo = full["controls"]["EchoDelay"].toObject();
  // The value the panel has after loading, as nothing has moved this slider yet.
  EXPECT_EQ(echo["value"].toInt(), 180);
  EXPECT_EQ(echo["text"].toString(), "180");
  // A control with a single flag sends it as a plain boolean, while a row of buttons sends an
  // array with one entry for each button, as RunMode does below. The page has to handle both
  // forms.
  EXPECT_TRUE(echo["enabled"].toBool());
  EXPECT_EQ(full["controls"]["RunMode"]["enabled"].toArray().size(), 5);

  // No difference gives no message at all rather than one with an empty list of controls, so a
  // caller must test the optional before using it.
  EXPECT_FALSE(StateMessage(TakePageState(rig.p), &before).has_value());

  rig.p.w.ReverbLevel.UserScroll(rig.p.w.ReverbLevel.Max() - 3);
  const QJsonObject diff = *StateMessage(TakePageState(rig.p), &before);
  EXPECT_FALSE(diff["full"].toBool());
  // The whole entry of a changed control is left out or sent by name; exactly one key may appear,
  // since only one slider was moved.
  EXPECT_EQ(diff["controls"].toObject().keys(), QStringList{"ReverbLevel"});
  EXPECT_EQ(diff["controls"]["ReverbLevel"]["value"].toInt(), 3);

  rig.p.w.MenuOffline.UserClick();
  // Compared with the first state again, not with the previous message, so this difference also
  // contains the ReverbLevel move. Going offline clears the flags of the controls, which is why
  // Mute appears although nobody touched it.
  const QJsonObject offline = *StateMessage(TakePageState(rig.p), &before);
  EXPECT_FALSE(offline["online"].toBool());
  EXPECT_FALSE(offline["controls"]["Mute"]["enabled"].toBool());
}

TEST(HelloMessage, CarriesThePanelsCaptionsInBothLanguages) {
  // Left offline on purpose for this check: the greeting does not depend on a connection to the
  // unit.
  PanelRig rig;
  const QJsonObject hello = HelloMessage(rig.p);
  EXPECT_EQ(hello["type"].toString(), "hello");
  EXPECT_EQ(hello["title"].toString().toStdString(), rig.p.w.Caption);
  const QJsonObject zh = hello["captions"]["zh"].toObject();
  const QJsonObject en = hello["captions"]["en"].toObject();
  EXPECT_EQ(zh["EchoDelay"].toString(), QString::fromUtf8("回声时间"));
  EXPECT_EQ(en["EchoDelay"].toString(), "EchoDel");
  EXPECT_EQ(en["MusicVolume"].toString(), "MUS VOL");
  // A button's key is the name of its row, a dot and its index from 0, while the captions count
  // from 1: RunMode.0 reads 效果1 and RunMode.4 reads M5.
  EXPECT_EQ(zh["RunMode.0"].toString(), QString::fromUtf8("效果1"));
  EXPECT_EQ(en["RunMode.4"].toString(), "M5");
  EXPECT_EQ(zh["SaveMode"].toString(), QString::fromUtf8("储存"));
  EXPECT_EQ(en["Mute"].toString(), "Mute");
  // The indexes 0 to 10 run from b5 to #5, with index 5 in the middle.
  EXPECT_EQ(en["MusicPitch.0"].toString(), "b5");
  EXPECT_EQ(en["MusicPitch.10"].toString(), "#5");
  EXPECT_EQ(zh["Label2400"].toString(), QString::fromUtf8("话筒效果"));
  EXPECT_EQ(en["Label800"].toString(), "Master volume");
  EXPECT_EQ(zh["StatusOnline"].toString(), QString::fromUtf8("当前状态：联机"));
  // The colon in this English text is the full-width one; an ASCII colon would not compare equal.
  EXPECT_EQ(en["StatusOffline"].toString(), QString::fromUtf8("Status：offline"));
  // The page's captions do not follow the window's language switch.
  rig.p.w.MenuChineseEnglish.UserClick();
  // Compares the whole object, title included, so a page that connects after the switch gets the
  // same greeting as one that connected before it.
  EXPECT_EQ(HelloMessage(rig.p), hello);
}

}  // namespace
}  // namespace orvane::remote
