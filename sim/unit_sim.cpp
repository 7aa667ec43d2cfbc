/*
 * Plays the device's end of a serial line with four-byte frames and one-byte replies, on the times
 * its caller passes in, which must not run backwards. Bytes given to Feed gather in input_,
 * ProcessInput cuts them into commands, and each command's verdict queues a reply. Frames of the
 * unit's own wait in timed_ until due, then in frames_ until the line is quiet; one at a time goes
 * out and is held in awaiting_ until answered or timed out. Poll drives all this and returns the
 * bytes to send, and NextDeadline says when to call it again.
 */
#include "unit_sim.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvane::sim {

namespace {

// The factory settings are the panel's offline defaults, so that a panel that connects to a
// fresh unit shows what the unit really holds.
constexpr std::array<UnitParam, kParamCount> kParams = {{
    {1, "System", 0, 11, 0, false},
    {2, "EchoDelay", 0, 250, 180, false},
    {3, "EchoRepat", 0, 40, 20, false},
    {4, "ReverbDelay", 0, 40, 20, false},
    {5, "ReverbLevel", 0, 40, 20, false},
    {6, "EffectLevel", 0, 40, 20, false},
    {7, "MicEQ100Hz", 0, 20, 10, false},
    {8, "MicEQ300Hz", 0, 20, 10, false},
    {9, "MicEQ900Hz", 0, 20, 10, false},
    {10, "MicEQ2k7Hz", 0, 20, 10, false},
    {11, "MicEQ8kHz", 0, 20, 10, false},
    {12, "MicExciter", 0, 40, 0, false},
    {13, "EchoMode", 0, 3, 0, false},
    {14, "FeedbackMode", 0, 3, 0, false},
    {15, "FeedbackTime", 80, 120, 120, false},
    {16, "MusicTreble", 0, 20, 10, false},
    {17, "MusicMid", 0, 20, 10, false},
    {18, "MusicBass", 0, 20, 10, false},
    {19, "MusicPitch", 0, 10, 5, false},
    {20, "MusicVocal", 0, 3, 0, false},
    {21, "SubwoofLpf", 40, 160, 100, false},
    {22, "MusicBalance", 0, 20, 10, false},
    {23, "SuperBass", 0, 1, 0, false},
    {24, "MicNoiseGate", 0, 40, 20, false},
    {25, "SurroundMode", 0, 1, 0, false},
    {26, "SingSubwoofVolume", 0, 20, 0, false},
    {27, "MusicSelect", 0, 8, 8, true},
    {28, "KaraokeMode", 0, 4, 0, false},
    {29, "MusicInputGain", 0, 31, 12, false},
    {30, "MaxMusicVolume", 1, 62, 62, false},
    {31, "MaxMicVolume", 1, 42, 42, false},
    {32, "MusicVolume", 0, 62, 30, false},
    {33, "MicVolume", 0, 42, 30, false},
    {34, "SurroundVolume", 0, 20, 10, false},
    {35, "CenterVolume", 0, 20, 10, false},
    {36, "SubwoofVolume", 0, 20, 10, false},
    {37, "BgmVolume", 0, 62, 35, false},
    {38, "RunMode", 0, 4, 0, false},
    {39, "SaveMode", 0, 4, 0, false},
}};

// Numbers 2 to 37 are plain settings, the ones a recall or reset reports and a front panel can
// move one by one. 1, 38 and 39 trigger actions and are handled apart.
constexpr int kFirstSetting = 2;
constexpr int kLastSetting = 37;
constexpr int kRecall = 38;
constexpr int kStore = 39;

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  char buf[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    if (!text.empty()) text += ' ';
    text += buf;
  }
  return text;
}

std::string PresetName(int n) { return "M" + std::to_string(n + 1); }

// "P2 EchoDelay = 70" for a frame whose address byte names a parameter, else the raw bytes.
std::string FrameText(std::span<const std::uint8_t> frame) {
  if (frame.size() >= 3 && frame[1] < kParamCount) {
    return ParamLabel(frame[1] + 1) + " = " + std::to_string(frame[2]);
  }
  return Hex(frame);
}

}  // namespace

