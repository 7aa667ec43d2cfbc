// The one context every procedure of the panel works on: the unit's profile
// (panel/unit_profile.h), the window model, the link state, the serial port
// and the prompts. Passed by reference, never held in a global.
#pragma once

#include "link/frame.h"
#include "link/link_state.h"
#include "link/serial_port.h"
#include "model/captions.h"
#include "model/window_model.h"
#include "panel/prompts.h"
#include "panel/unit_profile.h"

namespace orvane {

struct Panel {
  // The model variant of this build.
  static constexpr int kBuildVariant = 3;

  Panel(const UnitProfile& unit, SerialPort& p, Prompts& pr, int variant = kBuildVariant)
      : profile(unit), variant(variant), w(variant, unit.captions), port(p), prompts(pr) {}
  const UnitProfile& profile;
  const int variant;  // the variant the window is built for; LoadWindow makes it ModelVariant
  MainWindow w;
  LinkState link;
  SerialPort& port;
  Prompts& prompts;

  // The online flag: the panel is online exactly while Mute is enabled.
  bool Online() const { return w.Mute.Enabled; }
  // The language shown, read off the Open File item (ShownLanguage), and the
  // language flag: Chinese exactly while that item reads "打开文件".
  Language CurrentLanguage() const { return ShownLanguage(profile.captions, w); }
  bool Chinese() const { return CurrentLanguage() == kChinese; }
};

// The senders of link/frame.h on the panel's own link state and port.
inline void SendComFrame(Panel& p) { SendComFrame(p.link, p.port); }
inline void StartCommand(Panel& p, std::uint8_t param, std::uint8_t value,
                         std::int16_t wait = kAckWaitTicks) {
  StartCommand(p.link, p.port, param, value, wait);
}
inline void SendSignOff(Panel& p) { SendSignOff(p.link, p.port); }

}  // namespace orvane
