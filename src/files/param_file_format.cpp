/*
 * Turns the panel's settings into the text of a parameter file and back, with one layout table
 * deciding each line's number, comment, parameter and highest accepted value. Saving reads the
 * controls through FileValuesOf and passes the result to ParamFileText. Loading checks the text
 * with ReadParamFileText, which touches no control, and the caller then hands each value with its
 * layout row to ApplyFileValue. A row's place in the table must stay its line number minus one,
 * because the code indexes by it.
 */
#include "files/param_file_format.h"

#include <algorithm>

#include "model/leading_number.h"
#include "model/selector.h"
#include "params/param_table.h"

namespace orvane {
namespace {

// The comments are fixed texts: existing files carry them as they are,
// spelling included.
const ParamFileLine kLayout[kParamFileLines] = {
    {1, "//Music Vocal", 20, 3, false},
    {2, "//Music Pitch", 19, 10, false},
    {3, "//Music Treble", 16, 20, false},
    {4, "//Music Mid", 17, 20, false},
    {5, "//Music Bass", 18, 20, false},
    {6, "//Music Balance", 22, 20, true},
    {7, "//Subwoof Lpf", 21, 160, false},
    {8, "//Supper Bass", 23, 1, false},
    {9, "//Surround Mode", 25, 1, false},
    {10, "//Mic EQ 100Hz", 7, 20, false},
    {11, "//Mic EQ 300Hz", 8, 20, false},
    {12, "//Mic EQ 900Hz", 9, 20, false},
    {13, "//Mic EQ 2.7KHz", 10, 20, false},
    {14, "//Mic EQ 8KHz", 11, 20, false},
    {15, "//Mic Exciter", 12, 40, false},
    {16, "//Mic Noise Gate", 24, 40, false},
    {17, "//Sing Subwoof Volume", 26, 20, false},
    {18, "//Feedback Time", 15, 120, false},
    {19, "//Feedback Mode", 14, 3, false},
    {20, "//Echo Delay", 2, 250, false},
    {21, "//Echo Repat", 3, 40, false},
    {22, "//Reverb Delay", 4, 40, false},
    {23, "//Reverb Level", 5, 40, false},
    {24, "//Effect Level", 6, 40, false},
    {25, "//Echo Mode", 13, 3, false},
};

std::string TwoDigits(int n) {
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Holds for 0 to 999 and keeps leading zeros, so 7 gives "007"; LineFileValue relies on this fixed
// width.
std::string ThreeDigits(int n) {
  return {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
          static_cast<char>('0' + n % 10)};
}

}  // namespace

std::span<const ParamFileLine> ParamFileLayout() { return kLayout; }

std::string FormatParamLine(int line, std::uint8_t value) {
  return TwoDigits(line) + ":" + ThreeDigits(value) + kLayout[line - 1].comment;
}

std::string ParamFileText(const ParamFileValues& values) {
  std::string text;
  for (const ParamFileLine& row : kLayout) {
    text += FormatParamLine(row.line, values[row.line - 1]);
    text += "\r\n";
  }
  return text;
}

// A CR ends a line and an LF right after it is swallowed; an LF alone ends nothing. A last piece
// without CR still counts as a line, while a closing CR adds no empty one. The views point into
// text, which must outlive them.
std::vector<std::string_view> ParamFileTextLines(std::string_view text, std::size_t maxLines) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (lines.size() < maxLines && start < text.size()) {
    const std::size_t cr = text.find('\r', start);
    if (cr == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, cr - start));
    start = cr + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

bool LineNumberPasses(std::string_view line, int position) {
  return LeadingNumber(line) == static_cast<double>(position);
}

std::optional<std::uint8_t> LineFileValue(std::string_view line) {
  const std::string_view head = line.substr(0, 6);
  // The last three of the first six characters: "07:120//" gives "120". The min keeps a line
  // shorter than three characters from underflowing the start position.
  const std::string_view field = head.substr(head.size() - std::min<std::size_t>(3, head.size()));
  const long v = LeadingWholeNumber(field);
  // Tested before narrowing, since 256 would otherwise become 0.
  if (v < 0 || v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(v);
}

bool FileValueAccepted(int line, std::uint8_t value) {
  return line >= 1 && line <= kParamFileLines && value <= kLayout[line - 1].acceptedMax;
}

ParamFileRead ReadParamFileText(std::string_view text) {
  ParamFileRead read;
  const std::vector<std::string_view> lines = ParamFileTextLines(text, kParamFileLines);
  if (lines.size() < kParamFileLines) return read;
  for (int p = 1; p <= kParamFileLines; ++p) {
    if (!LineNumberPasses(lines[p - 1], p)) return read;
  }
  read.numbersPass = true;
  for (int p = 1; p <= kParamFileLines; ++p) {
    const std::optional<std::uint8_t> v = LineFileValue(lines[p - 1]);
    if (!v || !FileValueAccepted(p, *v)) break;
    read.values.push_back(*v);
  }
  return read;
}

std::uint8_t FileValueOf(const MainWindow& w, const ParamFileLine& row) {
  const std::uint8_t wire = ToWire(w, row.param);
  if (!row.mirrored) return wire;
  // A mirrored row counts from the slider's other end: with a maximum of 20, wire 13 is saved as
  // 7, and ApplyFileValue turns 7 back into 13.
  const int max = SliderOf(w, row.param)->Max();
  return static_cast<std::uint8_t>(std::clamp(max - wire, 0, 255));
}

ParamFileValues FileValuesOf(const MainWindow& w) {
  ParamFileValues values{};
  for (const ParamFileLine& row : kLayout) values[row.line - 1] = FileValueOf(w, row);
  return values;
}

void ApplyFileValue(MainWindow& w, const ParamFileLine& row, std::uint8_t value) {
  const int n = row.param;
  const ParamRow& param = Param(n);
  switch (param.kind) {
    case ParamKind::Slider: {
      Slider& s = *SliderOf(w, n);
      const int wire = row.mirrored ? s.Max() - value : value;
      s.SetValue(FromWire(w, n, wire));
      // The label is made from what the slider now holds, not from the file's number; the upload
      // reads some values from these labels.
      DisplayOf(w, n)->Caption = LabelText(n, ToWire(w, n));
      break;
    }
    case ParamKind::Group:
      if (n == 19) {
        SelectPitch(w, FromWire(w, n, value));
      } else {
        SelectButton(param.group(w), FromWire(w, n, value));
      }
      break;
    case ParamKind::CheckBox:
      w.SuperBass.SetValue(FromWire(w, n, value));
      break;
    case ParamKind::OptionPair:
      (FromWire(w, n, value) == 1 ? w.SurroundMode2 : w.SurroundMode1).SetValue(true);
      break;
    default:
      break;
  }
}

}  // namespace orvane