const std::array<UnitParam, kParamCount>& UnitParams() { return kParams; }

// Number 1 ignores its row in kParams and takes only the codes listed here; the source parameter
// has a gap between 4 and 8. For the rest the row's range decides, and number - 1 finds that row
// only while the table stays in number order without gaps.
bool UnitAccepts(int number, std::uint8_t value) {
  if (number < 1 || number > kParamCount) return false;
  if (number == 1) {
    return value == kSignOff || (value >= 1 && value <= 3) || value == kMuteToggle ||
           value == kReset;
  }
  const UnitParam& row = kParams[number - 1];
  if (row.sourceCode) return value <= 4 || value == 8;
  return value >= row.min && value <= row.max;
}

std::string ParamLabel(int number) {
  if (number < 1 || number > kParamCount) return "P?";
  return "P" + std::to_string(number) + " " + kParams[number - 1].name;
}

// The wire carries number - 1, and the last byte makes the four add up to FF modulo 256. Parameter
// 2 at 70 gives AA 01 46: the sum is F1, its complement 0E.
std::array<std::uint8_t, 4> MakeFrame(int number, std::uint8_t value) {
  std::array<std::uint8_t, 4> f{kHeader, static_cast<std::uint8_t>(number - 1), value, 0};
  f[3] = static_cast<std::uint8_t>(~(f[0] + f[1] + f[2]));
  return f;
}

bool FrameChecksumOk(std::span<const std::uint8_t> frame) {
  if (frame.size() < 4) return false;
  return static_cast<std::uint8_t>(frame[0] + frame[1] + frame[2] + frame[3]) == 0xFF;
}

std::string FormatEvent(const SimEvent& e) {
  switch (e.kind) {
    case EventKind::BytesIn:
      return "panel > " + Hex(e.bytes);
    case EventKind::BytesOut:
      return "unit  > " + Hex(e.bytes);
    case EventKind::Command: {
      std::string line = "        command " + FrameText(e.bytes) + (e.ok ? " : ACK" : " : NAK");
      if (!e.text.empty()) line += " (" + e.text + ")";
      return line;
    }
    case EventKind::Report: {
      std::string line = "        report  " + FrameText(e.bytes);
      if (!e.text.empty()) line += " (" + e.text + ")";
      return line;
    }
    case EventKind::Reply:
      return "        reply   " + e.text + " to " + FrameText(e.bytes);
    case EventKind::Note:
      return "        note    " + e.text;
  }
  return {};
}

UnitSim::UnitSim(std::uint64_t seed) : rng_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
  // From a state of 0 xorshift would yield 0 for good.
  if (rng_ == 0) rng_ = 1;
  // Indexed by parameter number, so slot 0 stays unused. All presets start as copies of the
  // factory settings, so a recall before any store is defined.
  for (const UnitParam& row : kParams) values_[row.number] = row.factory;
  for (auto& preset : presets_) preset = values_;
}

void UnitSim::SetEventCallback(std::function<void(const SimEvent&)> callback) {
  callback_ = std::move(callback);
}

void UnitSim::Emit(SimEvent event) {
  if (callback_) {
    callback_(event);
  } else {
    events_.push_back(std::move(event));
  }
}

void UnitSim::Note(std::int64_t nowMs, std::string text) {
  SimEvent e;
  e.timeMs = nowMs;
  e.kind = EventKind::Note;
  e.text = std::move(text);
  Emit(std::move(e));
}

// xorshift64*: small, and the same sequence on every platform for a given seed.
double UnitSim::Random() {
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  const std::uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  return static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0);
}

std::uint8_t UnitSim::MaybeCorrupt(std::uint8_t byte) {
  if (faults_.corruptRate <= 0.0 || Random() >= faults_.corruptRate) return byte;
  const int bit = static_cast<int>(Random() * 8) & 7;
  return static_cast<std::uint8_t>(byte ^ (1u << bit));
}

