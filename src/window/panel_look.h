// How the panel model's looks become Qt's: its colours (RGB values and the
// system colours, which follow the desktop's palette), its Song typeface,
// its twips, the pictures the program draws for itself (the pitch-centre
// signs, the picture of Image1), and how a caption is set in its box.
//
// Decisions:
//  - Font sizes are set in pixels (points at 96 dpi), not in points: the
//    window is laid out in fixed logical pixels, so text must keep the same
//    size against it whatever font resolution the desktop claims. High-dpi
//    scaling still multiplies both.
//  - The typeface is the window's own "宋体" where it is installed, else the
//    panel's own Song face: a subset of Noto Serif CJK SC with the glyphs of
//    every text of the program, made at build time and compiled in, so the
//    window looks the same on every machine, needs no CJK font package and
//    maps one small face instead of the system's large ones.
//  - The menu bar and the message boxes keep the desktop's font for Latin
//    text and draw Chinese with the same Song face, as the panel's home
//    desktop draws its menus and boxes in 宋体.
//  - Every picture is painted at paint time in logical coordinates, so it
//    stays sharp at any device pixel ratio.
//  - A caption's ink stays inside its box. The stand-in Song faces stand
//    taller than the window's own face (a line of Noto Serif CJK is 1.44 em)
//    and set Latin text wider, so a caption placed by the font's ascent, as a
//    label would, loses its descenders at the bottom of a box one line high.
//    Captions are placed by their ink instead: every caption of one font in a
//    box of one height shares a baseline (the one that centres a reference of
//    the tallest and deepest glyphs), moved only as far as the caption's own
//    ink needs; a caption too wide is narrowed, one too wide or tall still
//    is set smaller.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QStaticText>
#include <QString>

#include "model/controls.h"

class QPainter;

namespace orvane {

// The Qt colour of a model colour; system colours are taken from `palette`.
QColor ToQColor(Color c, const QPalette& palette);

// Twips to logical pixels (15 twips a pixel at 96 dpi), to the nearest pixel.
int TwipsToPixels(int twips);
// The place of a control from its Left, Top, Width and Height.
QRect PixelRect(const Control& c);

// The Song face at the model's size; points 0 is the toolkit's default, 9.
QFont PanelFont(const Font& f);
// The family names tried, in order; the first use registers our own face.
const QStringList& SongFamilies();
// A desktop font (the menu bar's, a box's) with the Song faces behind it,
// for the glyphs its own face lacks.
QFont WithSongFallback(QFont font);

// Where a one-line caption is drawn so that its ink lies in `box`: the font
// (`font`, or narrowed or smaller) and the start of its baseline.
struct CaptionSetting {
  QFont font;
  QPointF baseline;
  QStaticText shaped;  // the caption laid out in `font` once, for DrawCaptionText
  double ascent = 0;   // of `font`: the text is placed by its top
};
CaptionSetting SetCaption(const QString& text, const QFont& font, const QRectF& box,
                          Qt::Alignment align);
// Draws a caption as `set` places it, `shift` off its place, in the painter's pen: the text was
// shaped when it was set, not again at each paint.
void DrawCaptionText(QPainter& painter, const CaptionSetting& set, QPointF shift = {});

// The image list's pictures are 46 x 22 pixels.
inline constexpr int kPitchPictureWidth = 46;
inline constexpr int kPitchPictureHeight = 22;
// Draws a picture of the image list with its top-left corner at `topLeft`.
void DrawPicture(QPainter& painter, QPoint topLeft, Picture pic);

// The picture of Image1: the product name, lettered.
void DrawLogo(QPainter& painter, const QRect& area);

}  // namespace orvane
