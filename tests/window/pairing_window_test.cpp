// The window of the remote's pairing code: the code drawn module by module with its light
// margin, the address beside it for a desktop browser; where the remote listens, with a plain
// warning on the loopback; the addresses to choose from; and every text in the panel's
// language, which a translation of Qt's installed for a Chinese box changes in nothing.
#include "window/pairing_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <filesystem>
#include <vector>

#include "support/orvane_tables.h"
#include "window/panel_look.h"
#include "window/qt_prompts.h"

namespace orvane {
namespace {

// A made-up 3 by 3 code: dark on the diagonal.
const std::vector<bool> kDiagonal = {true, false, false, false, true, false, false, false, true};

PairingShown OnTheLoopback() {
  PairingShown s;
  s.url = QStringLiteral("http://127.0.0.1:8470/?token=00ff");
  s.size = 3;
  s.modules = kDiagonal;
  s.listening = QStringLiteral("127.0.0.1:8470");
  s.loopbackOnly = true;
  s.choices = {{QStringLiteral("192.168.1.20"), QStringLiteral("wlan0"), false},
               {QStringLiteral("127.0.0.1"), QString(), true}};
  s.current = 1;
  return s;
}

QString Text(const PairingWindow& w, const char* name) {
  const auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
  return label && !label->isHidden() ? label->text() : QString();
}

QPushButton* CloseButton(const PairingWindow& w) {
  return w.findChild<QPushButton*>(QStringLiteral("close"));
}

TEST(PairingWindow, DrawsEveryModuleWithAQuietMarginAndShowsTheAddress) {
  PairingWindow window([] { return kChinese; });
  window.Show(OnTheLoopback());
  const auto* code = window.findChild<QLabel*>(QStringLiteral("code"));
  ASSERT_NE(code, nullptr);
  const QImage image = code->pixmap().toImage();
  // 4 light modules on every side, 6 pixels a module.
  ASSERT_EQ(image.width(), (3 + 8) * 6);
  ASSERT_EQ(image.height(), (3 + 8) * 6);
  const auto dark = [&](int x, int y) {
    return qGray(image.pixel((4 + x) * 6 + 3, (4 + y) * 6 + 3)) < 128;
  };
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dark(x, y), x == y) << x << "," << y;
  }
  EXPECT_GT(qGray(image.pixel(1, 1)), 128) << "the margin is light";
  const auto* address = window.findChild<QLabel*>(QStringLiteral("address"));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->text(), OnTheLoopback().url);
  EXPECT_TRUE(address->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(PairingWindow, ClosesOnItsButton) {
  PairingWindow window([] { return kChinese; });
  window.Show(OnTheLoopback());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_NE(CloseButton(window), nullptr);
  QTest::mouseClick(CloseButton(window), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

// Closed, the window keeps nothing it drew (the code's picture, its native window and with it
// its buffer on the display); shown again, it draws everything anew.
TEST(PairingWindow, ClosedItKeepsNothingItDrewAndShowsAgainWhole) {
  PairingWindow window([] { return kChinese; });
  window.Show(OnTheLoopback());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto* code = window.findChild<QLabel*>(QStringLiteral("code"));
  ASSERT_NE(code, nullptr);
  QTest::mouseClick(CloseButton(window), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.testAttribute(Qt::WA_WState_Created); }))
      << "the closed window keeps its native window and buffer";
  EXPECT_TRUE(code->pixmap().isNull()) << "the closed window keeps the code's picture";

  window.Show(OnTheLoopback());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(code->pixmap().width(), (3 + 8) * 6);
}

// Every text of the window has the panel's Song face behind the desktop's font, the warnings
// included: their Chinese never falls to a system CJK font.
TEST(PairingWindow, EveryTextHasTheSongFaceBehindIt) {
  PairingWindow window([] { return kChinese; });
  window.Show(OnTheLoopback());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
    const QStringList families = w->font().families();
    EXPECT_TRUE(families.contains(SongFamilies().front()))
        << w->objectName().toStdString() << ": " << families.join(',').toStdString();
  }
  const auto* warning = window.findChild<QLabel*>(QStringLiteral("loopback"));
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->font().bold());
}

TEST(PairingWindow, ARemoteThatCouldNotStartShowsWhyAndNoCode) {
  PairingWindow window([] { return kEnglish; });
  PairingShown failed;
  failed.started = false;
  failed.error = QStringLiteral("cannot listen on 192.168.9.9:8470");
  window.Show(failed);
  EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("code"))->isHidden());
  EXPECT_EQ(Text(window, "error"),
            QStringLiteral("The remote could not start: cannot listen on 192.168.9.9:8470"));
  EXPECT_TRUE(window.findChildren<QRadioButton*>().isEmpty());
}

// What the window says of where the remote listens, in each language.
struct PlaceRow {
  const char* name;
  bool chinese;
  bool loopback;
  const char* listening;
  const char* warningStart;  // nullptr: no warning
};

