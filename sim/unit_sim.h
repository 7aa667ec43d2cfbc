// The simulated unit: the unit's side of the serial protocol as a plain engine, with no port
// and no clock of its own. The caller hands it the bytes that came from the panel with Feed()
// and collects what the unit sends with Poll(); both take the current time in milliseconds, so
// a test drives it with a made-up clock and sees the same bytes every run.
//
// What the unit does:
// - Keeps the 39 parameters. Parameter 1 is the system channel (0 sign-off, 1..3 connect,
//   10 mute toggle, 11 reset); 2..37 are settings kept in the unit's ranges; 38 recalls and
//   39 stores one of five presets (0..4). The settings start at the panel's offline defaults.
// - Answers every frame from the panel with one byte: 0xAA when it takes it, 0x55 when the
//   header, the checksum, the address byte (39 and up) or the value (outside the unit's range)
//   is wrong, or when the frame came short.
// - Connect: acknowledges, then reports the current preset (AA 25 n chk) a little later.
//   Recall: acknowledges, switches, reports the preset. Reset: acknowledges, and reports the
//   preset about a second later, after a "reboot" that drops unsaved settings (they go back to
//   the current preset's stored ones; stored presets survive). Mute: acknowledges, and reports
//   AA 00 0A 4B when the toggle leaves the unit muted. Sign-off: acknowledges and goes quiet.
// - While connected it sends a harmless keep-alive (address byte 38, AA 26 00 2F) about every
//   second, so that the panel's watchdog keeps hearing from it.
// - Each frame the unit sends waits for the panel's one-byte reply before the next goes out.
//   While a unit frame waits, a lone 0xAA/0x55 is that reply; a 0xAA followed by an address
//   byte is a command of the panel that crossed our frame (the panel then took our header for
//   its acknowledgement and will never reply; the wait times out). Unit frames go out only
//   when the line is quiet: no panel command half received, no reply of ours still pending,
//   and a short pause after our last reply, so they never fall into the panel's read of an
//   acknowledgement. After a rejection the panel's command is still waiting (it will be sent
//   again), so unit frames also wait until a frame is accepted or the panel has gone quiet.
// - Lone bytes that are not part of a frame (a late reply, noise) are dropped without an
//   answer: answering them would start an endless exchange of reject bytes with the panel,
//   which answers every read with one byte too.
//
// Under a stream from the panel that never pauses, the unit holds a bounded
// part of it and a bounded queue of its own frames (see kMaxBurstBytes,
// kMaxQueuedFrames).
//
// Faults, settable at any time: silence (the unit hangs: it reads and drops everything and
// sends nothing), rejection of every frame (nothing applied), dropping a fraction of reply
// bytes (the command is still applied; only the acknowledgement is lost), corrupting a
// fraction of outgoing bytes (one random bit flipped), reply latency, every reply sent twice,
// and closing the line.
// The random choices come from a seeded generator, so a fault run can be repeated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::sim {

inline constexpr int kParamCount = 39;
inline constexpr std::uint8_t kHeader = 0xAA;
inline constexpr std::uint8_t kAck = 0xAA;
inline constexpr std::uint8_t kNak = 0x55;
inline constexpr int kPresetCount = 5;

// System channel values (parameter 1).
inline constexpr std::uint8_t kSignOff = 0;
inline constexpr std::uint8_t kMuteToggle = 10;
inline constexpr std::uint8_t kReset = 11;

// Timing of the unit, in milliseconds.
inline constexpr std::int64_t kByteGapMs = 5;           // a pause this long ends a burst of bytes
inline constexpr std::int64_t kReportDelayMs = 50;      // reply to connect/recall/mute -> report
inline constexpr std::int64_t kResetDelayMs = 1000;     // reset reply -> preset report
inline constexpr std::int64_t kKeepAliveMs = 1000;      // pace of keep-alives while connected
inline constexpr std::int64_t kQuietAfterReplyMs = 50;  // no unit frame this soon after a reply
inline constexpr std::int64_t kReplyTimeoutMs = 500;    // the panel's reply to a unit frame
// After a rejection the panel resends the same frame when its wait (about half a second) runs
// out, and meanwhile takes any byte 0xAA for its acknowledgement; our own frames wait until
// the panel has been quiet this long, so that none of them passes for an acknowledgement.
inline constexpr std::int64_t kPanelRetryHoldMs = 1000;

