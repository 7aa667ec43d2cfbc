// The upload of a loaded set, driven by the real tick over the fake port:
// one frame per acknowledgement in the order of UploadSequence, the window
// given back in the tick of the last acknowledgement, a unit that stops
// answering, and a command of the load itself that goes first.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/param_file_format.h"
#include "files_fixture.h"
#include "panel/messages.h"
#include "support/orvane_tables.h"

namespace orvane::testing {
namespace {

using Sent = std::vector<std::pair<int, int>>;  // (parameter, value) in order

// What the worked example sends, step by step; step 17 carries the
// surround volume that the panel shows (its default, 10).
const Sent kWorkedExampleUpload = {
    {20, 0}, {19, 5},  {16, 10}, {17, 10}, {18, 10}, {22, 10}, {21, 100}, {23, 0},  {25, 0},
    {7, 10}, {8, 10},  {9, 10},  {10, 10}, {11, 10}, {24, 20}, {26, 0},   {34, 10}, {15, 120},
    {14, 0}, {2, 180}, {3, 20},  {4, 20},  {5, 20},  {6, 20},  {13, 0},   {12, 0},
};

Bytes Frame(const std::pair<int, int>& s) {
  return FrameOf(static_cast<std::uint8_t>(s.first), static_cast<std::uint8_t>(s.second));
}

// Runs the upload to its end, acknowledging each frame after a few ticks
// of silence, and checks that every frame goes out only in the tick that
// reads the acknowledgement of the one before. Returns the frames sent.
std::vector<Bytes> AcknowledgeEach(FileRig& r) {
  const std::size_t start = r.port.Frames().size();
  r.Tick();  // the first step goes out at the first tick after the load
  for (int step = 1; step <= 26; ++step) {
    const auto frames = r.port.Frames();
    EXPECT_EQ(frames.size(), start + step) << "step " << step;
    r.Tick(3);
    EXPECT_EQ(r.port.Frames().size(), start + step) << "sent before the acknowledgement";
    EXPECT_FALSE(r.p.w.Window.Enabled) << "step " << step;
    r.Ack();
    r.Tick();
  }
  // The tick that read the last acknowledgement ran the closing step.
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_EQ(r.p.link.UploadStep, 0);
  const auto all = r.port.Frames();
  r.Tick(5);
  EXPECT_EQ(r.port.Frames().size(), all.size());
  return {all.begin() + static_cast<std::ptrdiff_t>(start), all.end()};
}

TEST(Upload, OfTheWorkedExampleSendsTheSequenceOneFramePerAcknowledgement) {
  FileRig r;
  r.GoOnline();
  r.LoadBytes(kWorkedExample);
  EXPECT_EQ(r.p.link.UploadStep, 1);
  EXPECT_FALSE(r.p.w.Window.Enabled);
  EXPECT_TRUE(r.port.Frames().empty());

  const std::vector<Bytes> frames = AcknowledgeEach(r);
  ASSERT_EQ(frames.size(), 26u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i], Frame(kWorkedExampleUpload[i])) << "frame " << i + 1;
  }
  EXPECT_EQ(frames[0], (Bytes{0xAA, 0x13, 0x00, 0x42}));
  EXPECT_EQ(frames[6], (Bytes{0xAA, 0x14, 0x64, 0xDD}));
  EXPECT_EQ(frames[15], (Bytes{0xAA, 0x19, 0x00, 0x3C}));
  EXPECT_EQ(frames[25], (Bytes{0xAA, 0x0B, 0x00, 0x4A}));
  EXPECT_TRUE(r.prompts.Messages.empty());
  EXPECT_TRUE(r.p.Online());
}

