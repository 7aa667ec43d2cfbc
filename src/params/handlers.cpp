/*
 * Turns a person's clicks and moves into window changes and, while the panel is online, into
 * commands. Most handlers change the control first and then let the parameter table read the wire
 * value back from the window. SaveModeClick and RunModeClick share SaveBlinkTicks, which decides
 * whether a preset click recalls or stores.
 */
#include "params/handlers.h"

#include "link/frame.h"
#include "model/leading_number.h"
#include "model/selector.h"
#include "params/param_table.h"

namespace orvane {

// The label shows the wire value, not the slider's position: on an inverted slider with Max 40,
// position 0 reads "40".
void SliderScroll(Panel& p, int param) {
  MainWindow& w = p.w;
  const ParamTable& t = p.profile.params;
  const std::uint8_t wire = t.ToWire(w, param);
  const std::string text = t.LabelText(param, wire);
  t.SliderOf(w, param)->ToolTipText = text;
  t.DisplayOf(w, param)->Caption = text;
  if (!p.Online()) return;
  StartCommand(p, static_cast<std::uint8_t>(param), wire);
}

// The button is selected before ToWire runs, since ToWire reads the selection.
void GroupClick(Panel& p, int param, int index) {
  const ParamTable& t = p.profile.params;
  t[param].select(p.w, index);
  if (!p.Online()) return;
  StartCommand(p, static_cast<std::uint8_t>(param), t.ToWire(p.w, param));
}

void CheckBoxClick(Panel& p, int param) {
  const ParamTable& t = p.profile.params;
  if (!(p.w.*(t[param].check)).Enabled || !p.Online()) return;
  StartCommand(p, static_cast<std::uint8_t>(param), t.ToWire(p.w, param));
}

// The option's index is itself the wire value, so the table is not asked for it.
void OptionClick(Panel& p, int param, int option) {
  const OptionButton& o = p.w.*(p.profile.params[param].options[option]);
  if (!o.Enabled || !p.Online()) return;
  StartCommand(p, static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(option));
}

// The volume's label keeps its value while the slider's scale changes. With the label at "30", a
// limit of 20 cuts it to "20" and puts the slider at 0; with "10" the label stays and the slider
// goes to 10.
void MaxVolumeChange(Panel& p, int param) {
  MainWindow& w = p.w;
  const ParamTable& t = p.profile.params;
  const ParamRow& row = t[param];
  SpinButton& spin = w.*(row.spin);
  Label& limitLabel = w.*(row.display);
  Slider& volume = *t.SliderOf(w, row.chained);
  Label& volumeLabel = *t.DisplayOf(w, row.chained);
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
  // The command is a toggle, so the colour may change only when it is really sent.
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
  const ParamTable& t = p.profile.params;
  t[t.RecallPreset()].select(w, index);
  // Ticks still running mean Save was clicked before: this click then stores instead of recalling.
  if (p.link.SaveBlinkTicks <= 0) {
    StartCommand(p, p.profile.params.RecallPreset(), static_cast<std::uint8_t>(index));
    // The unit's preset report gives the window back.
    w.Window.Enabled = false;
    p.link.ReportWaitTicks = kReportWaitTicks;
  } else {
    // Ends the pending save, so the next preset click recalls again.
    p.link.SaveBlinkTicks = 0;
    w.SaveMode.BackColor = kButtonFace;
    StartCommand(p, p.profile.params.StorePreset(), static_cast<std::uint8_t>(index));
  }
}

}  // namespace orvane
