// The window for a person at the keyboard or with a screen reader: Tab
// walks the rows of the panel in reading order, the control with the focus
// is framed plainly, every control that takes the focus has a spoken name
// in the language shown, the spin buttons answer the arrow keys, and the
// menu commands have their keys, their mnemonics and F10.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "window/panel_widgets.h"
#include "window/window_fixture.h"

namespace orvane {
namespace {

using testing::Bytes;
using testing::FrameOf;

// Sends real key presses to the window and checks what they leave in the widgets, the model and
// the frames sent. Focusable() gathers the panel's Tab stops, and the name, Tab order and focus
// frame tests all build on it. The tests of menu keys first activate the window and put the focus
// on a control of the panel, so that each key starts where a person's would. A test that changes
// the model directly, by going online or disabling the window, has to call Sync() before the next
// key. MenuKeyTest runs one table of keys through a single test body and picks the check by the
// expected effect.
class KeyboardTest : public PanelWindowTest {
 protected:
  // Searches the ground's descendants at any depth. Disabled controls are included, so a caller
  // that moves the focus must pass over them itself, and the order is that of the child tree, not
  // of Tab.
  std::vector<QWidget*> Focusable() {
    std::vector<QWidget*> out;
    for (QWidget* w : window->Ground()->findChildren<QWidget*>()) {
      // Tests the Tab bit of the policy, which strong and wheel focus also carry, so only controls
      // reached by click alone or not at all drop out. isVisibleTo() leaves out controls hidden
      // within the window, whatever the state of the window itself.
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window.get())) out.push_back(w);
    }
    return out;
  }
};

TEST_F(KeyboardTest, EveryFocusableControlHasASpokenNameInTheLanguageShown) {
  // The menu command is a toggle, so it is triggered on the second pass only. The window then
  // stays in English, which the checks after the loop rely on.
  for (bool english : {false, true}) {
    if (english) window->ActionOf(panel.w.MenuChineseEnglish)->trigger();
    const auto focusable = Focusable();
    // A floor under the loop below, which would pass without checking anything if the search found
    // no controls. Variant 3 has 63 Tab stops, as the reading order test lists them.
    EXPECT_GT(focusable.size(), 60u);
    for (QWidget* w : focusable) {
      // Trimmed first, because a name made of blanks would give a screen reader nothing to say.
      EXPECT_FALSE(w->accessibleName().trimmed().isEmpty()) << w->objectName().toStdString();
    }
  }
  // Now in English: a slider is named by its caption, described by its value label.
  QWidget* treble = window->WidgetOf(panel.w.MusicTreble);
  EXPECT_EQ(treble->accessibleName(), QStringLiteral("Treble"));
  EXPECT_EQ(treble->accessibleDescription(), QStringLiteral("0dB"));
  EXPECT_EQ(window->WidgetOf(panel.w.MaxMicVolume)->accessibleName(), QStringLiteral("Max mic"));
  EXPECT_EQ(window->WidgetOf(panel.w.ComSelect)->accessibleName(), QStringLiteral("Com Sele"));
  // An option button speaks its own caption as the name and the caption of its group as the
  // description, since "Single+" alone does not tell what it sets.
  EXPECT_EQ(window->WidgetOf(panel.w.EchoMode[1])->accessibleName(), QStringLiteral("Single+"));
  EXPECT_EQ(window->WidgetOf(panel.w.EchoMode[1])->accessibleDescription(),
            QStringLiteral("EchoMode"));
  EXPECT_EQ(window->WidgetOf(panel.w.MusicPitch[5])->accessibleName(), QStringLiteral("♮"));
  EXPECT_EQ(window->WidgetOf(panel.w.MusicTrebleDisplay)->accessibleDescription(),
            QStringLiteral("Treble"));
}

// Builds the expected walk from the full reading order less the disabled controls, then presses
// Tab once for each name and compares the two lists.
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
  // Proves the reading list complete. The bracket is the number of disabled controls, so the two
  // sides agree only when Focusable() finds as many controls as the list names. With 63 names and
  // 3 disabled, expected holds 60 and 63 - 3 is 60; a new Tab stop missing from the list would
  // make the right side 61.
  EXPECT_EQ(expected.size(), Focusable().size() - (reading.size() - expected.size()));

  // The application reports a focus widget only for the active window, so without this the walk
  // would find none.
  window->activateWindow();
  window->WidgetOf(panel.w.MusicSelect[5])->setFocus(Qt::TabFocusReason);
  std::vector<std::string> walked;
  // Each name is noted before its Tab is pressed, so the last press leaves the last control and
  // must land on the first again. The key goes to whichever widget has the focus by then, not to a
  // fixed one.
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    walked.push_back(QApplication::focusWidget()->objectName().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(QApplication::focusWidget(), window->WidgetOf(panel.w.MusicSelect[5]))
      << "Tab after the last control comes round to the first";
}

