#include "params/offline.h"

#include "model/selector.h"
#include "panel/messages.h"
#include "params/param_table.h"

namespace orvane {
namespace {

// The panel's defaults for the sliders, as the wire value each stands for,
// in the order they are set. The value label shows LabelText of that value.
struct SliderDefault {
  std::uint8_t param;
  int wire;
};
const SliderDefault kMusicDefaults[] = {
    {16, 10}, {17, 10}, {18, 10}, {22, 10}, {21, 100},
};
const SliderDefault kOutputDefaults[] = {
    {33, 30}, {32, 30}, {36, 10}, {35, 10}, {34, 10}, {37, 35}, {29, 12}, {7, 10},
    {8, 10},  {9, 10},  {10, 10}, {11, 10}, {12, 0},  {24, 20}, {26, 0},  {15, 120},
};
const SliderDefault kEffectDefaults[] = {
    {2, 180}, {3, 20}, {4, 20}, {5, 20}, {6, 20},
};

void SetSliderDefaults(MainWindow& w, std::span<const SliderDefault> rows) {
  for (const SliderDefault& d : rows) {
    Slider& s = *SliderOf(w, d.param);
    s.SetValue(FromWire(w, d.param, d.wire));
    DisplayOf(w, d.param)->Caption = LabelText(d.param, ToWire(w, d.param));
  }
}

void SetLimitDefault(SpinButton& spin, Label& display, Slider& volume, int limit) {
  spin.SetValue(limit);
  display.Caption = std::to_string(spin.Value());
  // The spin button's own handler rescales its slider when the value
  // changes; when it did not change (or the handler is not wired) the
  // slider must still end with the limit as its Max.
  volume.SetMax(spin.Value());
}

}  // namespace

void OffLineStatus(Panel& p) {
  MainWindow& w = p.w;
  w.Window.Enabled = false;
  // Going offline sends nothing: with Mute disabled before the spin buttons,
  // the check box and the options are reset, their handlers only rescale
  // and repaint. (Mute is disabled again, and painted, further down.)
  w.Mute.Enabled = false;
  w.StatusDisplay.Caption = p.Chinese() ? kStatusOfflineZh : kStatusOfflineEn;

  SelectButton(w.MusicSelect, kAutoInput);
  SelectButton(w.MusicVocal, 0);
  SelectPitch(w, kPitchCentre);

  SetSliderDefaults(w, kMusicDefaults);
  SetLimitDefault(w.MaxMusicVolume, w.MaxMusicVolumeDisplay, w.MusicVolume, 62);
  SetLimitDefault(w.MaxMicVolume, w.MaxMicVolumeDisplay, w.MicVolume, 42);
  w.SuperBass.SetValue(0);
  w.SurroundMode1.SetValue(true);
  SetSliderDefaults(w, kOutputDefaults);
  SelectButton(w.FeedbackMode, 0);
  SetSliderDefaults(w, kEffectDefaults);
  SelectButton(w.KaraokeMode, 0);
  SelectButton(w.EchoMode, 0);
  SelectButton(w.RunMode, -1);

  w.Mute.Enabled = false;
  w.Mute.BackColor = kButtonFace;
  w.MenuOffline.Enabled = false;
  w.MenuConnect.Enabled = true;
  w.ComSelect.Enabled = true;

  LinkState& l = p.link;
  l.TxParam = 0;
  l.TxValue = 0;
  l.AckWaitTicks = 0;
  l.TxRetries = 0;
  l.LinkWatchdogTicks = 0;
  w.LoadFile.SetValue(0);
  l.UploadStep = 0;
  l.ReportWaitTicks = 0;
  l.ShortTicksLeft = 0;
  w.Window.Enabled = true;
}

}  // namespace orvane
