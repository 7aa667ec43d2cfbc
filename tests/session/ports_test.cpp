// The port list over the fake port, whose Ports map says what each COM
// number does when opened: which ports are listed, which one the load and
// the drop-down open, and what the user is told when none will do.
#include "session/ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "panel/language.h"
#include "panel/messages.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane::testing {
namespace {

using Ports = std::map<int, OpenResult>;

// Keeps the list's order, so comparing the result also checks the order of the ports.
std::vector<std::string> Texts(const ComboBox& list) {
  std::vector<std::string> t;
  for (const auto& e : list.Entries()) t.push_back(e.Text);
  return t;
}

// `listed` holds the COM numbers in the order the drop-down shows them; its first is the port the
// load must open.
struct DiscoveryCase {
  const char* name;
  Ports ports;
  std::vector<int> listed;
};
void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.name; }

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

// Building the rig already runs the load, so the first checks see the list, the open port and any
// message just as the program's start leaves them.
TEST_P(Discovery, ListsTheUsablePortsAndTheLoadOpensTheFirst) {
  const DiscoveryCase& c = GetParam();
  PanelRig r(c.ports);
  std::vector<std::string> texts, tips;
  for (int n : c.listed) {
    texts.push_back("COM " + std::to_string(n));
    tips.push_back("/dev/fake" + std::to_string(n));
  }
  EXPECT_EQ(Texts(r.p.w.ComSelect), texts);
  for (std::size_t i = 0; i < tips.size(); ++i) {
    EXPECT_EQ(r.p.w.ComSelect.Entries()[i].ToolTip, tips[i]);
  }
  // The scan stays within COM 1 to 16. The case with a usable COM 17 shows that a number outside
  // the range is not even tried, rather than tried and then left out.
  for (const std::string& op : r.port.Log) {
    EXPECT_NE(op, "open 17");
    EXPECT_NE(op, "open 0");
  }
  if (c.listed.empty()) {
    EXPECT_FALSE(r.port.IsOpen());
    ASSERT_EQ(r.prompts.Messages.size(), 1u);
    EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::NotCom, kChinese));
  } else {
    EXPECT_TRUE(r.port.IsOpen());
    // The first listed port, not the lowest number in the map: with COM 1 held by another program,
    // COM 2 is opened.
    EXPECT_EQ(r.port.OpenPort(), c.listed[0]);
    EXPECT_EQ(r.p.w.ComSelect.Text(), texts[0]);
    EXPECT_TRUE(r.prompts.Messages.empty());
  }

  // The scan itself leaves the port closed.
  ScanComPort(r.p);
  // Opening belongs to the selection that follows a scan in the load and the drop-down. Called
  // alone, the scan also closes the port the load had opened, and it rebuilds the list instead of
  // adding to it.
  EXPECT_FALSE(r.port.IsOpen());
  EXPECT_EQ(Texts(r.p.w.ComSelect), texts);
}

