// The window read without a mouse, as tables keyed by the controls: which
// caption names and which describes each control for a screen reader, and
// the order of the Tab key. MainWindow's constructor links the speech; the
// window asks for the Tab order once it is built.
#include <algorithm>
#include <ranges>
#include <span>
#include <utility>

#include "model/window_model.h"

namespace orvane {
namespace {

// One control, or a row of buttons, as a cell of these tables names it.
// C is Control, or const Control where the table only reads.
template <class C>
class Controls {
 public:
  Controls(C& one) : members_{&one} {}
  template <std::ranges::range Row>
  Controls(Row& row) {
    for (auto& b : row) members_.push_back(&b);
  }
  const std::vector<C*>& Members() const { return members_; }

 private:
  std::vector<C*> members_;
};

}  // namespace

// A slider, a spin button and their value labels have no caption of their
// own: each is named by the caption below it, and the slider's description
// is its value label's text (its position alone means nothing: the value
// grows downwards, on the unit's scale). The buttons of a row and the
// options are described by their heading; the port list is named by it.
void MainWindow::LinkSpeech() {
  struct ValueSpeech {
    Control& control;
    Label& display;
    Label& caption;
  };
  const ValueSpeech values[] = {
      {MusicTreble, MusicTrebleDisplay, Label1100},
      {MusicMid, MusicMidDisplay, Label1200},
      {MusicBass, MusicBassDisplay, Label1300},
      {MusicBalance, MusicBalanceDisplay, Label1400},
      {MusicInputGain, MusicInputGainDisplay, Label2},
      {SubwoofLpf, SubwoofLpfDisplay, Label1500},
      {MicVolume, MicVolumeDisplay, Label1600},
      {MusicVolume, MusicVolumeDisplay, Label1700},
      {SubwoofVolume, SubwoofVolumeDisplay, Label1800},
      {BgmVolume, BgmVolumeDisplay, Label2100},
      {CenterVolume, CenterVolumeDisplay, Label1900},
      {SurroundVolume, SurroundVolumeDisplay, Label2000},
      {MicEQ100Hz, MicEQ100HzDisplay, Label12},
      {MicEQ300Hz, MicEQ300HzDisplay, Label13},
      {MicEQ900Hz, MicEQ900HzDisplay, Label14},
      {MicEQ2k7Hz, MicEQ2k7HzDisplay, Label15},
      {MicEQ8kHz, MicEQ8kHzDisplay, Label16},
      {MicExciter, MicExciterDisplay, Label2500},
      {MicNoiseGate, MicNoiseGateDisplay, Label2600},
      {SingSubwoofVolume, SingSubwoofVolumeDisplay, Label2700},
      {FeedbackTime, FeedbackTimeDisplay, Label2800},
      {EchoDelay, EchoDelayDisplay, Label3000},
      {EchoRepat, EchoRepatDisplay, Label3100},
      {ReverbDelay, ReverbDelayDisplay, Label3200},
      {ReverbLevel, ReverbLevelDisplay, Label3300},
      {EffectLevel, EffectLevelDisplay, Label3400},
      {MaxMusicVolume, MaxMusicVolumeDisplay, Label600},
      {MaxMicVolume, MaxMicVolumeDisplay, Label700},
  };
  for (const ValueSpeech& r : values) {
    r.control.SpokenBy = &r.caption;
    r.control.DescribedBy = &r.display;
    r.display.DescribedBy = &r.caption;
  }

  struct HeadingSpeech {
    Controls<Control> controls;
    Label& heading;
    bool names = false;  // the heading names the controls rather than describing them
  };
  const HeadingSpeech headings[] = {
      {MusicSelect, Label100},      {MusicVocal, Label200},     {MusicPitch, Label300},
      {FeedbackMode, Label2900},    {KaraokeMode, Label3500},   {EchoMode, Label3600},
      {RunMode, Label3700},         {SurroundMode1, Label1000}, {SurroundMode2, Label1000},
      {ComSelect, Label3800, true},
  };
  for (const HeadingSpeech& r : headings) {
    for (Control* c : r.controls.Members()) (r.names ? c->SpokenBy : c->DescribedBy) = &r.heading;
  }
}

// The rows of the panel from top to bottom, each from left to right; the
// controls of one row of buttons in the order they stand now (left to
// right, then top to bottom). Hidden controls are in the order too: the
// Tab key passes over them.
std::vector<const Control*> MainWindow::TabOrder() const {
  const Controls<const Control> stops[] = {
      MusicSelect,    MusicVocal,   MusicPitch,     MusicTreble,       MusicMid,
      MusicBass,      MusicBalance, MusicInputGain, SubwoofLpf,        MaxMusicVolume,
      MaxMicVolume,   SuperBass,    Mute,           SurroundMode1,     SurroundMode2,
      MicVolume,      MusicVolume,  BgmVolume,      SubwoofVolume,     CenterVolume,
      SurroundVolume, MicEQ100Hz,   MicEQ300Hz,     MicEQ900Hz,        MicEQ2k7Hz,
      MicEQ8kHz,      MicExciter,   MicNoiseGate,   SingSubwoofVolume, FeedbackTime,
      FeedbackMode,   EchoDelay,    EchoRepat,      ReverbDelay,       ReverbLevel,
      EffectLevel,    KaraokeMode,  EchoMode,       RunMode,           SaveMode,
      ComSelect,
  };
  std::vector<const Control*> order;
  for (const Controls<const Control>& stop : stops) {
    std::vector<const Control*> members = stop.Members();
    std::stable_sort(members.begin(), members.end(), [](const Control* a, const Control* b) {
      return std::pair(a->Left.Get(), a->Top.Get()) < std::pair(b->Left.Get(), b->Top.Get());
    });
    order.insert(order.end(), members.begin(), members.end());
  }
  return order;
}

}  // namespace orvane
