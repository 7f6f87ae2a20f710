/*
 * Tests StringGrid, a table view over a GridModel of string rows where model row 0 is the header
 * and model row r shows as view row r - 1. Bulk edits go through model() and only appear after
 * refresh, which keeps column widths and the current row. Single edits such as setCell,
 * setRowCount and setColCount take effect at once. Mouse and key input is checked through signals
 * (plainClicked, headerPlainClicked, cellDoubleClicked, keyReleased, currentRowChanged). The
 * drawing tests grab the widget and measure dark pixels to check the draw hook's alignment and
 * offsets and the mark picture. Further tests cover a million rows and the value column fit.
 */
#include "widgets/markpicture.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Mouse events with the button state a real drag carries (QTest's move does
// not hold the button down).
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // A release carries no held button. A press or move holds the given button, which lets a move
    // act as a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The event's own button is NoButton for a move, as Qt expects for move events.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class StringGridTest : public ::testing::Test {
protected:
    // Three columns of 120 px and five model rows: the header plus four data rows.
    void SetUp() override
    {
        grid.resize(500, 300);
        grid.setColCount(3);
        grid.setRowCount(5);
        grid.model().setRow(0, {"Name", "Size", "Folder"});
        for (int r = 1; r < 5; ++r)
            grid.model().setRow(r, {"file" + std::to_string(r), std::to_string(r * 100), "/tmp"});
        grid.refresh();
        for (int c = 0; c < 3; ++c)
            grid.setColumnWidth(c, 120);
        grid.show();
        // Waits for the window to be exposed so visualRect and event positions match what is on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QPoint cellCenter(int row, int col) const
    {
        // Grid rows count the header as row 0, so data row 3 is table model row 2.
        return grid.visualRect(grid.tableModel()->index(row - 1, col)).center();
    }

    QPoint headerCenter(int col) const
    {
        const QHeaderView* h = grid.horizontalHeader();
        // The position is relative to the header's viewport, which is where sendMouse delivers it.
        return QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    }

    StringGrid grid;
};

TEST_F(StringGridTest, RowZeroIsTheHeaderAndDataRowsFollow)
{
    const QAbstractItemModel* view = grid.tableModel();
    // Five model rows less the header leave four view rows.
    EXPECT_EQ(view->rowCount(), 4);
    EXPECT_EQ(view->headerData(1, Qt::Horizontal).toString(), "Size");
    EXPECT_EQ(view->index(0, 0).data().toString(), "file1");
    // The current row starts on the first data row, which is grid row 1.
    EXPECT_EQ(grid.currentRow(), 1);

    // setCell takes the column first and then the row, so this writes the header of column 1 and
    // then column 0 of data row 2.
    grid.setCell(1, 0, "Bytes");
    grid.setCell(0, 2, "Größe");
    EXPECT_EQ(view->headerData(1, Qt::Horizontal).toString(), "Bytes");
    EXPECT_EQ(view->index(1, 0).data().toString(), QString::fromUtf8("Größe"));
    EXPECT_EQ(grid.cell(0, 2), "Größe");
}

TEST_F(StringGridTest, RefreshAfterBulkChangesKeepsWidthsAndCurrentRow)
{
    grid.setColumnWidth(1, 77);
    grid.setCurrentRow(3);
    // Eight model rows give seven data rows. Model row 7 shows as view row 6, and after the swap
    // "file2" comes first.
    grid.model().setRowCount(8);
    grid.model().setRow(7, {"new", "1", "/"});
    grid.model().swapRows(1, 2);
    grid.refresh();
    EXPECT_EQ(grid.tableModel()->rowCount(), 7);
    EXPECT_EQ(grid.tableModel()->index(6, 0).data().toString(), "new");
    EXPECT_EQ(grid.tableModel()->index(0, 0).data().toString(), "file2");
    EXPECT_EQ(grid.columnWidth(1), 77);
    EXPECT_EQ(grid.currentRow(), 3);

    // Shrinking below the current row leaves a valid current row.
    grid.setRowCount(2);
    EXPECT_EQ(grid.currentRow(), 1);
    grid.setCurrentRow(5); // out of range: ignored
    EXPECT_EQ(grid.currentRow(), 1);
    // Removing column 2 leaves the width of column 1 as it was.
    grid.setColCount(2);
    EXPECT_EQ(grid.tableModel()->columnCount(), 2);
    EXPECT_EQ(grid.columnWidth(1), 77);

    grid.setColumnWidth(0, 3);
    EXPECT_EQ(grid.columnWidth(0), 3);
    // A negative width is clamped to 0.
    grid.setColumnWidth(0, -40);
    EXPECT_EQ(grid.columnWidth(0), 0);
}