// Only a port in use is left out. One that fails for lack of permission or another error is still
// listed, so that selecting it can tell the user why it will not open.
INSTANTIATE_TEST_SUITE_P(
    Machines, Discovery,
    ::testing::Values(
        DiscoveryCase{"HeldPortLeftOut",
                      {{1, OpenResult::PortInUse}, {2, OpenResult::Ok}, {3, OpenResult::Ok}},
                      {2, 3}},
        DiscoveryCase{"OtherFailuresListed",
                      {{3, OpenResult::Ok},
                       {4, OpenResult::PermissionDenied},
                       {7, OpenResult::OtherError},
                       {16, OpenResult::Ok}},
                      {3, 4, 7, 16}},
        DiscoveryCase{"NothingAbove16", {{16, OpenResult::Ok}, {17, OpenResult::Ok}}, {16}},
        DiscoveryCase{"NoPort", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The port takes the machine's COM numbers once for a whole scan: every open
// and every tooltip of the scan lies between one BeginScan and its EndScan,
// and the selection that follows the scan looks afresh.
TEST(Scan, OpensEveryNumberWithinOneScanOfTheComNumbers) {
  PanelRig r({{1, OpenResult::Ok}, {5, OpenResult::Ok}});
  // Drops the calls of the load, which ran a scan of its own; the counts below are those of the
  // drop-down alone.
  r.port.ClearRecords();
  r.p.w.ComSelect.UserDropDown();
  const std::vector<std::string>& log = r.port.Log;
  // Both markers must be present once before the searches below use them as the bounds of a range.
  ASSERT_EQ(std::count(log.begin(), log.end(), "begin-scan"), 1);
  ASSERT_EQ(std::count(log.begin(), log.end(), "end-scan"), 1);
  const auto begin = std::find(log.begin(), log.end(), "begin-scan");
  const auto end = std::find(log.begin(), log.end(), "end-scan");
  // All sixteen numbers are tried although only COM 1 and 5 exist.
  EXPECT_EQ(
      std::count_if(begin, end, [](const std::string& op) { return op.starts_with("open "); }), 16);
  // Searching from the end marker on skips the scan's own "open 1", so only an open made by the
  // selection can satisfy this.
  EXPECT_NE(std::find(end, log.end(), "open 1"), log.end()) << "then the selection opens";
}

// UserSelect takes a position counted from zero, so 1 is COM 2. The scan closes the port, which is
// why the entry must be opened again even though the list is unchanged; the last call in the log
// shows it.
TEST(DropDown, SamePortsReselectTheShownEntryAndReopenIt) {
  PanelRig r({{1, OpenResult::Ok}, {2, OpenResult::Ok}});
  r.p.w.ComSelect.UserSelect(1);
  EXPECT_EQ(r.port.OpenPort(), 2);
  r.port.ClearRecords();
  r.p.w.ComSelect.UserDropDown();
  EXPECT_EQ(r.p.w.ComSelect.Text(), "COM 2");
  EXPECT_TRUE(r.port.IsOpen());
  EXPECT_EQ(r.port.OpenPort(), 2);
  EXPECT_EQ(r.port.Log.back(), "open 2");
}

// COM 2 is removed only after it was selected, so the rescan no longer finds the shown entry and
// falls back to the first one.
TEST(DropDown, VanishedPortSelectsTheFirstEntry) {
  PanelRig r({{1, OpenResult::Ok}, {2, OpenResult::Ok}});
  r.p.w.ComSelect.UserSelect(1);
  r.port.Ports.erase(2);
  r.p.w.ComSelect.UserDropDown();
  EXPECT_EQ(Texts(r.p.w.ComSelect), (std::vector<std::string>{"COM 1"}));
  EXPECT_EQ(r.p.w.ComSelect.Text(), "COM 1");
  EXPECT_EQ(r.port.OpenPort(), 1);
  EXPECT_TRUE(r.port.IsOpen());
}

// The load finds COM 1 and says nothing; the ports vanish afterwards, so each message counted here
// comes from a drop-down.
TEST(DropDown, NoPortShowsTheMessageEveryTimeAndConnectAsksForAPort) {
  PanelRig r({{1, OpenResult::Ok}});
  r.port.Ports.clear();
  for (int i = 1; i <= 2; ++i) {
    r.p.w.ComSelect.UserDropDown();
    ASSERT_EQ(r.prompts.Messages.size(), static_cast<std::size_t>(i));
    EXPECT_EQ(r.prompts.Messages.back().text, MessageText(Message::NotCom, kChinese));
    EXPECT_TRUE(r.p.w.ComSelect.Entries().empty());
    EXPECT_EQ(r.p.w.ComSelect.Text(), "");
    EXPECT_FALSE(r.port.IsOpen());
  }
  r.port.ClearRecords();
  r.p.w.MenuConnect.UserClick();
  // Connect stops at its check for an open port: no frame is written, no command is left waiting,
  // and the port list stays enabled so that the user can still choose.
  EXPECT_EQ(r.prompts.Messages.back().text, MessageText(Message::SelectCom, kChinese));
  EXPECT_TRUE(r.port.Writes.empty());
  EXPECT_TRUE(r.p.w.ComSelect.Enabled);
  EXPECT_FALSE(r.p.link.CommandInFlight());
}

// Going online locks the port list, and the loss of the port must unlock it again for the
// drop-down to work. The one tick after the failure tells the loss; the rescan then finds COM 2
// and adds no message.
TEST(DropDown, AfterThePortFailedInUseListsThePortsAsTheyAreNow) {
  PanelRig r({{1, OpenResult::Ok}, {2, OpenResult::Ok}});
  r.GoOnline();
  r.port.Fail();
  r.port.Ports.erase(1);  // the adapter behind COM 1 was pulled
  r.Tick();
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::PortLost, kChinese));
  r.p.w.ComSelect.UserDropDown();
  EXPECT_EQ(Texts(r.p.w.ComSelect), (std::vector<std::string>{"COM 2"}));
  EXPECT_EQ(r.port.OpenPort(), 2);
  EXPECT_TRUE(r.port.IsOpen());
  EXPECT_EQ(r.prompts.Messages.size(), 1u);
}

// The selected port will not open although the scan listed it.
struct SelectionCase {
  const char* name;
  OpenResult result;
  Message message;
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class FailedSelection : public ::testing::TestWithParam<SelectionCase> {};

// The result is changed after the load, so COM 2 is in the list as a usable port and fails only
// when selected. COM 1 was open until then and is not reopened in its place.
TEST_P(FailedSelection, TellsTheUserAndLeavesThePortClosed) {
  const SelectionCase& c = GetParam();
  PanelRig r({{1, OpenResult::Ok}, {2, OpenResult::Ok}});
  r.port.Ports[2] = c.result;
  r.p.w.ComSelect.UserSelect(1);
  EXPECT_FALSE(r.port.IsOpen());
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(c.message, kChinese));
  EXPECT_EQ(r.prompts.Messages[0].caption, "Orvane-C V1.0");

  // With the port closed, Connect adds its own message as the second one and writes nothing.
  r.p.w.MenuConnect.UserClick();
  ASSERT_EQ(r.prompts.Messages.size(), 2u);
  EXPECT_EQ(r.prompts.Messages[1].text, MessageText(Message::SelectCom, kChinese));
  EXPECT_TRUE(r.port.Writes.empty());
}

// Only a denied permission has a message of its own; the other three results share the general
// one.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedSelection,
    ::testing::Values(
        SelectionCase{"NoPermission", OpenResult::PermissionDenied, Message::PortDenied},
        SelectionCase{"TakenAfterTheScan", OpenResult::PortInUse, Message::PortOpenFailed},
        SelectionCase{"GoneAfterTheScan", OpenResult::NoSuchPort, Message::PortOpenFailed},
        SelectionCase{"OtherError", OpenResult::OtherError, Message::PortOpenFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailedSelection, PermissionMessageNamesTheDialoutGroupInBothLanguages) {
  for (bool chinese : {true, false}) {
    EXPECT_NE(MessageText(Message::PortDenied, chinese ? kChinese : kEnglish).find("dialout"),
              std::string::npos);
  }
  // A denied port is still listed, so the load selects it and shows the first message in Chinese.
  // The language is switched before the drop-down, whose new attempt must therefore give the
  // second in English.
  PanelRig r({{1, OpenResult::PermissionDenied}});
  ChineseEnglishSwitch(r.p);
  r.p.w.ComSelect.UserDropDown();
  ASSERT_EQ(r.prompts.Messages.size(), 2u);  // once at the load, once now
  EXPECT_EQ(r.prompts.Messages[1].text, MessageText(Message::PortDenied, kEnglish));
}

}  // namespace
}  // namespace orvane::testing
