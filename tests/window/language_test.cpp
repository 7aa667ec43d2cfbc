// The language switch seen through the real widgets: the menu item clicked
// in the real menu bar turns every caption of the window, the status line,
// the spoken names and every later message box, while the file dialogs keep
// their Chinese titles.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "panel/messages.h"
#include "support/panel_rig.h"
#include "window/menu_bar.h"
#include "window/screen_fit.h"
#include "window/window_fixture.h"

namespace orvane {
namespace {

// Clicks the real menu bar and compares what the widgets then show with the model and with fixed
// texts. The panel starts in Chinese and the command is a toggle, so an odd number of clicks gives
// English and an even number Chinese. A test that writes to the model itself calls Sync() to bring
// it to the widgets, while bytes from the unit take effect through Tick(). The helpers are public
// because the message cases are lambdas outside the class that work on the fixture by reference.
class LanguageTest : public PanelWindowTest {
 public:
  // A click on a menu command where a person clicks it: in the menu bar.
  void ClickMenu(const MenuItem& item) {
    QMenuBar* bar = window->menuBar();
    QAction* action = window->ActionOf(item);
    // A failed assertion here ends only this helper. The calling test runs on, and its later
    // checks fail as well.
    ASSERT_NE(action, nullptr) << item.Name;
    const QRect place = bar->actionGeometry(action);
    ASSERT_TRUE(place.isValid()) << item.Name << " is in the menu bar";
    QTest::mouseClick(bar, Qt::LeftButton, {}, place.center());
  }
  void Switch(int times) {
    for (int i = 0; i < times; ++i) ClickMenu(panel.w.MenuChineseEnglish);
  }
  QString Shown(const Control& c) {
    if (c.Kind() == ControlKind::MenuItem) {
      // The action's text may hold the mark of a mnemonic, as "&OpenFile" does in English, so it
      // is turned into the text a person reads before it is compared.
      return ShownMenuText(window->ActionOf(static_cast<const MenuItem&>(c))->text());
    }
    QWidget* w = window->WidgetOf(c);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    // Reached for a widget that is neither label nor button, and for a control without a widget,
    // as the casts then give null.
    return QString();
  }
  // Every caption the window shows is the model's.
  void ExpectEveryCaptionShown() {
    for (const Control* c : panel.w.AllControls()) {
      // The kinds that Shown() can read a text from. Other controls, such as sliders, are not
      // compared.
      const bool text = c->Kind() == ControlKind::MenuItem || c->Kind() == ControlKind::Label ||
                        c->Kind() == ControlKind::Button || c->Kind() == ControlKind::CheckBox ||
                        c->Kind() == ControlKind::OptionButton;
      if (!text || c == &panel.w.LoadFile) continue;
      EXPECT_EQ(Shown(*c).toStdString(), c->Caption) << c->Name;
    }
  }
  // The unit accepts the connect command, then reports its preset: the panel goes online.
  void UnitConnects() {
    // Call this after a click on Connect. The acceptance has to be taken in before the preset
    // report, so each is followed by ticks of its own.
    port.Receive({kReplyAccept});
    for (int i = 0; i < 10; ++i) window->Tick();
    port.Receive(testing::FrameOf(38, 1));
    for (int i = 0; i < 10; ++i) window->Tick();
  }
};

struct SwitchCase {
  const char* name;
  // At least 1, because the test makes all clicks but the last before it sets the status line.
  int clicks;
  const char* statusBeforeLastClick;  // nullptr: as the panel left it (offline)
  // The first six are filled by ORVANE_LANG in just this order, and the status text follows. A
  // change of order here needs the same change in kZh and kEn.
  const char *openFile, *offline, *label200, *label700, *label3500, *treble, *status;
};

class LanguageSwitchTest : public LanguageTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LanguageSwitchTest, MenuClickTurnsEveryCaptionAndTheStatusLine) {
  const SwitchCase& k = GetParam();
  // With 2 clicks this turns the window to English, and the last click below brings it back to
  // Chinese; with 1 click it does nothing.
  Switch(k.clicks - 1);
  if (k.statusBeforeLastClick) {
    panel.w.StatusDisplay.Caption = k.statusBeforeLastClick;
    window->Sync();
  }
  Switch(1);

