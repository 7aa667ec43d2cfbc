/*
 * Holds the parameter rows as constant data and the conversions that read them. A lookup by number
 * finds the row, the row's mapping picks the arithmetic between control state and wire byte, and
 * the row's format picks the label text. The conversions keep no state of their own: they read the
 * control's present Min and Max on each call, so a result holds only as long as those limits do.
 * Where a volume's limit changes too, the limit has to be in place before the volume is converted.
 */
#include "params/param_table.h"

#include <array>

#include "model/selector.h"

namespace orvane {
namespace {

using W = MainWindow;
using K = ParamKind;
using M = WireMapping;
using F = LabelFormat;
// One bit per model variant, lowest bit first: 0b011 shows a control in variants 1 and 2 but not
// in 3.
constexpr std::uint8_t kAll = 0b111, kV1 = 0b001, kV12 = 0b011;

// These macros fill the last three fields of a row in their declared order: slider, display,
// group. This one pastes "Display" onto the name, so a slider's label member must be called
// exactly that.
#define ORVANE_SL(name) &W::name, &W::name##Display, nullptr
// A lambda without captures converts to the plain function pointer the row stores. It takes the
// window as an argument, so one constant table serves any window.
#define ORVANE_GR(name) nullptr, nullptr, [](W& w) -> std::span<Button> { return w.name; }
// The first argument is not used in the expansion. A spin row carries only its label here, and
// ToWire picks the spin button itself by parameter number.
#define ORVANE_SP(name, display) nullptr, &W::display, nullptr
#define ORVANE_NONE nullptr, nullptr, nullptr

// clang-format off
const ParamRow kRows[kParamCount] = {
    {1, nullptr, K::Command, 0, 0, M::Command, 0, 255, F::None, nullptr, nullptr, kAll, ORVANE_NONE},
    {2, "EchoDelay", K::Slider, 0, 250, M::Inverted, 0, 250, F::Plain, "回声时间", "EchoDel", kAll, ORVANE_SL(EchoDelay)},
    {3, "EchoRepat", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, "回声重复", "EchoRep", kAll, ORVANE_SL(EchoRepat)},
    {4, "ReverbDelay", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, "混响时间", "ReveDel", kAll, ORVANE_SL(ReverbDelay)},
    {5, "ReverbLevel", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, "混响电平", "ReveLev", kAll, ORVANE_SL(ReverbLevel)},
    {6, "EffectLevel", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, "效果电平", "EFF Lev", kAll, ORVANE_SL(EffectLevel)},
    {7, "MicEQ100Hz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, "100Hz", "100Hz", kAll, ORVANE_SL(MicEQ100Hz)},
    {8, "MicEQ300Hz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, "300Hz", "300Hz", kAll, ORVANE_SL(MicEQ300Hz)},
    {9, "MicEQ900Hz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, "900Hz", "900Hz", kAll, ORVANE_SL(MicEQ900Hz)},
    {10, "MicEQ2k7Hz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, "2.7kHz", "2.7kHz", kAll, ORVANE_SL(MicEQ2k7Hz)},
    {11, "MicEQ8kHz", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, "8kHz", "8kHz", kAll, ORVANE_SL(MicEQ8kHz)},
    {12, "MicExciter", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, "激励", "Exciter", kAll, ORVANE_SL(MicExciter)},
    {13, "EchoMode", K::Group, 0, 3, M::ButtonIndex, 0, 3, F::None, "回声模式：", "EchoMode:", kAll, ORVANE_GR(EchoMode)},
    {14, "FeedbackMode", K::Group, 0, 3, M::ButtonIndex, 0, 3, F::None, "反馈抑制", "F.B-EX", kAll, ORVANE_GR(FeedbackMode)},
    {15, "FeedbackTime", K::Slider, 80, 120, M::MinMaxInverted, 80, 120, F::Milliseconds, "抑制时间", "Fee.Time", kAll, ORVANE_SL(FeedbackTime)},
    {16, "MusicTreble", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, "高音", "Treble", kAll, ORVANE_SL(MusicTreble)},
    {17, "MusicMid", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, "中音", "Mid", kAll, ORVANE_SL(MusicMid)},
    {18, "MusicBass", K::Slider, 0, 20, M::Inverted, 0, 20, F::EqDecibel, "低音", "Bass", kAll, ORVANE_SL(MusicBass)},
    {19, "MusicPitch", K::Group, 0, 10, M::ButtonIndex, 0, 10, F::None, "音乐变调：", "Pitch:  ", kAll, ORVANE_GR(MusicPitch)},
    {20, "MusicVocal", K::Group, 0, 3, M::ButtonIndex, 0, 3, F::None, "消歌声模式：", "Vocal Mode:", kAll, ORVANE_GR(MusicVocal)},
    {21, "SubwoofLpf", K::Slider, 40, 160, M::MinMaxInverted, 40, 160, F::Hertz, "超低频率", "SUB LPF", kAll, ORVANE_SL(SubwoofLpf)},
    {22, "MusicBalance", K::Slider, 0, 20, M::Direct, 0, 20, F::BalancePercent, "音乐平衡", "Balance", kAll, ORVANE_SL(MusicBalance)},
    {23, "SuperBass", K::CheckBox, 0, 1, M::CheckState, 0, 1, F::None, "超重低音", "SuperBass", kAll, ORVANE_NONE},
    {24, "MicNoiseGate", K::Slider, 0, 40, M::Inverted, 0, 40, F::Plain, "噪声门", "NoiseGate", kAll, ORVANE_SL(MicNoiseGate)},
    {25, "SurroundMode1", K::OptionPair, 0, 1, M::OptionIndex, 0, 1, F::None, "环绕模式", "Surround mode", kV1, ORVANE_NONE},
    {26, "SingSubwoofVolume", K::Slider, 0, 20, M::Inverted, 0, 20, F::Plain, "演唱超低量", "SingSubVol", kAll, ORVANE_SL(SingSubwoofVolume)},
    {27, "MusicSelect", K::Group, 0, 5, M::SourceCode, 0, 8, F::None, " 音乐输入：", " MUS Sel:", kAll, ORVANE_GR(MusicSelect)},
    {28, "KaraokeMode", K::Group, 0, 4, M::ButtonIndex, 0, 4, F::None, "Karaoke模式：", "Karaoke Mode:", kV12, ORVANE_GR(KaraokeMode)},
    {29, "MusicInputGain", K::Slider, 0, 31, M::MinMaxInverted, 0, 31, F::GainDecibel, "输入增益", "InputGain", kAll, ORVANE_SL(MusicInputGain)},
    {30, "MaxMusicVolume", K::Spin, 1, 62, M::SpinValue, 1, 62, F::Plain, "最大音乐", "Max music", kAll, ORVANE_SP(MaxMusicVolume, MaxMusicVolumeDisplay)},
    {31, "MaxMicVolume", K::Spin, 1, 42, M::SpinValue, 1, 42, F::Plain, "最大话筒", "Max mic", kAll, ORVANE_SP(MaxMicVolume, MaxMicVolumeDisplay)},
    {32, "MusicVolume", K::Slider, 0, 62, M::Inverted, 0, 62, F::Plain, "音乐音量", "MUS VOL", kAll, ORVANE_SL(MusicVolume)},
    {33, "MicVolume", K::Slider, 0, 42, M::Inverted, 0, 42, F::Plain, "话筒音量", "MIC VOL", kAll, ORVANE_SL(MicVolume)},
    {34, "SurroundVolume", K::Slider, 0, 20, M::Inverted, 0, 20, F::Plain, "环绕音量", "SUR VOL", kV1, ORVANE_SL(SurroundVolume)},
    {35, "CenterVolume", K::Slider, 0, 20, M::Inverted, 0, 20, F::Plain, "中置音量", "C VOL", kV12, ORVANE_SL(CenterVolume)},
    {36, "SubwoofVolume", K::Slider, 0, 20, M::Inverted, 0, 20, F::Plain, "超低音量", "SUB VOL", kAll, ORVANE_SL(SubwoofVolume)},
    {37, "BgmVolume", K::Slider, 0, 62, M::Inverted, 0, 62, F::Plain, "背景音量", "BGM VOL", kAll, ORVANE_SL(BgmVolume)},
    {38, "RunMode", K::Group, 0, 4, M::ButtonIndex, 0, 4, F::None, "模式：", "Mode:", kAll, ORVANE_GR(RunMode)},
    {39, "RunMode", K::Group, 0, 4, M::ButtonIndex, 0, 4, F::None, "储存", "Save", kAll, ORVANE_GR(RunMode)},
};
// clang-format on
#undef ORVANE_SL
#undef ORVANE_GR
#undef ORVANE_SP
#undef ORVANE_NONE

// Must name exactly the rows of kind Slider, in ascending order. Nothing derives it from kRows, so
// a slider row added or removed above has to be changed here too, with the array's size.
constexpr std::array<std::uint8_t, 26> kSliderParams = {
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 21, 22, 24, 26, 29, 32, 33, 34, 35, 36, 37};

// Negative numbers get their minus from std::to_string, so only the plus is added by hand: 7 gives
// "+7dB", -10 gives "-10dB", and zero stays unsigned.
std::string Signed(int d, const char* unit) {
  if (d == 0) return std::string("0") + unit;
  return (d > 0 ? "+" : "") + std::to_string(d) + unit;
}

}  // namespace

// The row is found by position, not by searching, so kRows must stay sorted by number without
// gaps: parameter 27 is read from kRows[26].
const ParamRow* FindParam(int number) {
  return number >= 1 && number <= kParamCount ? &kRows[number - 1] : nullptr;
}
// Indexes without a range check; a number that may lie outside 1 to 39 goes through FindParam
// instead.
const ParamRow& Param(int number) { return kRows[number - 1]; }
std::span<const ParamRow> AllParams() { return kRows; }
std::span<const std::uint8_t> SliderParams() { return kSliderParams; }

// Gives nullptr both for a number outside the table and for a row without a slider, such as 13 or
// 30, so callers that take any parameter must test the result.
Slider* SliderOf(MainWindow& w, int number) {
  const ParamRow* r = FindParam(number);
  return r && r->slider ? &(w.*(r->slider)) : nullptr;
}
const Slider* SliderOf(const MainWindow& w, int number) {
  const ParamRow* r = FindParam(number);
  return r && r->slider ? &(w.*(r->slider)) : nullptr;
}
// Spin rows 30 and 31 have a label although SliderOf gives nullptr for them; groups, options and
// the check box have neither.
Label* DisplayOf(MainWindow& w, int number) {
  const ParamRow* r = FindParam(number);
  return r && r->display ? &(w.*(r->display)) : nullptr;
}

std::uint8_t ToWire(const MainWindow& cw, int number) {
  const ParamRow& r = Param(number);
  auto& w = const_cast<MainWindow&>(cw);  // the group accessors hand out mutable spans
  // Saturates instead of wrapping: -3 becomes 0 and 300 becomes 255, where a bare cast would send
  // 253 and 44.
  auto byte = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  switch (r.mapping) {
    // Uses the slider's present Max, not the table's rangeMax. With a volume limited to 50 and
    // Value at 20 the wire gets 30; the same Value under a Max of 62 would give 42.
    case M::Inverted: {
      const Slider& s = w.*(r.slider);
      return byte(s.Max() - s.Value());
    }
    // Mirrors the value within its own range, so the wire keeps the slider's units: with 80 to 120
    // and Value 90 the result is 110.
    case M::MinMaxInverted: {
      const Slider& s = w.*(r.slider);
      return byte(s.Min() + s.Max() - s.Value());
    }
    case M::Direct:
      return byte((w.*(r.slider)).Value());
    // The pitch row has its own selection rule, hence the special case for 19. A negative index
    // means that no button is selected.
    case M::ButtonIndex: {
      const int i = number == 19 ? SelectedPitch(w) : SelectedIndex(r.group(w));
      return byte(i < 0 ? 0 : i);
    }
    // The automatic input is the one button whose code differs from its index; the other indices
    // go out unchanged.
    case M::SourceCode: {
      const int i = SelectedIndex(r.group(w));
      return byte(i == kAutoInput ? 8 : (i < 0 ? 0 : i));
    }
    case M::CheckState:
      return w.SuperBass.Value() == 0 ? 0 : 1;
    // Only SurroundMode1 is looked at, so with neither option set the result is 1.
    case M::OptionIndex:
      return w.SurroundMode1.Value() ? 0 : 1;
    // Only rows 30 and 31 use this mapping, so every number other than 30 means the microphone
    // limit.
    case M::SpinValue:
      return byte(number == 30 ? w.MaxMusicVolume.Value() : w.MaxMicVolume.Value());
    case M::Command:
      break;
  }
  return 0;
}

// Undoes ToWire as long as the slider's Min and Max are the same in both directions. The result
// can leave the slider's range: with Max 50, wire 60 gives -10.
int FromWire(const MainWindow& w, int number, int wire) {
  const ParamRow& r = Param(number);
  switch (r.mapping) {
    case M::Inverted:
      return (w.*(r.slider)).Max() - wire;
    case M::MinMaxInverted: {
      const Slider& s = w.*(r.slider);
      return s.Min() + s.Max() - wire;
    }
    case M::SourceCode:
      return wire == 8 ? kAutoInput : wire;
    // For these mappings the wire value is the control state itself. Parameter 1 also lands here
    // and gets its number back unchanged.
    default:
      return wire;
  }
}

// Takes the wire value, not the slider's Value. An equalizer slider with Max 20 and Value 3 has
// wire 17 and is labelled "+7dB".
std::string FormatLabel(LabelFormat format, int w) {
  switch (format) {
    case F::Plain:
      return std::to_string(w);
    case F::EqDecibel:
      return Signed(w - 10, "dB");
    case F::GainDecibel:
      return Signed(w - 12, "dB");
    // Wire 10 is the centre and each step away from it counts 10 percent: wire 5 gives "L+50%",
    // wire 15 gives "R+50%".
    case F::BalancePercent: {
      const int d = 10 - w;
      if (d == 0) return "0";
      return (d > 0 ? "L+" : "R+") + std::to_string(10 * (d > 0 ? d : -d)) + "%";
    }
    case F::Hertz:
      return std::to_string(w) + "Hz";
    case F::Milliseconds:
      return std::to_string(w) + "ms";
    case F::None:
      break;
  }
  return {};
}

std::string LabelText(int number, int wire) { return FormatLabel(Param(number).format, wire); }

}  // namespace orvane
