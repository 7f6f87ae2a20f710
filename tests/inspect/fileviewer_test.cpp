// The viewer control driven as a user would: counting, modes, selection by
// keyboard and mouse, copy, search, going to a line, and a file that changes
// while it is shown.

#include "support/tempdir.h"

#include "widgets/fileviewer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::string numberedLines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// The viewer is sized, shown and focused so that key clicks reach it and it has rows to scroll
// through.
struct ShownViewer {
    explicit ShownViewer(const std::string& path)
    {
        viewer.resize(400, 200);
        viewer.show();
        viewer.openFile(path);
        viewer.setFocus();
    }
    FileViewer viewer;
};

} // namespace

TEST(FileViewer, CountsSmallFilesAtOnceAndLargeOnesInTheBackground)
{
    TempDir dir;
    ShownViewer small(dir.write("small.txt", "a\r\nb\nc"));
    // CRLF and LF both end a line, with the CR dropped from the text, and a last line without a
    // newline is still counted, giving 3.
    EXPECT_EQ(small.viewer.lineCount(), 3);
    EXPECT_EQ(small.viewer.lineText(0), QStringLiteral("a"));
    EXPECT_EQ(small.viewer.lineText(2), QStringLiteral("c"));

    // Over the first step's megabyte: unknown at first, then counted
    // between events, with a status signal when the count becomes known.
    const std::string big = numberedLines(300000);
    ASSERT_GT(big.size(), std::size_t{2} << 20);
    FileViewer viewer;
    QSignalSpy status(&viewer, &FileViewer::statusChanged);
    viewer.openFile(dir.write("big.txt", big));
    EXPECT_EQ(viewer.lineCount(), std::nullopt);
    // Lines can be reached by index before the background count is done.
    EXPECT_EQ(viewer.lineText(99999), QStringLiteral("line 100000"));
    const auto before = status.count();
    QTRY_VERIFY(viewer.lineCount().has_value());
    EXPECT_EQ(viewer.lineCount(), 300000);
    EXPECT_GT(status.count(), before);
    EXPECT_EQ(viewer.fileSize(), static_cast<FileSize>(big.size()));

    FileViewer forced;
    forced.openFile(dir.path() + "/big.txt");
    // forceCount finishes counting at once, so the count is known without waiting for events.
    forced.forceCount();
    EXPECT_EQ(forced.lineCount(), 300000);
}

TEST(FileViewer, TabsHexModeAndTheCaretOnTheSameByte)
{
    TempDir dir;
    ShownViewer v(dir.write("f.txt", "x\ty\nsecond line here\n"));
    // By default tabs stop every eight columns, so after "x" the tab fills seven cells. With size
    // 4 it fills three, and with expansion off it shows as a single dot.
    EXPECT_EQ(v.viewer.lineText(0), QStringLiteral("x       y"));
    v.viewer.setTabSize(4);
    EXPECT_EQ(v.viewer.lineText(0), QStringLiteral("x   y"));
    v.viewer.setTabExpansion(false);
    EXPECT_EQ(v.viewer.lineText(0), QString::fromUtf8("x\xC2\xB7y"));

    v.viewer.moveCaretTo({1, 7}); // the "l" of "line", byte 11
    v.viewer.setHexMode(true);
    EXPECT_EQ(v.viewer.lineCount(), 2);
    EXPECT_EQ(v.viewer.lineText(0),
              QStringLiteral("00000000  78 09 79 0A 73 65 63 6F-6E 64 20 6C 69 6E 65 20  x.y.second line "));
    EXPECT_EQ(v.viewer.caret(), (TextPos{0, 10 + 3 * 11}));
    v.viewer.setHexMode(false);
    EXPECT_EQ(v.viewer.caret(), (TextPos{1, 7}));
}

