// The event rules of the toolkit that the panel's behaviour rests on.
#include "model/controls.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SliderRules, CodeClampsAndRaisesNothingUserMovesRaiseScroll) {
  Slider s;
  s.SetMin(80);
  s.SetMax(120);
  int scrolls = 0;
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

TEST(OptionRules, ChoosingOneClearsTheOtherAndClicksOnce) {
  OptionButton a, b;
  a.JoinGroup({&a, &b});
  b.JoinGroup({&a, &b});
  int aClicks = 0, bClicks = 0;
  a.OnClick = [&] { ++aClicks; };
  b.OnClick = [&] { ++bClicks; };
  a.SetValue(true);
  b.SetValue(true);
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(b.Value());
  b.SetValue(true);
  b.UserClick();
  EXPECT_EQ(aClicks, 1);
  EXPECT_EQ(bClicks, 1);
}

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
  list.Select(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.Text(), "COM 3");
  list.Select(5);  // no such entry
  EXPECT_EQ(clicks, 1);
  list.Clear();
  EXPECT_EQ(list.Text(), "");
}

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
  window.Enabled = true;
  b.Enabled = false;
  b.UserClick();
  b.Enabled = true;
  b.Visible = false;
  b.UserClick();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(s.Value(), 0);
}

}  // namespace
}  // namespace orvane
