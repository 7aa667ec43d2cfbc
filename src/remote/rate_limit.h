// The pace a page may send at. A page sends a slider's position at most 20 times a second
// while a finger drags it; the limit lets that through with room to spare. Past it, messages
// are refused one by one; a socket that keeps sending at more than twice the limit is a flood
// and is closed, which touches no other socket.
#pragma once

#include <algorithm>
#include <cstdint>

namespace orvane::remote {

class RateLimit {
 public:
  enum class Verdict { Accept, Refuse, Close };

  // perSecond messages a second on average, up to `burst` at once.
  constexpr RateLimit(int perSecond, int burst) : perSecond_(perSecond), burst_(burst) {}

  // One message at nowMs (a monotonic clock; never earlier than the last call).
  Verdict Take(std::int64_t nowMs) {
    const std::int64_t full = std::int64_t{burst_} * kUnit;
    if (!started_) {
      started_ = true;
      lastMs_ = nowMs;
      credit_ = full;
    }
    // perSecond_ messages a second are perSecond_ thousandths of a message a millisecond.
    const std::int64_t earned = std::max<std::int64_t>(0, nowMs - lastMs_) * perSecond_;
    lastMs_ = nowMs;
    credit_ = std::min(full, credit_ + earned);
    strikes_ = std::max<std::int64_t>(0, strikes_ - earned);
    if (credit_ >= kUnit) {
      credit_ -= kUnit;
      return Verdict::Accept;
    }
    strikes_ += kUnit;
    return strikes_ > full ? Verdict::Close : Verdict::Refuse;
  }

 private:
  static constexpr std::int64_t kUnit = 1000;  // one message, in thousandths
  int perSecond_;
  int burst_;
  bool started_ = false;
  std::int64_t lastMs_ = 0;
  std::int64_t credit_ = 0;   // thousandths of a message
  std::int64_t strikes_ = 0;  // thousandths of a refused message
};

}  // namespace orvane::remote