void UnitSim::SetFaults(const Faults& faults) { faults_ = faults; }

void UnitSim::CloseLine(std::int64_t nowMs) {
  if (lineClosed_) return;
  lineClosed_ = true;
  Note(nowMs, "line closed");
}

// For 38 and 39 the answer comes from preset_ and lastStored_, since their slots in values_ do not
// follow a recall or a store.
std::uint8_t UnitSim::Value(int number) const {
  if (number == kRecall) return static_cast<std::uint8_t>(preset_);
  if (number == kStore) return static_cast<std::uint8_t>(lastStored_);
  if (number < 1 || number > kParamCount) return 0;
  return values_[number];
}

std::uint8_t UnitSim::StoredValue(int preset, int number) const {
  if (preset < 0 || preset >= kPresetCount || number < 1 || number > kParamCount) return 0;
  return presets_[preset][number];
}

void UnitSim::Feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
  if (lineClosed_ || bytes.empty()) return;
  SimEvent in;
  in.timeMs = nowMs;
  in.kind = EventKind::BytesIn;
  in.bytes.assign(bytes.begin(), bytes.end());
  Emit(std::move(in));
  if (faults_.silent) {
    lastInputMs_ = nowMs;
    return;
  }
  // Bytes that follow a rejected burst without a pause still belong to it. Each such piece moves
  // lastInputMs_ on, so discarding ends only after a gap of kByteGapMs. The comparison has to come
  // before lastInputMs_ is set to now.
  if (discarding_ && nowMs - lastInputMs_ < kByteGapMs) {
    lastInputMs_ = nowMs;
    Note(nowMs, "dropped the rest of a rejected burst");
    return;
  }
  discarding_ = false;
  input_.insert(input_.end(), bytes.begin(), bytes.end());
  lastInputMs_ = nowMs;
  ProcessInput(nowMs);
}

// Judges the first byte while a frame of ours is unanswered; awaiting_ must be set and input_ not
// empty. False means wait for more bytes or time. True with input_ one byte shorter means the
// reply was taken, true with input_ unchanged means the bytes are a command; ProcessInput tells
// the two apart by the size.
bool UnitSim::TakeReply(std::int64_t nowMs) {
  const std::uint8_t b = input_[0];
  const bool alone = input_.size() == 1;
  // A second byte that cannot be an address byte of a command marks the first as a reply.
  const bool followedByFrameStart = !alone && (input_[1] == kAck || input_[1] == kNak);
  // ACK and a frame's header are the same byte, AA, so a lone one is taken for an ACK only after
  // kByteGapMs without another. AA 01 46 0E has 01 in second place and is a command, while AA AA
  // starts with a reply. A NAK cannot open a frame and is taken at once.
  if (b != kNak && alone && nowMs - lastInputMs_ < kByteGapMs) return false;
  if (b != kNak && !alone && !followedByFrameStart) return true;  // a command crossed our frame

  SimEvent e;
  e.timeMs = nowMs;
  e.kind = EventKind::Reply;
  e.bytes.assign(awaiting_->frame.bytes.begin(), awaiting_->frame.bytes.end());
  e.ok = b == kAck;
  char buf[48];
  if (b == kAck) {
    e.text = "ACK";
  } else if (b == kNak) {
    e.text = "NAK";
  } else {
    std::snprintf(buf, sizeof buf, "garbled reply %02X", b);
    e.text = buf;
  }
  Emit(std::move(e));
  awaiting_.reset();
  input_.erase(input_.begin());
  // The panel answers our frames only while it has no command waiting: one
  // it sent before and we rejected is no longer being resent.
  panelRetrying_ = false;
  return true;
}

