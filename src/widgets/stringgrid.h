#pragma once
// The result grid of every list window: a table of UTF-8 text cells with a
// mark per cell, row 0 the header (shown as the column titles), rows 1 and on
// the data, counted as the windows count them. The cells live in a GridModel
// that the grid owns; windows and the sort operations may change it directly
// through model() and then call refresh(). Cells are drawn by the grid's cell
// style, which a window's draw hook adjusts per cell; a marked cell shows the
// mark picture. Only the visible rows are ever converted or drawn, so a
// million rows are fine.
//
// Clicks follow the windows' rules: a "plain click" is a left mouse-up at
// exactly the point of its mouse-down, so dragging a column border never
// counts as a click on the header.
//
// No cell is cut into a wrong reading: each column has a ValueFit (text by
// default). A value column (sizes, dates, times) is never made narrower than
// its widest value by setColumnWidth(), and if the user drags it narrower its
// cells read "###"; text and path cells that do not fit are elided ("…" at
// the end or in the middle) and show their whole text as the tooltip. A text
// column given its widest texts (ValueFit::text(widest)) is kept as wide as
// they are the same way.

#include "cellstyle.h"
#include "core/gridmodel.h"
#include "valuefit.h"

#include <QTableView>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GridTableModel;

class StringGrid : public QTableView {
    Q_OBJECT
public:
    // Adjusts the style of the cell (col, row) before it is drawn; row 0 is
    // the header, whose horizontal alignment is taken from the hook too.
    using DrawHook = std::function<void(int col, int row, CellStyle& style)>;

    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // The cells. After changing them here, call refresh().
    GridModel& model() { return model_; }
    const GridModel& model() const { return model_; }
    // Tells the view about every change made through model().
    void refresh();
    // The item model the view shows (QAbstractItemView::model(), which
    // model() hides): grid row r is its row r - 1, row 0 its header.
    QAbstractItemModel* tableModel() const { return QTableView::model(); }

    int rowCount() const { return model_.rowCount(); }
    void setRowCount(int rows);
    int colCount() const { return model_.colCount(); }
    void setColCount(int cols);

    std::string cell(int col, int row) const { return std::string(model_.cell(col, row)); }
    void setCell(int col, int row, std::string_view text);
    bool marked(int col, int row) const { return model_.marked(col, row); }
    void setMarked(int col, int row, bool on);

    // The current data row (1 and on), or 0 when the grid has no data row.
    int currentRow() const;
    // Makes a data row current (selected and scrolled into view); rows out of
    // range are ignored.
    void setCurrentRow(int row);

    // Column widths in pixels; windows give their design widths through
    // UiScale::px() (scaled() is the same). Any width from 0 up is kept as
    // given (a width computed from a narrow window may come out negative: it
    // counts as 0), but never less than minColumnWidth().
    void setColumnWidth(int col, int px);
    static int scaled(int designPx);

    // What the column holds; set it before its width.
    void setColumnFit(int col, ValueFit fit);
    const ValueFit& columnFit(int col) const;
    // The width the column's widest value needs with the cell style's
    // offsets and the grid line (0 for text and path columns without widest
    // texts).
    int minColumnWidth(int col) const;
    // What the cell shows at its present width: its text (control characters
    // as "?"), or the elided or "###" form.
    QString shownText(int col, int row) const;
    // Where the text of a cell drawn in cellRect goes, by its style and mark.
    QRect textRect(int col, int row, const QRect& cellRect) const;
    // The height of every row.
    void setDefaultRowHeight(int px);

    // Whole-row selection (true) or one cell (false, the default).
    void setRowSelect(bool on);
    // A grid only to be read: no cell can be selected or shown selected.
    void setDisplayOnly(bool on);

    void setDrawHook(DrawHook hook);
    // The style the cell is drawn with: the defaults (left-aligned, 2 pixels
    // from the left and from the top) adjusted by the draw hook.
    CellStyle styleOf(int col, int row) const;
    // Background of the data cells and of the header row; an invalid colour
    // returns to the palette's.
    void setCellColor(const QColor& color);
    QColor cellColor() const { return cellColor_; }
    void setFixedColor(const QColor& color);

signals:
    // A plain click on the cell (row 0 for the header row).
    void plainClicked(int row, int col);
    // A plain click on a header cell.
    void headerPlainClicked(int col);
    void cellDoubleClicked(int row, int col);
    void currentRowChanged(int row);
    void keyReleased(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ensureCurrent();

    GridModel model_;
    GridTableModel* table_;
    DrawHook drawHook_;
    std::vector<ValueFit> fits_;
    QColor cellColor_;
    QPoint pressPoint_;
    bool pressed_ = false;
    QPoint headerPressPoint_;
    bool headerPressed_ = false;
};
