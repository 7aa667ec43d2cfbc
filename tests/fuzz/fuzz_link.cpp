// The byte stream from the unit through the tick loop. The input is a
// script: each step either delivers a few bytes from "the unit", runs some
// ticks, or does what a person might (move a slider, click a button,
// connect, go offline). After every tick the invariants must hold:
//  - every slider within its range, every spin button within 0..its Max;
//  - at most one reply byte per tick, and the receive buffer empty after it;
//  - a frame rejected with 0x55 changed nothing on the panel.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "params/param_table.h"
#include "session/session.h"
#include "support/control_snapshot.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"

using namespace orvane;

namespace {

[[noreturn]] void Fail(const char* what) {
  (void)what;
  __builtin_trap();
}

// Every control but the Save button, which blinks on its own.
PanelSnapshot StateWithoutSave(const MainWindow& w) {
  PanelSnapshot snap = Snapshot(w);
  snap.erase("SaveMode");
  return snap;
}

void CheckRanges(const MainWindow& w) {
  for (const Control* c : w.AllControls()) {
    if (auto* sl = dynamic_cast<const Slider*>(c)) {
      if (sl->Value() < sl->Min() || sl->Value() > sl->Max()) Fail("slider out of range");
    } else if (auto* sp = dynamic_cast<const SpinButton*>(c)) {
      if (sp->Value() < 0 || sp->Value() > sp->Max) Fail("spin out of range");
    }
  }
}

void TickAndCheck(Panel& p, testing::FakePort& port, testing::FakePrompts& prompts) {
  // A frame can only be read in a tick that starts with bytes waiting.
  const bool mayRead = !port.Rx.empty();
  const PanelSnapshot before = mayRead ? StateWithoutSave(p.w) : PanelSnapshot();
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
  if (mayRead && rejected && prompts.Messages.size() == messages &&
      port.Writes.size() == writes + 1 && StateWithoutSave(p.w) != before) {
    Fail("a rejected frame changed the panel");
  }
  CheckRanges(p.w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::FakePort port;
  testing::FakePrompts prompts;
  Panel p(port, prompts);
  LoadWindow(p);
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
        for (int k = 0; k < n; ++k) bytes.push_back(next());
        port.Receive(bytes);
        break;
      }
      case 3:
      case 4: {  // some ticks
        const int n = next() % 16 + 1;
        for (int k = 0; k < n; ++k) TickAndCheck(p, port, prompts);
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
    CheckRanges(p.w);
  }
  return 0;
}