// Runs from Feed, where no time has passed since the last byte, and from Poll, where a pause can
// show. Checks that wait for the end of a burst therefore just return, keep input_ and are settled
// by a later Poll.
void UnitSim::ProcessInput(std::int64_t nowMs) {
  while (!input_.empty()) {
    if (awaiting_) {
      const std::size_t before = input_.size();
      if (!TakeReply(nowMs)) return;
      if (input_.size() != before) continue;
    }
    const bool burstOver = nowMs - lastInputMs_ >= kByteGapMs;
    if (input_[0] != kHeader) {
      if (input_.size() >= kMaxBurstBytes) {
        RejectBurst("bad header, and no end to the burst", nowMs);
        return;
      }
      if (!burstOver) return;  // see the whole burst before judging it
      // Four bytes or more could have been a frame and earn a NAK, which makes the panel resend;
      // fewer are taken for noise and get no answer.
      if (input_.size() >= 4) {
        RejectBurst("bad header", nowMs);
      } else {
        Note(nowMs, "dropped stray bytes " + Hex(input_));
        input_.clear();
      }
      return;
    }
    if (input_.size() < 4) {
      if (!burstOver) return;
      // A lone AA may be an ACK that came too late, after the wait for it ended, so it gets no
      // NAK.
      if (input_.size() == 1) {
        Note(nowMs, "dropped stray byte AA");
        input_.clear();
      } else {
        RejectBurst("short frame", nowMs);
      }
      return;
    }
    std::array<std::uint8_t, 4> frame;
    std::copy_n(input_.begin(), 4, frame.begin());
    if (!FrameChecksumOk(frame)) {
      RejectBurst("bad checksum", nowMs);
      return;
    }
    input_.erase(input_.begin(), input_.begin() + 4);
    HandleCommand(frame, nowMs);
  }
}

void UnitSim::RejectBurst(const std::string& why, std::int64_t nowMs) {
  SimEvent e;
  e.timeMs = nowMs;
  e.kind = EventKind::Command;
  e.bytes = input_;
  e.ok = false;
  e.text = why;
  Emit(std::move(e));
  input_.clear();
  // The panel resends whole frames; whatever still trickles in of this one is noise.
  discarding_ = nowMs - lastInputMs_ < kByteGapMs;
  // Makes LineQuiet hold back the unit's own frames for a while, to leave the line to the panel's
  // resend.
  panelRetrying_ = true;
  QueueReply(kNak, nowMs);
}

void UnitSim::HandleCommand(const std::array<std::uint8_t, 4>& frame, std::int64_t nowMs) {
  SimEvent e;
  e.timeMs = nowMs;
  e.kind = EventKind::Command;
  e.bytes.assign(frame.begin(), frame.end());
  // An empty optional means refused and answered with NAK; an empty string means applied with
  // nothing to remark.
  std::optional<std::string> note;
  if (frame[1] >= kParamCount) {
    e.text = "no such parameter";
  } else if (faults_.rejectAll) {
    e.text = "rejecting every frame";
  } else {
    note = Apply(frame[1] + 1, frame[2], nowMs);
    if (!note) e.text = "value outside the unit's range";
  }
  const bool ok = note.has_value();
  e.ok = ok;
  if (note) e.text = *note;
  Emit(std::move(e));
  panelRetrying_ = !ok;
  QueueReply(ok ? kAck : kNak, nowMs);
}

