// A unit's parameters as one table (ParamTable): for each, the control
// that shows it, how the control's state becomes the byte on the wire and
// back, what a frame of the unit may carry for it, the panel's default and
// the text of its value label. Everything that sends, receives, stores,
// loads or resets a parameter goes through these rows, reached through the
// unit's profile (p.profile.params), and the lists of sliders and selector
// rows are taken from them. The address byte of a frame is the parameter
// number minus 1. A parameter's name in each language is the caption that
// names its control (model/captions.h, SpokenName): the rows keep no copy.
// The Orvane unit's 39 rows are OrvaneParamTable().
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/window_model.h"

namespace orvane {

// The wire value of the MusicSelect button "Auto" (kAutoInput); in the
// unit's report of the input selection it is the flag bit of automatic
// selection.
inline constexpr int kAutoInputWire = 8;

enum class ParamKind : std::uint8_t {
  Command,  // parameter 1: no control
  Slider,   // with its value label
  Group,    // a selector row; a click sends the clicked button
  Preset,   // the RunMode row: a click recalls or stores a preset
  CheckBox,
  OptionPair,  // two option buttons, one chosen
  Spin,        // a volume limit: with its value label and the volume it governs
};

enum class WireMapping : std::uint8_t {
  Inverted,        // wire = Max - Value
  MinMaxInverted,  // wire = Min + Max - Value
  Direct,          // wire = Value
  ButtonIndex,     // wire = index of the selected button
  SourceCode,      // as ButtonIndex, but "Auto" (index 5) is sent as 8
  CheckState,      // 0 cleared, 1 checked
  OptionIndex,     // 0 the first option, 1 the second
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

// What a frame of the unit may carry for a parameter: 0 to max, a value
// below floor taken as floor. The input selection takes every byte (its
// report is a flag byte, see SourceCode). max -1: the unit's frame changes
// nothing here (parameter 1 is the system frame of the frame reader; a
// stored preset is not shown). Of the two Preset rows, the one the unit
// reports is the recall (and the preset in use), the other the store.
struct DeviceRange {
  int max;
  int floor = 0;
};
inline constexpr DeviceRange kNotApplied{-1};

// The offline default of a row with no button selected (RunMode), and of
// parameter 1, which has no control.
inline constexpr int kNoSelection = -1;

// A row of the table, its fields the columns in the order the rows are written: a denser
// order would save 16 bytes on each of a few dozen constant rows, and reorder every row.
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the columns in the rows' order
struct ParamRow {
  std::uint8_t number;  // 1 to the table's size, in order
  const char* control;  // the control's name; nullptr for parameter 1
  ParamKind kind;
  int rangeMin, rangeMax;  // the control's design range (slider, spin) or indices
  WireMapping mapping;
  int wireMin, wireMax;  // what the panel sends (volumes: up to the current limit)
  LabelFormat format;
  DeviceRange device;  // what the unit may report
  int offline;         // the panel's default, as the wire value it stands for

  // The control itself, by kind.
  Slider MainWindow::*slider = nullptr;
  Label MainWindow::*display = nullptr;  // sliders and spin buttons
  std::span<Button> (*group)(MainWindow&) = nullptr;
  void (*select)(MainWindow&, int index) = nullptr;  // paints button `index` selected
  int (*selected)(const MainWindow&) = nullptr;      // -1: none
  SpinButton MainWindow::*spin = nullptr;
  // A limit's volume: the slider whose Max the spin button is, and whose
  // frame follows the acknowledgement of the limit's own.
  std::uint8_t chained = 0;
  CheckBox MainWindow::*check = nullptr;
  OptionButton MainWindow::*options[2] = {nullptr, nullptr};
};

// The rows of one unit, numbered 1, 2, ... in order, parameter 1 the
// system commands (kSystemParam), with the operations of the table. The
// rows are checked when the table is made: numbered in order, parameter 1 a
// command, every limit before the slider it governs, at most one recall
// and one store row; a table that breaks them is refused (logic_error).
class ParamTable {
 public:
  explicit ParamTable(std::span<const ParamRow> rows);

  std::span<const ParamRow> Rows() const { return rows_; }
  int Size() const { return static_cast<int>(rows_.size()); }
  // The row of a parameter number; nullptr outside the table.
  const ParamRow* Find(int number) const;
  const ParamRow& operator[](int number) const;  // number must be in the table

  // The parameter numbers of the sliders and of the selector rows whose
  // click sends the clicked button, in table order.
  std::span<const std::uint8_t> Sliders() const { return sliders_; }
  std::span<const std::uint8_t> Selectors() const { return selectors_; }
  // The preset parameters: the recall a RunMode click sends and the unit
  // reports, and the store while SaveMode is armed; 0 where the unit has
  // none.
  std::uint8_t RecallPreset() const { return recall_; }
  std::uint8_t StorePreset() const { return store_; }
  // The limit (a Spin row) whose value is the Max of slider `volume`;
  // nullptr for other sliders.
  const ParamRow* LimitOf(int volume) const;

  Slider* SliderOf(MainWindow& w, int number) const;
  const Slider* SliderOf(const MainWindow& w, int number) const;
  Label* DisplayOf(MainWindow& w, int number) const;

  // The current wire value of a parameter, from its control (not parameter
  // 1). A group with no selection reads 0.
  std::uint8_t ToWire(const MainWindow& w, int number) const;
  // The control state a wire value stands for: the slider Value (not
  // clamped: the slider clamps when it is set), the button index, the check
  // state, the option index, the spin value.
  int FromWire(const MainWindow& w, int number, int wire) const;
  // Sets the control of a slider, selector, check box or option row to the
  // state a wire value stands for, as code sets it (the check box and the
  // options raise their Click): a slider and its value label, which shows
  // what the slider holds after clamping; a selector row painted as its
  // click paints it. Tooltips are left alone; other kinds are left as they
  // are.
  void SetFromWire(MainWindow& w, int number, int wire) const;
  // The value label's text for a wire value, by the row's label format.
  std::string LabelText(int number, int wire) const;

 private:
  std::span<const ParamRow> rows_;
  std::vector<std::uint8_t> sliders_, selectors_;
  std::uint8_t recall_ = 0, store_ = 0;
};

// The Orvane unit's 39 parameters.
const ParamTable& OrvaneParamTable();

std::string FormatLabel(LabelFormat format, int wire);

}  // namespace orvane
