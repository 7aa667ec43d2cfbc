// The event rules of the toolkit that the panel's behaviour rests on.
#include "model/controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Drives the controls without a screen, by the two ways a value can move: setters called from
// code, and the User calls that stand for a person. The first tests count callbacks in lambdas
// that capture a local counter, so each expected count is the running total at that line and the
// order of the calls matters. The later tests attach the controls to one WindowState, whose change
// count they share. A table of cases checks that a new setting raises the count and a repeated one
// does not, and the last test checks which properties and controls a change stamps.
TEST(SliderRules, CodeClampsAndRaisesNothingUserMovesRaiseScroll) {
  Slider s;
  s.SetMin(80);
  s.SetMax(120);
  int scrolls = 0;
  // The handler is in place before the first SetValue, so the zero expected further down covers
  // both clamped settings and the lowered maximum.
  s.OnScroll = [&] { ++scrolls; };
  s.SetValue(0);
  EXPECT_EQ(s.Value(), 80);
  s.SetValue(500);
  EXPECT_EQ(s.Value(), 120);
  s.SetMax(100);  // a lower maximum pulls the value in, silently
  EXPECT_EQ(s.Value(), 100);
  EXPECT_EQ(scrolls, 0);
  s.UserScroll(90);
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(s.Value(), 90);
  s.UserScroll(90);  // every user move is a Scroll, moved or not
  EXPECT_EQ(scrolls, 2);
}

// Unlike the slider, a check box raises Click for a value set by code too, but only if the value
// differs. Setting 0 over the initial 0 gives none, setting 1 twice gives one, and the user's
// click back to 0 gives the second.
TEST(CheckBoxRules, ClickOnlyWhenTheValueChanges) {
  CheckBox c;
  int clicks = 0;
  c.OnClick = [&] { ++clicks; };
  c.SetValue(0);
  EXPECT_EQ(clicks, 0);
  c.SetValue(1);
  c.SetValue(1);
  EXPECT_EQ(clicks, 1);
  c.UserClick();
  EXPECT_EQ(c.Value(), 0);
  EXPECT_EQ(clicks, 2);
}

// The two handlers have counters of their own, so a Click raised on the button that is being
// cleared would show up in aClicks.
TEST(OptionRules, ChoosingOneClearsTheOtherAndClicksOnce) {
  OptionButton a, b;
  // Each button is given the whole group, itself included, and both have to join: choosing either
  // one must be able to clear the other.
  a.JoinGroup({&a, &b});
  b.JoinGroup({&a, &b});
  int aClicks = 0, bClicks = 0;
  a.OnClick = [&] { ++aClicks; };
  b.OnClick = [&] { ++bClicks; };
  a.SetValue(true);
  b.SetValue(true);
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(b.Value());
  // b is chosen already, so neither the setter nor a user's click on it adds to bClicks.
  b.SetValue(true);
  b.UserClick();
  // The one click is from a's own choice; losing the choice to b raised nothing on a.
  EXPECT_EQ(aClicks, 1);
  EXPECT_EQ(bClicks, 1);
}

// Code and arrows share one rule: a Change is raised only if the value moves. The count goes 42
// (one), 42 again (none), up at the maximum (none), 1 (two), down at the minimum (none).
TEST(SpinRules, ChangeWhenTheValueChangesArrowsStopAtTheBounds) {
  SpinButton s;
  s.Min = 1;
  s.Max = 42;
  int changes = 0;
  s.OnChange = [&] { ++changes; };
  s.SetValue(42);
  s.SetValue(42);
  EXPECT_EQ(changes, 1);
  s.UserUp();
  EXPECT_EQ(s.Value(), 42);
  EXPECT_EQ(changes, 1);
  s.SetValue(1);
  s.UserDown();
  EXPECT_EQ(s.Value(), 1);
  EXPECT_EQ(changes, 2);
  s.SetReportedValue(0);  // the unit may report 0; the next up arrow gives 1
  // The value is below Min here. The down arrow must leave it at 0 and not pull it up to the
  // bound.
  s.UserDown();
  EXPECT_EQ(s.Value(), 0);
  s.UserUp();
  EXPECT_EQ(s.Value(), 1);
}

TEST(ListRules, SelectingFromCodeRaisesClick) {
  ComboBox list;
  int clicks = 0;
  list.OnClick = [&] { ++clicks; };
  list.AddItem("COM 1");
  list.AddItem("COM 3");
  // Entries are counted from 0, so 1 picks the second one, "COM 3".
  list.Select(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.Text(), "COM 3");
  list.Select(5);  // no such entry
  EXPECT_EQ(clicks, 1);
  // Clearing drops the selection along with the entries, so the text reads empty and not as the
  // last choice.
  list.Clear();
  EXPECT_EQ(list.Text(), "");
}