std::optional<std::string> UnitSim::Apply(int number, std::uint8_t value, std::int64_t nowMs) {
  if (!UnitAccepts(number, value)) return std::nullopt;
  // Reports that follow a reply count from the moment the reply leaves the unit.
  const std::int64_t replyAt = nowMs + faults_.latencyMs;
  if (number == 1) {
    if (value >= 1 && value <= 3) {
      connected_ = true;
      variant_ = value;
      Schedule(replyAt + kReportDelayMs, PresetFrame());
      nextKeepAliveMs_ = replyAt + kReportDelayMs + kKeepAliveMs;
      return "connect, model variant " + std::to_string(value);
    }
    if (value == kSignOff) {
      connected_ = false;
      // A preset report not yet due must not follow a sign-off, nor a keep-alive already in line.
      // Change and mute reports stay, as Poll sends those whether connected or not.
      std::erase_if(timed_, [](const Timed& t) { return t.frame.kind == FrameKind::PresetReport; });
      std::erase_if(frames_, [](const OutFrame& f) { return f.kind == FrameKind::KeepAlive; });
      return std::string("sign-off");
    }
    if (value == kMuteToggle) {
      muted_ = !muted_;
      if (muted_)
        Schedule(replyAt + kReportDelayMs, {MakeFrame(1, kMuteToggle), FrameKind::MuteReport});
      return std::string(muted_ ? "mute toggle: muted" : "mute toggle: unmuted");
    }
    // Reset: the unit reboots into the current preset; unsaved settings are gone.
    const auto before = values_;
    values_ = presets_[preset_];
    muted_ = false;
    ScheduleSettingsChanged(before, replyAt + kResetDelayMs);
    Schedule(replyAt + kResetDelayMs, PresetFrame());
    nextKeepAliveMs_ = replyAt + kResetDelayMs + kKeepAliveMs;
    return std::string("reset, back to preset ") + PresetName(preset_);
  }
  if (number == kRecall) {
    // Copied before values_ is overwritten, to find the settings that differ. A setting that was
    // changed but not stored is lost here, and the preset's value for it is reported.
    const auto before = values_;
    preset_ = value;
    values_ = presets_[preset_];
    ScheduleSettingsChanged(before, replyAt + kReportDelayMs);
    Schedule(replyAt + kReportDelayMs, PresetFrame());
    return "recall preset " + PresetName(value);
  }
  if (number == kStore) {
    // Does not touch preset_: after recalling M1 and storing to M3, a reset still goes back to M1.
    presets_[value] = values_;
    lastStored_ = value;
    return "store preset " + PresetName(value);
  }
  values_[number] = value;
  return std::string();
}

// After a recall or a reset the unit tells the panel every setting the
// change of preset moved, in parameter order (a limit before its volume),
// and then the preset itself, which gives the panel its window back.
void UnitSim::ScheduleSettingsChanged(const std::array<std::uint8_t, kParamCount + 1>& before,
                                      std::int64_t dueMs) {
  for (int n = kFirstSetting; n <= kLastSetting; ++n) {
    if (values_[n] != before[n]) {
      Schedule(dueMs, {MakeFrame(n, values_[n]), FrameKind::ChangeReport});
    }
  }
}

UnitSim::OutFrame UnitSim::PresetFrame() const {
  return {MakeFrame(kRecall, static_cast<std::uint8_t>(preset_)), FrameKind::PresetReport};
}

namespace {

bool SameReport(const std::array<std::uint8_t, 4>& a, const std::array<std::uint8_t, 4>& b) {
  return a[1] == b[1];
}

}  // namespace

// Keeps timed_ sorted by due time, which Poll and NextDeadline rely on when they look only at its
// front. When full, an older report of the same kind and parameter makes room, else the one due
// first.
void UnitSim::Schedule(std::int64_t dueMs, OutFrame frame) {
  if (timed_.size() >= kMaxQueuedFrames) {
    const auto same = std::find_if(timed_.begin(), timed_.end(), [&](const Timed& t) {
      return t.frame.kind == frame.kind && SameReport(t.frame.bytes, frame.bytes);
    });
    timed_.erase(same != timed_.end() ? same : timed_.begin());
  }
  // After every frame due at the same time, so that they keep their order.
  const auto at = std::upper_bound(timed_.begin(), timed_.end(), dueMs,
                                   [](std::int64_t t, const Timed& x) { return t < x.dueMs; });
  timed_.insert(at, {dueMs, frame});
}

void UnitSim::Enqueue(OutFrame frame) {
  if (frames_.size() >= kMaxQueuedFrames) {
    // The last one of the parameter, so that no older value follows it.
    const auto same = std::find_if(frames_.rbegin(), frames_.rend(), [&](const OutFrame& f) {
      return f.kind == frame.kind && SameReport(f.bytes, frame.bytes);
    });
    if (same != frames_.rend()) {
      *same = frame;  // keeps its place in the line, with the newest value
      return;
    }
    frames_.pop_front();
  }
  frames_.push_back(frame);
}

