// The page's messages: their form, the checks against the panel, the way a request enters
// the model, and the hello the page builds itself from. A request must put on the line
// exactly what the same action on the window puts there, so every control of the page is
// done twice, once by the page and once by the window's entry point, in a table made from the
// page's own list of controls.
#include "remote/page_protocol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "model/selector.h"
#include "params/param_table.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

// The page's files are compiled in (remote.qrc).
static void InitRemoteResources() { Q_INIT_RESOURCE(remote); }

namespace orvane::remote {
namespace {

// Rows of the tables print by their name.
template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

using testing::FrameOf;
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
  PageRequest request;
  QString reason;
  const bool ok = ParseRequest(OrvaneUnit(), QByteArray(row.text), request, reason);
  EXPECT_EQ(ok, row.reason == nullptr) << reason.toStdString();
  if (row.reason) {
    EXPECT_EQ(reason.toStdString(), row.reason);
  }
  if (row.control) {
    ASSERT_NE(request.control, nullptr);
    EXPECT_STREQ(request.control->name, row.control);
  } else {
    EXPECT_EQ(request.control, nullptr);
  }
  if (ok) {
    EXPECT_EQ(request.value.value_or(-1), row.value);
  }
}

// Well-formed JSON for a known control, so only its length can be at fault: 32 bytes before the
// blanks, 240 blanks and the closing brace make 273, above the limit of 256. The row expects no
// control, so the length has to be refused before the name is taken. Being static, the string
// outlives the pointer that the "TooLong" row keeps.
const std::string kLong = R"({"control":"EchoDelay","value":1)" + std::string(240, ' ') + "}";

INSTANTIATE_TEST_SUITE_P(
    Rows, ParseRequestTest,
    ::testing::Values(
        ParseRow{"Slider", R"({"control":"EchoDelay","value":120})", "EchoDelay", 120, nullptr},
        ParseRow{"RowButton", R"({"value":2,"control":"RunMode"})", "RunMode", 2, nullptr},
        ParseRow{"OwnButton", R"({"control":"Mute"})", "Mute", -1, nullptr},
        ParseRow{"CheckBox", R"({"control":"SuperBass","value":1})", "SuperBass", 1, nullptr},
        ParseRow{"Options", R"({"control":"SurroundMode1","value":1})", "SurroundMode1", 1,
                 nullptr},
        ParseRow{"Limit", R"({"control":"MaxMicVolume","value":41})", "MaxMicVolume", 41, nullptr},
        ParseRow{"WholeAsFloat", R"({"control":"MicVolume","value":7.0})", "MicVolume", 7, nullptr},
        ParseRow{"NotJson", "EchoDelay=3", nullptr, -1, "not a JSON object"},
        ParseRow{"Array", "[1,2]", nullptr, -1, "not a JSON object"},
        ParseRow{"NoControl", R"({"value":3})", nullptr, -1, "no control named"},
        ParseRow{"ControlNotText", R"({"control":5})", nullptr, -1, "no control named"},
        ParseRow{"MenuItem", R"({"control":"MenuExit"})", nullptr, -1, "unknown control: MenuExit"},
        // The window's port list and hidden flag are not the page's: it sets parameters only.
        ParseRow{"PortList", R"({"control":"ComSelect","value":0})", nullptr, -1,
                 "unknown control: ComSelect"},
        ParseRow{"HiddenFlag", R"({"control":"LoadFile","value":1})", nullptr, -1,
                 "unknown control: LoadFile"},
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
  ASSERT_TRUE(
      ParseRequest(OrvaneUnit(), R"({"control":"EchoDelay","value":1e300})", request, reason));
  PanelRig rig;
  rig.GoOnline();
  EXPECT_FALSE(ApplyRequest(rig.p, request, reason));
  EXPECT_EQ(reason.toStdString(), "value out of range: 0 to 250");
  EXPECT_TRUE(rig.port.Frames().empty());
}

const PageControl& ControlNamed(const std::string& name) {
  const PageControl* c = FindPageControl(OrvaneUnit(), QString::fromStdString(name));
  if (c == nullptr) throw std::runtime_error(name);
  return *c;
}

// One change of a control, as the page asks for it and as a person makes it on the window:
// the slider to another value (on the window, the thumb at that value's position), a row to
// another shown button, the check box and the options to the other state, a limit one down,
// a button pressed.
struct Change {
  std::string request;
  std::function<void(MainWindow&)> onTheWindow;
};

Change ChangeOf(MainWindow& w, const PageControl& c) {
  const std::string name = c.name;
  const auto request = [&](int v) {
    return R"({"control":")" + name + R"(","value":)" + std::to_string(v) + "}";
  };
  switch (c.kind) {
    case PageControlKind::Slider: {
      const Slider& s = w.*(c.row->slider);
      const auto [lo, hi] = UnitRange(w, c);
      const int now = ToWire(w, c.param);
      const int to = now > lo ? now - 1 : now + 1;
      // The window's own thumb position for a value on the unit's scale.
      int position = to;
      if (c.row->mapping == WireMapping::Inverted) position = s.Max() - to;
      if (c.row->mapping == WireMapping::MinMaxInverted) position = s.Min() + s.Max() - to;
      const auto member = c.row->slider;
      return {request(to), [member, position](MainWindow& m) { (m.*member).UserScroll(position); }};
    }
    case PageControlKind::Row: {
      const int now = c.row->selected(w);
      const std::span<Button> buttons = c.row->group(w);
      // Another button the window shows; of a row the variant hides, another one all the same.
      const bool anyShown = std::any_of(buttons.begin(), buttons.end(),
                                        [](const Button& b) { return b.Visible.Get(); });
      int to = 0;
      while (to == now || (anyShown && !buttons[static_cast<std::size_t>(to)].Visible)) ++to;
      const ParamRow* row = c.row;
      return {request(to), [row, to](MainWindow& m) {
                row->group(m)[static_cast<std::size_t>(to)].UserClick();
              }};
    }
    case PageControlKind::CheckBox: {
      const auto member = c.row->check;
      return {request((w.*member).Value() == 0 ? 1 : 0),
              [member](MainWindow& m) { (m.*member).UserClick(); }};
    }
    case PageControlKind::Options: {
      const int to = ToWire(w, c.param) == 0 ? 1 : 0;
      const auto member = c.row->options[to];
      return {request(to), [member](MainWindow& m) { (m.*member).UserClick(); }};
    }
    case PageControlKind::Spin: {
      const auto member = c.row->spin;
      return {request((w.*member).Value() - 1),
              [member](MainWindow& m) { (m.*member).UserDown(); }};
    }
    case PageControlKind::Button: {
      const auto member = c.button;
      return {R"({"control":")" + name + R"("})",
              [member](MainWindow& m) { (m.*member).UserClick(); }};
    }
  }
  return {};
}

// Every control of the page, in the build's variant and in the one that shows every control.
struct ControlCase {
  std::string control;
  int variant;
};
std::vector<ControlCase> EveryControl() {
  std::vector<ControlCase> cases;
  for (const int variant : {Panel::kBuildVariant, 1}) {
    for (const PageControl& c : PageControls(OrvaneUnit())) cases.push_back({c.name, variant});
  }
  return cases;
}

class ApplyRequestTest : public ::testing::TestWithParam<ControlCase> {};

// Both panels are online; the page's panel takes the request, the window's panel the person's
// action. Both put the same frames on the line, acknowledged as the unit would, and end in the
// same state. A control the variant hides takes nothing from either.
TEST_P(ApplyRequestTest, PutsTheWindowsFramesOnTheLineAndEndsWhereTheWindowDoes) {
  const int variant = GetParam().variant;
  PanelRig page(variant), window(variant);
  page.GoOnline();
  window.GoOnline();
  const PageControl& c = ControlNamed(GetParam().control);
  const Change change = ChangeOf(page.p.w, c);
  PageRequest request;
  QString reason;
  ASSERT_TRUE(
      ParseRequest(OrvaneUnit(), QByteArray::fromStdString(change.request), request, reason))
      << reason.toStdString();
  bool shown = false;  // a row is shown by any of its buttons
  for (const Control* m : WindowControls(page.p.w, c)) shown = shown || m->Visible;
  const bool taken = ApplyRequest(page.p, request, reason);
  change.onTheWindow(window.p.w);
  for (int i = 0; i < 3; ++i) {  // a limit's volume follows the acknowledgement of the limit
    for (PanelRig* rig : {&page, &window}) {
      if (rig->p.link.CommandInFlight()) {
        rig->Accept();
      } else {
        rig->Tick();
      }
    }
  }
  EXPECT_EQ(taken, shown) << reason.toStdString();
  if (!taken) {
    EXPECT_EQ(reason.toStdString(), std::string(c.name) + " is disabled");
  }
  EXPECT_EQ(page.port.Frames(), window.port.Frames()) << change.request;
  EXPECT_EQ(TakePageState(page.p), TakePageState(window.p)) << change.request;
  if (shown && c.param != kStorePresetParam) {
    EXPECT_FALSE(page.port.Frames().empty()) << "a change the unit never heard";
    EXPECT_EQ(page.port.Frames().front()[1] + 1, c.param) << "the control's own parameter first";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryControl, ApplyRequestTest, ::testing::ValuesIn(EveryControl()),
                         [](const auto& info) {
                           return info.param.control + "_Variant" +
                                  std::to_string(info.param.variant);
                         });

// Save, then a preset: the store command, as on the window.
TEST(ApplyRequest, SaveThenPresetStores) {
  PanelRig rig;
  rig.GoOnline();
  for (const char* text : {R"({"control":"SaveMode"})", R"({"control":"RunMode","value":2})"}) {
    PageRequest request;
    QString reason;
    ASSERT_TRUE(ParseRequest(OrvaneUnit(), QByteArray(text), request, reason));
    ASSERT_TRUE(ApplyRequest(rig.p, request, reason)) << reason.toStdString();
  }
  ASSERT_EQ(rig.port.Frames().size(), 1u);
  EXPECT_EQ(rig.port.Frames()[0], FrameOf(39, 2));
}

struct RefuseRow {
  const char* name;
  std::function<void(PanelRig&)> setUp;  // after the panel came online
  HostBusy busy;
  const char* request;
  const char* reason;
};

class RefuseRequestTest : public ::testing::TestWithParam<RefuseRow> {};

TEST_P(RefuseRequestTest, ChangesNothingAndSendsNothing) {
  PanelRig rig;
  rig.GoOnline();
  GetParam().setUp(rig);
  rig.port.ClearRecords();
  const PageState before = TakePageState(rig.p);
  PageRequest request;
  QString reason;
  ASSERT_TRUE(ParseRequest(OrvaneUnit(), QByteArray(GetParam().request), request, reason));
  EXPECT_FALSE(ApplyRequest(rig.p, request, reason, GetParam().busy));
  EXPECT_EQ(reason.toStdString(), GetParam().reason);
  EXPECT_TRUE(rig.port.Writes.empty());
  EXPECT_EQ(TakePageState(rig.p), before);
}

const auto kNothing = [](PanelRig&) {};
const HostBusy kNotBusy{};

INSTANTIATE_TEST_SUITE_P(
    Rows, RefuseRequestTest,
    ::testing::Values(
        RefuseRow{"Offline", [](PanelRig& r) { r.p.w.MenuOffline.UserClick(); }, kNotBusy,
                  R"({"control":"EchoDelay","value":10})", "the panel is offline"},
        RefuseRow{"OfflineSave", [](PanelRig& r) { r.p.w.MenuOffline.UserClick(); }, kNotBusy,
                  R"({"control":"SaveMode"})", "the panel is offline"},
        RefuseRow{"Waiting", [](PanelRig& r) { r.p.w.RunMode[1].UserClick(); }, kNotBusy,
                  R"({"control":"EchoDelay","value":10})", "the panel is waiting for the unit"},
        RefuseRow{"TickBox", [](PanelRig& r) { r.p.link.TickReporting = true; }, kNotBusy,
                  R"({"control":"Mute"})", "the panel shows a message"},
        RefuseRow{"HostBox",
                  kNothing,
                  {HostBusy::Kind::Message, "设备已脱机！！！"},
                  R"({"control":"Mute"})",
                  "the panel shows a message"},
        RefuseRow{"FileDialog",
                  kNothing,
                  {HostBusy::Kind::Dialog, "打开文件"},
                  R"({"control":"MusicTreble","value":3})",
                  "the panel has a dialog open"},
        RefuseRow{"AboveRange", kNothing, kNotBusy, R"({"control":"EchoDelay","value":251})",
                  "value out of range: 0 to 250"},
        RefuseRow{"BelowRange", kNothing, kNotBusy, R"({"control":"ReverbLevel","value":-1})",
                  "value out of range: 0 to 40"},
        RefuseRow{"BelowTheLpfsFloor", kNothing, kNotBusy, R"({"control":"SubwoofLpf","value":39})",
                  "value out of range: 40 to 160"},
        // The master volume goes up to its limit, which the window's spin button lowers.
        RefuseRow{"AboveVolumeLimit",
                  [](PanelRig& r) {
                    for (int i = 0; i < 22; ++i) r.p.w.MaxMusicVolume.UserDown();
                  },
                  kNotBusy, R"({"control":"MusicVolume","value":41})",
                  "value out of range: 0 to 40"},
        RefuseRow{"LimitBeyondItsRange", kNothing, kNotBusy,
                  R"({"control":"MaxMusicVolume","value":63})", "value out of range: 1 to 62"},
        RefuseRow{"LimitTwoStepsAtOnce", kNothing, kNotBusy,
                  R"({"control":"MaxMusicVolume","value":60})",
                  "MaxMusicVolume moves one step at a time: it stands at 62"},
        RefuseRow{"CheckBoxNotZeroOrOne", kNothing, kNotBusy,
                  R"({"control":"SuperBass","value":2})", "value out of range: 0 to 1"},
        RefuseRow{"NoSuchButton", kNothing, kNotBusy, R"({"control":"RunMode","value":5})",
                  "value out of range: 0 to 4"},
        RefuseRow{"HiddenButton", kNothing, kNotBusy, R"({"control":"MusicSelect","value":4})",
                  "MusicSelect is disabled"},
        RefuseRow{"HiddenRow", kNothing, kNotBusy, R"({"control":"KaraokeMode","value":1})",
                  "KaraokeMode is disabled"},
        RefuseRow{"DisabledControl", [](PanelRig& r) { r.p.w.EchoDelay.Enabled = false; }, kNotBusy,
                  R"({"control":"EchoDelay","value":10})", "EchoDelay is disabled"}),
    [](const auto& info) { return std::string(info.param.name); });

const PageControlState& StateOf(const PageState& s, const char* name) {
  const auto controls = PageControls(OrvaneUnit());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (std::string(controls[i].name) == name) return s.controls.at(i);
  }
  throw std::runtime_error(name);
}

TEST(PageState, ShowsTheControlsOnTheUnitsScaleWithTheirValueLabels) {
  PanelRig rig;
  rig.GoOnline();
  rig.p.w.EchoDelay.UserScroll(rig.p.w.EchoDelay.Max() - 70);
  rig.p.w.MusicPitch[8].UserClick();
  const PageState s = TakePageState(rig.p);
  EXPECT_EQ(s.status, PanelStatus::Online);
  EXPECT_EQ(s.port, "COM 1");
  const PageControlState& echo = StateOf(s, "EchoDelay");
  EXPECT_EQ(echo.value, 70);
  EXPECT_EQ(echo.min, 0);
  EXPECT_EQ(echo.max, 250);
  EXPECT_EQ(echo.text, "70");
  EXPECT_EQ(echo.enabled, std::vector<bool>{true});
  EXPECT_EQ(StateOf(s, "MusicPitch").value, 8);
  EXPECT_EQ(StateOf(s, "MusicPitch").enabled, std::vector<bool>(11, true));
  EXPECT_EQ(StateOf(s, "MusicVolume").max, 62);
  // The value as the window's value label shows it, unit and all.
  EXPECT_EQ(StateOf(s, "MusicTreble").text, "0dB");
  EXPECT_EQ(StateOf(s, "SubwoofLpf").text, "100Hz");
  EXPECT_EQ(StateOf(s, "SubwoofLpf").min, 40);
  EXPECT_EQ(StateOf(s, "FeedbackTime").text, "120ms");
  EXPECT_EQ(StateOf(s, "MusicBalance").text, "0");
  EXPECT_EQ(StateOf(s, "MusicInputGain").text, "0dB");
  EXPECT_EQ(StateOf(s, "MaxMicVolume").value, 42);
  EXPECT_EQ(StateOf(s, "MaxMicVolume").text, "42");
  EXPECT_EQ(StateOf(s, "MaxMicVolume").min, 1);
  EXPECT_EQ(StateOf(s, "MusicSelect").value, 5) << "Auto";
  EXPECT_EQ(StateOf(s, "MusicSelect").enabled,
            (std::vector<bool>{true, true, true, true, false, true}))
      << "SD\\USB is hidden";
  EXPECT_EQ(StateOf(s, "SuperBass").value, 0);
  EXPECT_EQ(StateOf(s, "SaveMode").value, 0);
  rig.p.w.SaveMode.UserClick();
  rig.Tick(60);  // Save blinks on the window; the page shows it armed all along
  EXPECT_EQ(StateOf(TakePageState(rig.p), "SaveMode").value, 1);
}

// What the panel is doing, and that nothing takes input unless it is online and free.
struct StatusRow {
  const char* name;
  std::function<void(PanelRig&)> setUp;  // after the load, offline
  HostBusy busy;
  PanelStatus status;
  const char* text;
};

class PageStatusTest : public ::testing::TestWithParam<StatusRow> {};

TEST_P(PageStatusTest, SaysWhatThePanelDoesAndGreysEveryControlUnlessItIsOnline) {
  PanelRig rig;
  GetParam().setUp(rig);
  const PageState s = TakePageState(rig.p, GetParam().busy);
  EXPECT_EQ(s.status, GetParam().status);
  EXPECT_EQ(s.text, GetParam().text);
  int enabled = 0;
  for (const PageControlState& c : s.controls) {
    for (bool e : c.enabled) enabled += e;
  }
  if (s.status == PanelStatus::Online) {
    EXPECT_GT(enabled, 0);
  } else {
    EXPECT_EQ(enabled, 0) << "controls that take input while the panel would refuse them";
  }
  const QJsonObject message = *StateMessage(s, nullptr);
  EXPECT_EQ(message["text"].toString().toStdString(), GetParam().text);
}

const auto kOnline = [](PanelRig& r) { r.GoOnline(); };

INSTANTIATE_TEST_SUITE_P(
    Rows, PageStatusTest,
    ::testing::Values(
        StatusRow{"Offline", kNothing, kNotBusy, PanelStatus::Offline, ""},
        StatusRow{"Online", kOnline, kNotBusy, PanelStatus::Online, ""},
        StatusRow{"Waiting",
                  [](PanelRig& r) {
                    r.GoOnline();
                    r.p.w.RunMode[2].UserClick();
                  },
                  kNotBusy, PanelStatus::Waiting, ""},
        StatusRow{"WatchdogBox",
                  kOnline,
                  {HostBusy::Kind::Message, "设备已脱机！！！"},
                  PanelStatus::Message,
                  "设备已脱机！！！"},
        StatusRow{"TickBox",
                  [](PanelRig& r) {
                    r.GoOnline();
                    r.p.link.TickReporting = true;
                  },
                  kNotBusy, PanelStatus::Message, ""},
        StatusRow{"FileDialog",
                  kOnline,
                  {HostBusy::Kind::Dialog, "打开文件"},
                  PanelStatus::Dialog,
                  "打开文件"},
        // A box while offline ("无效文件！！！" after a load) is still the reason first.
        StatusRow{"BoxWhileOffline",
                  kNothing,
                  {HostBusy::Kind::Message, "无效文件！！！"},
                  PanelStatus::Message,
                  "无效文件！！！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StateMessage, FullThenOnlyWhatChanged) {
  PanelRig rig;
  rig.GoOnline();
  const PageState before = TakePageState(rig.p);
  const QJsonObject full = *StateMessage(before, nullptr);
  EXPECT_EQ(full["type"].toString(), "state");
  EXPECT_TRUE(full["full"].toBool());
  EXPECT_EQ(full["panel"].toString(), "online");
  EXPECT_EQ(full["port"].toString(), "COM 1");
  EXPECT_EQ(full["controls"].toObject().size(),
            static_cast<qsizetype>(PageControls(OrvaneUnit()).size()));
  const QJsonObject echo = full["controls"]["EchoDelay"].toObject();
  EXPECT_EQ(echo["value"].toInt(), 180);
  EXPECT_EQ(echo["text"].toString(), "180");
  EXPECT_TRUE(echo["enabled"].toBool());
  EXPECT_EQ(full["controls"]["RunMode"]["enabled"].toArray().size(), 5);
  EXPECT_EQ(full["controls"]["SurroundMode1"]["enabled"].toArray().size(), 2);
  EXPECT_EQ(full["controls"]["MaxMusicVolume"]["max"].toInt(), 62);

  EXPECT_FALSE(StateMessage(TakePageState(rig.p), &before).has_value());

  rig.p.w.ReverbLevel.UserScroll(rig.p.w.ReverbLevel.Max() - 3);
  const QJsonObject diff = *StateMessage(TakePageState(rig.p), &before);
  EXPECT_FALSE(diff["full"].toBool());
  EXPECT_EQ(diff["controls"].toObject().keys(), QStringList{"ReverbLevel"});
  EXPECT_EQ(diff["controls"]["ReverbLevel"]["value"].toInt(), 3);

  // A box opening changes no control's own state, and every control greys.
  const QJsonObject box =
      *StateMessage(TakePageState(rig.p, {HostBusy::Kind::Message, "设备已脱机！！！"}), &before);
  EXPECT_EQ(box["panel"].toString(), "message");
  EXPECT_EQ(box["text"].toString(), QString::fromUtf8("设备已脱机！！！"));
  EXPECT_FALSE(box["controls"]["Mute"]["enabled"].toBool());

  rig.p.w.MenuOffline.UserClick();
  const QJsonObject offline = *StateMessage(TakePageState(rig.p), &before);
  EXPECT_EQ(offline["panel"].toString(), "offline");
  EXPECT_FALSE(offline["controls"]["Mute"]["enabled"].toBool());
}

// The hello, read as the page reads it.
struct Hello {
  QJsonObject message;
  std::vector<QJsonObject> controls;
  std::map<std::string, QJsonObject> byName;
  explicit Hello(const Panel& p) : message(HelloMessage(p)) {
    for (const QJsonValue c : message["controls"].toArray()) {
      controls.push_back(c.toObject());
      byName[c["name"].toString().toStdString()] = c.toObject();
    }
  }
  QString Caption(const char* name, const char* language) const {
    return byName.at(name)["caption"][QLatin1String(language)].toString();
  }
};

// The page is made from the tables: every row of the parameter table has its control on the
// page, hidden exactly where the window hides it, and every parameter is one a control sends.
TEST(HelloMessage, EveryRowOfTheParameterTableIsOnThePageAsTheWindowShowsIt) {
  for (const int variant : {1, 2, 3}) {
    PanelRig rig(variant);
    const Hello hello(rig.p);
    std::set<int> params;
    for (const QJsonObject& c : hello.controls) params.insert(c["param"].toInt());
    for (const ParamRow& row : AllParams()) {
      const std::string name = row.control ? row.control : "Mute";
      ASSERT_EQ(hello.byName.count(name), 1u) << name << " is not on the page";
      const QJsonObject c = hello.byName.at(name);
      EXPECT_TRUE(params.count(row.number)) << "nothing on the page sends P" << +row.number;
      const PageControl& pc = ControlNamed(name);
      bool shown = false;
      for (const Control* m : WindowControls(rig.p.w, pc)) shown = shown || m->Visible;
      EXPECT_EQ(c["hidden"].toBool(), !shown) << name << " in variant " << variant;
      const QJsonArray buttons = c["buttons"].toArray();
      for (const QJsonValue b : buttons) {
        const Control& button =
            *WindowControls(rig.p.w, pc).at(static_cast<std::size_t>(b["index"].toInt()));
        EXPECT_EQ(b["hidden"].toBool(), !button.Visible) << name << " " << b["index"].toInt();
      }
    }
    EXPECT_EQ(hello.controls.size(), PageControls(OrvaneUnit()).size());
  }
}

// In the window's reading order (its Tab order), each group together, and the host's group
// on top of them, as a phone shows it first.
TEST(HelloMessage, ControlsAndGroupsStandInTheWindowsOrder) {
  PanelRig rig;
  const Hello hello(rig.p);
  std::map<const Control*, int> tab;
  for (const Control* c : rig.p.w.TabOrder()) tab.emplace(c, static_cast<int>(tab.size()));
  int last = -1;
  std::vector<std::string> order;
  for (const QJsonObject& c : hello.controls) {
    const std::string name = c["name"].toString().toStdString();
    order.push_back(name);
    int first = 1 << 20;
    for (const Control* m : WindowControls(rig.p.w, ControlNamed(name))) {
      first = std::min(first, tab.at(m));
    }
    EXPECT_GT(first, last) << name << " stands before the control the window reads before it";
    last = first;
  }
  std::vector<std::string> grouped;
  for (const QJsonValue g : hello.message["groups"].toArray()) {
    EXPECT_FALSE(g["caption"]["zh"].toString().isEmpty());
    for (const QJsonValue n : g["controls"].toArray())
      grouped.push_back(n.toString().toStdString());
  }
  EXPECT_EQ(grouped, order) << "every control in one group, the groups in the window's order";
  // The master volumes as the window has them: the microphone's first.
  EXPECT_LT(std::find(order.begin(), order.end(), "MicVolume"),
            std::find(order.begin(), order.end(), "MusicVolume"));
  // A row's buttons as they stand on the window: Auto, DVD, VCR, BGM, SD\USB, CD.
  std::vector<int> inputs;
  for (const QJsonValue b : hello.byName.at("MusicSelect")["buttons"].toArray()) {
    inputs.push_back(b["index"].toInt());
  }
  EXPECT_EQ(inputs, (std::vector<int>{5, 3, 2, 0, 4, 1}));
  std::vector<std::string> host;
  for (const QJsonValue n : hello.message["host"]["controls"].toArray()) {
    host.push_back(n.toString().toStdString());
    EXPECT_EQ(hello.byName.count(host.back()), 1u) << host.back();
  }
  EXPECT_EQ(host, (std::vector<std::string>{"MicVolume", "MusicVolume", "EchoDelay", "EchoRepat",
                                            "ReverbDelay", "ReverbLevel", "EffectLevel",
                                            "MusicPitch", "RunMode", "SaveMode", "Mute"}));
}

// Each control by the full name of what it sets, in both languages, from the caption table's
// page column; the window keeps its own captions.
TEST(HelloMessage, NamesEveryControlInFullInBothLanguages) {
  PanelRig rig(2);
  const Hello hello(rig.p);
  for (const QJsonObject& c : hello.controls) {
    for (const char* language : {"zh", "en"}) {
      const QString caption = c["caption"][QLatin1String(language)].toString();
      EXPECT_FALSE(caption.isEmpty()) << c["name"].toString().toStdString();
      EXPECT_EQ(caption, caption.trimmed());
      EXPECT_FALSE(caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
          << caption.toStdString();
    }
  }
  EXPECT_EQ(hello.Caption("EchoDelay", "zh"), QString::fromUtf8("回声时间"));
  EXPECT_EQ(hello.Caption("EchoDelay", "en"), "Echo delay");
  EXPECT_EQ(hello.Caption("ReverbDelay", "en"), "Reverb delay");
  EXPECT_EQ(hello.Caption("ReverbLevel", "en"), "Reverb level");
  EXPECT_EQ(hello.Caption("EffectLevel", "en"), "Effect level");
  EXPECT_EQ(hello.Caption("MusicVolume", "en"), "Music volume");
  EXPECT_EQ(hello.Caption("MusicSelect", "zh"), QString::fromUtf8("音乐输入"));
  EXPECT_EQ(hello.Caption("MusicSelect", "en"), "Music input");
  EXPECT_EQ(hello.Caption("MaxMicVolume", "en"), "Maximum microphone volume");
  EXPECT_EQ(hello.Caption("SuperBass", "en"), "Super bass");
  EXPECT_EQ(hello.Caption("SurroundMode1", "en"), "Surround mode");
  EXPECT_EQ(hello.Caption("Mute", "zh"), QString::fromUtf8("静音"));
  const auto button = [&](const char* name, int index, const char* language) {
    for (const QJsonValue b : hello.byName.at(name)["buttons"].toArray()) {
      if (b["index"].toInt() == index) return b["caption"][QLatin1String(language)].toString();
    }
    return QString();
  };
  EXPECT_EQ(button("RunMode", 0, "zh"), QString::fromUtf8("效果1"));
  EXPECT_EQ(button("RunMode", 4, "en"), "M5");
  EXPECT_EQ(button("EchoMode", 1, "en"), "Single+");
  EXPECT_EQ(button("MusicPitch", 5, "en"), QString::fromUtf8("\u266E"));
  EXPECT_EQ(button("KaraokeMode", 0, "en"), "Mic+MusAuto") << "the variant's own caption";
  EXPECT_EQ(hello.message["title"].toString(), "Orvane-B V1.0");
  // The window's own captions stay the window's, and the page's do not follow its switch.
  EXPECT_EQ(rig.p.w.Label3000.Caption, "回声时间");
  const QJsonObject before = HelloMessage(rig.p);
  rig.p.w.MenuChineseEnglish.UserClick();
  EXPECT_EQ(rig.p.w.Label3000.Caption, "EchoDel");
  EXPECT_EQ(HelloMessage(rig.p), before);
}

// The manifest of a page added to a phone's home screen, and its icons.
TEST(PageAssets, TheManifestOpensFullScreenInTheWindowsColoursWithTheInstalledIcon) {
  InitRemoteResources();
  PanelRig rig;
  std::map<std::string, const PageAsset*> assets;
  for (const PageAsset& a : PageAssets()) assets[a.path] = &a;
  ASSERT_TRUE(assets.count("/manifest.webmanifest"));
  const QJsonObject manifest =
      QJsonDocument::fromJson(PageAssetBody(rig.p, *assets.at("/manifest.webmanifest"))).object();
  EXPECT_EQ(manifest["name"].toString(), "Orvane-C V1.0");
  EXPECT_EQ(manifest["display"].toString(), "fullscreen");
  EXPECT_EQ(manifest["start_url"].toString(), "/");
  EXPECT_EQ(manifest["theme_color"].toString(), kThemeColor);
  ASSERT_FALSE(manifest["icons"].toArray().isEmpty());
  for (const QJsonValue icon : manifest["icons"].toArray()) {
    const std::string src = icon["src"].toString().toStdString();
    ASSERT_TRUE(assets.count(src)) << src << " is not served";
    const QByteArray body = PageAssetBody(rig.p, *assets.at(src));
    EXPECT_FALSE(body.isEmpty()) << src;
    if (icon["type"].toString() == "image/png") {
      EXPECT_TRUE(body.startsWith("\x89PNG")) << src;
    }
  }
  EXPECT_TRUE(PageAssetBody(rig.p, *assets.at("/")).contains("rel=\"manifest\""));
  EXPECT_TRUE(PagePolicy("127.0.0.1:8470").contains("manifest-src 'self'"));
}

}  // namespace
}  // namespace orvane::remote
