// The four-byte frame and its sender.
#include "link/frame.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/fake_port.h"

namespace orvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The address byte is the parameter number less one, and the check byte is 0xFF less the low byte
// of the first three bytes' sum. For param 39, value 4: 0xAA + 0x26 + 0x04 = 0xD4, so the check is
// 0x2B.
struct FrameCase {
  std::uint8_t param, value;
  Bytes frame;
};
std::ostream& operator<<(std::ostream& os, const FrameCase& c) {
  // The casts matter: a uint8_t would stream as a character, not a number.
  return os << "param " << int(c.param) << " value " << int(c.value);
}
class FrameBytes : public ::testing::TestWithParam<FrameCase> {};
TEST_P(FrameBytes, HeaderAddressValueCheck) {
  const auto f = BuildFrame(GetParam().param, GetParam().value);
  EXPECT_EQ(Bytes(f.begin(), f.end()), GetParam().frame);
  // Ties the builder to the validator, so the two cannot drift apart on the check rule.
  EXPECT_TRUE(IsValidFrame(f.data(), f.size()));
}
INSTANTIATE_TEST_SUITE_P(Examples, FrameBytes,
                         ::testing::Values(FrameCase{1, 3, {0xAA, 0x00, 0x03, 0x52}},
                                           FrameCase{1, 0, {0xAA, 0x00, 0x00, 0x55}},
                                           FrameCase{1, 11, {0xAA, 0x00, 0x0B, 0x4A}},
                                           // 0xAA + 0x01 + 0xFA = 0x1A5: only the low byte counts
                                           FrameCase{2, 250, {0xAA, 0x01, 0xFA, 0x5A}},
                                           FrameCase{39, 4, {0xAA, 0x26, 0x04, 0x2B}}),
                         testing::PrintedCaseName());

class SendComFrameTest : public ::testing::Test {
 protected:
  testing::FakePort port;
  LinkState link;
  void SetUp() override { ASSERT_EQ(port.Open(1), OpenResult::Ok); }
};

TEST_F(SendComFrameTest, ClearsTransmitThenReceiveThenWrites) {
  port.Receive({0x11, 0x22});
  // Drops what the setup recorded, so the log compared below holds only the calls of SendComFrame.
  port.ClearRecords();
  link.TxParam = 16;
  link.TxValue = 7;
  SendComFrame(link, port);
  EXPECT_EQ(port.Log, (std::vector<std::string>{"clear-out", "clear-in", "write"}));
  EXPECT_TRUE(port.Rx.empty());  // what the unit sent unread is thrown away
  EXPECT_EQ(port.Writes.back(), (Bytes{0xAA, 0x0F, 0x07, 0x3F}));
}

// Each send takes one from a budget above 0 and fills in the wait of 50 ticks only where it stands
// at 0.
TEST_F(SendComFrameTest, BudgetAndWait) {
  link.TxParam = 2;
  SendComFrame(link, port);
  EXPECT_EQ(link.TxRetries, 0);  // a budget of 0 stays 0
  EXPECT_EQ(link.AckWaitTicks, 50);
  link.AckWaitTicks = 7;
  link.TxRetries = 3;
  SendComFrame(link, port);
  EXPECT_EQ(link.AckWaitTicks, 7);  // a wait that is not 0 is kept
  EXPECT_EQ(link.TxRetries, 2);
}

// Were the budget set before the send, the send would take one from it and leave 9, not 10. The
// second command's explicit 200 replaces the 50 still standing from the first.
TEST_F(SendComFrameTest, StartingACommandSetsWaitAndBudgetAfterTheSend) {
  StartCommand(link, port, 38, 2);
  EXPECT_EQ(link.TxRetries, 10);
  EXPECT_EQ(link.AckWaitTicks, 50);
  StartCommand(link, port, 1, 11, 200);
  EXPECT_EQ(link.TxParam, 1);
  EXPECT_EQ(link.AckWaitTicks, 200);
  EXPECT_EQ(port.Frames().size(), 2u);
}

TEST_F(SendComFrameTest, AClosedPortWritesNothing) {
  port.Close();
  StartCommand(link, port, 16, 3);
  EXPECT_TRUE(port.Writes.empty());
  EXPECT_EQ(link.TxParam, 16);  // the command is in flight all the same
}

TEST(FrameValidity, RejectsShortHeaderlessAndBadSums) {
  const Bytes good{0xAA, 0x01, 0x46, 0x0E};
  EXPECT_TRUE(IsValidFrame(good.data(), good.size()));
  const Bytes badSum{0xAA, 0x01, 0x46, 0x0F};
  EXPECT_FALSE(IsValidFrame(badSum.data(), badSum.size()));
  EXPECT_FALSE(IsValidFrame(good.data(), 3));
  // The check is right for these bytes (0x55 + 0x01 + 0x46 = 0x9C, and 0xFF - 0x9C = 0x63), so
  // only the header can cause the rejection.
  const Bytes noHeader{0x55, 0x01, 0x46, 0x63};
  EXPECT_FALSE(IsValidFrame(noHeader.data(), noHeader.size()));
}

}  // namespace
}  // namespace orvane
