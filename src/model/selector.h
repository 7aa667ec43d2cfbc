// Selector rows: one selected button drawn pure red, the others in button
// face. The key-change row's centre button (index 5) keeps button face and
// shows the green picture when it is the one selected.
#pragma once

#include <span>

#include "model/window_model.h"

namespace orvane {

inline constexpr int kPitchCentre = 5;
inline constexpr int kAutoInput = 5;  // the "Auto" button of MusicSelect

// Paints every button of the row button face, then button `index` red.
// An index outside the row leaves none red.
void SelectButton(std::span<Button> row, int index);

// The key-change row: all button face, the centre gets picture 1; then for
// the centre, picture 2 and no red; otherwise that button red.
void SelectPitch(MainWindow& w, int index);

// The index of the selected button: the first from 0 not in button face;
// -1 when none is. For the key-change row the centre counts first, by its
// picture.
int SelectedIndex(std::span<const Button> row);
int SelectedPitch(const MainWindow& w);

}  // namespace orvane
