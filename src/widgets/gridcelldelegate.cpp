/*
 * Paints one cell of a StringGrid view, with colours and alignment taken from the grid's style for
 * that cell. The background is chosen in order: the style's background, then the grid's cell
 * colour, then the palette's base colour. A selected cell uses the palette's highlight colours
 * instead. A marked cell also gets the mark picture and left-aligned text. The text is cut to one
 * line, fitted to the column and drawn inside the grid's text rectangle.
 */
#include "gridcelldelegate.h"

#include "markpicture.h"
#include "qttext.h"
#include "stringgrid.h"

#include <QPainter>

namespace {
// A marked cell's picture sits 2 pixels inside its top-left corner.
constexpr int MarkInset = 2;
} // namespace

GridCellDelegate::GridCellDelegate(StringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid)
{}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int col = index.column();
    // View rows start below the header, so view row 0 reads grid row 1.
    const int row = index.row() + 1;
    const CellStyle style = grid_.styleOf(col, row);
    const QRect rect = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;

    // An invalid colour means "not set" at each step, so the palette's base colour is the last
    // fallback.
    QColor background = style.background.isValid() ? style.background : grid_.cellColor();
    if (!background.isValid())
        background = option.palette.color(group, QPalette::Base);
    QColor text = style.text.isValid() ? style.text : option.palette.color(group, QPalette::Text);
    // Selection overrides both the style's colours and the palette's.
    if (selected) {
        background = option.palette.color(group, QPalette::Highlight);
        text = option.palette.color(group, QPalette::HighlightedText);
    }

    // Saving the painter keeps this cell's clip, pen and font from reaching the next cell the view
    // paints.
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, background);

    Qt::Alignment align = style.align;
    // The mark picture takes the cell's left edge, so the style's alignment is dropped for left
    // alignment.
    if (grid_.model().marked(col, row)) {
        painter->drawImage(rect.topLeft() + QPoint(MarkInset, MarkInset), markPicture());
        align = Qt::AlignLeft;
    }
    const QRect textRect = grid_.textRect(col, row, rect);
    const QString shown =
        grid_.columnFit(col).shown(oneLine(toQt(grid_.model().cell(col, row))), option.fontMetrics, textRect.width());
    painter->setPen(text);
    painter->setFont(option.font);
    // Only the horizontal part comes from the style; text always sits at the top of its rectangle.
    painter->drawText(textRect, static_cast<int>(align | Qt::AlignTop | Qt::TextSingleLine), shown);
    painter->restore();
}
