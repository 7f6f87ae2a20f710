#pragma once
// Draws the cells of a StringGrid: background, the mark picture of a marked
// cell and the text placed by the grid's cell style.

#include <QStyledItemDelegate>

class StringGrid;

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridCellDelegate(StringGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    StringGrid& grid_;
};
