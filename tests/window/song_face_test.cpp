// The window's own Song face, compiled into the program: it holds the glyph
// of every character the panel shows (each caption in both languages and
// every variant, the window titles, the status lines, every message box and
// the Chinese that Qt writes on the box's button), and the window and its
// menu bar draw their Chinese with it, so no CJK font of the machine is
// needed or mapped.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QTranslator>
#include <string>
#include <vector>

#include "panel/language.h"
#include "panel/messages.h"
#include "session/wiring.h"
#include "support/orvane_tables.h"
#include "window/panel_look.h"
#include "window/window_fixture.h"

namespace orvane {
namespace {

// Every text of the panel, in every variant and both languages.
std::vector<std::string> PanelTexts() {
  std::vector<std::string> texts;
  for (int variant : {1, 2, 3}) {
    testing::FakePort port;
    testing::FakePrompts prompts;
    Panel p(OrvaneUnit(), port, prompts, variant);
    LoadWindow(p);
    for (int language = 0; language < 2; ++language) {
      texts.push_back(p.w.Caption);
      texts.push_back(AppTitle(p));
      for (const Control* c : p.w.AllControls()) texts.push_back(c->Caption);
      ChineseEnglishSwitch(p);
    }
  }
  for (bool chinese : {true, false}) {
    for (Message m :
         {Message::NotCom, Message::SelectCom, Message::Error, Message::Offline, Message::FileError,
          Message::SaveError, Message::PortDenied, Message::PortLost, Message::PortOpenFailed}) {
      texts.push_back(MessageText(m, chinese ? kChinese : kEnglish));
    }
  }
  for (const char* s : {kStatusOnlineZh, kStatusOnlineEn, kStatusOfflineZh, kStatusOfflineEn}) {
    texts.push_back(s);
  }
  return texts;
}

// The buttons of the panel's message boxes, as Qt writes them with the Chinese translation that
// the panel installs for a Chinese box.
std::vector<std::string> QtBoxButtonTexts() {
  QTranslator chinese;
  if (!chinese.load(QStringLiteral("qtbase_zh_CN"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    ADD_FAILURE() << "Qt's Chinese translation is not installed (qt6-translations-l10n)";
    return {};
  }
  QCoreApplication::installTranslator(&chinese);
  std::vector<std::string> texts;
  const QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok);
  for (const QPushButton* button : box.findChildren<QPushButton*>()) {
    texts.push_back(button->text().toStdString());
  }
  QCoreApplication::removeTranslator(&chinese);
  return texts;
}

TEST(SongFace, HoldsTheGlyphOfEveryCharacterThePanelShows) {
  std::vector<std::string> shown = PanelTexts();
  const std::vector<std::string> buttons = QtBoxButtonTexts();
  ASSERT_FALSE(buttons.empty());
  EXPECT_NE(buttons.front(), "OK") << "the box's button is in Chinese";
  shown.insert(shown.end(), buttons.begin(), buttons.end());
  for (const char* face : {":/fonts/OrvaneSong-Regular.otf", ":/fonts/OrvaneSong-Bold.otf"}) {
    const QRawFont font(QString::fromLatin1(face), 13);
    ASSERT_TRUE(font.isValid()) << face << " is compiled in";
    EXPECT_EQ(font.familyName(), QStringLiteral("Orvane Song"));
    for (const std::string& text : shown) {
      for (const QChar c : QString::fromStdString(text)) {
        if (c.category() == QChar::Other_Control) continue;  // line breaks of the boxes
        EXPECT_TRUE(font.supportsCharacter(c))
            << face << " lacks U+" << std::hex << static_cast<int>(c.unicode()) << " of \"" << text
            << "\"";
      }
    }
  }
}

// Where the window's own 宋体 is not installed (as on the machines that run
// the tests), the captions and the menu bar's Chinese come from our face.
TEST_F(PanelWindowTest, DrawsItsChineseWithItsOwnSongFace) {
  const QStringList installed = QFontDatabase::families();
  for (const char* own : {"宋体", "SimSun", "NSimSun"}) {
    if (installed.contains(QString::fromUtf8(own), Qt::CaseInsensitive)) {
      GTEST_SKIP() << own << " is installed and comes first";
    }
  }
  QLabel* heading = Widget<QLabel>(panel.w.Label200);
  EXPECT_EQ(QFontInfo(heading->font()).family(), QStringLiteral("Orvane Song"));
  QTextLayout menu(window->ActionOf(panel.w.MenuOpenFile)->text(), window->menuBar()->font());
  menu.beginLayout();
  menu.createLine();
  menu.endLayout();
  const QList<QGlyphRun> runs = menu.glyphRuns();
  ASSERT_FALSE(runs.isEmpty());
  for (const QGlyphRun& run : runs) {
    EXPECT_EQ(run.rawFont().familyName(), QStringLiteral("Orvane Song"));
  }
}

}  // namespace
}  // namespace orvane
