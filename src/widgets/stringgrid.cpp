/*
 * Shows a GridModel in a QTableView through GridTableModel, numbering rows with the header as row
 * 0: table rows are model rows minus one, so the signals and calls here convert with +1 or -1.
 * Every change goes to model_ first and then to table_, with cellChanged for one cell and refresh
 * for a change of shape. An optional draw hook supplies cell styles, and with each column's
 * ValueFit it sets the least width of value columns. Header and cell clicks are reported as
 * plainClicked only when press and release fall on one point.
 */
#include "stringgrid.h"

#include "gridcelldelegate.h"
#include "gridtablemodel.h"
#include "markpicture.h"
#include "qttext.h"
#include "uiscale.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>

namespace {
// A marked cell's text starts 18 pixels from the left edge, clear of the
// picture.
constexpr int MarkedTextLeft = 18;
} // namespace

// table_ asks styleOf for the header row's alignment each time it needs it, so a hook set later
// still applies.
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
    // Rows are tall enough for a mark picture with 4 pixels to spare, or for the font with 6,
    // whichever is more.
    setDefaultRowHeight(std::max(MarkPictureSize + 4, fontMetrics().height() + 6));

    QHeaderView* header = horizontalHeader();
    // Header clicks are the windows' business (plain clicks), not Qt's
    // column selection or sort indicator.
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // A least section size of 0 lets a column be narrowed to nothing.
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Mouse events reach the header's viewport, not the header itself, so the filter goes there.
    header->viewport()->installEventFilter(this);

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClicked(index.row() + 1, index.column()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Clearing the current cell reports nothing.
        if (current.isValid())
            emit currentRowChanged(current.row() + 1);
    });
}

StringGrid::~StringGrid() = default;

void StringGrid::refresh()
{
    table_->sync();
    // Run after sync, so a grid that has just been filled gets its current cell.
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
    // Only that one cell is told to redraw; the grid's shape is unchanged.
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
    // Returns 0 for no current cell, since data rows start at 1.
    return current.isValid() ? current.row() + 1 : 0;
}

void StringGrid::setCurrentRow(int row)
{
    // Row 0 (the header) and rows past the end are ignored; the current column is kept, so a
    // change of row does not jump left.
    if (row < 1 || row >= model_.rowCount())
        return;
    const QModelIndex current = currentIndex();
    const QModelIndex target = table_->index(row - 1, current.isValid() ? current.column() : 0);
    setCurrentIndex(target);
    scrollTo(target);
}

void StringGrid::setColumnWidth(int col, int px)
{
    // Never below 0 nor below the column's least width, so a value column is not cut.
    QTableView::setColumnWidth(col, std::max({0, px, minColumnWidth(col)}));
}

int StringGrid::scaled(int designPx)
{
    return UiScale::px(designPx);
}

void StringGrid::setColumnFit(int col, ValueFit fit)
{
    if (col < 0)
        return;
    // fits_ grows on demand; columns in between get text fits.
    if (static_cast<std::size_t>(col) >= fits_.size())
        fits_.resize(static_cast<std::size_t>(col) + 1, ValueFit::text());
    fits_[static_cast<std::size_t>(col)] = std::move(fit);
    // A column already wide enough keeps its width.
    if (columnWidth(col) < minColumnWidth(col))
        QTableView::setColumnWidth(col, minColumnWidth(col));
}

const ValueFit& StringGrid::columnFit(int col) const
{
    // The fit of a column that has none set.
    static const ValueFit text = ValueFit::text();
    return col >= 0 && static_cast<std::size_t>(col) < fits_.size() ? fits_[static_cast<std::size_t>(col)] : text;
}

int StringGrid::minColumnWidth(int col) const
{
    // A least width of 0 from the fit adds no padding, so the column may shrink to nothing.
    const int widest = columnFit(col).minWidth(font());
    if (widest == 0)
        return 0;
    const CellStyle style = styleOf(col, 1);
    const int grid = showGrid() ? 1 : 0;
    // Padding comes from row 1's style, the first data row, with negative padding counted as 0,
    // plus one pixel for the grid line when shown: 40 + 3 + 3 + 1 = 47.
    return widest + std::max(0, style.left) + std::max(0, style.right) + grid;
}

