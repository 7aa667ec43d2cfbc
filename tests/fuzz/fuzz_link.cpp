// The byte stream from the unit through the tick loop. The input is a
// script: each step either delivers a few bytes from "the unit", runs some
// ticks, or does what a person might (move a slider, click a button,
// connect, go offline). After every tick the invariants must hold:
//  - every slider within its range, every spin button within 0..its Max;
//  - at most one reply byte per tick, and the receive buffer empty after it;
//  - a frame rejected with 0x55 changed nothing on the panel.
// A script of 512 bytes holds some two hundred steps, thousands of ticks: as
// deep as the panel's waits go (600 ticks at most), at thousands of inputs a
// second, where scripts of 4 KiB ran at 1,500.
// libFuzzer options: -max_len=512
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/param_table.h"
#include "session/tick.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

using namespace orvane;

namespace {

// The checks of the harness are left out of the coverage: their comparisons,
// run over every control after every tick, would cost the most of an input
// and tell libFuzzer nothing about the panel.
#if defined(__clang__)
#define NOT_COVERED __attribute__((no_sanitize("coverage")))
#else
#define NOT_COVERED
#endif

constexpr const char* kTarget = "link";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s fuzz: %s\n", kTarget, what);
  std::abort();
}

// A digest of what a person could see of every control but the Save button,
// which blinks on its own: the fields of support/control_snapshot.h, hashed
// where the snapshot would build a string of each. Taken before nearly every
// tick, it must cost no allocation. The window's own Enabled is apart (see
// TickAndCheck).
class StateDigest {
 public:
  NOT_COVERED explicit StateDigest(const MainWindow& w) {
    for (const Control* c : w.AllControls()) {
      if (c == &w.SaveMode) continue;
      Add(c->Caption.Get());
      Add(c->BackColor.Get());
      Add(c->ForeColor.Get());
      Add(c->Enabled.Get());
      Add(c->Visible.Get());
      switch (c->Kind()) {
        case ControlKind::Button:
          Add(static_cast<int>(static_cast<const Button*>(c)->Pic.Get()));
          break;
        case ControlKind::CheckBox:
          Add(static_cast<const CheckBox*>(c)->Value());
          break;
        case ControlKind::OptionButton:
          Add(static_cast<const OptionButton*>(c)->Value());
          break;
        case ControlKind::SpinButton: {
          const auto* b = static_cast<const SpinButton*>(c);
          Add(b->Value());
          Add(b->Min.Get());
          Add(b->Max.Get());
          break;
        }
        case ControlKind::Slider: {
          const auto* b = static_cast<const Slider*>(c);
          Add(b->Value());
          Add(b->Min());
          Add(b->Max());
          Add(b->ToolTipText.Get());
          break;
        }
        case ControlKind::ComboBox: {
          const auto* b = static_cast<const ComboBox*>(c);
          Add(b->ListIndex());
          Add(static_cast<long long>(b->Entries().size()));
          break;
        }
        default:
          break;
      }
    }
  }
  bool operator==(const StateDigest&) const = default;

 private:
  // FNV-1a, with a separator after each field so that fields cannot run together.
  NOT_COVERED void Add(std::string_view bytes) {
    for (const char b : bytes) Mix(static_cast<std::uint8_t>(b));
    Mix(0xFF);
  }
  NOT_COVERED void Add(long long number) {
    for (int k = 0; k < 8; ++k) Mix(static_cast<std::uint8_t>(number >> (8 * k)));
  }
  NOT_COVERED void Mix(std::uint8_t b) { hash_ = (hash_ ^ b) * 0x100000001b3ULL; }

  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The digest of the panel as it is, taken afresh only when the window has
// counted a change since the last one: most ticks change nothing.
class Digests {
 public:
  NOT_COVERED const StateDigest& Now(const MainWindow& w) {
    if (!digest_ || at_ != w.Window.Changes()) {
      digest_.emplace(w);
      at_ = w.Window.Changes();
    }
    return *digest_;
  }