// Bounds that keep the unit's memory flat under a stream with no pause. A
// burst that holds this many bytes without being a frame is judged (and
// rejected) at once rather than at its end, and the rest of it is dropped
// as it comes.
inline constexpr std::size_t kMaxBurstBytes = 64;
// At most this many unit frames wait to go out, and as many wait for their
// time: a line that is never quiet holds them back while front-panel
// changes keep coming. Once full, a new report takes the place of the
// waiting one of the same parameter, else of the oldest.
inline constexpr std::size_t kMaxQueuedFrames = 1024;

// One row per parameter: its name (the panel's control), and the values the unit takes.
struct UnitParam {
  int number;
  const char* name;
  std::uint8_t min;
  std::uint8_t max;
  std::uint8_t factory;  // the unit's setting after a factory reset
  bool sourceCode;       // music input: 0..4 and 8 (automatic) only
};

// The 39 rows, indexed by parameter number - 1.
const std::array<UnitParam, kParamCount>& UnitParams();
// Whether the unit takes value for parameter number (1..39).
bool UnitAccepts(int number, std::uint8_t value);
// "P2 EchoDelay"; "P?" for numbers outside 1..39.
std::string ParamLabel(int number);

// The 4-byte frame for a parameter number and a value; the checksum makes the bytes sum to 0xFF.
std::array<std::uint8_t, 4> MakeFrame(int number, std::uint8_t value);
bool FrameChecksumOk(std::span<const std::uint8_t> frame);

struct Faults {
  bool silent = false;         // read and drop everything, send nothing
  bool rejectAll = false;      // answer every frame with 0x55 and apply nothing
  double dropRate = 0.0;       // fraction of reply bytes that never leave the unit
  double corruptRate = 0.0;    // fraction of outgoing bytes with one bit flipped
  std::int64_t latencyMs = 0;  // delay of each reply byte
  bool answerTwice = false;    // every reply byte goes out twice (a unit that echoes)
};

enum class EventKind {
  BytesIn,   // bytes from the panel, as they came
  BytesOut,  // bytes to the panel, as they left (after corruption)
  Command,   // a frame from the panel and the unit's verdict: ok = acknowledged
  Report,    // a frame of the unit's own: change report, preset report, mute, keep-alive
  Reply,     // the panel's reply to a unit frame: ok = 0xAA; text says NAK, timeout, garbled
  Note,      // anything else worth a line in the monitor
};

struct SimEvent {
  std::int64_t timeMs = 0;
  EventKind kind = EventKind::Note;
  std::vector<std::uint8_t> bytes;
  int param = 0;  // parameter number, 0 when none
  int value = -1;
  bool ok = false;
  std::string text;
};

// One monitor line for an event, without the time stamp.
std::string FormatEvent(const SimEvent& event);

class UnitSim {
 public:
  explicit UnitSim(std::uint64_t seed = 1);

  // Bytes that arrived from the panel at nowMs. Answers go to the queue that Poll() empties.
  void Feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
  // Everything due to be sent at nowMs, after the unit's timers have run.
  std::vector<std::uint8_t> Poll(std::int64_t nowMs);
  // The next time at which Poll() may have something to do; nullopt when nothing is pending.
  std::optional<std::int64_t> NextDeadline() const;

  // A change made at the unit's own front panel: parameter number 1..39 and a value. The
  // value is sent as given (so that the panel's range test can be tried); the unit keeps it
  // only when it lies in the unit's range. Parameter 38 switches to that preset.
  void FrontPanelChange(int number, std::uint8_t value);
  // A front-panel change to a random parameter (2..37) and a random value in its range.
  void RandomFrontPanelChange();

