/*
 * Carries a user's action on a control into the window model and, while the panel is online, on to
 * the unit as a parameter number and a value. Offline, sliders, button groups and volume limits
 * still change the window but send nothing. SaveModeClick and RunModeClick share SaveBlinkTicks,
 * which decides what a run mode click sends.
 */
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
  MainWindow& w = p.w;
  const ParamRow& row = Param(param);
  if (param == 19) {
    SelectPitch(w, index);
  } else {
    SelectButton(row.group(w), index);
  }
  if (!p.Online()) return;
  // Under the SourceCode mapping the kAutoInput button goes out as 8; otherwise the index itself
  // is sent.
  const int wire = row.mapping == WireMapping::SourceCode && index == kAutoInput ? 8 : index;
  StartCommand(p, static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(wire));
}

void SuperBassClick(Panel& p) {
  if (!p.w.SuperBass.Enabled || !p.Online()) return;
  StartCommand(p, 23, p.w.SuperBass.Value() == 0 ? 0 : 1);
}

void SurroundModeClick(Panel& p, int option) {
  const OptionButton& o = option == 0 ? p.w.SurroundMode1 : p.w.SurroundMode2;
  if (!o.Enabled || !p.Online()) return;
  StartCommand(p, 25, static_cast<std::uint8_t>(option));
}

void MaxVolumeChange(Panel& p, int param) {
  MainWindow& w = p.w;
  const bool music = param == 30;
  SpinButton& spin = music ? w.MaxMusicVolume : w.MaxMicVolume;
  Label& limitLabel = music ? w.MaxMusicVolumeDisplay : w.MaxMicVolumeDisplay;
  Slider& volume = music ? w.MusicVolume : w.MicVolume;
  Label& volumeLabel = music ? w.MusicVolumeDisplay : w.MicVolumeDisplay;
  if (!spin.Enabled) return;
  limitLabel.Caption = std::to_string(spin.Value());
  const int limit = spin.Value();
  volume.SetMax(limit);
  // The label holds the volume and the slider holds limit minus volume, so a new limit moves the
  // slider even when the volume stays. With a limit of 40, a label of 25 puts the slider at 15; a
  // label of 50 is cut to 40 and puts it at 0.
  if (LeadingWholeNumber(volumeLabel.Caption) > limit) volumeLabel.Caption = limitLabel.Caption;
  volume.SetValue(limit - static_cast<int>(LeadingWholeNumber(volumeLabel.Caption)));
  if (!p.Online()) return;
  StartCommand(p, static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(spin.Value()));
}

// A click while TxParam is nonzero is dropped whole, so the colour flips only together with a
// toggle command.
void MuteClick(Panel& p) {
  if (p.link.TxParam != 0) return;
  p.w.Mute.BackColor = p.w.Mute.BackColor == kRed ? kButtonFace : kRed;
  StartCommand(p, 1, kMuteToggle);
}

void SaveModeClick(Panel& p) {
  p.link.SaveBlinkTicks = 500;
  p.w.SaveMode.BackColor = kRed;
}

void RunModeClick(Panel& p, int index) {
  MainWindow& w = p.w;
  if (!p.Online()) return;
  SelectButton(w.RunMode, index);
  // With no save pending, 38 goes out and the window locks. After SaveModeClick, a click on index
  // 2 sends 39 with 2 and clears the count, so the next click sends 38 again.
  if (p.link.SaveBlinkTicks <= 0) {
    StartCommand(p, 38, static_cast<std::uint8_t>(index));
    // The unit's preset report gives the window back.
    w.Window.Enabled = false;
    p.link.ReportWaitTicks = kReportWaitTicks;
  } else {
    p.link.SaveBlinkTicks = 0;
    w.SaveMode.BackColor = kButtonFace;
    StartCommand(p, 39, static_cast<std::uint8_t>(index));
  }
}

}  // namespace orvane
