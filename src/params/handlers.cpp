#include "params/handlers.h"

#include "link/frame.h"
#include "model/leading_number.h"
#include "model/selector.h"
#include "params/param_table.h"

namespace orvane {

void SliderScroll(Panel& p, int param) {
  MainWindow& w = p.w;
  const std::uint8_t wire = ToWire(w, param);
  const std::string text = LabelText(param, wire);
  SliderOf(w, param)->ToolTipText = text;
  DisplayOf(w, param)->Caption = text;
  if (!p.Online()) return;
  StartCommand(p, static_cast<std::uint8_t>(param), wire);
}

void GroupClick(Panel& p, int param, int index) {
  Param(param).select(p.w, index);
  if (!p.Online()) return;
  StartCommand(p, static_cast<std::uint8_t>(param), ToWire(p.w, param));
}

void SuperBassClick(Panel& p) {
  if (!p.w.SuperBass.Enabled || !p.Online()) return;
  StartCommand(p, kSuperBassParam, ToWire(p.w, kSuperBassParam));
}

void SurroundModeClick(Panel& p, int option) {
  const OptionButton& o = p.w.*(Param(kSurroundModeParam).options[option]);
  if (!o.Enabled || !p.Online()) return;
  StartCommand(p, kSurroundModeParam, static_cast<std::uint8_t>(option));
}

void MaxVolumeChange(Panel& p, int param) {
  MainWindow& w = p.w;
  const ParamRow& row = Param(param);
  SpinButton& spin = w.*(row.spin);
  Label& limitLabel = w.*(row.display);
  Slider& volume = *SliderOf(w, row.chained);
  Label& volumeLabel = *DisplayOf(w, row.chained);
  if (!spin.Enabled) return;
  limitLabel.Caption = std::to_string(spin.Value());
  const int limit = spin.Value();
  volume.SetMax(limit);
  if (LeadingWholeNumber(volumeLabel.Caption) > limit) volumeLabel.Caption = limitLabel.Caption;
  volume.SetValue(limit - static_cast<int>(LeadingWholeNumber(volumeLabel.Caption)));
  if (!p.Online()) return;
  StartCommand(p, static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(spin.Value()));
}

void MuteClick(Panel& p) {
  if (p.link.TxParam != 0) return;
  p.w.Mute.BackColor = p.w.Mute.BackColor == kRed ? kButtonFace : kRed;
  StartCommand(p, kSystemParam, kMuteToggle);
}

void SaveModeClick(Panel& p) {
  p.link.SaveBlinkTicks = 500;
  p.w.SaveMode.BackColor = kRed;
}

void RunModeClick(Panel& p, int index) {
  MainWindow& w = p.w;
  if (!p.Online()) return;
  SelectButton(w.RunMode, index);
  if (p.link.SaveBlinkTicks <= 0) {
    StartCommand(p, kRecallPresetParam, static_cast<std::uint8_t>(index));
    // The unit's preset report gives the window back.
    w.Window.Enabled = false;
    p.link.ReportWaitTicks = kReportWaitTicks;
  } else {
    p.link.SaveBlinkTicks = 0;
    w.SaveMode.BackColor = kButtonFace;
    StartCommand(p, kStorePresetParam, static_cast<std::uint8_t>(index));
  }
}

}  // namespace orvane