  EXPECT_EQ(Shown(panel.w.MenuOpenFile), QString::fromUtf8(k.openFile));
  EXPECT_EQ(Shown(panel.w.MenuOffline), QString::fromUtf8(k.offline));
  EXPECT_EQ(Shown(panel.w.Label200), QString::fromUtf8(k.label200));
  EXPECT_EQ(Shown(panel.w.Label700), QString::fromUtf8(k.label700));
  EXPECT_EQ(Shown(panel.w.Label3500), QString::fromUtf8(k.label3500));
  // Its caption was checked just above all the same: the switch also turns the texts of hidden
  // controls.
  EXPECT_FALSE(window->WidgetOf(panel.w.Label3500)->isVisible()) << "hidden in variant 3";
  EXPECT_EQ(Shown(panel.w.StatusDisplay), QString::fromUtf8(k.status));
  // A slider draws no text of its own, so the switch shows in its spoken name.
  EXPECT_EQ(window->WidgetOf(panel.w.MusicTreble)->accessibleName(), QString::fromUtf8(k.treble));
  ExpectEveryCaptionShown();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvane-C V1.0")) << "the title stays";
  EXPECT_EQ(Shown(panel.w.MusicSelect[5]), QStringLiteral("Auto"));
  EXPECT_TRUE(port.Writes.empty()) << "the switch sends nothing";
}

// The Chinese texts as the switch writes them, which are not all those the window starts with:
// Offline reads 脱开设备 at first and 断开设备 after a switch there and back.
constexpr const char* kZh[] = {"打开文件", "断开设备",      "消歌声模式：",
                               "最大话筒", "Karaoke模式：", "高音"};
constexpr const char* kEn[] = {
    "OpenFile", "Offline", "Vocal Mode:", "Max mic", "Karaoke Mode:", "Treble"};
// Spreads one array over six initialisers, so a case names its language once.
#define ORVANE_LANG(t) (t)[0], (t)[1], (t)[2], (t)[3], (t)[4], (t)[5]

// The status line is judged by its text. Only the offline text of the language being left becomes
// the offline text of the new one; anything else reads as connected. So "xyz" turns into
// "Status：Connect", and the Chinese offline text, set while English is shown, turns into
// "当前状态：联机".
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageSwitchTest,
    ::testing::Values(
        SwitchCase{"OfflineToEnglish", 1, nullptr, ORVANE_LANG(kEn), "Status：offline"},
        SwitchCase{"OfflineBackToChinese", 2, nullptr, ORVANE_LANG(kZh), "当前状态：脱机"},
        SwitchCase{"OnlineToEnglish", 1, "当前状态：联机", ORVANE_LANG(kEn), "Status：Connect"},
        SwitchCase{"OnlineBackToChinese", 2, "Status：Connect", ORVANE_LANG(kZh), "当前状态：联机"},
        SwitchCase{"OtherTextToEnglishIsOnline", 1, "xyz", ORVANE_LANG(kEn), "Status：Connect"},
        SwitchCase{"ChineseOfflineTextInEnglishIsOnline", 2, "当前状态：脱机", ORVANE_LANG(kZh),
                   "当前状态：联机"}),
    [](const auto& info) { return std::string(info.param.name); });

// The starting texts are checked before the first click, since no later switch brings them back.
// The connection is then made in English, so its status text has to come in the language shown at
// that moment.
TEST_F(LanguageTest, DesignCaptionsAtStartAndAConnectionAfterOneSwitchReadsConnect) {
  EXPECT_EQ(Shown(panel.w.MenuOffline), QStringLiteral("脱开设备"));
  EXPECT_EQ(Shown(panel.w.Label200), QStringLiteral(" 消歌声模式："));
  Switch(1);
  ClickMenu(panel.w.MenuConnect);
  UnitConnects();
  ASSERT_TRUE(panel.Online());
  EXPECT_EQ(Shown(panel.w.StatusDisplay), QStringLiteral("Status：Connect"));
}