  void SetFaults(const Faults& faults);
  const Faults& GetFaults() const { return faults_; }
  // The unit pulls the line; the transport closes its end when it sees LineClosed().
  void CloseLine(std::int64_t nowMs);
  bool LineClosed() const { return lineClosed_; }

  // Current value of parameter 2..39 (38: the preset in use; 39: the last stored preset).
  std::uint8_t Value(int number) const;
  std::uint8_t StoredValue(int preset, int number) const;
  bool Connected() const { return connected_; }
  bool Muted() const { return muted_; }
  int Preset() const { return preset_; }
  int ModelVariant() const { return variant_; }
  // True while a unit frame is out and its reply has not come.
  bool AwaitingReply() const { return awaiting_.has_value(); }
  // Bytes of the panel kept until their burst is judged.
  std::size_t InputHeld() const { return input_.size(); }
  // Unit frames waiting to go out or for their time.
  std::size_t FramesWaiting() const { return frames_.size() + timed_.size(); }

  // Events are kept in Events() unless a callback takes them.
  void SetEventCallback(std::function<void(const SimEvent&)> callback);
  const std::vector<SimEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }

 private:
  enum class FrameKind { ChangeReport, PresetReport, MuteReport, KeepAlive };
  struct OutFrame {
    std::array<std::uint8_t, 4> bytes;
    FrameKind kind;
  };
  struct Timed {
    std::int64_t dueMs;
    OutFrame frame;
  };
  struct Awaiting {
    OutFrame frame;
    std::int64_t sentMs;
  };
  struct Reply {
    std::int64_t dueMs;
    std::uint8_t byte;
  };

  void ProcessInput(std::int64_t nowMs);
  // Returns false when the head of the input has to wait for more bytes.
  bool TakeReply(std::int64_t nowMs);
  void HandleCommand(const std::array<std::uint8_t, 4>& frame, std::int64_t nowMs);
  // Applies a valid frame; returns a note for the monitor, or nullopt for a rejected value.
  std::optional<std::string> Apply(int number, std::uint8_t value, std::int64_t nowMs);
  void RejectBurst(const std::string& why, std::int64_t nowMs);
  void QueueReply(std::uint8_t byte, std::int64_t nowMs);
  void ScheduleSettingsChanged(const std::array<std::uint8_t, kParamCount + 1>& before,
                               std::int64_t dueMs);
  void Schedule(std::int64_t dueMs, OutFrame frame);
  void Enqueue(OutFrame frame);
  OutFrame PresetFrame() const;
  bool LineQuiet(std::int64_t nowMs) const;
  void Emit(SimEvent event);
  void Note(std::int64_t nowMs, std::string text);
  double Random();
  std::uint8_t MaybeCorrupt(std::uint8_t byte);

  Faults faults_;
  bool lineClosed_ = false;
  std::uint64_t rng_;

  std::array<std::uint8_t, kParamCount + 1> values_{};  // by parameter number
  std::array<std::array<std::uint8_t, kParamCount + 1>, kPresetCount> presets_{};
  int preset_ = 0;
  int lastStored_ = 0;
  int variant_ = 0;
  bool connected_ = false;
  bool muted_ = false;

  std::vector<std::uint8_t> input_;
  std::int64_t lastInputMs_ = 0;
  bool discarding_ = false;     // dropping the rest of a rejected burst
  bool panelRetrying_ = false;  // our last verdict was a rejection: the panel will resend

  std::deque<Reply> replies_;
  std::int64_t lastReplyMs_ = -1000000;
  std::vector<Timed> timed_;
  std::deque<OutFrame> frames_;
  std::optional<Awaiting> awaiting_;
  std::int64_t nextKeepAliveMs_ = 0;
  std::vector<std::uint8_t> out_;

  std::function<void(const SimEvent&)> callback_;
  std::vector<SimEvent> events_;
};

}  // namespace orvane::sim
