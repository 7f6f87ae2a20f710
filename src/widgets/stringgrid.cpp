#include "stringgrid.h"

#include "gridcelldelegate.h"
#include "gridtablemodel.h"
#include "markpicture.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), model_(1, 1),
      table_(new GridTableModel(
          model_, [this](int col) { return styleOf(col, 0).align & Qt::AlignHorizontal_Mask; }, this))
{
    setModel(table_);
    setItemDelegate(new GridCellDelegate(*this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setDefaultRowHeight(std::max(MarkPictureSize + 4, fontMetrics().height() + 6));

    QHeaderView* header = horizontalHeader();
    // Header clicks are the windows' business (plain clicks), not Qt's
    // column selection or sort indicator.
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->viewport()->installEventFilter(this);

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClicked(index.row() + 1, index.column()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            emit currentRowChanged(current.row() + 1);
    });
}

StringGrid::~StringGrid() = default;

void StringGrid::refresh()
{
    table_->sync();
    ensureCurrent();
    // Columns added since the current row was chosen are not part of its
    // selection yet.
    if (selectionBehavior() == SelectRows && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    viewport()->update();
}

void StringGrid::setRowCount(int rows)
{
    model_.setRowCount(rows);
    refresh();
}

void StringGrid::setColCount(int cols)
{
    model_.setColCount(cols);
    refresh();
}

void StringGrid::setCell(int col, int row, std::string_view text)
{
    model_.setCell(col, row, text);
    table_->cellChanged(col, row);
}

void StringGrid::setMarked(int col, int row, bool on)
{
    model_.setMarked(col, row, on);
    table_->cellChanged(col, row);
}

int StringGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void StringGrid::setCurrentRow(int row)
{
    if (row < 1 || row >= model_.rowCount())
        return;
    const QModelIndex current = currentIndex();
    const QModelIndex target = table_->index(row - 1, current.isValid() ? current.column() : 0);
    setCurrentIndex(target);
    scrollTo(target);
}

void StringGrid::setColumnWidth(int col, int px)
{
    QTableView::setColumnWidth(col, std::max(0, px));
}

int StringGrid::scaled(int px96)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return px96;
    return static_cast<int>(std::lround(px96 * screen->logicalDotsPerInch() / 96.0));
}

void StringGrid::setDefaultRowHeight(int px)
{
    verticalHeader()->setMinimumSectionSize(std::min(px, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(px);
}

void StringGrid::setRowSelect(bool on)
{
    setSelectionBehavior(on ? SelectRows : SelectItems);
}

void StringGrid::setDisplayOnly(bool on)
{
    setSelectionMode(on ? NoSelection : SingleSelection);
    setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
    if (on)
        clearSelection();
    else
        ensureCurrent();
}

void StringGrid::setDrawHook(DrawHook hook)
{
    drawHook_ = std::move(hook);
    horizontalHeader()->viewport()->update();
    viewport()->update();
}

CellStyle StringGrid::styleOf(int col, int row) const
{
    CellStyle style;
    if (drawHook_)
        drawHook_(col, row, style);
    return style;
}

void StringGrid::setCellColor(const QColor& color)
{
    cellColor_ = color;
    viewport()->update();
}

void StringGrid::setFixedColor(const QColor& color)
{
    QHeaderView* header = horizontalHeader();
    QPalette pal = header->palette();
    const QPalette defaults = palette();
    pal.setColor(QPalette::Button, color.isValid() ? color : defaults.color(QPalette::Button));
    pal.setColor(QPalette::Window, color.isValid() ? color : defaults.color(QPalette::Window));
    header->setPalette(pal);
}

// A data grid always has a current cell, as the windows expect a current row
// from the moment the grid is filled.
void StringGrid::ensureCurrent()
{
    if (selectionMode() == NoSelection || currentIndex().isValid() || table_->rowCount() == 0 ||
        table_->columnCount() == 0)
        return;
    setCurrentIndex(table_->index(0, 0));
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            headerPressed_ = mouse->button() == Qt::LeftButton;
            headerPressPoint_ = mouse->position().toPoint();
        } else if (type == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool plain =
                headerPressed_ && mouse->button() == Qt::LeftButton && mouse->position().toPoint() == headerPressPoint_;
            headerPressed_ = false;
            const int col = horizontalHeader()->logicalIndexAt(headerPressPoint_);
            if (plain && col >= 0) {
                emit plainClicked(0, col);
                emit headerPlainClicked(col);
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    pressPoint_ = event->position().toPoint();
    QTableView::mousePressEvent(event);
}

// The second press of a double click is a press like any other.
void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    pressPoint_ = event->position().toPoint();
    QTableView::mouseDoubleClickEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    const bool plain = pressed_ && event->button() == Qt::LeftButton && event->position().toPoint() == pressPoint_;
    pressed_ = false;
    const QModelIndex index = indexAt(pressPoint_);
    if (plain && index.isValid())
        emit plainClicked(index.row() + 1, index.column());
}

void StringGrid::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats; only the final release counts.
    if (!event->isAutoRepeat())
        emit keyReleased(event->key());
    QTableView::keyReleaseEvent(event);
}
