// The window over the panel model, with real widgets on the offscreen
// platform: every control at its place, a person's actions reaching the
// model through its one entry point, and the model's changes reaching the
// widgets without flowing back.
#include "window/panel_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "files/param_file_format.h"
#include "link/frame.h"
#include "session/tick.h"
#include "support/case_name.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"
#include "window/panel_look.h"
#include "window/panel_widgets.h"
#include "window/window_fixture.h"

namespace orvane {
namespace {

// Takes the model's whole control list rather than a list of its own, so each control must have a
// widget on the ground whose shown state and place agree with the model. The two exceptions are
// menu items and LoadFile. The fixture is run for variants 1, 2 and 3.
TEST_P(VariantWindowTest, EveryVisibleControlStandsAtItsPlaceAndHiddenOnesAreNotShown) {
  QWidget* ground = window->Ground();
  EXPECT_EQ(ground->size(), QSize(1010, 652));
  for (const Control* c : panel.w.AllControls()) {
    // Menu items are actions in the menu bar, reached through ActionOf; they have no place on the
    // ground to compare.
    if (c->Kind() == ControlKind::MenuItem) continue;
    QWidget* w = window->WidgetOf(*c);
    // Compared by address, so the missing widget is accepted for this one control; a null widget
    // for another control fails the assertion below.
    if (c == &panel.w.LoadFile) {
      EXPECT_EQ(w, nullptr) << "LoadFile is never shown";
      continue;
    }
    ASSERT_NE(w, nullptr) << c->Name;
    EXPECT_EQ(w->parentWidget(), ground) << c->Name;
    // isVisibleTo asks whether the widget would show if the ground did, so the answer depends on
    // the control's own state and not on whether the window is on the screen.
    EXPECT_EQ(w->isVisibleTo(ground), c->Visible) << c->Name;
    // A hidden control has to have the right parent and be hidden; where it stands is not
    // compared.
    if (!c->Visible) continue;
    if (c->Kind() == ControlKind::Line) {
      const auto& l = static_cast<const Line&>(*c);
      // A horizontal or vertical line has no extent in one direction, so its widget cannot be
      // compared by an equal rectangle. It is enough that both end points, in pixels, fall inside
      // the widget; otherwise part of the line would be cut off.
      for (QPoint end : {QPoint(Px(l.X1), Px(l.Y1)), QPoint(Px(l.X2), Px(l.Y2))}) {
        EXPECT_TRUE(w->geometry().contains(end)) << c->Name;
      }
      continue;
    }
    EXPECT_EQ(w->geometry(), QRect(Px(c->Left), Px(c->Top), Px(c->Width), Px(c->Height)))
        << c->Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, VariantWindowTest, ::testing::Values(1, 2, 3),
                         testing::VariantCaseName());

// Rows of the design's tables, in twips, written out here apart from the
// tables the window is built from: the controls the variants move, and one
// of each kind that stays.
struct PlaceRow {
  int variant;
  // The name given to FindControl; a member of a control array carries its index, as in
  // "MusicSelect(5)".
  const char* name;
  int left, top, width, height;
};

// Builds the window for the row's own variant, so rows of different variants can stand in one
// table although the variant is fixed when the fixture is constructed.
class DesignPlaceTest : public PanelWindowTest, public ::testing::WithParamInterface<PlaceRow> {
 protected:
  // PanelWindowTest is constructed before the WithParamInterface base, yet GetParam may be called
  // here: it is static, and GoogleTest sets the parameter before it makes the fixture.
  DesignPlaceTest() : PanelWindowTest(GetParam().variant) {}
};

TEST_P(DesignPlaceTest, WidgetStandsWhereTheDesignPutsIt) {
  const PlaceRow& r = GetParam();
  const Control* c = panel.w.FindControl(r.name);
  // A misspelt name in a row ends the test here, before the pointer is followed.
  ASSERT_NE(c, nullptr) << r.name;
  EXPECT_EQ(window->WidgetOf(*c)->geometry(),
            QRect(Px(r.left), Px(r.top), Px(r.width), Px(r.height)));
}

INSTANTIATE_TEST_SUITE_P(Rows, DesignPlaceTest,
                         ::testing::Values(PlaceRow{3, "MusicSelect(5)", 1500, 180, 735, 375},
                                           PlaceRow{3, "MusicPitch(7)", 8220, 750, 735, 375},
                                           PlaceRow{3, "FeedbackMode(3)", 8940, 7860, 855, 405},
                                           PlaceRow{3, "RunMode(4)", 6090, 9240, 975, 315},
                                           PlaceRow{3, "Mute", 7260, 2910, 1155, 435},
                                           PlaceRow{3, "MaxMicVolume", 8010, 2010, 375, 435},
                                           PlaceRow{3, "MaxMusicVolumeDisplay", 5940, 2010, 735,
                                                    435},
                                           PlaceRow{3, "ComSelect", 10080, 9240, 1245, 330},
                                           PlaceRow{3, "EchoDelay", 10350, 5670, 645, 2595},
                                           PlaceRow{3, "EchoDelayDisplay", 10350, 5370, 645, 255},
                                           PlaceRow{3, "StatusDisplay", 11730, 9240, 3315, 345},
                                           PlaceRow{3, "Label1", 11700, 9150, 3375, 525},
                                           PlaceRow{3, "Label47", 12000, 120, 3075, 1065},
                                           PlaceRow{3, "Image1", 12210, 330, 2730, 630},
                                           PlaceRow{3, "Shape1", 90, 90, 15015, 9615},
                                           PlaceRow{3, "Label3800", 8760, 9270, 1335, 315},
                                           PlaceRow{3, "Label800", 9110, 1320, 2475, 255},
                                           PlaceRow{3, "MusicVolume", 10910, 1980, 645, 2595},
                                           PlaceRow{3, "BgmVolumeDisplay", 12420, 1680, 645, 255},
                                           PlaceRow{3, "SubwoofVolume", 14040, 1980, 645, 2595},
                                           PlaceRow{3, "Label1800", 13890, 4620, 975, 255},
                                           PlaceRow{2, "BgmVolume", 11573, 1980, 645, 2595},
                                           PlaceRow{2, "CenterVolume", 13893, 1980, 645, 2595},
                                           PlaceRow{2, "KaraokeMode(0)", 2130, 8700, 1485, 315},
                                           PlaceRow{2, "KaraokeMode(2)", 5460, 8700, 915, 315},
                                           PlaceRow{1, "SurroundVolume", 14220, 1980, 645, 2595},
                                           PlaceRow{1, "SurroundMode2", 7440, 4170, 795, 375},
                                           PlaceRow{1, "KaraokeMode(4)", 7020, 8700, 1515, 315},
                                           PlaceRow{1, "Label2000", 14040, 4620, 975, 255}),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in a case name,
                           // and the names must differ. "MusicSelect(5)" of variant 3 becomes
                           // "V3_MusicSelect_5_"; the prefix keeps the same control apart in two
                           // variants.
                           std::string name =
                               "V" + std::to_string(info.param.variant) + "_" + info.param.name;
                           for (char& ch : name) {
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(PanelWindowTest, WindowIsFixedWithTitleIconAndSevenMenuCommands) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvane-C V1.0"));
  // Equal minimum and maximum sizes are what keep the window from being resized; the missing
  // maximize button alone would not.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window->windowIcon().isNull());
  const QList<QAction*> actions = window->menuBar()->actions();
  // Fatal, because the loop below indexes seven actions.
  ASSERT_EQ(actions.size(), 7);
  const char* const captions[] = {"打开文件", "保存文件", "连接设备", "脱开设备",
                                  "设备复位", "中/英文",  "退出"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(actions[i]->text(), QString::fromUtf8(captions[i]));
    // Each entry of the bar is a command itself and opens no submenu.
    EXPECT_EQ(actions[i]->menu(), nullptr);
  }
}

// Follows one drag through the whole path: mouse events move the slider, the slider scrolls the
// model, the model's handler rewrites the value label and the tooltip and sends a frame, and the
// widgets are brought level with the model again.
TEST_F(PanelWindowTest, DraggingASliderScrollsTheModelAndSendsOnline) {
  GoOnline();
  QSlider* s = Widget<QSlider>(panel.w.MusicTreble);
  const std::string before = panel.w.MusicTrebleDisplay.Caption;
  // The widget has to start level with the model, or the comparisons after the drag would prove
  // nothing about the drag.
  ASSERT_EQ(s->value(), panel.w.MusicTreble.Value());
  const QPoint from = ThumbCentre(s);
  QTest::mousePress(s, Qt::LeftButton, {}, from);
  // Six moves of 10 pixels with the button held, ending 60 pixels below the thumb's centre. The
  // tooltip is read before the release, while the drag is still going on.
  for (int dy = 10; dy <= 60; dy += 10) QTest::mouseMove(s, from + QPoint(0, dy));
  EXPECT_EQ(QToolTip::text().toStdString(), panel.w.MusicTreble.ToolTipText)
      << "the value shows beside the thumb while dragging";
  QTest::mouseRelease(s, Qt::LeftButton, {}, from + QPoint(0, 60));

  EXPECT_GT(panel.w.MusicTreble.Value(), 0) << "moving down raises the value";
  EXPECT_EQ(s->value(), panel.w.MusicTreble.Value());
  EXPECT_NE(panel.w.MusicTrebleDisplay.Caption, before);
  EXPECT_EQ(Widget<QLabel>(panel.w.MusicTrebleDisplay)->text().toStdString(),
            panel.w.MusicTrebleDisplay.Caption);
  EXPECT_EQ(s->toolTip().toStdString(), panel.w.MusicTreble.ToolTipText);
  // Only the last frame is judged, since how many frames a drag sends is not fixed here. The
  // assertion comes first because back() on an empty list is undefined.
  const auto frames = port.Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back()[0], 0xAA);
  // The second byte of a frame is the parameter number less one, so parameter 16 travels as 15.
  EXPECT_EQ(frames.back()[1], 15) << "MusicTreble is parameter 16";
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  int expected;  // from a start value of 10, range 0 to 20
};

class SliderKeyTest : public PanelWindowTest, public ::testing::WithParamInterface<KeyCase> {};

// Counts the scrolls by putting a wrapper round the model's handler. One key press must give
// exactly one scroll: if writing the new value back to the slider were taken for a person's
// action, the count would be 2.
TEST_P(SliderKeyTest, EachKeyIsOneUserScroll) {
  Slider& model = panel.w.MusicMid;
  // The middle of the range leaves room for a step or a page either way without meeting an end.
  // The value is set from code, so it needs Sync to reach the slider before the key is pressed.
  model.SetValue(10);
  window->Sync();
  int scrolls = 0;
  // The original handler is copied before it is replaced and is called from the wrapper, so the
  // scroll keeps its usual effects. The wrapper refers to locals of this test and stays in the
  // model, so no scroll may follow the end of the test body.
  auto handler = model.OnScroll;
  model.OnScroll = [&] {
    ++scrolls;
    handler();
  };
  QSlider* s = Widget<QSlider>(model);
  s->setFocus();
  QTest::keyClick(s, GetParam().key);
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(model.Value(), GetParam().expected);
  EXPECT_EQ(s->value(), GetParam().expected);
}

// An arrow moves by 1 and a page by 5, from 10 to 11 or 9 and to 15 or 5. The lowest value is at
// the top, so Down and PageDown raise the value, End gives 20 and Home gives 0.
INSTANTIATE_TEST_SUITE_P(Keys, SliderKeyTest,
                         ::testing::Values(KeyCase{"Down", Qt::Key_Down, 11},
                                           KeyCase{"Up", Qt::Key_Up, 9},
                                           KeyCase{"PageDown", Qt::Key_PageDown, 15},
                                           KeyCase{"PageUp", Qt::Key_PageUp, 5},
                                           KeyCase{"End", Qt::Key_End, 20},
                                           KeyCase{"Home", Qt::Key_Home, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Beside the thumb, not on the five-pixel groove: a click above or below it
// pages toward the click, and a held button pages on until the thumb
// reaches the pointer.
TEST_F(PanelWindowTest, AClickBesideTheGrooveAboveOrBelowTheThumbPagesAndHoldingRepeats) {
  // The cast to PagingSlider gives access to ValueAt, which turns a height on the slider into the
  // value under it.
  auto* slider = qobject_cast<PagingSlider*>(window->WidgetOf(panel.w.EchoDelay));
  ASSERT_NE(slider, nullptr);
  const int start = panel.w.EchoDelay.Value();
  const int besides = slider->width() - 3;  // over the tick marks
  // The thumb's centre is asked for anew before each click, because every page moves the thumb.
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(besides, ThumbCentre(slider).y() + 30));
  EXPECT_EQ(panel.w.EchoDelay.Value(), start + slider->pageStep()) << "below: towards Max";
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(1, ThumbCentre(slider).y() - 30));
  EXPECT_EQ(panel.w.EchoDelay.Value(), start) << "above: towards Min";
  // The label shows 250 less the slider's value, so it falls while the slider rises.
  EXPECT_EQ(qobject_cast<QLabel*>(window->WidgetOf(panel.w.EchoDelayDisplay))->text(),
            QString::number(250 - start))
      << "each page is a person's scroll";

  const QPoint far(besides, ThumbCentre(slider).y() + 60);
  // The value under the pointer is where the paging has to end. It must lie more than three pages
  // away, so that the first page of the press cannot reach it and only the repeat can.
  const int target = slider->ValueAt(far.y());
  ASSERT_GT(target, start + 3 * slider->pageStep());
  QTest::mousePress(slider, Qt::LeftButton, {}, far);
  // A bound on the wait, not a measurement: the repeat starts after half a second.
  for (int i = 0; i < 100 && panel.w.EchoDelay.Value() < target; ++i) QTest::qWait(50);
  // Once the target is reached the button stays down a little longer, so that a repeat which does
  // not stop at the pointer would run past it and be caught below.
  QTest::qWait(200);
  const int held = panel.w.EchoDelay.Value();
  QTest::mouseRelease(slider, Qt::LeftButton, {}, far);
  // Whole pages seldom end exactly on the target, so the last one may pass it, but by less than a
  // page; a full page beyond would mean one page too many.
  EXPECT_GE(held, target);
  EXPECT_LT(held, target + slider->pageStep()) << "the paging stops at the pointer";
  QTest::qWait(150);
  EXPECT_EQ(panel.w.EchoDelay.Value(), held) << "released: no more pages";
}

// The panel is offline here, so the selection is made without the unit. The colour is checked in
// the model and then in the painted pixels, since either could be right without the other.
TEST_F(PanelWindowTest, ClickingASelectorButtonPaintsItRedInModelAndWidget) {
  FaceButton* b = Widget<FaceButton>(panel.w.EchoMode[2]);
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(panel.w.EchoMode[2].BackColor, kRed);
  EXPECT_EQ(panel.w.EchoMode[0].BackColor, kButtonFace);
  EXPECT_EQ(PixelOf(b, QPoint(4, 4)), QColor(255, 0, 0));
  EXPECT_NE(PixelOf(Widget<FaceButton>(panel.w.EchoMode[0]), QPoint(4, 4)), QColor(255, 0, 0));
}

TEST_F(PanelWindowTest, OnlineButtonClicksPutTheirFramesOnThePort) {
  GoOnline();
  QTest::mouseClick(Widget<FaceButton>(panel.w.MusicSelect[5]), Qt::LeftButton);  // "Auto"
  ASSERT_EQ(port.Frames().size(), 1u);
  // After the 0xAA come the parameter less one (27 gives 0x1A), the value 8 and a check byte that
  // brings the sum to 0xFF: AA + 1A + 08 = CC, and CC + 33 = FF. The Mute frame below adds up
  // likewise: AA + 00 + 0A = B4, and B4 + 4B = FF.
  EXPECT_EQ(port.Frames()[0], (std::vector<std::uint8_t>{0xAA, 0x1A, 0x08, 0x33}));  // 27 = 8
  port.Receive({0xAA});  // the unit accepts it
  // TxParam goes back to 0 when the command is finished, and the next click waits for that so the
  // two commands do not overlap. Three ticks are the limit: an acknowledgement that went unnoticed
  // ends in a failed check, not in an endless loop.
  for (int i = 0; i < 3 && panel.link.TxParam != 0; ++i) RunTick(panel);
  QTest::mouseClick(Widget<FaceButton>(panel.w.Mute), Qt::LeftButton);
  ASSERT_EQ(port.Frames().size(), 2u);
  EXPECT_EQ(port.Frames()[1], (std::vector<std::uint8_t>{0xAA, 0x00, 0x0A, 0x4B}));
  EXPECT_EQ(panel.w.Mute.BackColor, kRed);
}

// The centre button shows its selection by its picture, PitchPG when selected and PitchPY when
// not, while sharp2 turns red. Selecting one has to release the other, so the test goes from the
// centre to sharp2 and back.
TEST_F(PanelWindowTest, PitchCentreShowsTheGreenSignWhenSelected) {
  FaceButton* centre = Widget<FaceButton>(panel.w.MusicPitch[5]);
  FaceButton* sharp2 = Widget<FaceButton>(panel.w.MusicPitch[7]);
  const QPoint corner(4, 4);  // inside the bevel, outside the sign
  EXPECT_EQ(PixelOf(centre, corner), QColor(0, 255, 0)) << "offline, no key change is selected";
  QTest::mouseClick(sharp2, Qt::LeftButton);
  EXPECT_EQ(panel.w.MusicPitch[5].Pic, Picture::PitchPY);
  // The plain button face, now that the centre is no longer selected.
  EXPECT_EQ(PixelOf(centre, corner), QColor(236, 233, 216));
  EXPECT_EQ(PixelOf(sharp2, corner), QColor(255, 0, 0));
  QTest::mouseClick(centre, Qt::LeftButton);
  EXPECT_EQ(panel.w.MusicPitch[5].Pic, Picture::PitchPG);
  EXPECT_EQ(PixelOf(centre, corner), QColor(0, 255, 0));
  EXPECT_EQ(PixelOf(centre, QPoint(centre->width() / 2 - 4, 4)), QColor(0, 0, 0))
      << "the natural sign's left stem";
  EXPECT_NE(PixelOf(sharp2, corner), QColor(255, 0, 0));
}

TEST_F(PanelWindowTest, CheckBoxClickGoesThroughTheModelAndSendsOnline) {
  GoOnline();
  auto* box = Widget<QCheckBox>(panel.w.SuperBass);
  // The click goes to the left edge, on the square mark, because a check box does not answer on
  // the empty space beside its text.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  EXPECT_EQ(panel.w.SuperBass.Value(), 1);
  EXPECT_TRUE(box->isChecked());
  // Exactly one frame: setting the box from the model afterwards must not count as another click.
  ASSERT_EQ(port.Frames().size(), 1u);
  EXPECT_EQ(port.Frames()[0][1], 22);
  EXPECT_EQ(port.Frames()[0][2], 1);
}

// The limit is a control of its own. Changing it has to carry over to two other widgets, the label
// beside the arrows and the maximum of the volume slider, whose range would otherwise still allow
// values above the limit.
TEST_F(PanelWindowTest, SpinArrowsChangeTheLimitAndRescaleTheVolumeSlider) {
  auto* spin = Widget<SpinArrows>(panel.w.MaxMusicVolume);
  const int start = panel.w.MaxMusicVolume.Value();
  QTest::mouseClick(spin->Down(), Qt::LeftButton);
  EXPECT_EQ(panel.w.MaxMusicVolume.Value(), start - 1);
  EXPECT_EQ(Widget<QLabel>(panel.w.MaxMusicVolumeDisplay)->text(), QString::number(start - 1));
  EXPECT_EQ(Widget<QSlider>(panel.w.MusicVolume)->maximum(), start - 1);
  QTest::mouseClick(spin->Up(), Qt::LeftButton);
  EXPECT_EQ(panel.w.MaxMusicVolume.Value(), start);
  EXPECT_EQ(spin->Up()->autoRepeatInterval(), 100);
}

// A value set on a QSlider from code emits the same valueChanged signal as one set by a person.
// The empty port at the end shows that Sync does not let that signal back into the model, where it
// would be sent to the unit as a command.
TEST_F(PanelWindowTest, ChangesFromCodeReachTheWidgetsAndSendNothing) {
  GoOnline();
  panel.w.MusicBass.SetValue(7);
  panel.w.Label300.Caption = "changed";
  panel.w.RunMode[1].BackColor = kRed;
  window->Sync();
  EXPECT_EQ(Widget<QSlider>(panel.w.MusicBass)->value(), 7);
  EXPECT_EQ(Widget<QLabel>(panel.w.Label300)->text(), QStringLiteral("changed"));
  EXPECT_EQ(Widget<FaceButton>(panel.w.RunMode[1])->Face(), QColor(255, 0, 0));
  EXPECT_TRUE(port.Writes.empty());
}

// Counts the events by which a widget is changed, on every widget of the window.
class ChangeCounter : public QObject {
 public:
  int changes = 0;
  // Returns false in every case, so the widget still gets the event and behaves as it would
  // without the counter.
  bool eventFilter(QObject*, QEvent* e) override {
    // Painting is left out, since a repaint changes nothing of the widget. A slider's new value
    // raises none of these events either, which is why the test below compares a value separately.
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::FontChange:
      case QEvent::PaletteChange:
      case QEvent::EnabledChange:
      case QEvent::ToolTipChange:
      case QEvent::StyleChange:
      case QEvent::ActionChanged:
      case QEvent::WindowTitleChange:
        ++changes;
        break;
      default:
        break;
    }
    return false;
  }
};

TEST_F(PanelWindowTest, SyncAndTicksThatChangeNothingTouchNoWidget) {
  ChangeCounter counter;
  window->installEventFilter(&counter);
  window->menuBar()->installEventFilter(&counter);
  // A filter sees only the events of the objects it is installed on, so it goes on each widget.
  // Meeting the menu bar again here does no harm: Qt keeps one entry for a filter installed twice
  // on one object.
  for (QWidget* w : window->findChildren<QWidget*>()) w->installEventFilter(&counter);
  window->Sync();
  window->Tick();
  window->Tick();
  EXPECT_EQ(counter.changes, 0);
  QSlider* s = Widget<QSlider>(panel.w.EchoDelay);
  const int before = s->value();
  window->Sync();
  EXPECT_EQ(s->value(), before);

  // The count of zero above means something only if the counter works, so one real change has to
  // raise it.
  panel.w.EchoMode[0].Enabled = false;  // and a real change is seen
  window->Sync();
  EXPECT_GT(counter.changes, 0);
}

// A tick after which the model counted no change does not look at the
// widgets at all (a widget set behind the view's back stays so); a person's
// action compares them all, and a tick that changed something draws it.
TEST_F(PanelWindowTest, TicksThatChangedNothingLookAtNoWidget) {
  QCheckBox* superBass = Widget<QCheckBox>(panel.w.SuperBass);
  ASSERT_FALSE(superBass->isChecked());
  // Puts the widget out of step with the model on purpose. The difference stays as long as nobody
  // compares the two, which makes a comparison visible from outside.
  superBass->setChecked(true);  // not through the model
  window->Tick();
  window->Tick();
  EXPECT_TRUE(superBass->isChecked()) << "the ticks changed nothing, so looked at nothing";
  // The command has nothing to do with SuperBass; the box is put right because an action compares
  // all the widgets, not just those it concerns.
  window->ActionOf(panel.w.MenuChineseEnglish)->trigger();
  EXPECT_FALSE(superBass->isChecked()) << "after an action every widget is compared";

  QLabel* status = Widget<QLabel>(panel.w.StatusDisplay);
  // There is no Sync here: the plain assignment to Caption has to be counted by the model as a
  // change, or the tick would pass over the label.
  panel.w.StatusDisplay.Caption = "changed by a tick";
  window->Tick();
  EXPECT_EQ(status->text(), QStringLiteral("changed by a tick"));
}

TEST_F(PanelWindowTest, RunTimerTicksEveryTenMillisecondsPrecisely) {
  EXPECT_EQ(window->RunTimer().interval(), 10);
  EXPECT_EQ(window->RunTimer().timerType(), Qt::PreciseTimer);
  EXPECT_FALSE(window->RunTimer().isActive()) << "main() starts it once the window shows";
}

// RunTimer runs only while something is due: never for the idle panel; at
// once when bytes arrive, then every 10 ms while bytes that form no frame wait
// for their quiet ticks; for a command, until its acknowledgement wait runs out.
TEST_F(PanelWindowTest, RunTimerRunsOnlyWhileSomethingIsDue) {
  window->StartTimer();
  QTimer& timer = window->RunTimer();
  EXPECT_FALSE(timer.isActive()) << "offline and idle";
  // Three bytes that do not make a whole frame, so they are not used up at once and the timer has
  // to go on until the quiet ticks have passed.
  port.Receive({0xAA, 0x01, 0x46});  // the arrival brings a tick at once
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), 10);
  window->Tick();
  window->Tick();
  EXPECT_FALSE(timer.isActive()) << "the bytes have been read";
  window->ActionOf(panel.w.MenuConnect)->trigger();
  EXPECT_TRUE(timer.isActive());
  // While only the acknowledgement is awaited, one long interval is enough; an arriving byte
  // brings its own tick, so the answer is not delayed by it.
  EXPECT_EQ(timer.interval(), 500) << "the acknowledgement wait";
  // No Tick is called here. Since StartTimer, the arrival itself leads to the tick that takes the
  // acknowledgement; tests that have not called it have to tick by hand.
  port.Receive({kReplyAccept});
  EXPECT_FALSE(timer.isActive()) << "acknowledged at once; nothing runs until the unit reports";
}

// A load online arms an upload: with RunTimer running its first step goes out
// at once, before the window is drawn (greyed, with the loaded values), and the
// last acknowledgement gives the window back.
class UploadDrawingTest : public PanelWindowTest {
 protected:
  // Brings the panel to the start of an upload: goes online, writes a parameter file, lets the
  // fake prompt give its name and triggers the Open command. A failed ASSERT leaves only this
  // function, which GoogleTest requires to return void, so the calling test runs on after it.
  void LoadOnline() {
    GoOnline();
    // LoadFile has no widget, so it can be set only in the model.
    panel.w.LoadFile.SetValue(1);
    window->Sync();
    // Starting from the panel's present values fills the whole file; only the two entries changed
    // below differ from what the window shows.
    ParamFileValues values = FileValuesOf(Params(), OrvaneFileLayout(), panel.w);
    values[0] = 2;   // the vocal row, step 1's parameter 20
    values[2] = 15;  // the treble
    const QString file = dir.filePath(QStringLiteral("set.dat"));
    QSaveFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(ParamFileText(OrvaneFileLayout(), values)));
    // QSaveFile writes to a temporary file and gives it its real name only on commit; without this
    // the load would find no file.
    ASSERT_TRUE(out.commit());
    prompts.NextFileName = file.toStdString();
    treble = Widget<QSlider>(panel.w.MusicTreble);
    // Has to be read before the load, as the value the drawn slider is later compared with.
    shownBefore = treble->value();
    window->ActionOf(panel.w.MenuOpenFile)->trigger();
    ASSERT_NE(panel.link.UploadStep, 0) << "the load armed the upload";
  }
  QTemporaryDir dir;
  QSlider* treble = nullptr;
  int shownBefore = 0;
};

