/*
 * Stores a row's selection in the look of its buttons, colour or picture, and reads it back from
 * there.
 */
#include "model/selector.h"

namespace orvane {

void SelectButton(std::span<Button> row, int index) {
  for (Button& b : row) b.BackColor = kButtonFace;
  if (index >= 0 && index < static_cast<int>(row.size())) row[index].BackColor = kRed;
}

void SelectPitch(MainWindow& w, int index) {
  for (Button& b : w.MusicPitch) b.BackColor = kButtonFace;
  w.MusicPitch[kPitchCentre].Pic = Picture::PitchPY;
  if (index == kPitchCentre) {
    w.MusicPitch[kPitchCentre].Pic = Picture::PitchPG;
  } else if (index >= 0 && index < static_cast<int>(w.MusicPitch.size())) {
    w.MusicPitch[index].BackColor = kRed;
  }
}

int SelectedIndex(std::span<const Button> row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i].BackColor != kButtonFace) return static_cast<int>(i);
  }
  return -1;
}

int SelectedPitch(const MainWindow& w) {
  // Asked first because the centre stays in button face when selected; SelectedIndex would go past
  // it and give -1.
  if (w.MusicPitch[kPitchCentre].Pic == Picture::PitchPG) return kPitchCentre;
  return SelectedIndex(w.MusicPitch);
}

}  // namespace orvane