TEST_F(StringGridTest, PlainClickOnHeaderCountsButDragsAndOtherButtonsDoNot)
{
    QSignalSpy header(&grid, &StringGrid::headerPlainClicked);
    QSignalSpy plain(&grid, &StringGrid::plainClicked);
    QWidget* hv = grid.horizontalHeader()->viewport();

    sendMouse(hv, QEvent::MouseButtonPress, headerCenter(1));
    sendMouse(hv, QEvent::MouseButtonRelease, headerCenter(1));
    ASSERT_EQ(header.count(), 1);
    // headerPlainClicked carries the column, and plainClicked carries row 0 and column 1 for a
    // header click.
    EXPECT_EQ(header.at(0).at(0).toInt(), 1);
    ASSERT_EQ(plain.count(), 1);
    EXPECT_EQ(plain.at(0).at(0).toInt(), 0);
    EXPECT_EQ(plain.at(0).at(1).toInt(), 1);

    // Dragging the border between columns 0 and 1 resizes column 0 only.
    const QPoint border(grid.horizontalHeader()->sectionViewportPosition(1) - 1, hv->height() / 2);
    sendMouse(hv, QEvent::MouseButtonPress, border);
    sendMouse(hv, QEvent::MouseMove, border + QPoint(30, 0));
    sendMouse(hv, QEvent::MouseButtonRelease, border + QPoint(30, 0));
    EXPECT_EQ(grid.columnWidth(0), 150);

    // Released one pixel away from the press, or with the right button.
    sendMouse(hv, QEvent::MouseButtonPress, headerCenter(2));
    // A release one pixel from its press is not counted as a plain click, and neither is a
    // right-button click. Both counts stay at 1.
    sendMouse(hv, QEvent::MouseButtonRelease, headerCenter(2) + QPoint(1, 0));
    sendMouse(hv, QEvent::MouseButtonPress, headerCenter(2), Qt::RightButton);
    sendMouse(hv, QEvent::MouseButtonRelease, headerCenter(2), Qt::RightButton);
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(plain.count(), 1);
}

TEST_F(StringGridTest, ClicksDoubleClicksAndDeleteKeyOnDataCells)
{
    QSignalSpy plain(&grid, &StringGrid::plainClicked);
    QSignalSpy doubled(&grid, &StringGrid::cellDoubleClicked);
    QSignalSpy current(&grid, &StringGrid::currentRowChanged);
    QSignalSpy keys(&grid, &StringGrid::keyReleased);

    // plainClicked reports row then column, here (3, 2). currentRowChanged may fire more than
    // once, so only its last value is checked.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(3, 2));
    EXPECT_EQ(grid.currentRow(), 3);
    ASSERT_EQ(plain.count(), 1);
    EXPECT_EQ(plain.at(0).at(0).toInt(), 3);
    EXPECT_EQ(plain.at(0).at(1).toInt(), 2);
    ASSERT_GE(current.count(), 1);
    EXPECT_EQ(current.last().at(0).toInt(), 3);

    // A real double click: a click, then the second press as a double click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(2, 0));
    // mouseDClick sends the second press as a double-click event. The release after it completes
    // the gesture, and cellDoubleClicked reports (2, 0).
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(2, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cellCenter(2, 0));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), 2);
    EXPECT_EQ(doubled.at(0).at(1).toInt(), 0);

    QTest::keyRelease(&grid, Qt::Key_Delete);
    // The final true marks this release as auto-repeat, and it does not add a second keyReleased.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&grid, &repeat);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_Delete));
}

TEST_F(StringGridTest, RowSelectAndDisplayOnlyModes)
{
    grid.setRowSelect(true);
    grid.setCurrentRow(2);
    // With row select on, current row 2 selects all three of its cells.
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);

    grid.setDisplayOnly(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(4, 1));
    // In display-only mode a click selects nothing.
    EXPECT_TRUE(grid.selectionModel()->selectedIndexes().isEmpty());
}

// A window that sets its columns after the grid chose its current row still
// shows the whole row selected.
TEST(StringGridRows, ColumnsAddedLaterJoinTheSelectedRow)
{
    // The current row is chosen before any column exists. Adding four columns afterwards must
    // still give a selection of four cells.
    StringGrid grid;
    grid.setRowSelect(true);
    grid.setRowCount(3);
    grid.setColCount(4);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 4);
}

TEST(MarkPicture, PurplePixelsAreTransparent)
{
    // The 16 by 16 picture comes from markBitmap: the purple corner pixel becomes fully
    // transparent, and the non-purple centre stays opaque.
    const QImage& picture = markPicture();
    ASSERT_EQ(picture.size(), QSize(16, 16));
    EXPECT_EQ(markBitmap().pixelColor(0, 0), QColor(128, 0, 128));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(8, 8)), 255);
    EXPECT_NE(picture.pixelColor(8, 8), QColor(128, 0, 128));
}

// Where a cell's text and picture land, measured on the drawn grid.
class GridDrawing : public StringGridTest {
protected:
    // Offsets of the leftmost, rightmost and topmost dark pixel within a cell.
    struct Ink {
        int left, right, top;
    };