 private:
  std::optional<StateDigest> digest_;
  std::uint64_t at_ = 0;
};

// The sliders and spin buttons, whose values must stay in range: found once,
// so that the check after every step looks at nothing else, and looked at
// only when the window has counted a change since the last look.
struct Ranged {
  explicit Ranged(const MainWindow& w) : window(w) {
    for (const Control* c : w.AllControls()) {
      if (c->Kind() == ControlKind::Slider) sliders.push_back(static_cast<const Slider*>(c));
      if (c->Kind() == ControlKind::SpinButton) spins.push_back(static_cast<const SpinButton*>(c));
    }
  }
  NOT_COVERED void Check() {
    if (checked && checkedAt == window.Window.Changes()) return;
    checked = true;
    checkedAt = window.Window.Changes();
    for (const Slider* sl : sliders) {
      if (sl->Value() < sl->Min() || sl->Value() > sl->Max()) Fail("slider out of range");
    }
    for (const SpinButton* sp : spins) {
      if (sp->Value() < 0 || sp->Value() > sp->Max) Fail("spin out of range");
    }
  }
  const MainWindow& window;
  std::vector<const Slider*> sliders;
  std::vector<const SpinButton*> spins;
  bool checked = false;
  std::uint64_t checkedAt = 0;
};

void TickAndCheck(Panel& p, testing::FakePort& port, testing::FakePrompts& prompts, Ranged& ranged,
                  Digests& digests) {
  // A frame can only be read in a tick that starts with bytes waiting. Where
  // the window counts no change in the tick, nothing it shows changed.
  const bool mayRead = !port.Rx.empty();
  const std::uint64_t changes = p.w.Window.Changes();
  const std::optional<StateDigest> before =
      mayRead ? std::optional<StateDigest>(digests.Now(p.w)) : std::nullopt;
  const bool windowBefore = p.w.Window.Enabled;
  const bool waitingForReport = p.link.ReportWaitTicks > 0;
  const std::size_t writes = port.Writes.size();
  const std::size_t messages = prompts.Messages.size();
  RunTick(p);
  int replies = 0;
  bool rejected = false;
  for (std::size_t i = writes; i < port.Writes.size(); ++i) {
    if (port.Writes[i].size() == 1) {
      ++replies;
      rejected = port.Writes[i][0] == 0x55;
    }
  }
  if (replies > 1) Fail("more than one reply in a tick");
  if (replies == 1 && !port.Rx.empty()) Fail("bytes left after a reply");
  // The end of the wait for a preset report gives the window back in the
  // tick it runs out, whatever the tick read.
  const bool waitEnded = waitingForReport && p.link.ReportWaitTicks == 0 && p.w.Window.Enabled;
  if (mayRead && rejected && prompts.Messages.size() == messages &&
      port.Writes.size() == writes + 1 && p.w.Window.Changes() != changes &&
      (!(digests.Now(p.w) == *before) || (p.w.Window.Enabled != windowBefore && !waitEnded))) {
    Fail("a rejected frame changed the panel");
  }
  ranged.Check();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::PanelRig rig;
  testing::FakePort& port = rig.port;
  testing::FakePrompts& prompts = rig.prompts;
  Panel& p = rig.p;
  Ranged ranged(p.w);
  Digests digests;
  std::size_t i = 0;
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const std::uint8_t op = next();
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {  // the unit sends 1 to 8 bytes
        const int n = next() % 8 + 1;
        std::vector<std::uint8_t> bytes;
        bytes.reserve(n);
        for (int k = 0; k < n; ++k) bytes.push_back(next());
        port.Receive(bytes);
        break;
      }
      case 3:
      case 4: {  // some ticks
        const int n = next() % 16 + 1;
        for (int k = 0; k < n; ++k) TickAndCheck(p, port, prompts, ranged, digests);
        break;
      }
      case 5: {  // a person moves a slider
        const auto params = SliderParams();
        const std::uint8_t param = params[next() % params.size()];
        SliderOf(p.w, param)->UserScroll(next());
        break;
      }
      case 6: {  // a person clicks a button
        switch (next() % 6) {
          case 0:
            p.w.Mute.UserClick();
            break;
          case 1:
            p.w.SaveMode.UserClick();
            break;
          case 2:
            p.w.RunMode[next() % 5].UserClick();
            break;
          case 3:
            p.w.SuperBass.UserClick();
            break;
          case 4:
            p.w.MaxMusicVolume.UserUp();
            break;
          default:
            p.w.MusicPitch[next() % 11].UserClick();
            break;
        }
        break;
      }
      default:  // the link commands
        switch (next() % 3) {
          case 0:
            p.w.MenuConnect.UserClick();
            break;
          case 1:
            p.w.MenuOffline.UserClick();
            break;
          default:
            p.w.MenuReset.UserClick();
            break;
        }
        break;
    }
    ranged.Check();
  }
  return 0;
}
