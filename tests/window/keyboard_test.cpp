// The window for a person at the keyboard or with a screen reader: Tab
// walks the rows of the panel in reading order, every control that takes
// the focus has a spoken name in the language shown, and the spin buttons
// answer the arrow keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <string>
#include <vector>

#include "window/panel_widgets.h"
#include "window/window_fixture.h"

namespace orvane {
namespace {

class KeyboardTest : public PanelWindowTest {
 protected:
  // Takes the widgets whose focus policy has the Tab bit and that are not hidden inside the
  // window. Disabled ones are included, which the count in the Tab order test allows for.
  std::vector<QWidget*> Focusable() {
    std::vector<QWidget*> out;
    for (QWidget* w : window->Ground()->findChildren<QWidget*>()) {
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window.get())) out.push_back(w);
    }
    return out;
  }
};

TEST_F(KeyboardTest, EveryFocusableControlHasASpokenNameInTheLanguageShown) {
  // The second pass switches the language and leaves it switched; the English texts checked after
  // the loop depend on that.
  for (bool english : {false, true}) {
    if (english) window->ActionOf(panel.w.MenuChineseEnglish)->trigger();
    const auto focusable = Focusable();
    // Without a lower bound, an empty list would let the loop below pass with nothing checked.
    EXPECT_GT(focusable.size(), 60u);
    for (QWidget* w : focusable) {
      EXPECT_FALSE(w->accessibleName().trimmed().isEmpty()) << w->objectName().toStdString();
    }
  }
  // Now in English: a slider is named by its caption, described by its value label.
  QWidget* treble = window->WidgetOf(panel.w.MusicTreble);
  EXPECT_EQ(treble->accessibleName(), QStringLiteral("Treble"));
  EXPECT_EQ(treble->accessibleDescription(), QStringLiteral("0dB"));
  EXPECT_EQ(window->WidgetOf(panel.w.MaxMicVolume)->accessibleName(), QStringLiteral("Max mic"));
  EXPECT_EQ(window->WidgetOf(panel.w.ComSelect)->accessibleName(), QStringLiteral("Com Sele"));
  EXPECT_EQ(window->WidgetOf(panel.w.EchoMode[1])->accessibleName(), QStringLiteral("Single+"));
  // An option is named by its own caption and described by its group's, as "Single+" alone does
  // not tell which row it belongs to.
  EXPECT_EQ(window->WidgetOf(panel.w.EchoMode[1])->accessibleDescription(),
            QStringLiteral("EchoMode"));
  EXPECT_EQ(window->WidgetOf(panel.w.MusicPitch[5])->accessibleName(), QStringLiteral("♮"));
  // The link runs the other way too: the value label is described by the caption of its slider.
  EXPECT_EQ(window->WidgetOf(panel.w.MusicTrebleDisplay)->accessibleDescription(),
            QStringLiteral("Treble"));
}