class PairingPlaceTest : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(PairingPlaceTest, SaysWhereTheRemoteListensAndWarnsOnTheLoopback) {
  const PlaceRow& row = GetParam();
  PairingWindow window([&] { return row.chinese ? kChinese : kEnglish; });
  PairingShown shown = OnTheLoopback();
  if (!row.loopback) {
    shown.url = QStringLiteral("http://192.168.1.20:8470/?token=00ff");
    shown.listening = QStringLiteral("192.168.1.20:8470");
    shown.loopbackOnly = false;
    shown.current = 0;
  }
  window.Show(shown);
  EXPECT_EQ(Text(window, "listening"), QString::fromUtf8(row.listening));
  if (row.warningStart) {
    EXPECT_TRUE(Text(window, "loopback").startsWith(QString::fromUtf8(row.warningStart)))
        << Text(window, "loopback").toStdString();
  } else {
    EXPECT_EQ(Text(window, "loopback"), QString());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PairingPlaceTest,
    ::testing::Values(
        PlaceRow{"LoopbackChinese", true, true, "遥控页面在 127.0.0.1:8470 上",
                 "这是本机地址：只有这台电脑能打开它"},
        PlaceRow{"LoopbackEnglish", false, true, "The remote listens on 127.0.0.1:8470",
                 "This is the loopback: only this computer can open it"},
        PlaceRow{"NetworkChinese", true, false, "遥控页面在 192.168.1.20:8470 上", nullptr},
        PlaceRow{"NetworkEnglish", false, false, "The remote listens on 192.168.1.20:8470",
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairingWindow, ListsTheChoicesAndAClickOnAnotherOneChoosesIt) {
  PairingWindow window([] { return kEnglish; });
  std::vector<int> chosen;
  window.OnChoose = [&](int i) { chosen.push_back(i); };
  window.Show(OnTheLoopback());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* lan = window.findChild<QRadioButton*>(QStringLiteral("choice-192.168.1.20"));
  auto* here = window.findChild<QRadioButton*>(QStringLiteral("choice-127.0.0.1"));
  ASSERT_NE(lan, nullptr);
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(lan->text(), QStringLiteral("192.168.1.20 (wlan0)"));
  EXPECT_EQ(here->text(), QStringLiteral("127.0.0.1 (this computer only)"));
  EXPECT_TRUE(here->isChecked());
  // On the round mark: the button is as wide as the window, its text is not.
  const auto onMark = [](QWidget* b) { return QPoint(8, b->height() / 2); };
  QTest::mouseClick(here, Qt::LeftButton, {}, onMark(here));  // where it listens already
  EXPECT_TRUE(chosen.empty());
  QTest::mouseClick(lan, Qt::LeftButton, {}, onMark(lan));
  EXPECT_EQ(chosen, std::vector<int>{0});
}

// The window's texts follow the panel's language, and a translation of Qt's that a Chinese
// box of the panel installs changes none of them: the Close button keeps the panel's language
// after a Chinese box, then an English one, then a Chinese one again.
TEST(PairingWindow, TheCloseButtonSpeaksThePanelsLanguageWhateverBoxCameBefore) {
  bool chinese = true;
  PairingWindow window([&] { return chinese ? kChinese : kEnglish; });
  window.Show(OnTheLoopback());
  window.show();
  QtPrompts prompts;
  prompts.FollowLanguage([&] { return chinese ? kChinese : kEnglish; });
  QStringList seen;
  const auto look = [&] {
    window.FollowLanguage();
    QApplication::processEvents();  // the language change events of a translation come later
    seen << CloseButton(window)->text() + QLatin1Char('|') + window.windowTitle();
  };
  look();
  for (bool zh : {true, false, true}) {
    chinese = zh;
    look();
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    prompts.MessageBox(zh ? "设备已脱机！！！" : "The data sends out failure！！！",
                       "Orvane-C V1.0");
    look();
  }
  EXPECT_EQ(seen, (QStringList{QStringLiteral("关闭|遥控"), QStringLiteral("关闭|遥控"),
                               QStringLiteral("关闭|遥控"), QStringLiteral("Close|Remote"),
                               QStringLiteral("Close|Remote"), QStringLiteral("关闭|遥控"),
                               QStringLiteral("关闭|遥控")}));
}

// Any translation of Qt's words, coming or going, leaves the window's own texts alone.
class EveryWordTranslator : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char*, const char*, int) const override {
    return QStringLiteral("Qt's word");
  }
};

TEST(PairingWindow, ATranslationOfQtsChangesNoneOfItsTexts) {
  for (const bool chinese : {true, false}) {
    PairingWindow window([chinese] { return chinese ? kChinese : kEnglish; });
    window.Show(OnTheLoopback());
    const QString before = CloseButton(window)->text();
    EveryWordTranslator qt;
    QCoreApplication::installTranslator(&qt);
    QApplication::processEvents();
    EXPECT_EQ(CloseButton(window)->text(), before);
    QCoreApplication::removeTranslator(&qt);
    QApplication::processEvents();
    EXPECT_EQ(CloseButton(window)->text(),
              chinese ? QStringLiteral("关闭") : QStringLiteral("Close"));
  }
}

// The window on the loopback, as the panel shows it at the start, for a person to look at:
// written to docs/ with ORVANE_WRITE_GRABS=1 (scripts/grab-window.sh).
TEST(PairingWindow, GrabsInBothLanguages) {
  if (qEnvironmentVariable("ORVANE_WRITE_GRABS") != QLatin1String("1")) GTEST_SKIP();
  const std::filesystem::path docs =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs";
  for (const bool chinese : {true, false}) {
    PairingWindow window([chinese] { return chinese ? kChinese : kEnglish; });
    PairingShown shown = OnTheLoopback();
    shown.url = QStringLiteral("http://127.0.0.1:8470/?token=3f1c0a9d6b7e4f21c8d5a0b3e6f9c2e9");
    shown.size = 0;  // the code of a made-up token would mislead a phone that reads the grab
    window.Show(shown);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString file =
        QString::fromStdString((docs / (chinese ? "pairing-zh.png" : "pairing-en.png")).string());
    ASSERT_TRUE(window.grab().save(file, "PNG")) << file.toStdString();
  }
}

}  // namespace
}  // namespace orvane