TEST_F(UploadDrawingTest, FirstStepGoesOutBeforeTheWindowIsDrawnGreyedWithTheLoadedValues) {
  window->StartTimer();
  LoadOnline();
  // The window is drawn in the event loop; the load's event has only just returned. A command
  // the load's own handlers started is acknowledged first.
  if (panel.link.TxParam != 20) {
    port.Receive({kReplyAccept});
    window->Tick();
  }
  ASSERT_FALSE(port.Frames().empty());
  // The value 2 is the one LoadOnline put into the file for the vocal row, so the frame carries
  // the loaded value and not the old one.
  EXPECT_EQ(port.Frames().back(), testing::FrameOf(20, 2)) << "step 1 went out";
  EXPECT_FALSE(window->Ground()->isEnabled()) << "greyed while the upload runs";
  EXPECT_FALSE(window->menuBar()->isEnabled());
  EXPECT_EQ(treble->value(), panel.w.MusicTreble.Value()) << "drawn with the loaded values";
  // Without this difference the check above would also pass on a slider that was never redrawn.
  EXPECT_NE(treble->value(), shownBefore);

  // Each pass acknowledges one command and ticks once, so that the next step can go out. The limit
  // of 40 keeps an upload that stands still from hanging the test; the assertion after the loop
  // reports it.
  for (int i = 0; i < 40 && panel.link.UploadStep != 0; ++i) {
    port.Receive({kReplyAccept});
    window->Tick();
  }
  ASSERT_EQ(panel.link.UploadStep, 0);
  EXPECT_TRUE(window->Ground()->isEnabled()) << "given back by the last acknowledgement";
  EXPECT_TRUE(window->menuBar()->isEnabled());
}

