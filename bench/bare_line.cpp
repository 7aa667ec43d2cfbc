// bench_bare_line: the floor of the panel's exchanges with the unit, written
// apart from the panel: none of its session, link or serial code, only the
// protocol as the unit speaks it, on the device through Linux's own terminal
// interface. It is what any program needs at the least to do the same
// exchange on the same line, so the panel's figures are given as ratios to it.
//
// Plain termios rather than QSerialPort: a floor built on Qt would carry
// Qt's own start (its libraries loaded, the application object, the event
// loop) into the floor, and the ratio would then hide what orvane-ctl pays
// for being a Qt program; the line needs none of it. The 28800 baud of the
// unit has no B constant, so the rate is set with termios2 (BOTHER), as Qt
// sets it; a pty takes it and ignores it.
//
//   bench_bare_line --device PATH [--connect VARIANT] [--frames HEX8,HEX8,...] [--sign-off]
//   bench_bare_line --device PATH [--connect VARIANT] --reader SECONDS
//
// In order: the connect exchange (the connect frame, its acknowledgement, the
// unit's preset report after its own delay, our reply), each frame of
// --frames once the previous one was acknowledged, and the sign-off frame
// drained to the line. Every frame of the unit's that comes meanwhile is
// answered 0xAA, and no frame of ours follows such a reply sooner than the
// unit's burst gap (kByteGapMs of the simulated unit: it reads bytes less
// than 5 ms apart as one burst). --reader only answers the unit's frames
// for SECONDS (after the connect exchange, where one is asked: the unit then
// sends its keep-alives). Prints "key value" lines; exits 0 when done, 2 when the port
// cannot be opened, 3 when the unit refused a frame or did not answer.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "unit_sim.h"

namespace {

constexpr std::uint8_t kHeader = 0xAA;
constexpr std::uint8_t kAccept = 0xAA;
constexpr std::uint8_t kReject = 0x55;
constexpr std::uint8_t kPresetAddress = 37;  // the unit's preset report: parameter 38
constexpr std::int64_t kGapNs = orvane::sim::kByteGapMs * 1'000'000;
constexpr int kAckTimeoutMs = 1000;
constexpr int kReportTimeoutMs = 6000;

std::int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

using Frame = std::array<std::uint8_t, 4>;

Frame MakeFrame(std::uint8_t address, std::uint8_t value) {
  Frame f{kHeader, address, value, 0};
  f[3] = static_cast<std::uint8_t>(~(f[0] + f[1] + f[2]));
  return f;
}

bool Valid(const std::uint8_t* f) {
  return f[0] == kHeader && static_cast<std::uint8_t>(f[0] + f[1] + f[2] + f[3]) == 0xFF;
}

class Line {
 public:
  bool Open(const char* path) {
    fd_ = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    termios2 t{};
    if (ioctl(fd_, TCGETS2, &t) != 0) return false;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD);
    t.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER;
    t.c_ispeed = t.c_ospeed = 28800;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return ioctl(fd_, TCSETS2, &t) == 0;
  }

