// The link log on the port: off by default, and when turned on one line per
// frame sent and per read that moved bytes, decoded by the parameter table,
// with the tick count and the time; the bytes pass through unchanged.
#include "session/link_log.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "params/param_table.h"
#include "session/tick.h"
#include "session/wiring.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

namespace orvane {

// `awaitingAck` counts only for received bytes: the test hands it to DescribeReceived and leaves
// it unused when `sent` is true.
struct DescribeRow {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool sent;
  bool awaitingAck;
  const char* meaning;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DescribeRow. PrintToStringParamName builds the test names from it, so each `name` must be unique
// and hold only letters, digits or underscores.
void PrintTo(const DescribeRow& row, std::ostream* os) { *os << row.name; }

namespace {

using testing::Bytes;
using testing::FrameOf;

// Qt takes the message handler as a plain function pointer, which cannot carry the fixture along,
// so Catch reaches the running test's lines through this pointer. It is null outside a test.
std::vector<std::string>* g_lines = nullptr;

// Lines of other categories are dropped, not passed to the previous handler, so the count of
// caught lines is the link log's alone.
void Catch(QtMsgType, const QMessageLogContext& context, const QString& text) {
  if (g_lines != nullptr && std::string(context.category) == "orvane.link") {
    g_lines->push_back(text.toStdString());
  }
}

// A panel whose port is the link log over the fake port, as both programs
// build it.
class LinkLogTest : public ::testing::Test {
 protected:
  // The port map must be filled before LoadWindow, because the load scans the ports and opens the
  // first usable one. Without COM 1 there, Connect would find no open port.
  void SetUp() override {
    g_lines = &lines_;
    previous_ = qInstallMessageHandler(Catch);
    fake_.Ports = {{1, OpenResult::Ok}};
    log_.Follow(p_);
    LoadWindow(p_);
  }
  // Clearing the filter rules keeps a test that turns the log on from changing the default another
  // test checks. The handler goes back before the pointer is cleared, and both happen before
  // `lines_` is destroyed.
  void TearDown() override {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
    g_lines = nullptr;
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) RunTick(p_);
  }
  // The acknowledgement and the preset report arrive in separate ticks, so each is read, and
  // logged, on its own. Value 2 is preset M3, since the wire counts presets from zero.
  void Connect() {
    p_.w.MenuConnect.UserClick();
    Tick();
    fake_.Receive({kReplyAccept});
    Tick();
    fake_.Receive(FrameOf(38, 2));
    Tick(3);
    ASSERT_TRUE(p_.Online());
  }

  std::vector<std::string> lines_;
  QtMessageHandler previous_ = nullptr;
  // Declaration order matters from here on: `log_` is built over `fake_`, and `p_` over `log_` and
  // `prompts_`, so each must exist before the one that uses it.
  testing::FakePort fake_;
  LinkLogPort log_{fake_};
  testing::FakePrompts prompts_;
  Panel p_{OrvaneUnit(), log_, prompts_};
};

TEST_F(LinkLogTest, IsOffByDefaultAndPassesEveryByte) {
  EXPECT_FALSE(lcLink().isDebugEnabled());
  Connect();
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ(fake_.Frames().front(), FrameOf(1, 3));
  EXPECT_EQ(fake_.Writes.back(), Bytes{kReplyAccept}) << "the reply to the preset report";
}

// The program's port tries every number at once when a scan begins; a scan
// that stopped at the log opened the sixteen ports one by one at start.
TEST_F(LinkLogTest, PassesTheLoadsPortScanOn) {
  // Gives the index of the first such call, or the log's size when there is none. The assertion
  // below therefore proves that the scan began before the order is compared.
  const auto at = [this](const char* op) {
    return std::find(fake_.Log.begin(), fake_.Log.end(), op) - fake_.Log.begin();
  };
  ASSERT_LT(at("begin-scan"), static_cast<std::ptrdiff_t>(fake_.Log.size()));
  EXPECT_LT(at("begin-scan"), at("open 1"));
  EXPECT_LT(at("open 1"), at("end-scan"));
}

TEST_F(LinkLogTest, LogsEveryFrameAndEveryByteDecodedWithTickAndTime) {
  QLoggingCategory::setFilterRules(QStringLiteral("orvane.link.debug=true"));
  Connect();
  fake_.Receive({0x12});  // not read yet when the next frame goes out
  // FromWire turns wire value 13 into the slider's own position, so the frame sent carries 0D. Its
  // check byte is the complement of the sum: AA + 0F + 0D = C6, giving 39.
  p_.w.MusicTreble.UserScroll(FromWire(p_.w, 16, 13));
  fake_.Receive({kReplyReject});
  Tick();
  // Neither the accept nor the reject byte, so it is logged as no acknowledgement and the command
  // stays unanswered until its resend.
  fake_.Receive({0x34});
  Tick(50);  // until the resend

  const std::vector<std::string> meanings = {
      "sent AA 00 03 52  P1 connect, model variant 3",
      "received AA  acknowledged",
      "received AA 25 02 2E  from the unit: P38 preset report M3",
      "sent AA  reply: accept",
      "dropped 12  cleared before a send",
      "sent AA 0F 0D 39  P16 MusicTreble 13 (+3dB)",
      "received 55  refused",
      "received 34  no acknowledgement",
      "sent AA 0F 0D 39  P16 MusicTreble 13 (+3dB)",
  };
  ASSERT_EQ(lines_.size(), meanings.size()) << ::testing::PrintToString(lines_);
  // Group 1 is the tick count and group 2 the decoded text. The time is matched by shape only, as
  // it differs from run to run.
  const std::regex stamp(R"(tick (\d+) \d\d:\d\d:\d\d\.\d\d\d (.*))");
  unsigned last = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines_[i], m, stamp)) << lines_[i];
    EXPECT_EQ(m[2].str(), meanings[i]);
    const unsigned tick = std::stoul(m[1].str());
    // Equal counts are allowed because one tick can log several lines, such as a report and the
    // reply to it.
    EXPECT_GE(tick, last) << "tick counts go up";
    last = tick;
  }
  EXPECT_LE(last, p_.link.TickCount);
  EXPECT_GT(last, 40u) << "the resend's own tick";
}