// Every value sent is the file value of its line, but the balance (20 minus
// it), the clamped lines 07 and 18 and the surround volume, which is not in
// the file.
TEST(Upload, SendsTheFileValuesAsThePanelShowsThem) {
  FileRig r;
  r.GoOnline();
  r.p.w.SurroundVolume.SetValue(r.p.w.SurroundVolume.Max() - 13);
  r.p.w.SurroundVolumeDisplay.Caption = "13";
  ParamFileValues values = {3, 10, 0,  20, 7, 15, 20,  0, 0,  20, 0, 1, 19,
                            2, 40, 39, 20, 0, 2,  250, 1, 40, 0,  3, 2};
  r.LoadBytes(ParamFileText(OrvaneFileLayout(), values));
  const std::vector<Bytes> frames = AcknowledgeEach(r);
  ASSERT_EQ(frames.size(), 26u);
  values[6] = 40;   // line 07: 20 reads as the slider's end, 40 Hz
  values[17] = 80;  // line 18: 0 reads as 80 ms
  for (std::size_t i = 0; i < 26; ++i) {
    const UploadRow& row = UploadSteps()[i];
    int expect = row.line == 0 ? 13 : values[row.line - 1];
    if (row.line == 6) expect = 20 - expect;
    EXPECT_EQ(frames[i], FrameOf(row.param, static_cast<std::uint8_t>(expect))) << "step " << i + 1;
  }
  EXPECT_EQ(frames[5], FrameOf(22, 5));
  EXPECT_EQ(frames[6], FrameOf(21, 40));
}

// A unit that stops answering during step 5: silent with the watchdog off
// (online as the frame reader leaves it, before any report), or rejecting
// every frame with 0x55, which keeps the watchdog fed.
class UploadStall : public ::testing::TestWithParam<bool> {};

TEST_P(UploadStall, SendsStepFiveTenTimesThenFailsAndGoesOffline) {
  const bool rejecting = GetParam();
  FileRig r;
  if (rejecting) {
    r.GoOnline();
  } else {
    r.p.w.Mute.Enabled = true;
    r.p.w.LoadFile.SetValue(1);
  }
  r.LoadBytes(kWorkedExample);
  r.Tick();
  for (int step = 1; step < 5; ++step) {
    r.Ack();
    r.Tick();
  }
  ASSERT_EQ(r.port.Frames().size(), 5u);
  int stepFiveSends = 0;
  for (int t = 0; t < 600 && r.prompts.Messages.empty(); ++t) {
    const std::size_t before = r.port.Frames().size();
    if (rejecting) r.port.Receive({kReplyReject});
    r.Tick();
    if (r.port.Frames().size() != before) {
      EXPECT_EQ(r.port.Frames().back(), FrameOf(18, 10));
    }
  }
  for (const Bytes& f : r.port.Frames()) stepFiveSends += f == FrameOf(18, 10) ? 1 : 0;
  EXPECT_EQ(stepFiveSends, 10);
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::Error, kChinese));
  EXPECT_EQ(r.p.link.UploadStep, 0);
  EXPECT_FALSE(r.p.Online());
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_EQ(r.port.Frames().size(), 14u);  // steps 1 to 4 and the ten sends of step 5
}

INSTANTIATE_TEST_SUITE_P(Units, UploadStall, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Rejecting" : "Silent"; });

// The super bass of the file differs from the panel: its handler sends at
// once during the load, and step 1 waits for that command's acknowledgement.
TEST(Upload, WaitsForTheSuperBassCommandOfTheLoad) {
  FileRig r;
  r.GoOnline();
  r.LoadBytes(WithLine(8, "08:001//Supper Bass"));
  ASSERT_EQ(r.port.Frames(), (std::vector<Bytes>{FrameOf(23, 1)}));
  EXPECT_EQ(r.p.link.UploadStep, 1);
  r.Tick(10);
  EXPECT_EQ(r.port.Frames().size(), 1u);
  r.Ack();
  r.Tick();
  ASSERT_EQ(r.port.Frames().size(), 2u);
  EXPECT_EQ(r.port.Frames()[1], FrameOf(20, 0));
}

TEST(Upload, InvalidFileWhileOnlineGoesOfflineAndUploadsNothing) {
  FileRig r;
  r.GoOnline();
  r.LoadBytes(WithLine(20, "20:251//Echo Delay"));
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_FALSE(r.p.Online());
  EXPECT_EQ(r.p.w.LoadFile.Value(), 0);
  EXPECT_EQ(r.p.link.UploadStep, 0);
  EXPECT_TRUE(r.p.w.Window.Enabled);
  r.Tick(100);
  EXPECT_TRUE(r.port.Frames().empty());
}

}  // namespace
}  // namespace orvane::testing
