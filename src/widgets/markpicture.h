#pragma once
// The picture a marked grid cell shows: a 16 by 16 bitmap drawn on purple
// (128, 0, 128), the colour that counts as transparent when it is drawn.
// Made in code so that no resource has to be registered by the programs that
// link this library statically.

#include <QColor>
#include <QImage>

inline constexpr int MarkPictureSize = 16;

// The transparent colour of the bitmap.
QColor markTransparentColor();
// The bitmap as drawn, purple background included.
QImage markBitmap();
// The bitmap with its purple pixels transparent, ready to draw on a cell.
// An image rather than a pixmap: it outlives the application object safely.
const QImage& markPicture();
