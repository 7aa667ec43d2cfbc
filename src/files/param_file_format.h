// The parameter file's format, apart from any file or dialog: the lines
// "NN:VVV//Comment" of a unit's file as one table (ParamFileLayout, the
// unit's profile holds it), the text the panel writes, and the reader with
// its two passes (line numbers first, then the values with their ranges).
// The text functions need neither Qt nor the panel, so a fuzzer can drive
// them with raw bytes; the panel functions read and set the controls of one
// line through the parameter table's mappings. The Orvane unit's file has 25
// lines (OrvaneFileLayout).
//
// Line ends on reading: a line ends at CR LF or at a CR alone; a line feed
// alone stays in the line's text. Text after the last line end counts as a
// line when it is not empty. Lines after the layout's last are never looked
// at.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_columns.h"
#include "model/window_model.h"

namespace orvane {

class ParamTable;

// The lines of the Orvane unit's file.
inline constexpr int kParamFileLines = 25;

// A line of the layout, its fields in the order the rows are written: a denser order would
// save 8 bytes on each of a few dozen constant rows, and reorder every row.
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the columns in the rows' order
struct ParamFileLine {
  std::uint8_t line;         // 1, 2, ...: the line's number and position in the file
  const char* comment;       // written after the value, "//" included
  std::uint8_t param;        // the parameter whose setting the line holds
  std::uint8_t acceptedMax;  // the reader takes 0 to this (a slider's Max)
  // Line 06 holds the balance slider read the other way round (Max - Value)
  // instead of its wire value (Value).
  bool mirrored;
};

// The lines of a unit's file, in file order, numbered 1, 2, ... (at most
// 99: the number has two digits).
struct ParamFileLayout {
  std::span<const ParamFileLine> lines;
  int Lines() const { return static_cast<int>(lines.size()); }
};
const ParamFileLayout& OrvaneFileLayout();

// The file values of a layout's lines, by line (index 0: line 01).
using ParamFileValues = std::vector<std::uint8_t>;

// One line without its line end: "07:100//Subwoof Lpf".
std::string FormatParamLine(const ParamFileLayout& layout, int line, std::uint8_t value);
// The whole file: every line, each ending in CR LF.
std::string ParamFileText(const ParamFileLayout& layout, const ParamFileValues& values);

// The first `maxLines` lines of a text, by the line ends above.
std::vector<std::string_view> ParamFileTextLines(std::string_view text, std::size_t maxLines);
// First pass: the line's leading number equals its position exactly.
bool LineNumberPasses(std::string_view line, int position);
// Second pass: the number in positions 4 to 6 (of the first six characters,
// the last three), rounded half to even; nothing when it is not 0 to 255.
std::optional<std::uint8_t> LineFileValue(std::string_view line);
// The line's range test (a line of the layout).
bool FileValueAccepted(const ParamFileLayout& layout, int line, std::uint8_t value);

// What the two passes made of a text.
struct ParamFileRead {
  std::size_t lines = 0;     // the layout's
  bool numbersPass = false;  // the first pass found every line in order
  // The second pass: the values of the lines from 01 on that passed both
  // tests, up to the first that failed.
  std::vector<std::uint8_t> values;
  bool Valid() const { return numbersPass && values.size() == lines; }
};
ParamFileRead ReadParamFileText(const ParamFileLayout& layout, std::string_view text);

// Why the panel refuses a text whose two passes fail (ReadParamFileText not
// Valid), in language `l`: the first line whose number is not its place,
// else the first whose value fails its range, with the line shown as one
// terminal line shows it ("line 07 \"07:200//Subwoof Lpf\": 200 is above
// 160, the highest that line takes").
std::string ParamFileFault(const ParamFileLayout& layout, std::string_view text, Language l);

// The file value of one line from the panel's controls, and those of every
// line of the layout.
std::uint8_t FileValueOf(const ParamTable& params, const MainWindow& w, const ParamFileLine& row);
ParamFileValues FileValuesOf(const ParamTable& params, const ParamFileLayout& layout,
                             const MainWindow& w);

// Puts a file value that passed its range test into the line's controls
// and value label, as the load does: a slider and its label (the label
// shows what the slider holds after clamping), a selector row painted as
// its click paints it, the check box or the option pair set (their Click
// handlers run as for any change from code). Tooltips are left alone.
void ApplyFileValue(const ParamTable& params, MainWindow& w, const ParamFileLine& row,
                    std::uint8_t value);

}  // namespace orvane