    // The extent of dark pixels inside a data cell, relative to the cell.
    std::optional<Ink> inkOf(const QImage& image, int row, int col) const
    {
        // visualRect is in viewport coordinates, and grab() covers the whole widget, so the
        // viewport's offset is added.
        const QRect cell = grid.visualRect(grid.tableModel()->index(row - 1, col)).translated(grid.viewport()->pos());
        std::optional<Ink> ink;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    const int rx = x - cell.left(), ry = y - cell.top();
                    if (!ink)
                        ink = Ink{rx, rx, ry};
                    ink->left = std::min(ink->left, rx);
                    ink->right = std::max(ink->right, rx);
                    ink->top = std::min(ink->top, ry);
                }
        return ink;
    }

    // Converting to RGB32 gives pixel() and pixelColor() one format to compare against.
    QImage draw() { return grid.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(GridDrawing, TextFollowsTheDrawHookAndMarksShiftIt)
{
    grid.setShowGrid(false);
    grid.setDisplayOnly(true); // nothing drawn selected
    // The hook receives the column, the row and the style to change. Column 1 is right-aligned
    // with a 2 px right margin.
    grid.setDrawHook([](int col, int, CellStyle& style) {
        if (col == 1) {
            style.align = Qt::AlignRight;
            style.right = 2;
        }
    });
    const int width = grid.columnWidth(1);

    QImage image = draw();
    const auto name = inkOf(image, 2, 0);
    const auto size = inkOf(image, 2, 1);
    ASSERT_TRUE(name && size);
    // Default text sits 2 to 4 px from the cell's left edge, and at least 2 px down.
    EXPECT_GE(name->left, 2);
    EXPECT_LE(name->left, 4);
    EXPECT_GE(name->top, 2);
    // The cell's last pixel is width - 1, so a 2 px right margin keeps ink between width - 6 and
    // width - 3.
    EXPECT_LE(size->right, width - 1 - 2);
    EXPECT_GE(size->right, width - 1 - 5);

    // Marks column 0 of data row 2, which is table model row 1 used just below.
    grid.setMarked(0, 2, true);
    image = draw();
    const QRect cell = grid.visualRect(grid.tableModel()->index(1, 0)).translated(grid.viewport()->pos());
    // The picture's red centre at (2 + 8, 2 + 8); its purple corner shows the cell's background.
    EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(10, 10)), markPicture().pixelColor(8, 8));
    EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(2, 2)), grid.palette().color(QPalette::Base));
    // Text moved past the picture: nothing dark between the picture and 18 px
    // apart from the picture's own rim, and text at 18 px or later.
    grid.setMarked(0, 3, true);
    // Row 3 is emptied so that its only ink is the picture.
    grid.model().setCell(0, 3, "");
    grid.refresh();
    image = draw();
    const auto pictureOnly = inkOf(image, 3, 0);
    const auto marked = inkOf(image, 2, 0);
    ASSERT_TRUE(pictureOnly && marked);
    EXPECT_LT(pictureOnly->right, 18);
    // The marked row still reads "file2", so its right edge must be at least 18 plus that text's
    // unmarked ink width from the first draw.
    EXPECT_GE(marked->right, 18 + (name->right - name->left));
}

TEST(StringGridMillion, FillsSortsAndScrollsAMillionRows)
{
    StringGrid grid;
    grid.resize(400, 300);
    grid.setColCount(2);
    GridModel& m = grid.model();
    // 1,000,001 model rows: the header and one million data rows.
    m.setRowCount(1'000'001);
    m.setRow(0, {"Row", "Text"});
    for (int r = 1; r <= 1'000'000; ++r) {
        const std::string n = std::to_string(r);
        m.setRow(r, {n, "line " + n});
    }
    grid.refresh();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.tableModel()->rowCount(), 1'000'000);

    grid.setCurrentRow(999'999);
    EXPECT_EQ(grid.currentRow(), 999'999);
    // Making row 999,999 current scrolls it into view, so the middle of the viewport shows a row
    // past 999,000.
    EXPECT_GT(grid.rowAt(grid.viewport()->height() / 2), 999'000);
    // grab() forces a paint at the scrolled position.
    grid.grab();

    m.swapRows(1, 1'000'000);
    grid.refresh();
    grid.scrollToTop();
    grid.grab();
    EXPECT_EQ(grid.tableModel()->index(0, 1).data().toString(), "line 1000000");
    EXPECT_EQ(grid.tableModel()->index(999'999, 0).data().toString(), "1");
}

} // namespace

namespace {

// A value column keeps room for its widest value when a draw hook set after
// its width moves the text in from the edges.
TEST(StringGridFit, ValueColumnWidensForTheDrawHooksOffsets)
{
    StringGrid grid;
    grid.setColCount(1);
    grid.setRowCount(2);
    // The column uses ValueFit::size() and is set to width 0 before the widest value is stored.
    grid.setColumnFit(0, ValueFit::size());
    grid.setColumnWidth(0, 0);
    const QString widest = ValueFit::widestSize();
    grid.setCell(0, 1, widest.toStdString());
    ASSERT_EQ(grid.shownText(0, 1), widest);
    grid.setDrawHook([](int, int, CellStyle& style) {
        style.left = 3;
        style.right = 12;
    });
    // shownText is the text as displayed. It must still equal the widest value after the hook adds
    // 15 px of offsets, so the text is not cut.
    EXPECT_EQ(grid.shownText(0, 1), widest);
}

} // namespace
