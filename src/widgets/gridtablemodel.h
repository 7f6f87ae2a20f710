#pragma once
// Shows a GridModel to Qt's item views: row 0 of the grid becomes the
// horizontal header texts, grid row r becomes view row r - 1. Texts are
// converted only when a view asks for them, so a grid of a million rows costs
// nothing until it is drawn. The grid is written directly; sync() then tells
// the views what changed in bulk.

#include <QAbstractTableModel>
#include <functional>

class GridModel;

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using HeaderAlignment = std::function<Qt::Alignment(int col)>;

    GridTableModel(GridModel& grid, HeaderAlignment headerAlignment, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // After any change made to the grid behind the views' back: rows and
    // columns added or removed are announced as such (so column widths and
    // the current cell survive), then every text counts as changed.
    void sync();
    // One cell changed (grid row numbering: 0 is the header).
    void cellChanged(int col, int gridRow);

private:
    void syncColumns();
    void syncRows();

    GridModel& grid_;
    HeaderAlignment headerAlignment_;
    int rows_ = 0; // view rows the views know about
    int cols_ = 0;
};
