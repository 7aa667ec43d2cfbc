// A window too large for the screen at the screen's own scale is drawn at the
// largest scale at which it fits, whole.
//
// Decisions:
//  - Qt draws a whole program at one scale, fixed when the program starts:
//    one window cannot be drawn smaller on its own. So before it shows
//    anything the program measures its window against the primary screen's
//    free area (without panels and docks) and, when the window does not fit,
//    starts itself again with QT_SCALE_FACTOR set so that it does. Every
//    pixel is then drawn anew at that scale, text and lines as sharp as at
//    any other, not a shrunken picture.
//  - The title bar is not known before the window is shown: an allowance of
//    40 pixels at the scale, about the tallest title bar of the common
//    desktops.
//  - The scale is rounded down to hundredths. A program started again to fit
//    never starts again (ORVANE_FIT_SCALE tells it that it is one).
//  - The logging category orvane.window (off by default) tells the decision.
#pragma once

#include <QSize>
#include <functional>

#include "model/window_model.h"

namespace orvane {

inline constexpr int kTitleBarAllowance = 40;

// The scale to draw a window of `window` logical pixels (without its title
// bar) at, on a screen whose free area is `available` device pixels at
// `screenScale` device pixels a logical pixel: the screen's own scale where
// the window fits at it, else the largest that fits.
double FitScale(QSize window, QSize available, double screenScale);

// The size of the panel's window over `w`: its client area under its menu bar, in either
// language.
QSize PanelWindowSize(const MainWindow& w);

// When the panel's window does not fit the primary screen, starts the
// program again (with `argv` as it was given) at the scale that fits, after
// `beforeRestart` (the ports tried ahead must be closed first: the program
// started again keeps its process id, and a port's lock file left by it would
// tell it that the port is in use). Returns when the window fits, or when
// starting again failed.
void RestartToFit(const MainWindow& w, char** argv,
                  const std::function<void()>& beforeRestart = {});

}  // namespace orvane