TEST(FileViewer, SelectsByKeyboardAndMouseAndCopiesAsShown)
{
    TempDir dir;
    ShownViewer v(dir.write("f.txt", "first\tline\nsecond\nthird\n"));
    QTest::keyClick(&v.viewer, Qt::Key_Right);
    QTest::keyClick(&v.viewer, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&v.viewer, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(v.viewer.hasSelection());
    EXPECT_EQ(v.viewer.selectionStart(), (TextPos{0, 1}));
    EXPECT_EQ(v.viewer.selectionEnd(), (TextPos{1, 6}));
    ASSERT_TRUE(v.viewer.copyToClipboard());
    // The copy holds the text as shown: "first" ends at column 5, so the tab becomes three spaces
    // before "line".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("irst   line\nsecond"));

    // A plain move drops the selection; select all takes every line.
    QTest::keyClick(&v.viewer, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_FALSE(v.viewer.hasSelection());
    EXPECT_FALSE(v.viewer.copyToClipboard());
    v.viewer.selectAll();
    EXPECT_EQ(v.viewer.selectedText(), QStringLiteral("first   line\nsecond\nthird"));

    // Dragging with the mouse from the start of line 2 to two cells into line 3.
    const QFontMetricsF fm(v.viewer.font());
    const int w = static_cast<int>(fm.horizontalAdvance(QLatin1Char('M')));
    const int h = QFontMetrics(v.viewer.font()).height();
    QWidget* port = v.viewer.viewport();
    // The row is taken from y, so h + h/2 is the middle of row 1; the column comes from x in cells
    // one 'M' wide, so 2w + 1 is inside column 2.
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(1, h + h / 2));
    // The move is built by hand so that it carries the held left button, as during a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(2 * w + 1, 2 * h + h / 2),
                     port->mapToGlobal(QPointF(2 * w + 1, 2 * h + h / 2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(2 * w + 1, 2 * h + h / 2));
    EXPECT_EQ(v.viewer.selectedText(), QStringLiteral("second\nth"));
    // Drawing a selection over several lines, with the caret shown.
    EXPECT_FALSE(v.viewer.grab().isNull());
}

TEST(FileViewer, SearchesInEachModeAndKeepsTheCaretWhenNotFound)
{
    TempDir dir;
    ShownViewer v(dir.write("f.txt", "Beta one\nbeta two\nBETA three\n"));
    FindOptions forward;
    // Matching ignores case unless asked, and each search starts after the current match or caret.
    ASSERT_TRUE(v.viewer.search("beta", forward));
    EXPECT_EQ(v.viewer.selectionStart(), (TextPos{0, 0}));
    ASSERT_TRUE(v.viewer.search("beta", forward)); // goes on after the match
    EXPECT_EQ(v.viewer.selectionStart(), (TextPos{1, 0}));
    FindOptions exact{false, true, false};
    ASSERT_TRUE(v.viewer.search("BETA", exact));
    EXPECT_EQ(v.viewer.selectionStart(), (TextPos{2, 0}));
    EXPECT_EQ(v.viewer.caret(), (TextPos{2, 4}));
    // A failed search leaves the caret and selection where they were.
    EXPECT_FALSE(v.viewer.search("beta", exact)); // nothing after the caret
    EXPECT_EQ(v.viewer.caret(), (TextPos{2, 4}));
    ASSERT_TRUE(v.viewer.search("beta", {true, false, false})); // backward from the selection
    EXPECT_EQ(v.viewer.selectionStart(), (TextPos{1, 0}));
    ASSERT_TRUE(v.viewer.search("beta", {false, true, true})); // global: from the top
    EXPECT_EQ(v.viewer.selectionStart(), (TextPos{1, 0}));
    ASSERT_TRUE(v.viewer.search("beta", {true, false, true})); // global backward: from the end
    EXPECT_EQ(v.viewer.selectionStart(), (TextPos{2, 0}));
    v.viewer.setHexMode(true);
    ASSERT_TRUE(v.viewer.search("two", {false, true, true}));
    // "two" begins at byte 14 (9 bytes of "Beta one\n" plus 5), so the match starts in row 0 at 10
    // + 3 × 14. It ends after byte 16, which is column 0 of row 1, the end covering that byte's
    // two hex digits.
    EXPECT_EQ(v.viewer.selectionStart(), (TextPos{0, 10 + 3 * 14}));
    EXPECT_EQ(v.viewer.selectionEnd(), (TextPos{1, 10 + 3 * 0 + 2}));
}

TEST(FileViewer, GoesToLinesInsideTheFile)
{
    TempDir dir;
    ShownViewer v(dir.write("f.txt", numberedLines(500)));
    v.viewer.moveCaretTo({299, 0});
    EXPECT_EQ(v.viewer.caret(), (TextPos{299, 0}));
    EXPECT_LE(v.viewer.topLine(), 299);
    // A 200-pixel-high viewer shows fewer than twenty rows, so the caret's line must lie within
    // that many rows below the top line.
    EXPECT_GT(v.viewer.topLine() + 20, 299); // scrolled to show it
    v.viewer.moveCaretTo({10000, 3});
    EXPECT_EQ(v.viewer.caret(), (TextPos{499, 3}));
    v.viewer.moveCaretTo({-5, 50});
    EXPECT_EQ(v.viewer.caret(), (TextPos{0, 6}));

    ShownViewer empty(dir.write("empty.txt"));
    EXPECT_EQ(empty.viewer.lineCount(), 0);
    empty.viewer.moveCaretTo({3, 3});
    EXPECT_EQ(empty.viewer.caret(), (TextPos{0, 0}));
    empty.viewer.selectAll();
    // An empty file has no lines, so selecting all selects nothing.
    EXPECT_FALSE(empty.viewer.hasSelection());
}

TEST(FileViewer, FollowsAFileThatShrinksAndGrowsWhileShown)
{
    TempDir dir;
    const std::string path = dir.write("log.txt", numberedLines(100));
    ShownViewer v(path);
    v.viewer.moveCaretTo({90, 2});
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(numberedLines(10).size())), 0);
    QTRY_COMPARE_WITH_TIMEOUT(v.viewer.lineCount(), std::optional<std::int64_t>(10), 3000);
    EXPECT_EQ(v.viewer.caret().line, 9);
    EXPECT_TRUE(v.viewer.lineText(10).isEmpty());
    EXPECT_FALSE(v.viewer.grab().isNull());

    std::ofstream(path, std::ios::app) << "line 11\nline 12";
    QTRY_COMPARE_WITH_TIMEOUT(v.viewer.lineCount(), std::optional<std::int64_t>(12), 3000);
    EXPECT_EQ(v.viewer.lineText(11), QStringLiteral("line 12"));
    EXPECT_EQ(v.viewer.fileSize(), static_cast<FileSize>(numberedLines(11).size() + 7));
}
