/*
 * Holds the unit's parameters as rows of data and converts between window controls, wire values
 * and label texts. Each row names its control through member pointers, so one table serves any
 * MainWindow passed in. ToWire reads a control, FromWire computes the control's value for a wire
 * value, and SetFromWire applies it and refreshes the label. Numbers start at 1 and equal the
 * row's position, which every lookup relies on. The checks run on the constant rows at compile
 * time, and numbering and limit order again in the ParamTable constructor.
 */
#include "params/param_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "link/frame.h"
#include "model/selector.h"

namespace orvane {
namespace {

using W = MainWindow;
using K = ParamKind;
using M = WireMapping;
using F = LabelFormat;

// The member pointer is a template argument, so each instantiation is a plain function whose
// address fits in a constant row. The span hides how many buttons the row of controls has.
template <auto row>
std::span<Button> GroupOf(W& w) {
  return w.*row;
}
template <auto row>
void SelectIn(W& w, int index) {
  SelectButton(w.*row, index);
}
// Reads the selection back from the buttons themselves; a negative index means that none is
// selected, as ToWire treats it.
template <auto row>
int SelectedIn(const W& w) {
  return SelectedIndex(w.*row);
}

// The control columns of a row, by kind. The key-change row selects its
// centre by the centre's picture.
// clang-format off
//                               slider    display            group               select               selected               spin      chained  check     options
#define ORVANE_SL(name)          &W::name, &W::name##Display, nullptr,            nullptr,             nullptr,               nullptr,  0,       nullptr,  {}
// Each of these macros must fill the same nine columns in the order of ParamRow, because the rows
// are initialised by position.
#define ORVANE_ROW(name)         nullptr,  nullptr,           &GroupOf<&W::name>, &SelectIn<&W::name>, &SelectedIn<&W::name>, nullptr,  0,       nullptr,  {}
#define ORVANE_PITCH(name)       nullptr,  nullptr,           &GroupOf<&W::name>, &SelectPitch,        &SelectedPitch,        nullptr,  0,       nullptr,  {}
// A limit has a label but no slider of its own; `volume` is the number of the slider row it
// governs and lands in the chained column.
#define ORVANE_SP(name, volume)  nullptr,  &W::name##Display, nullptr,            nullptr,             nullptr,               &W::name, volume,  nullptr,  {}
#define ORVANE_CB(name)          nullptr,  nullptr,           nullptr,            nullptr,             nullptr,               nullptr,  0,       &W::name, {}
// The order matters: the first option stands for wire value 0, the second for 1.
#define ORVANE_OP(first, second) nullptr,  nullptr,           nullptr,            nullptr,             nullptr,               nullptr,  0,       nullptr,  {&W::first, &W::second}
#define ORVANE_NONE              nullptr,  nullptr,           nullptr,            nullptr,             nullptr,               nullptr,  0,       nullptr,  {}
// clang-format on

// Columns: number, control, kind, design range, mapping, wire range, label
// format, what the unit may report, the offline default (a wire
// value), then the control. The limits (30, 31) name the volume they govern.
// clang-format off
constexpr ParamRow kRows[] = {
    {1, nullptr, K::Command, 0, 0, M::Command, 0, 255, F::None, kNotApplied, kNoSelection, ORVANE_NONE},
    {2, "EchoDelay", K::Slider, 0, 250, M::Inverted, 0, 250, F::Plain, {250}, 180, ORVANE_SL(EchoDelay)},
    {3, "EchoRepat", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, {40}, 20, ORVANE_SL(EchoRepat)},
    {4, "ReverbDelay", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, {40}, 20, ORVANE_SL(ReverbDelay)},
    {5, "ReverbLevel", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, {40}, 20, ORVANE_SL(ReverbLevel)},
    {6, "EffectLevel", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, {40}, 20, ORVANE_SL(EffectLevel)},
    {7, "MicEQ100Hz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, {20}, 10, ORVANE_SL(MicEQ100Hz)},
    {8, "MicEQ300Hz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, {20}, 10, ORVANE_SL(MicEQ300Hz)},
    {9, "MicEQ900Hz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, {20}, 10, ORVANE_SL(MicEQ900Hz)},
    {10, "MicEQ2k7Hz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, {20}, 10, ORVANE_SL(MicEQ2k7Hz)},
    {11, "MicEQ8kHz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, {20}, 10, ORVANE_SL(MicEQ8kHz)},
    {12, "MicExciter", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, {40}, 0, ORVANE_SL(MicExciter)},
    {13, "EchoMode", K::Group, 0, 3, M::ButtonIndex, 0, 3, F::None, {3}, 0, ORVANE_ROW(EchoMode)},
    {14, "FeedbackMode", K::Group, 0, 3, M::ButtonIndex, 0, 3, F::None, {3}, 0, ORVANE_ROW(FeedbackMode)},
    {15, "FeedbackTime", K::Slider, 80, 120, M::MinMaxInverted, 80, 120, F::Milliseconds, {120, 40}, 120, ORVANE_SL(FeedbackTime)},
    {16, "MusicTreble", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, {20}, 10, ORVANE_SL(MusicTreble)},
    {17, "MusicMid", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, {20}, 10, ORVANE_SL(MusicMid)},
    {18, "MusicBass", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, {20}, 10, ORVANE_SL(MusicBass)},
    {19, "MusicPitch", K::Group, 0, 10, M::ButtonIndex, 0, 10, F::None, {10}, kPitchCentre, ORVANE_PITCH(MusicPitch)},
    {20, "MusicVocal", K::Group, 0, 3, M::ButtonIndex, 0, 3, F::None, {3}, 0, ORVANE_ROW(MusicVocal)},
    {21, "SubwoofLpf", K::Slider, 40, 160, M::MinMaxInverted, 40, 160, F::Hertz, {160, 40}, 100, ORVANE_SL(SubwoofLpf)},
    {22, "MusicBalance", K::Slider, 0, 20, M::Direct, 0, 20, F::BalancePercent, {20}, 10, ORVANE_SL(MusicBalance)},
    {23, "SuperBass", K::CheckBox, 0, 1, M::CheckState, 0, 1, F::None, {1}, 0, ORVANE_CB(SuperBass)},
    {24, "MicNoiseGate", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, {40}, 20, ORVANE_SL(MicNoiseGate)},
    {25, "SurroundMode1", K::OptionPair, 0, 1, M::OptionIndex, 0, 1, F::None, {1}, 0, ORVANE_OP(SurroundMode1, SurroundMode2)},
    {26, "SingSubwoofVolume", K::Slider, 0, 20, M::Inverted, 0, 20, F::Plain, {20}, 0, ORVANE_SL(SingSubwoofVolume)},
    {27, "MusicSelect", K::Group, 0, 5, M::SourceCode, 0, 8, F::None, {255}, kAutoInputWire, ORVANE_ROW(MusicSelect)},
    {28, "KaraokeMode", K::Group, 0, 4, M::ButtonIndex, 0, 4, F::None, {4}, 0, ORVANE_ROW(KaraokeMode)},
    {29, "MusicInputGain", K::Slider, 0, 31, M::MinMaxInverted, 0, 31, F::GainDecibel, {31}, 12, ORVANE_SL(MusicInputGain)},
    {30, "MaxMusicVolume", K::Spin, 1, 62, M::SpinValue, 1, 62, F::Plain, {62}, 62, ORVANE_SP(MaxMusicVolume, 32)},
    {31, "MaxMicVolume", K::Spin, 1, 42, M::SpinValue, 1, 42, F::Plain, {42}, 42, ORVANE_SP(MaxMicVolume, 33)},
    {32, "MusicVolume", K::Slider, 0, 62, M::Inverted, 0, 62, F::Plain, {62}, 30, ORVANE_SL(MusicVolume)},
    {33, "MicVolume", K::Slider, 0, 42, M::Inverted, 0, 42, F::Plain, {42}, 30, ORVANE_SL(MicVolume)},
    {34, "SurroundVolume", K::Slider, 0, 20, M::Inverted, 0, 20, F::Plain, {20}, 10, ORVANE_SL(SurroundVolume)},
    {35, "CenterVolume", K::Slider, 0, 20, M::Inverted, 0, 20, F::Plain, {20}, 10, ORVANE_SL(CenterVolume)},
    {36, "SubwoofVolume", K::Slider, 0, 20, M::Inverted, 0, 20, F::Plain, {20}, 10, ORVANE_SL(SubwoofVolume)},
    {37, "BgmVolume", K::Slider, 0, 62, M::Inverted, 0, 62, F::Plain, {62}, 35, ORVANE_SL(BgmVolume)},
    {38, "RunMode", K::Preset, 0, 4, M::ButtonIndex, 0, 4, F::None, {4}, kNoSelection, ORVANE_ROW(RunMode)},
    {39, "RunMode", K::Preset, 0, 4, M::ButtonIndex, 0, 4, F::None, kNotApplied, kNoSelection, ORVANE_ROW(RunMode)},
};
// clang-format on
#undef ORVANE_SL
#undef ORVANE_ROW
#undef ORVANE_PITCH
#undef ORVANE_SP
#undef ORVANE_CB
#undef ORVANE_OP
#undef ORVANE_NONE

// The Orvane table is checked as it is compiled; ParamTable checks any
// table again when it is made.
constexpr bool RowsAreNumberedInOrder(std::span<const ParamRow> rows) {
  // Row n must sit at index n - 1, since Find and operator[] index by number without searching.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].number != i + 1) return false;
  }
  return true;
}
// A limit comes before the volume it governs: OffLineStatus sets the rows in
// table order, and a volume's default is measured against its limit.
constexpr bool LimitsPrecedeTheirVolumes(std::span<const ParamRow> rows) {
  // A limit that names no volume has chained 0 and fails the first test. That test also keeps
  // chained within the table, so it must come before the lookup of its row. Limit 30 passes with
  // volume 32, which is later in the table and a slider.
  for (const ParamRow& r : rows) {
    if (r.kind != K::Spin) continue;
    if (r.chained <= r.number || r.chained > rows.size()) return false;
    if (rows[r.chained - 1].kind != K::Slider) return false;
  }
  return true;
}
static_assert(std::size(kRows) == 39);
static_assert(RowsAreNumberedInOrder(kRows));
static_assert(LimitsPrecedeTheirVolumes(kRows));
// MuteClick sends its toggle under kSystemParam, so that number has to be a command row.
static_assert(kRows[kSystemParam - 1].kind == K::Command);
// The sign of device.max tells the two preset rows apart, here and in the constructor: negative
// means the row's value is not applied from a report.
static_assert(kRows[37].kind == K::Preset && kRows[37].device.max >= 0);  // 38 recalls
static_assert(kRows[38].kind == K::Preset && kRows[38].device.max < 0);   // 39 stores

// Gives "+3dB" for 3, "-3dB" for -3 and "0dB" for 0, which takes no sign. to_string already
// supplies the minus.
std::string Signed(int d, const char* unit) {
  if (d == 0) return std::string("0") + unit;
  return (d > 0 ? "+" : "") + std::to_string(d) + unit;
}

// Clamps instead of letting the cast wrap: 300 becomes 255, where a bare cast would give 44, and
// -5 becomes 0.
std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

// Rejects a wrong table with std::logic_error before any lookup can use it, then sorts row numbers
// into the slider and selector lists and the two preset slots. Rows of other kinds are in none of
// these, and presets are not listed as selectors although they too are rows of buttons.
ParamTable::ParamTable(std::span<const ParamRow> rows) : rows_(rows) {
  if (rows.empty() || !RowsAreNumberedInOrder(rows) || rows[0].kind != K::Command) {
    throw std::logic_error(
        "a parameter table is numbered 1, 2, ... with the system commands first");
  }
  if (!LimitsPrecedeTheirVolumes(rows)) {
    throw std::logic_error("a limit comes before the slider it governs");
  }
  for (const ParamRow& r : rows) {
    if (r.kind == K::Slider) sliders_.push_back(r.number);
    if (r.kind == K::Group) selectors_.push_back(r.number);
    if (r.kind != K::Preset) continue;
    std::uint8_t& preset = r.device.max >= 0 ? recall_ : store_;
    // Numbers start at 1, so 0 marks a slot not yet taken; a second row for the same slot is
    // refused.
    if (preset != 0) throw std::logic_error("a unit has one recall and one store of a preset");
    preset = r.number;
  }
}

// Accepts any number and returns null outside 1 to Size(), as for 0 or 40 in a table of 39 rows.
const ParamRow* ParamTable::Find(int number) const {
  return number >= 1 && number <= Size() ? &rows_[number - 1] : nullptr;
}
// Does no range check: the number must be from 1 to Size(). Use Find for a number that may be out
// of range.
const ParamRow& ParamTable::operator[](int number) const { return rows_[number - 1]; }

// Follows the chained column backwards: in the Orvane table volume 32 gives row 30, and a slider
// without a limit gives null.
const ParamRow* ParamTable::LimitOf(int volume) const {
  for (const ParamRow& row : rows_) {
    if (row.kind == K::Spin && row.chained == volume) return &row;
  }
  return nullptr;
}

// Null both for an unknown number and for a row without a slider, such as a selector row.
Slider* ParamTable::SliderOf(MainWindow& w, int number) const {
  const ParamRow* r = Find(number);
  return r && r->slider ? &(w.*(r->slider)) : nullptr;
}
const Slider* ParamTable::SliderOf(const MainWindow& w, int number) const {
  const ParamRow* r = Find(number);
  return r && r->slider ? &(w.*(r->slider)) : nullptr;
}
// Limits have a label too, so for row 30 this returns one while SliderOf returns null.
Label* ParamTable::DisplayOf(MainWindow& w, int number) const {
  const ParamRow* r = Find(number);
  return r && r->display ? &(w.*(r->display)) : nullptr;
}

// Reads the control as it stands now, so a handler must change the control before calling this.
// The number must be a valid row, and results are clamped to a byte, not to the row's own wire
// range.
std::uint8_t ParamTable::ToWire(const MainWindow& w, int number) const {
  const ParamRow& r = (*this)[number];
  switch (r.mapping) {
    // The slider's lowest position is the highest value: with Max 62, position 32 gives 30.
    // Changing Max therefore changes the wire value of an unmoved slider.
    case M::Inverted: {
      const Slider& s = w.*(r.slider);
      return Byte(s.Max() - s.Value());
    }
    // Mirrors the position within its own range, which need not start at 0: from 80 to 120,
    // position 90 gives 110.
    case M::MinMaxInverted: {
      const Slider& s = w.*(r.slider);
      return Byte(s.Min() + s.Max() - s.Value());
    }
    case M::Direct:
      return Byte((w.*(r.slider)).Value());
    // With no button selected the index is negative and 0 goes out, the same as for the first
    // button.
    case M::ButtonIndex: {
      const int i = r.selected(w);
      return Byte(i < 0 ? 0 : i);
    }
    // The automatic input has a wire code that is not its button index, so it is swapped here and
    // swapped back in FromWire.
    case M::SourceCode: {
      const int i = r.selected(w);
      return Byte(i == kAutoInput ? kAutoInputWire : (i < 0 ? 0 : i));
    }
    case M::CheckState:
      return (w.*(r.check)).Value() == 0 ? 0 : 1;
    // Looks only at the first option, so 1 also results when neither option is on.
    case M::OptionIndex:
      return (w.*(r.options[0])).Value() ? 0 : 1;
    case M::SpinValue:
      return Byte((w.*(r.spin)).Value());
    // A command row has no control to read; it falls through to 0.
    case M::Command:
      break;
  }
  return 0;
}

// The inverse of ToWire for sliders and the source row, without any clamping: with Max 20, wire 25
// gives -5. The slider's present Max is used, so a volume's limit must be in place before its
// value is converted.
int ParamTable::FromWire(const MainWindow& w, int number, int wire) const {
  const ParamRow& r = (*this)[number];
  switch (r.mapping) {
    case M::Inverted:
      return (w.*(r.slider)).Max() - wire;
    case M::MinMaxInverted: {
      const Slider& s = w.*(r.slider);
      return s.Min() + s.Max() - wire;
    }
    case M::SourceCode:
      return wire == kAutoInputWire ? kAutoInput : wire;
    // For the remaining mappings control and wire value are the same number, which also lets
    // kNoSelection reach a preset row unchanged.
    default:
      return wire;
  }
}

// Sends nothing itself, but setting a check box or an option raises its handler, which sends if
// the panel is online. OffLineStatus disables Mute first for that reason.
void ParamTable::SetFromWire(MainWindow& w, int n, int wire) const {
  const ParamRow& row = (*this)[n];
  switch (row.kind) {
    // The label is made from the slider read back after the set, so it shows the value the slider
    // really took.
    case K::Slider:
      (w.*(row.slider)).SetValue(FromWire(w, n, wire));
      (w.*(row.display)).Caption = LabelText(n, ToWire(w, n));
      break;
    case K::Group:
    case K::Preset:
      row.select(w, FromWire(w, n, wire));
      break;
    case K::CheckBox:
      (w.*(row.check)).SetValue(FromWire(w, n, wire));
      break;
    // Only 1 picks the second option; any other value picks the first.
    case K::OptionPair:
      (w.*(row.options[FromWire(w, n, wire) == 1 ? 1 : 0])).SetValue(true);
      break;
    // Limits are left untouched here: a caller has to set the spin button, its label and the
    // volume's Max together, as OffLineStatus does.
    case K::Spin:
    case K::Command:
      break;
  }
}

// Takes a wire value, not a slider position, so pass it what ToWire returns.
std::string ParamTable::LabelText(int number, int wire) const {
  return FormatLabel((*this)[number].format, wire);
}

// The table is built and checked on the first call, and every later call returns the same object.
const ParamTable& OrvaneParamTable() {
  static const ParamTable table(kRows);
  return table;
}

// Works on the wire value alone and needs no window.
std::string FormatLabel(LabelFormat format, int w) {
  switch (format) {
    case F::Plain:
      return std::to_string(w);
    // The scale is centred on 10: wire 13 reads "+3dB" and wire 7 "-3dB".
    case F::EqDecibel:
      return Signed(w - 10, "dB");
    // Zero lies at 12 here, so the range 0 to 31 reads from "-12dB" to "+19dB".
    case F::GainDecibel:
      return Signed(w - 12, "dB");
    // Below 10 is left and above is right, in steps of 10%: wire 7 reads "L+30%" and wire 14
    // "R+40%". The centre is a plain "0" without a percent sign.
    case F::BalancePercent: {
      const int d = 10 - w;
      if (d == 0) return "0";
      return (d > 0 ? "L+" : "R+") + std::to_string(10 * (d > 0 ? d : -d)) + "%";
    }
    case F::Hertz:
      return std::to_string(w) + "Hz";
    case F::Milliseconds:
      return std::to_string(w) + "ms";
    // Rows without a label text, such as selectors and check boxes, get an empty string.
    case F::None:
      break;
  }
  return {};
}

}  // namespace orvane
