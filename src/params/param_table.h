// The unit's 39 parameters as one table: for each, the control that shows
// it, how the control's state becomes the byte on the wire and back, and the
// text of its value label. Everything that sends, receives, stores, loads or
// resets a parameter goes through these rows. The address byte of a frame
// is the parameter number minus 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/window_model.h"

namespace orvane {

inline constexpr int kParamCount = 39;

enum class ParamKind : std::uint8_t { Command, Slider, Group, CheckBox, OptionPair, Spin };

enum class WireMapping : std::uint8_t {
  Inverted,        // wire = Max - Value
  MinMaxInverted,  // wire = Min + Max - Value
  Direct,          // wire = Value
  ButtonIndex,     // wire = index of the selected button
  SourceCode,      // as ButtonIndex, but "Auto" (index 5) is sent as 8
  CheckState,      // 0 cleared, 1 checked
  OptionIndex,     // 0 SurroundMode1, 1 SurroundMode2
  SpinValue,       // the spin button's value
  Command,         // chosen by the sender (parameter 1)
};

enum class LabelFormat : std::uint8_t {
  None,
  Plain,           // "35"
  EqDecibel,       // w - 10: "-10dB", "0dB", "+7dB"
  GainDecibel,     // w - 12: "-12dB", "0dB", "+19dB"
  BalancePercent,  // 10 - w: "L+100%", "0", "R+50%"
  Hertz,           // "40Hz"
  Milliseconds,    // "120ms"
};

struct ParamRow {
  std::uint8_t number;  // 1 to 39
  const char* control;  // the control's name; nullptr for parameter 1
  ParamKind kind;
  int rangeMin, rangeMax;  // the control's design range (slider, spin) or indices
  WireMapping mapping;
  int wireMin, wireMax;  // what the panel sends (volumes: up to the current limit)
  LabelFormat format;
  const char* captionZh;
  const char* captionEn;
  std::uint8_t variants;  // bit v-1 set: shown in model variant v
  Slider MainWindow::*slider = nullptr;
  Label MainWindow::*display = nullptr;  // sliders and spin buttons
  std::span<Button> (*group)(MainWindow&) = nullptr;
};

// The row of parameter 1 to 39; nullptr outside.
const ParamRow* FindParam(int number);
const ParamRow& Param(int number);  // number must be 1 to 39
std::span<const ParamRow> AllParams();

// The parameter numbers of the 26 sliders, in table order.
std::span<const std::uint8_t> SliderParams();

Slider* SliderOf(MainWindow& w, int number);
const Slider* SliderOf(const MainWindow& w, int number);
Label* DisplayOf(MainWindow& w, int number);

// The current wire value of a parameter, from its control (not parameter 1).
// A group with no selection reads 0.
std::uint8_t ToWire(const MainWindow& w, int number);

// The control state a wire value stands for: the slider Value (not clamped:
// the slider clamps when it is set), the button index, the check state, the
// option index, the spin value.
int FromWire(const MainWindow& w, int number, int wire);

// The value label's text for a wire value, by the row's label format.
std::string LabelText(int number, int wire);
std::string FormatLabel(LabelFormat format, int wire);

}  // namespace orvane