TEST_F(UploadDrawingTest, AClickDuringTheUploadChangesNothing) {
  LoadOnline();
  window->Tick();
  QTest::mouseClick(Widget<FaceButton>(panel.w.EchoMode[1]), Qt::LeftButton);
  EXPECT_FALSE(window->Ground()->isEnabled());
  EXPECT_EQ(panel.w.EchoMode[1].BackColor, kButtonFace) << "the model refused the click";
}

// What the window shows of itself and its controls, apart from which are enabled: the pointer
// must say that the panel waits without moving or rewriting anything.
std::vector<std::string> PlacesAndTexts(PanelWindow& window) {
  std::vector<std::string> out;
  // Turns one item into a line of name, position, size and text, so that a failed comparison shows
  // which item moved or changed.
  auto add = [&out](const QString& name, const QRect& r, const QString& text) {
    out.push_back(QStringLiteral("%1 %2,%3 %4x%5 %6")
                      .arg(name)
                      .arg(r.x())
                      .arg(r.y())
                      .arg(r.width())
                      .arg(r.height())
                      .arg(text)
                      .toStdString());
  };
  add(QStringLiteral("window"), window.geometry(), window.windowTitle());
  for (QAction* a : window.menuBar()->actions()) {
    add(a->objectName(), window.menuBar()->actionGeometry(a), a->text());
  }
  // The controls are direct children of the ground; widgets inside a control are left out. Check
  // boxes and option buttons are abstract buttons too, so their captions are taken as well. Other
  // kinds, such as sliders, give a line with an empty text, and their values are not recorded.
  for (QWidget* w : window.Ground()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    add(w->objectName(), w->geometry(), text);
  }
  return out;
}