// One draw decides for the whole reply, so with answerTwice both copies are dropped or neither. A
// dropped reply still sets lastReplyMs_, so the quiet time after it runs as if it had been sent.
void UnitSim::QueueReply(std::uint8_t byte, std::int64_t nowMs) {
  if (faults_.dropRate > 0.0 && Random() < faults_.dropRate) {
    Note(nowMs, std::string("reply ") + (byte == kAck ? "AA" : "55") + " dropped");
    lastReplyMs_ = nowMs;
    return;
  }
  replies_.push_back({nowMs + faults_.latencyMs, byte});
  if (faults_.answerTwice) replies_.push_back({nowMs + faults_.latencyMs, byte});
}

// The unit may start a frame of its own only when nothing is half received or still to be
// answered, and enough time has passed since the last reply and the last byte in. NextDeadline
// works out the same moment, so the two must change together.
bool UnitSim::LineQuiet(std::int64_t nowMs) const {
  if (panelRetrying_ && nowMs - lastInputMs_ < kPanelRetryHoldMs) return false;
  return input_.empty() && replies_.empty() && nowMs - lastReplyMs_ >= kQuietAfterReplyMs &&
         nowMs - lastInputMs_ >= kByteGapMs;
}

void UnitSim::FrontPanelChange(int number, std::uint8_t value) {
  // number - 1 has to fit the address byte, so 256 is the highest. Numbers above 39 and values
  // outside a range are still sent as a report, but leave the unit's own state alone: 2=255 is
  // reported while P2 keeps its value, since its maximum is 250.
  if (number < 1 || number > 256) return;
  FrameKind kind = FrameKind::ChangeReport;
  if (number == kRecall && value < kPresetCount) {
    preset_ = value;
    values_ = presets_[preset_];
    kind = FrameKind::PresetReport;
  } else if (number == 1 && value == kMuteToggle) {
    muted_ = true;
    kind = FrameKind::MuteReport;
  } else if (number >= kFirstSetting && number <= kLastSetting && UnitAccepts(number, value)) {
    values_[number] = value;
  }
  std::array<std::uint8_t, 4> frame{kHeader, static_cast<std::uint8_t>(number - 1), value, 0};
  frame[3] = static_cast<std::uint8_t>(~(frame[0] + frame[1] + frame[2]));
  Enqueue({frame, kind});
}

void UnitSim::RandomFrontPanelChange() {
  const int number =
      kFirstSetting + static_cast<int>(Random() * (kLastSetting - kFirstSetting + 1));
  const UnitParam& row = kParams[number - 1];
  std::uint8_t value;
  if (row.sourceCode) {
    static constexpr std::uint8_t kSources[] = {0, 1, 2, 3, 4, 8};
    value = kSources[static_cast<int>(Random() * 6)];
  } else {
    value =
        static_cast<std::uint8_t>(row.min + static_cast<int>(Random() * (row.max - row.min + 1)));
  }
  FrontPanelChange(number, value);
}

