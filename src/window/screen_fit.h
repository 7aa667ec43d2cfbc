// A window too large for the screen at the screen's own scale is drawn at the
// largest scale at which it fits, whole.
//
// Decisions:
//  - Qt draws a program at one scale a screen, which it takes from the
//    screen and a factor of its own (QT_SCALE_FACTOR at the start). Once the
//    window is built, and before it shows, the program measures it against
//    the free area of its screen (without panels and docks) and, when it does
//    not fit, sets Qt's factor so that it does. Every pixel is then drawn at
//    that scale from the first frame on, text and lines as sharp as at any
//    other, not a shrunken picture; the boxes and dialogs follow it, as they
//    would with QT_SCALE_FACTOR set. The program is not started again.
//  - Qt offers that factor to programs only through the variable, read once
//    at its start; the call that sets it later is Qt's private
//    QHighDpiScaling::setGlobalFactor, the one its own tests use, made here
//    and nowhere else (a build needs Qt's private headers, and the package
//    depends on the very Qt version it was built with).
//  - The window is measured as it was built (its own menu bar, as high as
//    either language needs, over its ground): nothing is made for measuring.
//  - The title bar is not known before the window is shown: an allowance of
//    40 pixels at the scale, about the tallest title bar of the common
//    desktops.
//  - The scale is rounded down to hundredths.
//  - The logging category orvane.window (off by default) tells the decision.
#pragma once

#include <QSize>

class QWidget;

namespace orvane {

inline constexpr int kTitleBarAllowance = 40;

// The scale to draw a window of `window` logical pixels (without its title
// bar) at, on a screen whose free area is `available` device pixels at
// `screenScale` device pixels a logical pixel: the screen's own scale where
// the window fits at it, else the largest that fits.
double FitScale(QSize window, QSize available, double screenScale);

// The size `window` shows at, in logical pixels (without its title bar), as it
// is built, before it is shown.
QSize PanelWindowSize(const QWidget& window);

// When `window`, built and not yet shown, does not fit the free area of its
// screen, draws the program at the largest scale at which it does. Returns the
// scale the window's screen is drawn at.
double FitToScreen(const QWidget& window);

// Moves `window`, as it first shows, to the middle of its screen's free area, frame included.
void CentreOnItsScreen(QWidget& window);

// Qt's factor over every screen's own scale (1 unless QT_SCALE_FACTOR or
// FitToScreen set another), and setting it, before a window shows.
double ScaleFactor();
void SetScaleFactor(double factor);

}  // namespace orvane