TEST_F(PanelWindowTest, WhileThePanelWaitsForTheUnitThePointerIsBusyAndNothingMoves) {
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  const std::vector<std::string> before = PlacesAndTexts(*window);

  // Connect: the unit acknowledges, then reports its preset.
  window->ActionOf(panel.w.MenuConnect)->trigger();
  // Checked before any tick, so the pointer has to change within the click's own handling.
  EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor) << "from the click on";
  EXPECT_EQ(PlacesAndTexts(*window), before);
  port.Receive({kReplyAccept});
  window->Tick();
  // The acknowledgement ends the command but not the waiting: the panel is online only when the
  // unit has reported its preset, which comes as parameter 38.
  EXPECT_FALSE(link.CommandInFlight());
  EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor) << "waiting for the preset report";
  port.Receive(testing::FrameOf(38, 1));
  for (int i = 0; i < 3; ++i) window->Tick();
  ASSERT_TRUE(panel.Online());
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

  // A recall holds the window until the unit reports the preset.
  QTest::mouseClick(Widget<FaceButton>(panel.w.RunMode[2]), Qt::LeftButton);
  EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
  port.Receive({kReplyAccept});
  window->Tick();
  // The report carries 2, the preset that the click on RunMode[2] asked for.
  port.Receive(testing::FrameOf(38, 2));
  for (int i = 0; i < 3; ++i) window->Tick();
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

  // Connect to a unit that never answers: busy until the failure takes the panel offline.
  window->ActionOf(panel.w.MenuOffline)->trigger();
  window->ActionOf(panel.w.MenuConnect)->trigger();
  EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
  // The ticks are called by hand, so the wait takes no real time. The loop ends at the first
  // message; ten times the acknowledgement wait is only a limit, for the case that no failure is
  // ever reported.
  for (int i = 0; i < 10 * kAckWaitTicks && prompts.Messages.empty(); ++i) window->Tick();
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_FALSE(panel.Online());
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PanelWindowTest, DisabledWindowDisablesEveryControlAndTheMenuBar) {
  panel.w.Window.Enabled = false;
  window->Sync();
  EXPECT_FALSE(window->menuBar()->isEnabled());
  for (const Control* c : panel.w.AllControls()) {
    // Some controls have no widget, LoadFile among them, and are passed over.
    if (QWidget* w = window->WidgetOf(*c)) {
      EXPECT_FALSE(w->isEnabled()) << c->Name;
    }
  }
  QTest::mouseClick(Widget<FaceButton>(panel.w.EchoMode[1]), Qt::LeftButton);
  EXPECT_EQ(panel.w.EchoMode[1].BackColor, kButtonFace);

  panel.w.Window.Enabled = true;
  window->Sync();
  EXPECT_TRUE(window->menuBar()->isEnabled());
  EXPECT_TRUE(window->WidgetOf(panel.w.EchoMode[1])->isEnabled());
  // Enabling the window must not enable what is disabled for a reason of its own; each control's
  // own state has to outlast the greyed window.
  EXPECT_FALSE(window->WidgetOf(panel.w.Mute)->isEnabled()) << "offline, Mute stays disabled";
}