class DescribeTest : public ::testing::TestWithParam<DescribeRow> {};

TEST_P(DescribeTest, TellsWhatTheBytesMean) {
  const DescribeRow& row = GetParam();
  // The same bytes read differently by direction: FrameOf(39, 0) stores preset M1 when sent, but
  // has nothing to apply when received.
  EXPECT_EQ(row.sent ? DescribeSent(Params(), row.bytes)
                     : DescribeReceived(Params(), row.bytes, row.awaitingAck),
            row.meaning);
}

// BadCheckByte ends in 00 where AA 0F 0D needs 39. In AckAndMore the first AA is taken as the
// awaited acknowledgement and the rest is shown as plain hex, while FrameAndMore decodes the first
// four bytes and shows the fifth as left over.
INSTANTIATE_TEST_SUITE_P(
    Frames, DescribeTest,
    ::testing::Values(
        DescribeRow{"SignOff", FrameOf(1, 0), true, false, "P1 sign-off"},
        DescribeRow{"Mute", FrameOf(1, 10), true, false, "P1 mute"},
        DescribeRow{"Reset", FrameOf(1, 11), true, false, "P1 reset"},
        DescribeRow{"AutoInput", FrameOf(27, 8), true, false, "P27 MusicSelect 8 (Auto)"},
        DescribeRow{"Balance", FrameOf(22, 7), true, false, "P22 MusicBalance 7 (L+30%)"},
        DescribeRow{"Recall", FrameOf(38, 4), true, false, "P38 recall preset M5"},
        DescribeRow{"Store", FrameOf(39, 0), true, false, "P39 store preset M1"},
        DescribeRow{"Reject", {kReplyReject}, true, false, "reply: reject"},
        DescribeRow{"BadCheckByte", {0xAA, 0x0F, 0x0D, 0x00}, true, false, "not a frame"},
        DescribeRow{"MuteReport", FrameOf(1, 10), false, false, "from the unit: P1 mute report"},
        DescribeRow{"KeepAlive", FrameOf(39, 0), false, false,
                    "from the unit: P39 RunMode 0, nothing to apply"},
        DescribeRow{"FrameAndMore",
                    {0xAA, 0x01, 0x46, 0x0E, 0x55},
                    false,
                    false,
                    "from the unit: P2 EchoDelay 70 + 55 after it"},
        DescribeRow{"Short", {0xAA, 0x01}, false, false, "not a valid frame"},
        DescribeRow{"AckAndMore", {0xAA, 0xAA, 0x25}, false, true, "acknowledged + AA 25 after it"},
        DescribeRow{"NoAck", {0x12}, false, true, "no acknowledgement"}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace orvane
