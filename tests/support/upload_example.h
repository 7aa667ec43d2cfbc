// One parameter file and the frames its upload puts on the line, as
// (parameter, value) in order. The panel's own test (a file opened online)
// and orvane-ctl's (`upload`) are both held to this one expectation, so the
// command line cannot drift from the window.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "files/param_file_format.h"
#include "support/orvane_tables.h"

namespace orvane::testing {

using SentFrames = std::vector<std::pair<int, int>>;  // (parameter, value) in order

// Distinct values on every line; line 06 holds 20 minus the balance, lines
// 07 and 18 are below their sliders' ranges and go out clamped.
inline const std::vector<int> kUploadExampleFile = {
    2, 7, 13, 4, 16, 15, 20, 1, 1, 3, 6, 9, 12, 15, 25, 31, 7, 0, 3, 222, 11, 33, 8, 39, 1};

// The 26 steps of its upload; step 17 carries the surround volume the panel
// shows (its default, 10), which the file does not hold.
inline const SentFrames kUploadExampleSteps = {
    {20, 2}, {19, 7},  {16, 13}, {17, 4},  {18, 16}, {22, 5},  {21, 40}, {23, 1},  {25, 1},
    {7, 3},  {8, 6},   {9, 9},   {10, 12}, {11, 15}, {24, 31}, {26, 7},  {34, 10}, {15, 80},
    {14, 3}, {2, 222}, {3, 11},  {4, 33},  {5, 8},   {6, 39},  {13, 1},  {12, 25}};

inline std::string UploadExampleText() {
  ParamFileValues file(kParamFileLines);
  for (std::size_t i = 0; i < file.size(); ++i) {
    file[i] = static_cast<std::uint8_t>(kUploadExampleFile[i]);
  }
  return ParamFileText(OrvaneFileLayout(), file);
}

// The upload's steps among the commands the panel sent from the moment the
// file was opened: the load itself sets the super bass box and the surround
// option, and online their handlers send before step 1 goes out.
inline SentFrames UploadSteps(SentFrames sent) {
  while (sent.size() > kUploadExampleSteps.size() &&
         (sent.front().first == 23 || sent.front().first == 25)) {
    sent.erase(sent.begin());
  }
  return sent;
}

}  // namespace orvane::testing
