// LeadingNumber and LeadingWholeNumber: the number a caption or a file line
// starts with, as the panel reads volume labels and line numbers.
#include "model/leading_number.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/case_name.h"

namespace orvane {
namespace {

// Runs one table of texts through both readers: the number at the start as a double, and the same
// number as a whole one. Each row holds the text and both expected results, and is printed as its
// quoted text when a case fails.
struct NumberCase {
  const char* text;
  double value;
  long rounded;
};
std::ostream& operator<<(std::ostream& os, const NumberCase& c) {
  return os << '"' << c.text << '"';
}
class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};
TEST_P(LeadingNumberTest, ReadsTheNumberAtTheStart) {
  EXPECT_DOUBLE_EQ(LeadingNumber(GetParam().text), GetParam().value);
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0, while 1.51 gives 2.
  EXPECT_EQ(LeadingWholeNumber(GetParam().text), GetParam().rounded);
}
// Blanks are skipped even after a sign or between digits, so " 1 2" reads as 12. An exponent is
// not read: "1e3" gives 1. A text that does not start with a number gives 0.
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumberTest,
                         ::testing::Values(NumberCase{"100Hz", 100, 100},
                                           NumberCase{"120ms", 120, 120},
                                           NumberCase{"01:000//Music Vocal", 1, 1},
                                           NumberCase{"  2//x", 2, 2}, NumberCase{" 1 2", 12, 12},
                                           NumberCase{"\t\n7", 7, 7}, NumberCase{"-1", -1, -1},
                                           NumberCase{"+5dB", 5, 5}, NumberCase{"- 3", -3, -3},
                                           NumberCase{"2.5", 2.5, 2}, NumberCase{"3.5", 3.5, 4},
                                           NumberCase{"-2.5", -2.5, -2}, NumberCase{"0.5", 0.5, 0},
                                           NumberCase{"1.51", 1.51, 2}, NumberCase{".5", 0.5, 0},
                                           NumberCase{"//M", 0, 0}, NumberCase{"", 0, 0},
                                           NumberCase{"abc", 0, 0}, NumberCase{"01.5", 1.5, 2},
                                           NumberCase{"1e3", 1, 1}, NumberCase{"L+30%", 0, 0}),
                         testing::PrintedCaseName());

}  // namespace
}  // namespace orvane