// Three things can each stop user input by themselves: the window's Enabled, the control's Enabled
// and the control's Visible. One counter serves both controls, so a single zero at the end covers
// every attempt.
TEST(DisabledControls, TakeNoUserInput) {
  WindowState window;
  Button b;
  b.AttachWindow(&window);
  Slider s;
  s.AttachWindow(&window);
  s.SetMax(20);
  int events = 0;
  b.OnClick = [&] { ++events; };
  s.OnScroll = [&] { ++events; };
  window.Enabled = false;
  b.UserClick();
  s.UserScroll(5);
  // The window is enabled again so that the next click can only be stopped by the button's own
  // flag.
  window.Enabled = true;
  b.Enabled = false;
  b.UserClick();
  // Enabled is restored so that Visible alone is left to stop the last click.
  b.Enabled = true;
  b.Visible = false;
  b.UserClick();
  EXPECT_EQ(events, 0);
  // A refused scroll must leave the value where it was, not merely raise no event.
  EXPECT_EQ(s.Value(), 0);
}

// Every setting that changes what the view draws counts one change of the
// window or more; setting what is already there counts none, so the view can
// skip a tick that set nothing new.
struct Controls {
  // Declared before the controls, so it is built before they attach to it and destroyed after
  // them.
  WindowState window;
  Label label;
  Button button;
  CheckBox check;
  OptionButton option1, option2;
  SpinButton spin;
  Slider slider;
  ComboBox list;
  Line line;
  Shape shape;
  // Attaches every control first and then gives some of them a starting state that the cases can
  // move away from. The controls are tied to addresses inside this object, so use it in place and
  // do not copy it.
  Controls() {
    for (Control* c : std::initializer_list<Control*>{&label, &button, &check, &option1, &option2,
                                                      &spin, &slider, &list, &line, &shape}) {
      c->AttachWindow(&window);
    }
    option1.JoinGroup({&option1, &option2});
    option2.JoinGroup({&option1, &option2});
    slider.SetMax(20);
    // 5 lies inside the range, so a case can move it up to 9 or 11, or have it pulled down by a
    // maximum of 3.
    slider.SetValue(5);
    list.AddItem("COM 1");
    // option1 starts chosen so that choosing option2 has something to clear.
    option1.SetValue(true);
    label.Caption = "Echo";
  }
};

// Both steps run on the same Controls, one after the other, so the second one meets exactly the
// state the first one left.
struct ChangeCase {
  std::string name;
  std::function<void(Controls&)> change;  // sets something new
  std::function<void(Controls&)> again;   // sets what is there already
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeCount : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeCount, CountsWhatChangesAndNothingElse) {
  Controls c;
  // Read after the constructor has run, since its own settings have been counted by then.
  const std::uint64_t before = c.window.Changes();
  GetParam().change(c);
  // Greater, not one more: a case may set two properties, as EnabledAndVisible does.
  EXPECT_GT(c.window.Changes(), before);
  const std::uint64_t after = c.window.Changes();
  GetParam().again(c);
  EXPECT_EQ(c.window.Changes(), after);
}

// The last lambda turns a case's name into part of the test's name, so names must be unique and
// made of letters and digits. Two cases repeat by another route than they change: SetMax(3) pulls
// the slider from 5 to 3, after which SetValue(3) finds 3 there; and after an entry is added,
// Select(-1) asks for no selection, which is how the list already stands.
INSTANTIATE_TEST_SUITE_P(
    Setters, ChangeCount,
    ::testing::Values(ChangeCase{"Caption", [](Controls& c) { c.label.Caption = "Reverb"; },
                                 [](Controls& c) { c.label.Caption = "Reverb"; }},
                      ChangeCase{"BackColor", [](Controls& c) { c.button.BackColor = kRed; },
                                 [](Controls& c) { c.button.BackColor = kRed; }},
                      ChangeCase{"EnabledAndVisible",
                                 [](Controls& c) {
                                   c.button.Enabled = false;
                                   c.label.Visible = false;
                                 },
                                 [](Controls& c) {
                                   c.button.Enabled = false;
                                   c.label.Visible = false;
                                 }},
                      ChangeCase{"PlaceAndFont",
                                 [](Controls& c) {
                                   c.label.Left = 30;
                                   c.label.TextFont = {12, true};
                                 },
                                 [](Controls& c) {
                                   c.label.Left = 30;
                                   // Fonts are compared by content, so a newly built {12, true}
                                   // equal to the one held counts nothing.
                                   c.label.TextFont = {12, true};
                                 }},
                      ChangeCase{"Picture", [](Controls& c) { c.button.Pic = Picture::PitchPG; },
                                 [](Controls& c) { c.button.Pic = Picture::PitchPG; }},
                      ChangeCase{"CheckBoxValue", [](Controls& c) { c.check.SetValue(1); },
                                 [](Controls& c) { c.check.SetValue(1); }},
                      ChangeCase{"OptionChosen", [](Controls& c) { c.option2.SetValue(true); },
                                 [](Controls& c) { c.option2.SetValue(true); }},
                      ChangeCase{"SpinValueAndRepeat",
                                 [](Controls& c) {
                                   c.spin.SetValue(7);
                                   c.spin.RepeatDelayMs = 50;
                                 },
                                 [](Controls& c) {
                                   c.spin.SetValue(7);
                                   c.spin.RepeatDelayMs = 50;
                                 }},
                      ChangeCase{"SliderFromCode", [](Controls& c) { c.slider.SetValue(9); },
                                 [](Controls& c) { c.slider.SetValue(9); }},
                      ChangeCase{"SliderClampedByItsMax", [](Controls& c) { c.slider.SetMax(3); },
                                 [](Controls& c) { c.slider.SetValue(3); }},
                      ChangeCase{"SliderByAPerson", [](Controls& c) { c.slider.UserScroll(11); },
                                 [](Controls& c) { c.slider.UserScroll(11); }},
                      ChangeCase{"SliderToolTip",
                                 [](Controls& c) { c.slider.ToolTipText = "120ms"; },
                                 [](Controls& c) { c.slider.ToolTipText = "120ms"; }},
                      ChangeCase{"ListEntries", [](Controls& c) { c.list.AddItem("COM 2"); },
                                 [](Controls& c) { c.list.Select(-1); }},
                      ChangeCase{"ListSelection", [](Controls& c) { c.list.Select(0); },
                                 [](Controls& c) { c.list.Select(0); }},
                      ChangeCase{"LineEnds", [](Controls& c) { c.line.X2 = 400; },
                                 [](Controls& c) { c.line.X2 = 400; }},
                      ChangeCase{"ShapeColours", [](Controls& c) { c.shape.FillColor = kBlack; },
                                 [](Controls& c) { c.shape.FillColor = kBlack; }},
                      ChangeCase{"WindowEnabled", [](Controls& c) { c.window.Enabled = false; },
                                 [](Controls& c) { c.window.Enabled = false; }}),
    [](const auto& info) { return info.param.name; });