TEST_F(KeyboardTest, TheControlWithTheFocusIsFramedInBothLanguagesAndNothingMoves) {
  window->activateWindow();
  QWidget* ground = window->Ground();
  auto* frame = ground->findChild<FocusFrame*>();
  ASSERT_NE(frame, nullptr);
  // Takes the place of each direct child of the ground but the frame, which moves with the focus
  // by design. Both calls list the children in the same order, so the vectors compare item by
  // item.
  auto places = [ground, frame] {
    std::vector<QRect> out;
    for (QWidget* w : ground->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w != frame) out.push_back(w->geometry());
    }
    return out;
  };
  const std::vector<QRect> before = places();
  for (bool english : {false, true}) {
    if (english) window->ActionOf(panel.w.MenuChineseEnglish)->trigger();
    for (QWidget* w : Focusable()) {
      // A disabled control cannot take the focus, and the assertion on the focus widget would fail
      // for it.
      if (!w->isEnabled()) continue;
      w->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
      ASSERT_TRUE(frame->isVisible()) << w->objectName().toStdString();
      const int reach = FocusFrame::kReach;
      // The frame stands kReach pixels out on every side, so it is wider and higher than the
      // control by twice that.
      EXPECT_EQ(frame->geometry(), w->geometry().adjusted(-reach, -reach, reach, reach));
      // On the screen: the yellow ring on all four sides of the control, over its neighbours.
      const QImage shown = ground->grab(frame->geometry()).toImage();
      // The picture starts at the frame's top left corner, so the control's rectangle is moved
      // into the picture's coordinates before any pixel is read.
      const QRect g = w->geometry().translated(-frame->geometry().topLeft());
      // One point at the middle of each side, on the second pixel outside the control. QRect's
      // right() and bottom() are the last pixels inside, so the same offset of 2 fits all four
      // sides.
      for (QPoint at :
           {QPoint(g.left() - 2, g.center().y()), QPoint(g.right() + 2, g.center().y()),
            QPoint(g.center().x(), g.top() - 2), QPoint(g.center().x(), g.bottom() + 2)}) {
        EXPECT_EQ(shown.pixelColor(at), FocusFrame::Inner()) << w->objectName().toStdString();
      }
    }
  }
  // Taken after both passes, so it covers the language switch as well as every move of the focus.
  EXPECT_EQ(places(), before) << "the frame moves no control";
  window->menuBar()->setFocus();
  EXPECT_FALSE(frame->isVisible()) << "no frame while no control of the panel has the focus";
}

TEST_F(KeyboardTest, SpinButtonTakesTheFocusAndAnswersTheArrowKeys) {
  auto* spin = qobject_cast<SpinArrows*>(window->WidgetOf(panel.w.MaxMicVolume));
  ASSERT_NE(spin, nullptr);
  spin->setFocus();
  ASSERT_TRUE(spin->hasFocus());
  // The start value is read, not fixed here. Down comes first, so it must lie above the bottom of
  // the range; Up then has to bring it back.
  const int start = panel.w.MaxMicVolume.Value();
  QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_EQ(panel.w.MaxMicVolume.Value(), start - 1);
  EXPECT_EQ(qobject_cast<QLabel*>(window->WidgetOf(panel.w.MaxMicVolumeDisplay))->text(),
            QString::number(start - 1));
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(panel.w.MaxMicVolume.Value(), start);
}

// Alt pressed and released alone moves the focus to the menu bar with the first item marked. The
// later keys therefore go to the current focus widget and no longer to the control.
TEST_F(KeyboardTest, AltReachesTheMenuBarAndEnterRunsTheCommand) {
  window->activateWindow();
  QWidget* focus = window->WidgetOf(panel.w.MusicSelect[5]);
  focus->setFocus();
  QTest::keyClick(focus, Qt::Key_Alt);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // round to Exit
  // The second Left steps from Exit, the last of the seven items, to the language command just
  // before it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(panel.w.MenuOpenFile.Caption, "OpenFile") << "the language switch ran";
}

// A menu command from the keyboard, with the focus on a control of the panel: what the key did,
// read from the rig as the command's click would leave it.
struct MenuKeyCase {
  const char* name;
  QKeyCombination key;
  bool online;   // the panel is online before the key
  bool english;  // and shows English
  // Tells the test body which check to make. SignOff needs a case that starts online, as the panel
  // must be seen to go offline.
  enum Effect { OpenDialog, SaveDialog, Ended, ConnectFrame, SignOff, Reset, Language } effect;
};

