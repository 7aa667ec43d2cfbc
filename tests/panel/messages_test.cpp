// The message boxes and the status line, character for character in both
// languages. The full-width marks are written as escapes so that a look-alike
// ASCII character cannot pass.
#include "panel/messages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "panel/language.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

// Calls each display function on a panel rig and compares the recorded box with the expected text.
// The rig keeps the boxes in the order shown, so a test clears the record, drives the panel and
// then reads it back by index. Switching the language twice leads to English and back to Chinese.
// The other tests cover MessageText directly and the status line, which must keep its online state
// across a switch.
struct BoxCase {
  const char* name;
  void (*show)(Panel&);
  const char* zh;
  const char* en;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxes, ShowTheTextOfTheCurrentLanguageUnderTheApplicationTitle) {
  const BoxCase& c = GetParam();
  PanelRig r;
  // Drops whatever the rig recorded while it was set up, so the count of three is of this test's
  // boxes alone.
  r.prompts.Messages.clear();
  c.show(r.p);
  ChineseEnglishSwitch(r.p);
  c.show(r.p);
  ChineseEnglishSwitch(r.p);
  c.show(r.p);
  // Has to stop the test on a wrong count, as the lines below index the record.
  ASSERT_EQ(r.prompts.Messages.size(), 3u);
  EXPECT_EQ(r.prompts.Messages[0].text, c.zh);
  EXPECT_EQ(r.prompts.Messages[1].text, c.en);
  EXPECT_EQ(r.prompts.Messages[2].text, c.zh);
  for (const auto& m : r.prompts.Messages) {
    EXPECT_EQ(m.caption, "Orvane-C V1.0");
    // The title must also be the window's own caption, so the two cannot drift apart.
    EXPECT_EQ(m.caption, r.p.w.Caption);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxes,
    ::testing::Values(BoxCase{"NotCom", DisplayNotCom,
                              "   找不到有效的\r\n串行通讯端口\uFF01\uFF01\uFF01",
                              "  Can not find a valid\r\nCom port\uFF01\uFF01\uFF01"},
                      BoxCase{"SelectCom", DisplaySelectCom,
                              "   请选择有效的\r\n串行通讯端口\uFF01\uFF01\uFF01",
                              "  Please select a valid\r\nCom port\uFF01\uFF01\uFF01"},
                      BoxCase{"Error", DisplayError, "数据发送失败\uFF01\uFF01\uFF01",
                              "The data sends out failure\uFF01\uFF01\uFF01"},
                      BoxCase{"Offline", DisplayOffline, "设备已脱机\uFF01\uFF01\uFF01",
                              "The equipments is off-line already!!!"},
                      BoxCase{"FileError", DisplayFileError, "无效文件\uFF01\uFF01\uFF01",
                              "Document format mistake!!!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Asks only that each text exists and differs between the languages, which leaves the wording free
// to change.
TEST(MessageBoxes, PanelsOwnMessagesExistInBothLanguages) {
  for (Message m : {Message::SaveError, Message::SaveFailedInPlace, Message::PortDenied,
                    Message::PortLost, Message::PortOpenFailed}) {
    EXPECT_FALSE(MessageText(m, kChinese).empty());
    EXPECT_FALSE(MessageText(m, kEnglish).empty());
    EXPECT_NE(MessageText(m, kChinese), MessageText(m, kEnglish));
  }
}

TEST(StatusLine, OnlineAndOfflineTextsFollowTheLanguage) {
  PanelRig r;
  EXPECT_EQ(r.p.w.StatusDisplay.Caption, "当前状态\uFF1A脱机");
  DisplayConnect(r.p);
  EXPECT_EQ(r.p.w.StatusDisplay.Caption, "当前状态\uFF1A联机");
  // Going online also starts the link watchdog, at 500 ticks.
  EXPECT_EQ(r.p.link.LinkWatchdogTicks, 500);

  ChineseEnglishSwitch(r.p);
  EXPECT_EQ(r.p.w.StatusDisplay.Caption, "Status\uFF1AConnect");
  DisplayConnect(r.p);
  EXPECT_EQ(r.p.w.StatusDisplay.Caption, "Status\uFF1AConnect");
  ChineseEnglishSwitch(r.p);
  EXPECT_EQ(r.p.w.StatusDisplay.Caption, "当前状态\uFF1A联机");
}

}  // namespace
}  // namespace orvane::testing