// The view sets on its widgets exactly what was stamped after the count it last drew at, so a
// change must stamp its property and its control, and nothing else.
TEST(ChangeStamps, AChangeStampsItsPropertyAndItsControlAndNothingElse) {
  Controls c;
  // The change count doubles as a stamp: whatever changes after this line gets a stamp above it.
  const ChangeStamp shown = c.window.Changes();
  c.label.Caption = "Reverb";
  EXPECT_TRUE(c.label.Caption.ChangedSince(shown));
  EXPECT_EQ(c.label.Caption.Stamp(), c.window.Changes());
  EXPECT_TRUE(c.label.ChangedSince(shown));
  EXPECT_FALSE(c.label.ForeColor.ChangedSince(shown));
  EXPECT_FALSE(c.label.Left.ChangedSince(shown));
  EXPECT_FALSE(c.button.ChangedSince(shown));

  // A value without a stamp of its own stamps its control; choosing an option stamps the one
  // it clears too; a list's choice leaves its entries' stamp.
  const ChangeStamp before = c.window.Changes();
  c.slider.SetValue(9);
  c.option2.SetValue(true);
  c.list.Select(0);
  EXPECT_TRUE(c.slider.ChangedSince(before));
  EXPECT_FALSE(c.slider.ToolTipText.ChangedSince(before));
  EXPECT_TRUE(c.option1.ChangedSince(before));
  EXPECT_TRUE(c.option2.ChangedSince(before));
  EXPECT_TRUE(c.list.ChangedSince(before));
  // At or below the earlier count means unchanged since then; the entries were last touched by
  // AddItem in the constructor.
  EXPECT_LE(c.list.EntriesStamp(), before);
  EXPECT_FALSE(c.label.ChangedSince(before));

  // The window lists the controls that changed since it last forgot, each once.
  c.window.ForgetChanges();
  // Four settings follow but only three changes, as the button is given the caption it has. The
  // slider changes twice, yet it is listed once, at the place of its first change and so ahead of
  // the label.
  c.slider.SetValue(10);
  c.label.Caption = "Echo";
  c.slider.ToolTipText = "10";
  c.button.Caption = c.button.Caption.Get();
  EXPECT_EQ(c.window.ChangedControls(), (std::vector<Control*>{&c.slider, &c.label}));
  // Three changes were made since the window forgot, so this is the count as it stood at that
  // moment.
  EXPECT_EQ(c.window.ChangedFrom(), c.window.Changes() - 3);

  // A property given its own value, or another's equal one, changes nothing.
  const ChangeStamp after = c.window.Changes();
  const auto& itself = c.label.Caption;
  c.label.Caption = itself;
  // The first assignment brings "Echo" to the button and counts one; the second finds it there and
  // counts none.
  c.button.Caption = c.label.Caption;
  c.button.Caption = c.label.Caption;
  EXPECT_EQ(c.window.Changes(), after + 1) << "only the button's caption, once";
  EXPECT_EQ(c.button.Caption.Get(), "Echo");
}

}  // namespace
}  // namespace orvane
