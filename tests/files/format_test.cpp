// The text of a parameter file apart from any disk: the lines the panel
// writes for its settings, the line ends the reader knows, the number test
// of the first pass and the value with its range of the second.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "files/param_file_format.h"
#include "files_fixture.h"
#include "model/selector.h"
#include "params/param_table.h"
#include "support/orvane_tables.h"

namespace orvane::testing {
namespace {

ParamFileValues DefaultFileValues() {
  return {0,  5, 10, 10, 10,  10, 100, 0,  0,  10, 10, 10, 10,
          10, 0, 20, 0,  120, 0,  180, 20, 20, 20, 20, 0};
}

TEST(ParamFileText, OfflineDefaultsGiveTheWorkedExampleByteForByte) {
  PanelRig r;
  // The panel is freshly loaded and untouched, so its controls still stand at the offline
  // defaults.
  const std::string text =
      ParamFileText(OrvaneFileLayout(), FileValuesOf(Params(), OrvaneFileLayout(), r.p.w));
  // Each of the 25 lines has 10 characters besides its label (two digits, colon, three digits, two
  // slashes, CR LF), which makes 250, and the labels add 296. Any changed label, "Supper" and
  // "Repat" included, shows up here or in the comparison below.
  EXPECT_EQ(text.size(), 546u);
  EXPECT_EQ(text, kWorkedExample);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// One line the panel writes for a state set from code, as the unit or a
// handler would leave it.
struct WrittenLine {
  // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
  // letters, digits or underscores.
  const char* name;
  std::function<void(MainWindow&)> set;
  // Counted from 1, as in the file.
  int line;
  const char* text;
};

class WriterLines : public ::testing::TestWithParam<WrittenLine> {};

TEST_P(WriterLines, ShowTheControlByTheLinesRule) {
  PanelRig r;
  GetParam().set(r.p.w);
  // The layout counts lines from 1 but the values from 0, hence the - 1 on the index only.
  EXPECT_EQ(FormatParamLine(OrvaneFileLayout(), GetParam().line,
                            FileValuesOf(Params(), OrvaneFileLayout(), r.p.w)[GetParam().line - 1]),
            GetParam().text);
}

// Most sliders run opposite to the number written, which is Min + Max - Value. Echo delay at 250
// of 0 to 250 gives 000; feedback time at 80 of 80 to 120 gives 200 - 80 = 120; the low-pass at
// 160 of 40 to 160 gives 200 - 160 = 40.
INSTANTIATE_TEST_SUITE_P(
    Rows, WriterLines,
    ::testing::Values(
        WrittenLine{"EchoDelayZero", [](MainWindow& w) { w.EchoDelay.SetValue(250); }, 20,
                    "20:000//Echo Delay"},
        WrittenLine{"EchoDelayFull", [](MainWindow& w) { w.EchoDelay.SetValue(0); }, 20,
                    "20:250//Echo Delay"},
        WrittenLine{"FeedbackTimeAtMin", [](MainWindow& w) { w.FeedbackTime.SetValue(80); }, 18,
                    "18:120//Feedback Time"},
        WrittenLine{"FeedbackTimeAtMax", [](MainWindow& w) { w.FeedbackTime.SetValue(120); }, 18,
                    "18:080//Feedback Time"},
        WrittenLine{"SubwoofLpfAtMax", [](MainWindow& w) { w.SubwoofLpf.SetValue(160); }, 7,
                    "07:040//Subwoof Lpf"},
        WrittenLine{"SuperBassChecked", [](MainWindow& w) { w.SuperBass.SetValue(1); }, 8,
                    "08:001//Supper Bass"},
        WrittenLine{"SurroundMode2", [](MainWindow& w) { w.SurroundMode2.SetValue(true); }, 9,
                    "09:001//Surround Mode"},
        // The balance is written Max - Value, not as its wire value.
        WrittenLine{"BalanceLeft", [](MainWindow& w) { w.MusicBalance.SetValue(5); }, 6,
                    "06:015//Music Balance"},
        WrittenLine{"PitchOffCentre", [](MainWindow& w) { SelectPitch(w, 10); }, 2,
                    "02:010//Music Pitch"},
        WrittenLine{"EchoModeLast", [](MainWindow& w) { SelectButton(w.EchoMode, 3); }, 25,
                    "25:003//Echo Mode"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValueCase {
  const char* name;
  const char* line;
  std::optional<int> value;  // nothing: the file is invalid
};

class LineValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(LineValues, ComeFromPositionsFourToSix) {
  const std::optional<std::uint8_t> v = LineFileValue(GetParam().line);
  // Must be an ASSERT: going on after a mismatch would dereference the empty expected value below.
  ASSERT_EQ(v.has_value(), GetParam().value.has_value());
  if (v) {
    EXPECT_EQ(*v, *GetParam().value);
  }
}

// Position counts, not the colon: in "1:3//Music Vocal" positions four to six hold "//M", which
// reads as 0. A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Rows, LineValues,
    ::testing::Values(
        ValueCase{"Normal", "07:100//Subwoof Lpf", 100}, ValueCase{"NoComment", "03:015", 15},
        ValueCase{"FourCharacters", "03:5", 3}, ValueCase{"BlanksInField", "01:  2//x", 2},
        ValueCase{"ShortNumberTakesComment", "1:3//Music Vocal", 0},
        ValueCase{"HalfToEvenDown", "03:2.5//x", 2}, ValueCase{"HalfToEvenUp", "03:3.5//x", 4},
        ValueCase{"Largest", "20:255//x", 255}, ValueCase{"AboveByte", "20:256//x", std::nullopt},
        ValueCase{"NineNineNine", "03:999//x", std::nullopt},
        ValueCase{"Negative", "03:-1//x", std::nullopt}, ValueCase{"Empty", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* name;
  const char* line;
  int position;
  bool passes;
};

class LineNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LineNumbers, MustEqualThePositionExactly) {
  EXPECT_EQ(LineNumberPasses(GetParam().line, GetParam().position), GetParam().passes);
}

// "1:3//Music Vocal" passes this test, yet its value field is read from the comment as 0, as the
// value cases above show. The first pass alone therefore does not prove that a line is well
// formed.
INSTANTIATE_TEST_SUITE_P(Rows, LineNumbers,
                         ::testing::Values(NumberCase{"TwoDigits", "01:000//x", 1, true},
                                           NumberCase{"OneDigit", "1:3//Music Vocal", 1, true},
                                           NumberCase{"LeadingBlank", " 1", 1, true},
                                           NumberCase{"Fraction", "01.5:000", 1, false},
                                           // Exactly, not rounded: each of these rounds
                                           // (half to even) to its position.
                                           NumberCase{"FractionBelowHalf", "01.4:000", 1, false},
                                           NumberCase{"FractionAboveHalf", "00.6:000", 1, false},
                                           NumberCase{"HalfToEvenPosition", "02.5:005", 2, false},
                                           NumberCase{"ZeroFraction", "01.0:000", 1, true},
                                           NumberCase{"OtherLine", "02:005", 1, false},
                                           NumberCase{"ThirdLineSaysFour", "04:010", 3, false},
                                           NumberCase{"NoNumber", "//x", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParamFileTextLines, EndAtCrLfOrCrAloneAndKeepALoneLineFeed) {
  // CR LF counts as one end and a lone CR as another, while the lone line feed stays inside the
  // third line.
  EXPECT_EQ(ParamFileTextLines("a\r\nb\rc\nd\r\n", 10),
            (std::vector<std::string_view>{"a", "b", "c\nd"}));
  // Text after the last line end is a line; an empty rest is none.
  EXPECT_EQ(ParamFileTextLines("a\r\nb", 10), (std::vector<std::string_view>{"a", "b"}));
  // The first CR ends "a"; the second, together with the line feed, ends an empty line, which is
  // kept.
  EXPECT_EQ(ParamFileTextLines("a\r\r\n", 10), (std::vector<std::string_view>{"a", ""}));
  // The second argument caps the number of lines returned, so "c" is dropped.
  EXPECT_EQ(ParamFileTextLines("a\r\nb\r\nc\r\n", 2), (std::vector<std::string_view>{"a", "b"}));
}

// What the two passes make of whole texts; `values` < 25 marks the line
// whose value failed, -1 a failure of the first pass.
struct TextCase {
  const char* name;
  std::string text;
  int valuesRead;
};

class ParamFileTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ParamFileTexts, PassOrFailWhereTheyShould) {
  const ParamFileRead read = ReadParamFileText(OrvaneFileLayout(), GetParam().text);
  EXPECT_EQ(read.numbersPass, GetParam().valuesRead >= 0);
  // A first-pass failure leaves no values at all, so -1 is compared as 0.
  EXPECT_EQ(static_cast<int>(read.values.size()), std::max(GetParam().valuesRead, 0));
  EXPECT_EQ(read.Valid(), GetParam().valuesRead == kParamFileLines);
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement is never replaced again. `from`
  // must not be empty, since an empty string is found at every position and the loop would not
  // end.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// Cutting at 544 removes just the final CR LF of the 546 bytes. With line feeds alone the whole
// text is a single line, so the first pass fails. Only the upper limit of a range is enforced: 020
// for the low-pass and 000 for the feedback time are taken although both lie below their sliders'
// Min.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParamFileTexts,
    ::testing::Values(
        TextCase{"WorkedExample", kWorkedExample, 25},
        TextCase{"CrAlone", Replace(kWorkedExample, "\r\n", "\r"), 25},
        TextCase{"NoEndAfterLastLine", kWorkedExample.substr(0, 544), 25},
        TextCase{"LinesAfter25Ignored", kWorkedExample + "26:999//x\r\nrubbish\r\n", 25},
        TextCase{"LineFeedsAlone", Replace(kWorkedExample, "\r\n", "\n"), -1},
        TextCase{"TwentyFourLines", kWorkedExample.substr(0, kWorkedExample.rfind("25:")), -1},
        TextCase{"ThirdLineSaysFour", WithLine(3, "04:010//Music Treble"), -1},
        TextCase{"LineNumberWithFraction", WithLine(12, "12.4//Mic EQ 900Hz"), -1},
        TextCase{"VocalAboveRange", WithLine(1, "01:004//Music Vocal"), 0},
        TextCase{"PitchAboveRange", WithLine(2, "02:011//Music Pitch"), 1},
        TextCase{"SuperBassAboveRange", WithLine(8, "08:002//Supper Bass"), 7},
        TextCase{"EchoDelayAboveMax", WithLine(20, "20:251//Echo Delay"), 19},
        TextCase{"LpfBelowMinAccepted", WithLine(7, "07:020//Subwoof Lpf"), 25},
        TextCase{"LpfAboveMax", WithLine(7, "07:161//Subwoof Lpf"), 6},
        TextCase{"FeedbackTimeZeroAccepted", WithLine(18, "18:000//Feedback Time"), 25},
        TextCase{"EchoModeAboveRange", WithLine(25, "25:004//Echo Mode"), 24}),
    [](const auto& info) { return std::string(info.param.name); });

// The accepted range of a slider line is the slider's Max in the window's
// design: a layout that drifted from the window would take or refuse the
// wrong files.
TEST(ParamFileLayoutTable, SliderLinesAcceptUpToTheSlidersMax) {
  PanelRig r;
  int line = 0;
  for (const ParamFileLine& row : FileLines()) {
    // Rows must be numbered 1, 2, 3 and so on without gaps, because values are found by line
    // number less one.
    EXPECT_EQ(row.line, ++line);
    // Lines whose parameter is not a slider, such as button rows, give null and have no Max to
    // compare.
    if (const Slider* s = SliderOf(r.p.w, row.param)) {
      EXPECT_EQ(row.acceptedMax, s->Max()) << "line " << line;
    }
  }
  // Catches a table that ends early, which the loop itself would not notice.
  EXPECT_EQ(line, kParamFileLines);
  EXPECT_EQ(FileValuesOf(Params(), OrvaneFileLayout(), r.p.w), DefaultFileValues());
}

}  // namespace
}  // namespace orvane::testing