// The order matters. Input comes first because it can queue a reply that is due at once, or answer
// the waiting frame before the timeout is judged. Replies go before the unit's own frames, and at
// most one such frame leaves in a call.
std::vector<std::uint8_t> UnitSim::Poll(std::int64_t nowMs) {
  if (lineClosed_) return {};
  if (faults_.silent) {
    // A hung unit forgets what it was about to say.
    replies_.clear();
    timed_.clear();
    frames_.clear();
    awaiting_.reset();
    input_.clear();
    return {};
  }
  if (!input_.empty()) ProcessInput(nowMs);

  std::vector<std::uint8_t> out;
  while (!replies_.empty() && replies_.front().dueMs <= nowMs) {
    out.push_back(replies_.front().byte);
    replies_.pop_front();
    lastReplyMs_ = nowMs;
  }

  // An unanswered frame is given up, not sent again; clearing awaiting_ lets the next one go.
  if (awaiting_ && nowMs - awaiting_->sentMs >= kReplyTimeoutMs) {
    SimEvent e;
    e.timeMs = nowMs;
    e.kind = EventKind::Reply;
    e.bytes.assign(awaiting_->frame.bytes.begin(), awaiting_->frame.bytes.end());
    e.text = "no reply";
    Emit(std::move(e));
    awaiting_.reset();
  }

  std::size_t due = 0;
  while (due < timed_.size() && timed_[due].dueMs <= nowMs) Enqueue(timed_[due++].frame);
  timed_.erase(timed_.begin(), timed_.begin() + static_cast<std::ptrdiff_t>(due));

  if (connected_ && frames_.empty() && !awaiting_ && nowMs >= nextKeepAliveMs_) {
    Enqueue({MakeFrame(kStore, 0), FrameKind::KeepAlive});
  }

  if (!awaiting_ && !frames_.empty() && LineQuiet(nowMs)) {
    const OutFrame f = frames_.front();
    frames_.pop_front();
    out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    awaiting_ = Awaiting{f, nowMs};
    nextKeepAliveMs_ = nowMs + kKeepAliveMs;
    SimEvent e;
    e.timeMs = nowMs;
    e.kind = EventKind::Report;
    e.bytes.assign(f.bytes.begin(), f.bytes.end());
    switch (f.kind) {
      case FrameKind::ChangeReport:
        e.text = "front panel";
        break;
      case FrameKind::PresetReport:
        e.text = "preset " + PresetName(f.bytes[2]);
        break;
      case FrameKind::MuteReport:
        e.text = "muted";
        break;
      case FrameKind::KeepAlive:
        e.text = "keep-alive";
        break;
    }
    Emit(std::move(e));
  }

  if (!out.empty()) {
    // Bits are flipped last, so the report event shows the frame as meant and BytesOut what really
    // leaves.
    std::vector<std::uint8_t> wire;
    wire.reserve(out.size());
    for (std::uint8_t b : out) wire.push_back(MaybeCorrupt(b));
    if (wire != out) Note(nowMs, "corrupted " + Hex(out) + " into " + Hex(wire));
    SimEvent e;
    e.timeMs = nowMs;
    e.kind = EventKind::BytesOut;
    e.bytes = wire;
    Emit(std::move(e));
    return wire;
  }
  return out;
}

// The earliest moment at which Poll could do something new, or nothing when the line is closed or
// the unit silent. The time may already have passed; RunOnce then waits 0 ms.
std::optional<std::int64_t> UnitSim::NextDeadline() const {
  if (lineClosed_ || faults_.silent) return std::nullopt;
  std::optional<std::int64_t> next;
  auto consider = [&next](std::int64_t t) {
    if (!next || t < *next) next = t;
  };
  if (!input_.empty()) consider(lastInputMs_ + kByteGapMs);
  if (!replies_.empty()) consider(replies_.front().dueMs);
  if (awaiting_) consider(awaiting_->sentMs + kReplyTimeoutMs);
  if (!timed_.empty()) consider(timed_.front().dueMs);
  // A unit frame waits for a quiet line; input and pending replies have deadlines of their own.
  if (!awaiting_ && input_.empty() && replies_.empty() && (!frames_.empty() || connected_)) {
    // The latest of the pauses LineQuiet asks for. An earlier time would wake the caller again and
    // again with nothing to send.
    std::int64_t t = std::max(lastReplyMs_ + kQuietAfterReplyMs, lastInputMs_ + kByteGapMs);
    if (panelRetrying_) t = std::max(t, lastInputMs_ + kPanelRetryHoldMs);
    if (frames_.empty()) t = std::max(t, nextKeepAliveMs_);
    consider(t);
  }
  return next;
}

}  // namespace orvane::sim