  bool Write(const std::uint8_t* bytes, std::size_t n) {
    while (n > 0) {
      const ssize_t w = write(fd_, bytes, n);
      if (w > 0) {
        bytes += w;
        n -= static_cast<std::size_t>(w);
      } else if (w < 0 && errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, 100);
      } else if (!(w < 0 && errno == EINTR)) {
        return false;
      }
    }
    return true;
  }

  // Waits until bytes come or the time is up; what came is appended to in_.
  bool ReadUntil(std::int64_t deadlineNs) {
    for (;;) {
      std::uint8_t buf[256];
      const ssize_t r = read(fd_, buf, sizeof buf);
      if (r > 0) {
        in_.insert(in_.end(), buf, buf + r);
        return true;
      }
      if (r < 0 && errno != EAGAIN && errno != EINTR) return false;
      const std::int64_t left = deadlineNs - NowNs();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, static_cast<int>((left + 999'999) / 1'000'000));
    }
  }

  // Answers every whole frame of the unit's at the head of what came; bytes
  // that start no valid frame are dropped one by one. The address byte of
  // the last frame answered, or -1.
  int AnswerFrames() {
    int last = -1;
    std::size_t at = 0;
    while (in_.size() - at >= 4) {
      if (!Valid(&in_[at])) {
        ++at;
        continue;
      }
      last = in_[at + 1];
      at += 4;
      const std::uint8_t reply = kAccept;
      if (!Write(&reply, 1)) break;
      repliedNs_ = NowNs();
      ++answered_;
    }
    if (in_.size() - at < 4 && !in_.empty() && in_[at] != kHeader) at = in_.size();
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(at));
    return last;
  }

  // Sends a frame of ours, not sooner than the unit's burst gap after our
  // last reply, and waits for its answer: the first byte that comes. What
  // follows it is the unit's own.
  bool Command(const Frame& f) {
    const std::int64_t ready = repliedNs_ + kGapNs;
    while (NowNs() < ready) {
      const std::int64_t left = ready - NowNs();
      timespec t{static_cast<time_t>(left / 1'000'000'000),
                 static_cast<long>(left % 1'000'000'000)};
      nanosleep(&t, nullptr);
    }
    if (firstWriteNs_ == 0) firstWriteNs_ = NowNs();
    if (!Write(f.data(), f.size())) return false;
    const std::int64_t deadline = NowNs() + std::int64_t{kAckTimeoutMs} * 1'000'000;
    while (in_.empty()) {
      if (!ReadUntil(deadline)) return false;
    }
    const std::uint8_t answer = in_.front();
    in_.erase(in_.begin());
    if (answer != kAccept) {
      std::fprintf(stderr, "bench_bare_line: the unit answered %02X to %02X %02X %02X %02X\n",
                   answer, f[0], f[1], f[2], f[3]);
      return false;
    }
    ++acked_;
    AnswerFrames();
    return true;
  }

  // The unit's frames until one with `address` was answered.
  bool AwaitFrame(std::uint8_t address, int timeoutMs) {
    const std::int64_t deadline = NowNs() + std::int64_t{timeoutMs} * 1'000'000;
    for (;;) {
      while (in_.size() >= 4) {
        const std::size_t before = in_.size();
        if (AnswerFrames() == address) return true;
        if (in_.size() == before) break;
      }
      if (!ReadUntil(deadline)) return false;
    }
  }

  // Answers the unit's frames until the time is up.
  void Serve(std::int64_t untilNs) {
    while (NowNs() < untilNs) {
      if (ReadUntil(untilNs)) AnswerFrames();
    }
  }

  void Drain() { ioctl(fd_, TCSBRK, 1); }

  std::int64_t FirstWriteNs() const { return firstWriteNs_; }
  long Acked() const { return acked_; }
  long Answered() const { return answered_; }

 private:
  int fd_ = -1;
  std::vector<std::uint8_t> in_;
  std::int64_t repliedNs_ = 0;
  std::int64_t firstWriteNs_ = 0;
  long acked_ = 0;
  long answered_ = 0;
};

bool ParseFrames(const std::string& text, std::vector<Frame>& frames) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    const std::string hex = text.substr(pos, comma - pos);
    if (hex.size() != 8) return false;
    Frame f{};
    for (int i = 0; i < 4; ++i) {
      char* end = nullptr;
      const std::string byte = hex.substr(2 * static_cast<std::size_t>(i), 2);
      f[static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(std::strtoul(byte.c_str(), &end, 16));
      if (*end != '\0') return false;
    }
    frames.push_back(f);
    pos = comma + 1;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_bare_line --device PATH [--connect VARIANT] [--frames HEX8,...] "
               "[--sign-off]\n"
               "       bench_bare_line --device PATH [--connect VARIANT] --reader SECONDS\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string device;
  int variant = -1;
  std::vector<Frame> frames;
  bool signOff = false;
  double readerSeconds = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--device" && more) {
      device = argv[++i];
    } else if (a == "--connect" && more) {
      variant = std::atoi(argv[++i]);
    } else if (a == "--frames" && more) {
      if (!ParseFrames(argv[++i], frames)) return Usage();
    } else if (a == "--sign-off") {
      signOff = true;
    } else if (a == "--reader" && more) {
      readerSeconds = std::atof(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (device.empty()) return Usage();
  Line line;
  if (!line.Open(device.c_str())) {
    std::fprintf(stderr, "bench_bare_line: cannot open %s: %s\n", device.c_str(),
                 std::strerror(errno));
    return 2;
  }
  if (variant >= 0) {
    if (!line.Command(MakeFrame(0, static_cast<std::uint8_t>(variant))) ||
        !line.AwaitFrame(kPresetAddress, kReportTimeoutMs)) {
      std::fprintf(stderr, "bench_bare_line: the connect exchange failed\n");
      return 3;
    }
  }
  if (readerSeconds >= 0) {
    line.Serve(NowNs() + static_cast<std::int64_t>(readerSeconds * 1e9));
    std::printf("frames_answered %ld\n", line.Answered());
    return 0;
  }
  for (const Frame& f : frames) {
    if (!line.Command(f)) return 3;
  }
  if (signOff) {
    const Frame f = MakeFrame(0, orvane::sim::kSignOff);
    if (!line.Write(f.data(), f.size())) return 3;
    line.Drain();
  }
  std::printf("first_write_ns %lld\nframes_acked %ld\nframes_answered %ld\n",
              static_cast<long long>(line.FirstWriteNs()), line.Acked(), line.Answered());
  return 0;
}
