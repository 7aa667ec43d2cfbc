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
//  - While the window waits for the preset report of a recall or reset,
//    every setting the unit reports starts the wait again (a slow unit
//    reports one setting after another first); a keep-alive does not, or a
//    lost preset report would hold the window for as long as the unit lives.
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

void ApplySlider(MainWindow& w, const ParamTable& t, const ParamRow& row, int wire) {
  (w.*(row.slider)).SetValue(t.FromWire(w, row.number, wire));
  (w.*(row.display)).Caption = t.LabelText(row.number, wire);
}

// The unit's report of the input selection is a flag byte: bit 3 is
// automatic selection, the low three bits the input in use.
void ApplyInputReport(MainWindow& w, const ParamRow& row, int wire) {
  std::span<Button> buttons = row.group(w);
  SelectButton(buttons, -1);
  if (wire & kAutoInputWire) buttons[kAutoInput].BackColor = kRed;
  // Input 5 is the Auto button's own index and lights it like any other.
  const int input = wire & 0x07;
  if (input < static_cast<int>(buttons.size())) buttons[input].BackColor = kRed;
}

void ApplyMaxVolume(MainWindow& w, const ParamTable& t, const ParamRow& row, int wire) {
  SpinButton& spin = w.*(row.spin);
  spin.Enabled = false;  // its handler must neither send nor rescale
  spin.SetReportedValue(wire);
  (w.*(row.display)).Caption = t.LabelText(row.number, wire);
  t.SliderOf(w, row.chained)->SetMax(wire);
  spin.Enabled = true;
}

// The check box and the options raise their Click when set from code; set
// disabled, their handlers send nothing.
template <typename C, typename V>
void SetDisabled(C& control, V value) {
  control.Enabled = false;
  control.SetValue(value);
  control.Enabled = true;
}

// The row whose frames the unit sends with this address byte and the panel
// applies; nullptr for the system frame and the frames that change nothing.
const ParamRow* AppliedRow(const ParamTable& t, std::uint8_t address) {
  const ParamRow* row = t.Find(address + 1);
  return row && row->device.max >= 0 ? row : nullptr;
}

}  // namespace

bool ApplyDeviceChange(Panel& p, std::uint8_t address, std::uint8_t value) {
  const ParamTable& t = p.profile.params;
  const ParamRow* found = AppliedRow(t, address);
  if (!found || value > found->device.max) return false;
  const ParamRow& row = *found;
  MainWindow& w = p.w;
  int wire = value < row.device.floor ? row.device.floor : value;

  switch (row.kind) {
    case ParamKind::Slider:
      ApplySlider(w, t, row, wire);
      break;
    case ParamKind::Group:
    case ParamKind::Preset:
      if (row.mapping == WireMapping::SourceCode) {
        wire &= 0x0F;  // the upper four bits carry nothing
        ApplyInputReport(w, row, wire);
      } else {
        row.select(w, wire);
      }
      break;
    case ParamKind::CheckBox:
      SetDisabled(w.*(row.check), wire);
      break;
    case ParamKind::OptionPair:
      SetDisabled(w.*(row.options[wire]), true);
      break;
    case ParamKind::Spin:
      ApplyMaxVolume(w, t, row, wire);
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
  l.RxBuffer = TakeWaiting(l, p.port);
  l.AckReply = kReplyReject;
  const bool valid = l.RxLastCount >= 4 && IsValidFrame(l.RxBuffer.data(), l.RxBuffer.size());
  if (valid) {
    l.AckReply = kReplyAccept;
    l.RxParamByte = l.RxBuffer[1];
    l.RxValue = l.RxBuffer[2];
    const std::uint8_t address = l.RxParamByte;
    const ParamRow* applied = AppliedRow(p.profile.params, address);
    if (address + 1 == kSystemParam) {
      if (l.RxValue == kMuteToggle) w.Mute.BackColor = kRed;
    } else if (applied) {
      if (!ApplyDeviceChange(p, address, l.RxValue)) {
        l.AckReply = kReplyReject;
      } else if (applied->number != p.profile.params.RecallPreset()) {
        // A unit still reporting what its recall or reset moved is not
        // lost: the wait for its preset report starts again.
        if (l.ReportWaitTicks > 0) l.ReportWaitTicks = kReportWaitTicks;
      } else {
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
  l.ReplyTick = l.TickCount;
  ClearWaiting(l, p.port);
  l.RxQuietTicks = 0;
  l.RxLastCount = 0;
}

}  // namespace orvane
