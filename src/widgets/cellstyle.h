#pragma once
// How one grid cell is drawn: its text alignment and offsets inside the cell,
// and optional colours. A window's draw hook adjusts these per cell.

#include <QColor>
#include <Qt>

struct CellStyle {
    Qt::Alignment align = Qt::AlignLeft; // AlignLeft or AlignRight (AlignHCenter works too)
    int left = 2;                        // pixels from the cell's left edge (left-aligned text)
    int right = 2;                       // pixels from the cell's right edge (right-aligned text)
    int top = 2;                         // pixels from the cell's top
    QColor background;                   // invalid: the grid's cell colour
    QColor text;                         // invalid: the palette's text colour
};