// GoogleTest finds this overload by its name and uses it to show the case in its messages, in
// place of a dump of the struct's bytes.
void PrintTo(const MenuKeyCase& c, std::ostream* os) { *os << c.name; }

class MenuKeyTest : public PanelWindowTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeyTest, RunsItsCommandAsItsClickWould) {
  const MenuKeyCase& c = GetParam();
  if (c.english) window->ActionOf(panel.w.MenuChineseEnglish)->trigger();
  if (c.online) {
    // Going online changes the panel behind the window's back. Sync() carries the new state to the
    // menu actions before the key arrives, and the connection must leave Sent() empty, since the
    // checks below compare the whole list.
    PanelRig::GoOnline();
    window->Sync();
  }
  window->activateWindow();
  QWidget* focus = window->WidgetOf(panel.w.MusicSelect[5]);
  focus->setFocus();
  QTest::keyClick(focus, c.key.key(), c.key.keyboardModifiers());
  switch (c.effect) {
    case MenuKeyCase::OpenDialog:
    case MenuKeyCase::SaveDialog:
      ASSERT_EQ(prompts.Dialogs.size(), 1u);
      // The title is Chinese whatever the language shown: SaveCtrlS runs in English and still
      // expects it.
      EXPECT_EQ(prompts.Dialogs[0].title,
                c.effect == MenuKeyCase::OpenDialog ? "打开文件" : "保存文件");
      break;
    case MenuKeyCase::Ended:
      EXPECT_TRUE(prompts.Ended);
      break;
    case MenuKeyCase::ConnectFrame:
      // Connect, sign-off and reset all send the same parameter and differ only in the value.
      // Comparing the whole list also proves that the key ran its command once and sent nothing
      // else.
      EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(kSystemParam, Panel::kBuildVariant)});
      break;
    case MenuKeyCase::SignOff:
      EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(kSystemParam, 0)});
      // Signing off waits for no answer: the panel is offline as soon as the key has been handled.
      EXPECT_FALSE(panel.Online());
      break;
    case MenuKeyCase::Reset:
      EXPECT_EQ(Sent(), std::vector<Bytes>{FrameOf(kSystemParam, kResetUnit)});
      break;
    case MenuKeyCase::Language:
      // The switch turns the language round, so the panel is Chinese afterwards exactly when the
      // case began in English.
      EXPECT_EQ(panel.Chinese(), c.english);
      break;
  }
  if (c.effect != MenuKeyCase::OpenDialog && c.effect != MenuKeyCase::SaveDialog) {
    EXPECT_TRUE(prompts.Dialogs.empty());
  }
}