// The switch changes texts only: the window keeps its size (its menu bar its height, though the
// Chinese captions stand taller than the English ones) and every control its place on the screen.
TEST_F(LanguageTest, TheWindowKeepsItsSizeAndEveryPlaceAcrossTheSwitch) {
  // Places are compared as text, such as "menu bar 0,0 800x30", so that a failure names the widget
  // and shows how it moved.
  auto text = [](const QString& name, const QRect& r) {
    return QStringLiteral("%1 %2,%3 %4x%5")
        .arg(name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
  };
  auto places = [this, &text] {
    std::vector<std::string> out{text(QStringLiteral("window"), window->geometry()),
                                 text(QStringLiteral("menu bar"), window->menuBar()->geometry())};
    for (QWidget* w : window->Ground()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Measured from the window's corner and not the ground's, so a menu bar that grew and pushed
      // the whole ground down would be noticed.
      out.push_back(text(w->objectName(), QRect(w->mapTo(window.get(), QPoint()), w->size())));
    }
    return out;
  };
  // Taken while Chinese is shown, before any switch, and used as the measure for both rounds
  // below.
  const QSize measured = PanelWindowSize(*window);
  const std::vector<std::string> chinese = places();
  EXPECT_EQ(window->height(), measured.height());
  for (int i = 0; i < 2; ++i) {
    const char* now = i == 0 ? "in English" : "in Chinese again";
    Switch(1);
    QCoreApplication::processEvents();  // the layout's own pass after a size hint changed
    EXPECT_EQ(window->height(), measured.height()) << now;
    EXPECT_EQ(places(), chinese) << now;
    EXPECT_EQ(PanelWindowSize(*window).height(), measured.height()) << "measured " << now;
  }
}

TEST_F(LanguageTest, FileDialogsKeepTheirChineseTitlesInEnglish) {
  Switch(1);
  prompts.NextFileName.clear();  // the person cancels
  ClickMenu(panel.w.MenuOpenFile);
  ClickMenu(panel.w.MenuSaveFile);
  if (prompts.Dialogs.empty()) GTEST_SKIP() << "the file commands show no dialog in this build";
  // One dialog for each command, in the order of the clicks. An empty file name does not keep the
  // dialog from being recorded.
  ASSERT_EQ(prompts.Dialogs.size(), 2u);
  EXPECT_EQ(prompts.Dialogs[0].title, "打开文件");
  EXPECT_EQ(prompts.Dialogs[1].title, "保存文件");
}

// A message box brought up through the window, in the language shown at that moment.
struct MessageCase {
  const char* name;
  // The table is built before any fixture exists, so the steps are kept as a function and given
  // the running test when its turn comes.
  std::function<void(LanguageTest&)> trigger;
  const char *zh, *en;  // the start of the text in each language
};

void PrintTo(const MessageCase& k, std::ostream* os) { *os << k.name; }

// The second part of the parameter is true for Chinese, the language at the start, and false for
// English.
class MessageLanguageTest : public LanguageTest,
                            public ::testing::WithParamInterface<std::tuple<MessageCase, bool>> {};

TEST_P(MessageLanguageTest, EveryMessageBoxFollowsTheLanguage) {
  const auto& [k, chinese] = GetParam();
  if (!chinese) Switch(1);
  // Drops whatever came before, so the message checked below is one the trigger brought up.
  prompts.Messages.clear();
  k.trigger(*this);
  // A skip inside the trigger returns only from that lambda, so the test has to ask for it and
  // leave by itself.
  if (IsSkipped()) return;
  ASSERT_FALSE(prompts.Messages.empty()) << k.name;
  const std::string& text = prompts.Messages.back().text;
  const std::string start = chinese ? k.zh : k.en;
  // Compares only as many bytes as the case gives, so text after that start is free. A shorter
  // message is not cut and simply fails to match.
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_EQ(prompts.Messages.back().caption, "Orvane-C V1.0");
}

// Five messages in two languages make ten tests, with names such as SelectComEnglish.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageLanguageTest,
    ::testing::Combine(
        ::testing::Values(
            MessageCase{"SelectCom",
                        [](LanguageTest& t) {
                          t.port.Close();
                          t.ClickMenu(t.panel.w.MenuConnect);
                        },
                        "   请选择有效的\r\n串行通讯端口！！！",
                        "  Please select a valid\r\nCom port！！！"},
            MessageCase{
                "NotCom",
                [](LanguageTest& t) {
                  // With no ports left to offer, opening the list is what brings up the message.
                  t.port.Ports.clear();
                  qobject_cast<QComboBox*>(t.window->WidgetOf(t.panel.w.ComSelect))->showPopup();
                },
                "   找不到有效的\r\n串行通讯端口！！！",
                "  Can not find a valid\r\nCom port！！！"},
            MessageCase{"Error",
                        [](LanguageTest& t) {
                          t.ClickMenu(t.panel.w.MenuConnect);  // the unit never answers
                          // Ends at the first message. The 520 ticks are a bound, so a message
                          // that never comes fails the test and does not hang it.
                          for (int i = 0; i < 520 && t.prompts.Messages.empty(); ++i) {
                            t.window->Tick();
                          }
                        },
                        "数据发送失败！！！", "The data sends out failure！！！"},
            MessageCase{"Offline",
                        [](LanguageTest& t) {
                          t.ClickMenu(t.panel.w.MenuConnect);
                          t.UnitConnects();
                          // The loop below stops as soon as there is a message, so one left over
                          // from connecting would end it before the silent unit is noticed.
                          t.prompts.Messages.clear();
                          for (int i = 0; i < 520 && t.prompts.Messages.empty(); ++i) {
                            t.window->Tick();
                          }
                        },
                        "设备已脱机！！！", "The equipments is off-line already!!!"},
            MessageCase{"FileError",
                        [](LanguageTest& t) {
                          // The directory does not exist, so opening the file fails before its
                          // content matters.
                          t.prompts.NextFileName = "/nonexistent-dir/none.dat";
                          t.ClickMenu(t.panel.w.MenuOpenFile);
                          if (t.prompts.Dialogs.empty()) {
                            GTEST_SKIP() << "the file commands show no dialog in this build";
                          }
                        },
                        "无效文件！！！", "Document format mistake!!!"}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Chinese" : "English");
    });

}  // namespace
}  // namespace orvane
