// The unit's own frames. Choices the protocol leaves open, taken as a user
// of the panel would want them:
//  - An input selection whose low three bits are 6 or 7 names no input
//    button. It is still accepted (the unit's report is never refused for
//    its input bits): the Auto mark follows bit 3, and no input button is
//    lit, so the panel does not claim an input the unit did not name.
//  - A maximum volume of 0 is shown as it is: the spin button holds 0, its
//    label reads "0" and the governed slider has a single position. The
//    next click on the up arrow gives 1, the spin button's lowest setting.
//  - A preset report that brings the panel online also locks the port list,
//    as Connect does, when the unit reported without a Connect: a rescan
//    would close the port under an online panel.
//  - The validity test judges only the bytes that were actually read: a
//    read that returns fewer bytes than were counted before it is judged by
//    what it returned, and nothing is read past the end of the buffer.
#include "device/frame_reader.h"

#include "link/frame.h"
#include "model/selector.h"
#include "panel/messages.h"
#include "params/param_table.h"

namespace orvane {
namespace {

// What the panel accepts from the unit for address bytes 1 to 37, when it
// differs from the parameter's own wire range.
struct Accepted {
  int max;         // highest w accepted
  int raiseBelow;  // w below this is taken as this (0: none)
};
Accepted AcceptedOf(int param) {
  switch (param) {
    case 15:
      return {120, 40};
    case 21:
      return {160, 40};
    case 27:
      return {255, 0};
    case 30:
      return {62, 0};
    case 31:
      return {42, 0};
    case 32:
      return {62, 0};
    case 33:
      return {42, 0};
    default:
      return {Param(param).wireMax, 0};
  }
}

void ApplySlider(MainWindow& w, int param, int wire) {
  SliderOf(w, param)->SetValue(FromWire(w, param, wire));
  DisplayOf(w, param)->Caption = LabelText(param, wire);
}

void ApplyMaxVolume(MainWindow& w, int param, int wire) {
  const bool music = param == 30;
  SpinButton& spin = music ? w.MaxMusicVolume : w.MaxMicVolume;
  spin.Enabled = false;  // its handler must neither send nor rescale
  spin.SetReportedValue(wire);
  (music ? w.MaxMusicVolumeDisplay : w.MaxMicVolumeDisplay).Caption = LabelText(param, wire);
  (music ? w.MusicVolume : w.MicVolume).SetMax(wire);
  spin.Enabled = true;
}

}  // namespace

bool ApplyDeviceChange(Panel& p, std::uint8_t address, std::uint8_t value) {
  if (address < 1 || address > 37) return false;
  MainWindow& w = p.w;
  const int param = address + 1;
  const Accepted accepted = AcceptedOf(param);
  int wire = value;
  if (wire > accepted.max) return false;
  if (wire < accepted.raiseBelow) wire = accepted.raiseBelow;

  const ParamRow& row = Param(param);
  switch (row.kind) {
    case ParamKind::Slider:
      ApplySlider(w, param, wire);
      break;
    case ParamKind::Group:
      if (param == 19) {
        SelectPitch(w, wire);
      } else if (param == 27) {
        wire &= 0x0F;
        SelectButton(w.MusicSelect, -1);
        if (wire & 0x08) w.MusicSelect[kAutoInput].BackColor = kRed;
        // Input 5 is the Auto button's own index and lights it like any other.
        const int input = wire & 0x07;
        if (input < static_cast<int>(w.MusicSelect.size())) w.MusicSelect[input].BackColor = kRed;
      } else {
        SelectButton(row.group(w), wire);
      }
      break;
    case ParamKind::CheckBox:
      w.SuperBass.Enabled = false;
      w.SuperBass.SetValue(wire);
      w.SuperBass.Enabled = true;
      break;
    case ParamKind::OptionPair: {
      OptionButton& option = wire == 0 ? w.SurroundMode1 : w.SurroundMode2;
      option.Enabled = false;
      option.SetValue(true);
      option.Enabled = true;
      break;
    }
    case ParamKind::Spin:
      ApplyMaxVolume(w, param, wire);
      break;
    case ParamKind::Command:
      return false;
  }
  p.link.RxValue = static_cast<std::uint8_t>(wire);
  return true;
}

void ReadComData(Panel& p) {
  LinkState& l = p.link;
  MainWindow& w = p.w;
  l.RxBuffer = p.port.Input();
  l.AckReply = kReplyReject;
  const bool valid = l.RxLastCount >= 4 && IsValidFrame(l.RxBuffer.data(), l.RxBuffer.size());
  if (valid) {
    l.AckReply = kReplyAccept;
    l.RxParamByte = l.RxBuffer[1];
    l.RxValue = l.RxBuffer[2];
    const std::uint8_t address = l.RxParamByte;
    if (address == 0) {
      if (l.RxValue == kMuteToggle) w.Mute.BackColor = kRed;
    } else if (address <= 37) {
      if (!ApplyDeviceChange(p, address, l.RxValue)) {
        l.AckReply = kReplyReject;
      } else if (address == 37) {
        if (w.MenuConnect.Enabled) {
          w.MenuConnect.Enabled = false;
          w.MenuOffline.Enabled = true;
          // Also when the unit reported without a Connect: the port list
          // stays locked while the panel is online.
          w.ComSelect.Enabled = false;
          w.Mute.Enabled = true;
          DisplayConnect(p);
          w.LoadFile.SetValue(1);
        } else {
          w.Window.Enabled = true;
          l.ReportWaitTicks = 0;
        }
      }
    }
  }
  p.port.ClearOutput();
  const std::uint8_t reply[1] = {l.AckReply};
  p.port.Output(reply);
  p.port.ClearInput();
  l.RxQuietTicks = 0;
  l.RxLastCount = 0;
}

}  // namespace orvane
