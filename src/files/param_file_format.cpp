/*
 * Turns the panel's controls into the text of a parameter file and such a text back into values
 * for the controls, with one layout table driving both directions. Saving runs from FileValuesOf
 * to ParamFileText. Loading runs through ReadParamFileText, whose accepted values the caller hands
 * to ApplyFileValue one by one. ParamFileFault repeats the reader's checks in the same order to
 * word the first refusal. Lines count from 1 but spans and vectors from 0, so a row's number must
 * equal its place in the table.
 */
#include "files/param_file_format.h"

#include <algorithm>
#include <cstdio>

#include "model/leading_number.h"
#include "panel/messages.h"
#include "params/param_table.h"

namespace orvane {
namespace {

// The comments are fixed texts: existing files carry them as they are,
// spelling included.
const ParamFileLine kLayout[] = {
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

// Holds for 0 to 99 only: 7 gives "07", while 100 would put a character past '9' first.
std::string TwoDigits(int n) {
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string ThreeDigits(int n) {
  return {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
          static_cast<char>('0' + n % 10)};
}

}  // namespace

const ParamFileLayout& OrvaneFileLayout() {
  static_assert(std::size(kLayout) == kParamFileLines);
  static const ParamFileLayout layout{kLayout};
  return layout;
}

std::string FormatParamLine(const ParamFileLayout& layout, int line, std::uint8_t value) {
  return TwoDigits(line) + ":" + ThreeDigits(value) + layout.lines[line - 1].comment;
}

// The values need an entry for each row of the layout, as FileValuesOf returns them; the index is
// not checked.
std::string ParamFileText(const ParamFileLayout& layout, const ParamFileValues& values) {
  std::string text;
  for (const ParamFileLine& row : layout.lines) {
    text += FormatParamLine(layout, row.line, values[row.line - 1]);
    text += "\r\n";
  }
  return text;
}

// The views point into the caller's text, which must outlive them. An empty text gives no lines,
// and a line end that closes the text adds no empty line after it.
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
    // A line feed is skipped only directly after its CR, so CR LF ends one line, not two.
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

bool LineNumberPasses(std::string_view line, int position) {
  return LeadingNumber(line) == static_cast<double>(position);
}

// From "07:160//Subwoof Lpf" the head is "07:160" and the field "160". The min keeps the start in
// range for a head shorter than three characters.
std::optional<std::uint8_t> LineFileValue(std::string_view line) {
  const std::string_view head = line.substr(0, 6);
  const std::string_view field = head.substr(head.size() - std::min<std::size_t>(3, head.size()));
  const long v = LeadingWholeNumber(field);
  if (v < 0 || v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(v);
}

bool FileValueAccepted(const ParamFileLayout& layout, int line, std::uint8_t value) {
  // The line's bounds are tested first because they guard the index after them.
  return line >= 1 && line <= layout.Lines() && value <= layout.lines[line - 1].acceptedMax;
}

ParamFileRead ReadParamFileText(const ParamFileLayout& layout, std::string_view text) {
  ParamFileRead read;
  const int count = layout.Lines();
  read.lines = layout.lines.size();
  const std::vector<std::string_view> lines = ParamFileTextLines(text, read.lines);
  if (lines.size() < read.lines) return read;
  for (int p = 1; p <= count; ++p) {
    // One wrong number refuses the text before any value is read, so the caller gets nothing to
    // apply.
    if (!LineNumberPasses(lines[p - 1], p)) return read;
  }
  read.numbersPass = true;
  for (int p = 1; p <= count; ++p) {
    const std::optional<std::uint8_t> v = LineFileValue(lines[p - 1]);
    // Stopping at the first failure keeps values[i] matched to the layout's row i; skipping a line
    // would shift the later ones.
    if (!v || !FileValueAccepted(layout, p, *v)) break;
    read.values.push_back(*v);
  }
  return read;
}

std::uint8_t FileValueOf(const ParamTable& params, const MainWindow& w, const ParamFileLine& row) {
  const std::uint8_t wire = params.ToWire(w, row.param);
  if (!row.mirrored) return wire;
  const int max = params.SliderOf(w, row.param)->Max();
  // With a Max of 20, a wire value of 5 is stored as 15. The clamp comes before the cast, since a
  // negative difference would wrap to a large byte.
  return static_cast<std::uint8_t>(std::clamp(max - wire, 0, 255));
}

ParamFileValues FileValuesOf(const ParamTable& params, const ParamFileLayout& layout,
                             const MainWindow& w) {
  ParamFileValues values(layout.lines.size());
  for (const ParamFileLine& row : layout.lines) values[row.line - 1] = FileValueOf(params, w, row);
  return values;
}

void ApplyFileValue(const ParamTable& params, MainWindow& w, const ParamFileLine& row,
                    std::uint8_t value) {
  // The same subtraction undoes the mirroring of FileValueOf: 15 with a Max of 20 gives 5 again.
  // It stays an int so that a value above Max goes negative instead of wrapping.
  const int wire = row.mirrored ? params.SliderOf(w, row.param)->Max() - value : value;
  params.SetFromWire(w, row.param, wire);
}

namespace {

// A line as it can be shown on one terminal line: bytes that are not
// printable ASCII as \xNN, cut after 60 characters.
std::string Quoted(std::string_view line) {
  std::string text = "\"";
  for (std::size_t i = 0; i < line.size() && i < 60; ++i) {
    // Without the unsigned type, a byte from 0x80 up could be negative and print as more than two
    // hex digits, which hex has no room for.
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  if (line.size() > 60) text += "...";
  return text + "\"";
}

// "line 07 \"07:...\"" or "第 07 行 \"07:...\"".
std::string LineShown(int n, std::string_view line, Language l) {
  return FillIn(FileTextIn(FileText::LineShown, l), {TwoDigits(n), Quoted(line)});
}

}  // namespace

std::string ParamFileFault(const ParamFileLayout& layout, std::string_view text, Language l) {
  const int count = layout.Lines();
  const std::vector<std::string_view> lines = ParamFileTextLines(text, layout.lines.size());
  if (lines.size() < layout.lines.size()) {
    const FileText t = lines.size() == 1 ? FileText::TooFewLinesOne : FileText::TooFewLines;
    return FillIn(FileTextIn(t, l), {std::to_string(lines.size()), std::to_string(count)});
  }
  for (int n = 1; n <= count; ++n) {
    if (!LineNumberPasses(lines[n - 1], n)) {
      return FillIn(FileTextIn(FileText::NotItsNumber, l),
                    {LineShown(n, lines[n - 1], l), TwoDigits(n)});
    }
  }
  for (int n = 1; n <= count; ++n) {
    const std::optional<std::uint8_t> v = LineFileValue(lines[n - 1]);
    if (!v) return FillIn(FileTextIn(FileText::NoValue, l), {LineShown(n, lines[n - 1], l)});
    if (!FileValueAccepted(layout, n, *v)) {
      return FillIn(FileTextIn(FileText::AboveHighest, l),
                    {LineShown(n, lines[n - 1], l), std::to_string(*v),
                     std::to_string(layout.lines[n - 1].acceptedMax)});
    }
  }
  // Reached only when every check passes.
  return FileTextIn(FileText::Refused, l);
}

}  // namespace orvane