TEST_F(PanelWindowTest, PortListRefillsOnDropDownWithDeviceTooltipsAndSelects) {
  auto* list = Widget<QComboBox>(panel.w.ComSelect);
  ASSERT_EQ(list->count(), 2);
  // Port 5 is in use and must be left out, so three ports give two entries, COM 2 and COM 3. The
  // count is the same as before, so it is the texts that show the list was refilled.
  port.Ports = {{2, OpenResult::Ok}, {3, OpenResult::Ok}, {5, OpenResult::PortInUse}};
  list->showPopup();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0), QStringLiteral("COM 2"));
  EXPECT_EQ(list->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("/dev/fake3"));
  EXPECT_EQ(port.OpenPort(), 2) << "the shown COM 1 is gone: the first entry is opened";
  list->hidePopup();

  list->setFocus();
  // One step down goes from COM 2 at index 0 to COM 3 at index 1, and the change of selection also
  // has to open the port.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(panel.w.ComSelect.ListIndex(), 1);
  EXPECT_EQ(port.OpenPort(), 3);
}

TEST_F(PanelWindowTest, DropDownWithNoPortTellsTheUserAndShowsNoList) {
  auto* list = Widget<QComboBox>(panel.w.ComSelect);
  port.Ports.clear();
  // Earlier messages are dropped, so the count below belongs to the drop-down alone.
  prompts.Messages.clear();
  list->showPopup();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(prompts.Messages.size(), 1u);
  EXPECT_FALSE(list->view()->isVisible());
}