QRect StringGrid::textRect(int col, int row, const QRect& cellRect) const
{
    const CellStyle style = styleOf(col, row);
    // A marked cell's text starts at MarkedTextLeft, whatever the style's left padding; the bottom
    // edge stays the cell's.
    if (model_.marked(col, row))
        return cellRect.adjusted(MarkedTextLeft, style.top, -style.right, 0);
    return cellRect.adjusted(style.left, style.top, -style.right, 0);
}

QString StringGrid::shownText(int col, int row) const
{
    QString text = oneLine(toQt(model_.cell(col, row)));
    // Only data rows are fitted to their cell; the header and rows past the end show their text
    // whole.
    if (row < 1 || row >= model_.rowCount())
        return text;
    const int grid = showGrid() ? 1 : 0;
    // The cell without its grid line; rowHeight takes a table row, hence row - 1. A column 101
    // wide with a grid line, padding 4 and 4, leaves 92 for the text.
    const QRect cell(0, 0, columnWidth(col) - grid, rowHeight(row - 1) - grid);
    return columnFit(col).shown(text, fontMetrics(), textRect(col, row, cell).width());
}

void StringGrid::setDefaultRowHeight(int px)
{
    // The least section size only moves down, to px, so the default is never below it.
    verticalHeader()->setMinimumSectionSize(std::min(px, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(px);
}

void StringGrid::setRowSelect(bool on)
{
    setSelectionBehavior(on ? SelectRows : SelectItems);
}

void StringGrid::setDisplayOnly(bool on)
{
    // Display-only grids take neither selection nor focus; turning it off gives the grid a current
    // cell again.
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
    // The hook's offsets count in a value column's least width.
    for (int col = 0; col < colCount(); ++col)
        if (columnWidth(col) < minColumnWidth(col))
            QTableView::setColumnWidth(col, minColumnWidth(col));
    // The header is repainted too, since its alignment comes from the hook.
    horizontalHeader()->viewport()->update();
    viewport()->update();
}

CellStyle StringGrid::styleOf(int col, int row) const
{
    CellStyle style;
    // Without a hook, every cell gets a default CellStyle.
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
    // An invalid colour puts back the grid's own Button and Window colours.
    pal.setColor(QPalette::Button, color.isValid() ? color : defaults.color(QPalette::Button));
    pal.setColor(QPalette::Window, color.isValid() ? color : defaults.color(QPalette::Window));
    header->setPalette(pal);
}

// A data grid always has a current cell, as the windows expect a current row
// from the moment the grid is filled.
void StringGrid::ensureCurrent()
{
    // Nothing to do without selection, with a current cell already, or in an empty table.
    if (selectionMode() == NoSelection || currentIndex().isValid() || table_->rowCount() == 0 ||
        table_->columnCount() == 0)
        return;
    setCurrentIndex(table_->index(0, 0));
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport()) {
        const QEvent::Type type = event->type();
        // The second press of a double click counts as a press too, so it can still end in a plain
        // click.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            headerPressed_ = mouse->button() == Qt::LeftButton;
            headerPressPoint_ = mouse->position().toPoint();
        } else if (type == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Plain means the left button, pressed and released at one point; a drag such as a
            // column resize moves the point and does not count.
            const bool plain =
                headerPressed_ && mouse->button() == Qt::LeftButton && mouse->position().toPoint() == headerPressPoint_;
            headerPressed_ = false;
            // The column is taken at the press point.
            const int col = horizontalHeader()->logicalIndexAt(headerPressPoint_);
            if (plain && col >= 0) {
                // Row 0 stands for the header; plainClicked goes out before headerPlainClicked.
                emit plainClicked(0, col);
                emit headerPlainClicked(col);
            }
        }
    }
    // The event always goes on, so Qt's own resizing still works.
    return QTableView::eventFilter(watched, event);
}

// A cell whose text is elided shows the whole of it; elsewhere the grid's
// own hint.
bool StringGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const int col = index.column();
            const int row = index.row() + 1;
            const QString text = oneLine(toQt(model_.cell(col, row)));
            // The whole text is shown only when the cell shows less of it.
            if (shownText(col, row) != text) {
                QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
                // The event is consumed so that Qt shows no hint of its own over this one.
                return true;
            }
        }
    }
    return QTableView::viewportEvent(event);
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
    // The base handler runs first, so plainClicked follows Qt's own release handling, its clicked
    // signal included.
    QTableView::mouseReleaseEvent(event);
    const bool plain = pressed_ && event->button() == Qt::LeftButton && event->position().toPoint() == pressPoint_;
    pressed_ = false;
    // The cell is the one under the press, which equals the release point for a plain click.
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
