/*
 * Adapts a GridModel to Qt's table model interface: grid row 0 serves as the horizontal header,
 * and grid row r serves as view row r - 1. Texts are read from the grid on demand. The row and
 * column counts the views were last told about are kept separately from the grid's own counts.
 * syncColumns and syncRows compare the two and announce inserts or removals at the end. sync then
 * reports every header and cell as changed. The stored counts change only between the matching
 * begin and end calls, as Qt's views require.
 */
#include "gridtablemodel.h"

#include "core/gridmodel.h"
#include "qttext.h"

#include <algorithm>

GridTableModel::GridTableModel(GridModel& grid, HeaderAlignment headerAlignment, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), headerAlignment_(std::move(headerAlignment)),
      rows_(std::max(0, grid.rowCount() - 1)), cols_(grid.colCount())
{}

int GridTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : rows_;
}

int GridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // The one-row shift is needed because grid row 0 is the header.
    return toQt(grid_.cell(index.column(), index.row() + 1));
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return toQt(grid_.cell(section, 0));
    // Alignment is reported only when a function was given; vertical centring is always added to
    // it.
    if (role == Qt::TextAlignmentRole && headerAlignment_)
        return QVariant::fromValue(headerAlignment_(section) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridTableModel::syncColumns()
{
    const int cols = grid_.colCount();
    // For example, growing from 3 to 5 columns announces columns 3 and 4 as inserted.
    if (cols > cols_) {
        beginInsertColumns(QModelIndex(), cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
    } else if (cols < cols_) {
        // For example, shrinking from 5 to 3 columns announces columns 3 and 4 as removed.
        beginRemoveColumns(QModelIndex(), cols, cols_ - 1);
        cols_ = cols;
        endRemoveColumns();
    }
}

void GridTableModel::syncRows()
{
    const int rows = std::max(0, grid_.rowCount() - 1);
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}

void GridTableModel::sync()
{
    syncColumns();
    syncRows();
    if (cols_ > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        // Both counts must be above 0, or index(rows_ - 1, …) would be invalid.
        if (rows_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    }
}

void GridTableModel::cellChanged(int col, int gridRow)
{
    if (col < 0 || col >= cols_)
        return;
    // Rows the views do not yet know about are ignored until the next sync.
    if (gridRow == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else if (gridRow > 0 && gridRow <= rows_)
        emit dataChanged(index(gridRow - 1, col), index(gridRow - 1, col));
}