class Variant1WindowTest : public PanelWindowTest {
 protected:
  // Variant 1 shows the SurroundMode option buttons, which the test needs visible in order to
  // click them.
  Variant1WindowTest() : PanelWindowTest(1) {}
};

TEST_F(Variant1WindowTest, OptionButtonsFollowTheModelAndStayChosenWhenClickedAgain) {
  auto* first = Widget<QRadioButton>(panel.w.SurroundMode1);
  auto* second = Widget<QRadioButton>(panel.w.SurroundMode2);
  ASSERT_TRUE(second->isVisible());
  // Six pixels from the left is on the round mark, where the click counts whatever the length of
  // the caption.
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(6, second->height() / 2));
  EXPECT_TRUE(panel.w.SurroundMode2.Value());
  EXPECT_TRUE(second->isChecked());
  EXPECT_FALSE(first->isChecked());
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(6, second->height() / 2));
  EXPECT_TRUE(second->isChecked()) << "a chosen option cannot be cleared by a click";
}

TEST_F(PanelWindowTest, MenuCommandsAreTheItemsClicksAndFollowTheirEnabledState) {
  EXPECT_FALSE(window->ActionOf(panel.w.MenuOffline)->isEnabled()) << "offline";
  // The fake prompts only note that the end was asked for, so the test can go on and check it.
  window->ActionOf(panel.w.MenuExit)->trigger();
  EXPECT_TRUE(prompts.Ended);
}

TEST_F(PanelWindowTest, ClosingTheWindowSignsOffAndEndsTheProgram) {
  window->close();
  EXPECT_TRUE(prompts.Ended);
  // The panel never went online in this test, but its port is open, and that is enough for the
  // sign-off to be written.
  EXPECT_FALSE(port.Writes.empty()) << "the open port hears the sign-off";
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// The value labels stand on the menu-text colour; on a dark desktop, where
// that colour is light, their ground stays dark so the digits can be read.
TEST(PanelLook, ValueLabelGroundStaysDarkOnADarkDesktop) {
  QPalette light;
  light.setColor(QPalette::WindowText, QColor(0, 0, 0));
  EXPECT_EQ(ToQColor(kMenuText, light), QColor(0, 0, 0));
  QPalette dark;
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  // The desktop's text colour has a lightness of 230 out of 255 here; used unchanged as the ground
  // it would fail the limit of 64. On the light palette the colour is black already and passes
  // through as it is.
  EXPECT_LT(ToQColor(kMenuText, dark).lightness(), 64);
  EXPECT_EQ(ToQColor(kWindowText, dark), QColor(230, 230, 230));  // captions follow the desktop
}

}  // namespace
}  // namespace orvane