// The Ctrl keys are tried in one language each, the Alt letters for Open, the language and Exit in
// both. The Chinese cases matter because those captions show no marked letter, yet the same
// letters must work. Each name becomes part of a test name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(
        MenuKeyCase{"OpenCtrlO", Qt::CTRL | Qt::Key_O, false, false, MenuKeyCase::OpenDialog},
        MenuKeyCase{"SaveCtrlS", Qt::CTRL | Qt::Key_S, true, true, MenuKeyCase::SaveDialog},
        MenuKeyCase{"ExitCtrlQ", Qt::CTRL | Qt::Key_Q, false, false, MenuKeyCase::Ended},
        MenuKeyCase{"ConnectCtrlK", Qt::CTRL | Qt::Key_K, false, false, MenuKeyCase::ConnectFrame},
        MenuKeyCase{"OfflineCtrlShiftK", Qt::CTRL | Qt::SHIFT | Qt::Key_K, true, false,
                    MenuKeyCase::SignOff},
        MenuKeyCase{"OpenAltOEnglish", Qt::ALT | Qt::Key_O, false, true, MenuKeyCase::OpenDialog},
        MenuKeyCase{"OpenAltOChinese", Qt::ALT | Qt::Key_O, false, false, MenuKeyCase::OpenDialog},
        MenuKeyCase{"SaveAltSChinese", Qt::ALT | Qt::Key_S, false, false, MenuKeyCase::SaveDialog},
        MenuKeyCase{"ConnectAltCEnglish", Qt::ALT | Qt::Key_C, false, true,
                    MenuKeyCase::ConnectFrame},
        MenuKeyCase{"OfflineAltLChinese", Qt::ALT | Qt::Key_L, true, false, MenuKeyCase::SignOff},
        MenuKeyCase{"ResetAltREnglish", Qt::ALT | Qt::Key_R, true, true, MenuKeyCase::Reset},
        MenuKeyCase{"LanguageAltEChinese", Qt::ALT | Qt::Key_E, false, false,
                    MenuKeyCase::Language},
        MenuKeyCase{"LanguageAltEEnglish", Qt::ALT | Qt::Key_E, false, true, MenuKeyCase::Language},
        MenuKeyCase{"ExitAltXEnglish", Qt::ALT | Qt::Key_X, false, true, MenuKeyCase::Ended},
        MenuKeyCase{"ExitAltXChinese", Qt::ALT | Qt::Key_X, false, false, MenuKeyCase::Ended}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, ConnectAndOfflineKeysDoNothingWhileTheirCommandIsDisabled) {
  PanelRig::GoOnline();
  window->Sync();
  window->activateWindow();
  QWidget* focus = window->WidgetOf(panel.w.MusicSelect[5]);
  focus->setFocus();
  QTest::keyClick(focus, Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(Sent().empty()) << "online, Connect is disabled";
  panel.w.Window.Enabled = false;  // a recall's wait
  window->Sync();
  // Sent to the window itself, because the controls are disabled along with it and can no longer
  // hold the focus.
  QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(Sent().empty()) << "the waiting window takes no command";
  // Shows that the sign-off did not run at all, and not merely that its frame was held back.
  EXPECT_TRUE(panel.Online());
}

// Leaves the bar in three ways: by Escape, by F10 again and by running a command. The first two
// must return the focus to the very control that had it.
TEST_F(KeyboardTest, F10EntersTheMenuBarAndEscapeGivesTheKeyboardBack) {
  window->activateWindow();
  QWidget* focus = window->WidgetOf(panel.w.MusicSelect[5]);
  focus->setFocus();
  QMenuBar* bar = window->menuBar();
  QTest::keyClick(focus, Qt::Key_F10);
  EXPECT_EQ(QApplication::focusWidget(), bar);
  EXPECT_EQ(bar->activeAction(), window->ActionOf(panel.w.MenuOpenFile)) << "the first is marked";
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(bar->activeAction(), window->ActionOf(panel.w.MenuSaveFile));
  QTest::keyClick(bar, Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), focus);
  EXPECT_EQ(bar->activeAction(), nullptr);

  QTest::keyClick(focus, Qt::Key_F10);
  QTest::keyClick(bar, Qt::Key_F10);
  EXPECT_EQ(QApplication::focusWidget(), focus) << "F10 again leaves the bar";

  QTest::keyClick(focus, Qt::Key_F10);
  QTest::keyClick(bar, Qt::Key_Left);  // round to Exit
  EXPECT_EQ(bar->activeAction(), window->ActionOf(panel.w.MenuExit));
  QTest::keyClick(bar, Qt::Key_Return);
  EXPECT_TRUE(prompts.Ended);
}

// The mnemonics are marked in the English captions, none in the Chinese ones, and the captions
// read and stand as the model has them: each item where a bar of the bare captions puts it.
TEST_F(KeyboardTest, MnemonicsChangeNoCaptionsTextOrPlace) {
  // In the order of the bar, which the index below relies on. The marked letters O, S, C, L, R, E
  // and X are the ones the Alt cases of MenuKeyTest press.
  const std::vector<QString> english = {QStringLiteral("&OpenFile"), QStringLiteral("&SaveFile"),
                                        QStringLiteral("&Connect"),  QStringLiteral("Off&line"),
                                        QStringLiteral("&Reset"),    QStringLiteral("CN/&EN"),
                                        QStringLiteral("E&xit")};
  for (bool inEnglish : {false, true}) {
    if (inEnglish) window->ActionOf(panel.w.MenuChineseEnglish)->trigger();
    QMenuBar* bar = window->menuBar();
    // A second bar that holds the model's captions without marks and serves as the measure for
    // every item's place.
    QMenuBar bare;
    // A native bar would hand its items to the platform and have no geometry of its own to
    // compare.
    bare.setNativeMenuBar(false);
    bare.setFont(bar->font());
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), 7);
    for (int i = 0; i < actions.size(); ++i) {
      // Each action carries its control's name as object name, which leads back to the menu item
      // in the model. The cast holds because the bar's actions stand for menu items only.
      const MenuItem& item = static_cast<const MenuItem&>(
          *panel.w.FindControl(actions[i]->objectName().toStdString()));
      if (inEnglish) {
        EXPECT_EQ(actions[i]->text(), english[i]);
      } else {
        EXPECT_FALSE(actions[i]->text().contains(QLatin1Char('&'))) << item.Name;
      }
      EXPECT_EQ(QString(actions[i]->text()).remove(QLatin1Char('&')),
                QString::fromStdString(item.Caption));
      bare.addAction(QString::fromStdString(item.Caption));
    }
    // Font and size must both match the real bar, or the items could differ in place for reasons
    // other than the marks.
    bare.resize(bar->size());
    for (int i = 0; i < actions.size(); ++i) {
      EXPECT_EQ(bar->actionGeometry(actions[i]), bare.actionGeometry(bare.actions()[i]))
          << actions[i]->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace orvane