TEST_F(KeyboardTest, TabWalksTheRowsTopToBottomEachLeftToRight) {
  // Variant 3, offline: the order a person reads the panel in.
  const std::vector<std::string> reading = {
      "MusicSelect(5)",  "MusicSelect(3)",  "MusicSelect(2)",
      "MusicSelect(0)",  "MusicSelect(1)",  "MusicVocal(0)",
      "MusicVocal(1)",   "MusicVocal(2)",   "MusicVocal(3)",
      "MusicPitch(0)",   "MusicPitch(1)",   "MusicPitch(2)",
      "MusicPitch(3)",   "MusicPitch(4)",   "MusicPitch(5)",
      "MusicPitch(6)",   "MusicPitch(7)",   "MusicPitch(8)",
      "MusicPitch(9)",   "MusicPitch(10)",  "MusicTreble",
      "MusicMid",        "MusicBass",       "MusicBalance",
      "MusicInputGain",  "SubwoofLpf",      "MaxMusicVolume",
      "MaxMicVolume",    "SuperBass",       "Mute",
      "MicVolume",       "MusicVolume",     "BgmVolume",
      "SubwoofVolume",   "MicEQ100Hz",      "MicEQ300Hz",
      "MicEQ900Hz",      "MicEQ2k7Hz",      "MicEQ8kHz",
      "MicExciter",      "MicNoiseGate",    "SingSubwoofVolume",
      "FeedbackTime",    "FeedbackMode(0)", "FeedbackMode(1)",
      "FeedbackMode(2)", "FeedbackMode(3)", "EchoDelay",
      "EchoRepat",       "ReverbDelay",     "ReverbLevel",
      "EffectLevel",     "EchoMode(0)",     "EchoMode(1)",
      "EchoMode(2)",     "EchoMode(3)",     "RunMode(0)",
      "RunMode(1)",      "RunMode(2)",      "RunMode(3)",
      "RunMode(4)",      "SaveMode",        "ComSelect"};
  std::vector<std::string> expected;
  for (const std::string& name : reading) {
    QWidget* w = window->WidgetOf(*panel.w.FindControl(name));
    if (w->isEnabled()) expected.push_back(name);  // Tab passes over a disabled control
  }
  // This holds only when reading has as many names as Focusable() finds, so a new focusable
  // control must be added to the list. With 63 names of which 3 are disabled, expected has 60, and
  // 63 - 3 = 60.
  EXPECT_EQ(expected.size(), Focusable().size() - (reading.size() - expected.size()));

  // QApplication::focusWidget() gives a widget only while a window of the application is active.
  window->activateWindow();
  window->WidgetOf(panel.w.MusicSelect[5])->setFocus(Qt::TabFocusReason);
  std::vector<std::string> walked;
  // The name is noted before Tab is pressed, so the last press leaves the last control and the
  // focus should then be back on the first. Each press goes to whichever widget holds the focus at
  // that moment, not to a fixed one.
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    walked.push_back(QApplication::focusWidget()->objectName().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(QApplication::focusWidget(), window->WidgetOf(panel.w.MusicSelect[5]))
      << "Tab after the last control comes round to the first";
}

TEST_F(KeyboardTest, SpinButtonTakesTheFocusAndAnswersTheArrowKeys) {
  auto* spin = qobject_cast<SpinArrows*>(window->WidgetOf(panel.w.MaxMicVolume));
  ASSERT_NE(spin, nullptr);
  spin->setFocus();
  ASSERT_TRUE(spin->hasFocus());
  // The checks are relative to the starting value, so they do not fix the default; it only has to
  // lie above the minimum, or the Down key would have nowhere to go.
  const int start = panel.w.MaxMicVolume.Value();
  QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_EQ(panel.w.MaxMicVolume.Value(), start - 1);
  // The test calls no Sync() itself, so the key press has to carry the new value to the label as
  // well as to the panel's control.
  EXPECT_EQ(qobject_cast<QLabel*>(window->WidgetOf(panel.w.MaxMicVolumeDisplay))->text(),
            QString::number(start - 1));
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(panel.w.MaxMicVolume.Value(), start);
}

TEST_F(KeyboardTest, AltReachesTheMenuBarAndEnterRunsTheCommand) {
  window->activateWindow();
  QWidget* focus = window->WidgetOf(panel.w.MusicSelect[5]);
  focus->setFocus();
  // Alt pressed and released alone moves the focus to the menu bar, so the keys that follow are
  // sent to the current focus widget and no longer to the option button.
  QTest::keyClick(focus, Qt::Key_Alt);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // round to Exit
  // The first Left wraps from the first entry round to the last; this one steps to the entry
  // before it, the language switch, which Return then runs. The test therefore depends on the
  // order of the menu bar's entries.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The caption is read from the panel's own control, so it shows that the command reached the
  // panel and not just that a menu entry was highlighted.
  EXPECT_EQ(panel.w.MenuOpenFile.Caption, "OpenFile") << "the language switch ran";
}

}  // namespace
}  // namespace orvane
