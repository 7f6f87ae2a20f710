#pragma once
// Design pixels to screen pixels: the one place every window turns its sizes.
//
// The windows were laid out in pixels for an 8-point sans-serif font of about
// 6 pixels per average character on a 96 dpi screen. Our fonts are wider
// (DejaVu Sans 9 pt is about 7.4), and screens differ, so a size taken
// literally would cut text. Every width, height, position, margin and column
// width a window is given in design pixels goes through px() (or size() and
// rect()); the factor is the screen's scaling times the font's:
//
//   screen factor = logical dpi / 96
//   font factor   = the application font's average character width at that
//                   screen / (6 * screen factor)
//
// so in effect px(n) = n * average character width / 6. The average
// character width is the mean advance of the 52 letters a-z and A-Z, as
// dialog units measure it (QFontMetrics::averageCharWidth() reads a font
// table field that says 6 for DejaVu Sans and would scale nothing).
//
// Sizes that come from text (a button's caption, a value's widest form) are
// measured, not scaled: see ValueFit for cells and labels that hold values.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace UiScale {

// Logical dots per inch of the primary screen over 96 (1 with no screen).
double screenFactor();
// The application font's average character width over that of the design
// font at this screen (6 pixels times the screen factor).
double fontFactor();
// screenFactor() * fontFactor(): design pixels to our pixels.
double factor();

// A design size in our pixels, rounded to the nearest pixel.
int px(int designPx);
QSize size(int designWidth, int designHeight);
QRect rect(int designX, int designY, int designWidth, int designHeight);
QMargins margins(int left, int top, int right, int bottom);

} // namespace UiScale
