#include "support/hostilenames.h"
#include "support/tempdir.h"

#include "platform/clock.h"
#include "widgets/devicetextprinter.h"
#include "widgets/messages.h"
#include "widgets/printerservice.h"
#include "widgets/recordingprinter.h"
#include "widgets/reports.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Notes, for each line, whether the hourglass was up while it was written.
class CursorWatchingPrinter : public RecordingPrinter {
public:
    bool writeLine(std::string_view line) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        busy.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        return RecordingPrinter::writeLine(line);
    }
    std::vector<bool> busy;
};

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrinterService::install(&printer);
        MessageService::reset();
        Clock::setFixed(encodeDateTime(DateParts{1997, 3, 1, 14, 5, 9, 0}));
    }
    void TearDown() override
    {
        PrinterService::install(nullptr);
        Clock::setFixed(std::nullopt);
        MessageService::reset();
    }

    // A grid of three columns whose widths give 10, 5 and 2 characters.
    static GridModel sampleGrid()
    {
        GridModel g(3, 4);
        g.setRow(0, {"Name", "Size", "X"});
        g.setRow(1, {"a.txt", "12", "toolong"});
        g.setRow(2, {"wörld", "12345", ""});
        g.setRow(3, {"", "", "ab"});
        return g;
    }
    static inline const std::vector<int> sampleWidths{60, 35, 17};

    CursorWatchingPrinter printer;
};

TEST_F(ReportsTest, ListReportIndentsTitleDateAndLines)
{
    PrintListReport({"first", "", "last line"}, "File details of /tmp/a");
    EXPECT_EQ(printer.lines(), (Lines{"   File details of /tmp/a", "   Printed : 3/1/97  2:05:09 PM", "", "",
                                      "   first", "   ", "   last line"}));
    EXPECT_EQ(printer.font().family(), "Courier");
    EXPECT_EQ(printer.font().pointSize(), 9);
    EXPECT_TRUE(printer.font().fixedPitch());
    EXPECT_EQ(printer.jobsBegun(), 1);
    EXPECT_EQ(printer.jobsEnded(), 1);
    EXPECT_TRUE(MessageService::shown().empty());
    // The hourglass covers the list, not the heading, and is gone afterwards.
    EXPECT_EQ(printer.busy, (std::vector<bool>{false, false, false, false, true, true, true}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportsTest, GridReportPadsCellsToWidthOverSixAndWritesLongCellsWhole)
{
    PrintGridReport(sampleGrid(), sampleWidths, "Folder hogs on drive(s) C ");
    EXPECT_EQ(printer.lines(), (Lines{
                                   "Folder hogs on drive(s) C ",
                                   "Printed : 3/1/97  2:05:09 PM",
                                   "",
                                   "",
                                   "Name       Size  X  ",
                                   "a.txt      12    toolong ",
                                   "wörld      12345    ",
                                   std::string(17, ' ') + "ab ",
                               }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportsTest, GridReportOfAWidgetUsesItsCurrentColumnWidths)
{
    StringGrid grid;
    grid.setColCount(2);
    grid.setRowCount(2);
    grid.model().setRow(0, {"Size", "Name"});
    grid.model().setRow(1, {"1,024", "a"});
    grid.refresh();
    grid.setColumnWidth(0, 47); // 7 characters
    grid.setColumnWidth(1, 5);  // none: texts written whole
    PrintGridReport(grid, "T");
    ASSERT_EQ(printer.lines().size(), 6u);
    EXPECT_EQ(printer.lines()[4], "Size    Name ");
    EXPECT_EQ(printer.lines()[5], "1,024   a ");
}

// Width in points of a printed line in the job's fixed-pitch font: its
// characters times the face's advance, measured large on a 72 dpi device.
double printedWidth(const QFont& font, const std::string& line)
{
    QImage device(16, 16, QImage::Format_RGB32);
    device.setDotsPerMeterX(2835); // 72 dpi: pixels are points
    device.setDotsPerMeterY(2835);
    QFont large(font);
    large.setPointSizeF(90);
    const double advance = QFontMetricsF(large, &device).horizontalAdvance(QLatin1Char('M')) / 90;
    return static_cast<double>(QString::fromStdString(line).size()) * advance * font.pointSizeF();
}

// The duplicate grid at its widest on an A4 page: the font shrinks (not below
// 6 points) so that each row stays one line; wider still, rows break between
// cells and no cell is cut.
TEST_F(ReportsTest, GridReportsFitThePageWidth)
{
    struct Case {
        const char* what;
        int folderWidth; // pixels of the folder column
        double maxSize;  // the font size is at most this
        bool broken;     // rows need more than one line
    };
    const Case cases[] = {
        {"fits at 9 points", 60, 9, false},
        {"shrinks", 184, 8.9, false},
        {"breaks at 6 points", 900, 6, true},
    };
    constexpr double a4Width = 595.0 - 2 * 36.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer = CursorWatchingPrinter();
        printer.setLineWidthPoints(a4Width);
        GridModel g(7, 2);
        g.setRow(0, {"Filename", "Size", "Date", "Time", "Access", "Folder", "Type"});
        g.setRow(1, {"notes.txt", "3,221,225,472", "12/28/88", "12:58:58 PM", "12/28/88", "/home/ann/docs",
                     "plain text document"});
        PrintGridReport(g, {50, 58, 64, 70, 70, c.folderWidth, 60}, "Duplicate files");
        const double size = printer.font().pointSizeF();
        EXPECT_LE(size, c.maxSize);
        EXPECT_GE(size, 6.0);
        const Lines& lines = printer.lines();
        for (const std::string& line : lines)
            EXPECT_LE(printedWidth(printer.font(), line), a4Width) << line << " at " << size;
        EXPECT_EQ(lines.size() > 6, c.broken) << lines.size();
        // Every cell is printed whole on one line.
        for (const char* cell : {"notes.txt", "3,221,225,472", "12:58:58 PM", "/home/ann/docs", "plain text document"})
            EXPECT_TRUE(std::any_of(lines.begin() + 4, lines.end(), [&](const std::string& l) {
                return l.find(cell) != std::string::npos;
            })) << cell;
    }
}

// A list line too long for the page breaks between words, indented.
TEST_F(ReportsTest, ListReportLinesBreakBetweenWords)
{
    printer.setLineWidthPoints(200);
    const std::string words = "Name of file : \t/a/very/long/folder/name/that/goes/on/and/on/for/ever/file.txt done";
    PrintListReport({words, "short"}, "Details");
    const Lines& lines = printer.lines();
    ASSERT_GT(lines.size(), 6u);
    for (const std::string& line : lines)
        EXPECT_LE(printedWidth(printer.font(), line), 200.0) << line;
    EXPECT_EQ(lines.back(), "   short");
    EXPECT_EQ(lines[5].rfind("       ", 0), 0u) << lines[5];
}

// Control characters in a name print as "?", one line per row.
TEST_F(ReportsTest, ControlCharactersPrintAsQuestionMarks)
{
    GridModel g(1, 2);
    g.setRow(0, {"Name"});
    g.setRow(1, {"a\tb\nc"});
    PrintGridReport(g, {60}, "T\ritle");
    EXPECT_EQ(printer.lines()[0], "T?itle");
    EXPECT_EQ(printer.lines()[5], "a?b?c      ");
}

// Each hostile name in a row of the grid report: the row is one line, and
// its cells start where the columns put them, counted in the characters the
// printer draws (a byte that is not UTF-8 is one U+FFFD).
TEST_F(ReportsTest, HostileNamesKeepTheirCellsInTheirColumns)
{
    GridModel g(3, static_cast<int>(hostileNames().size()) + 1);
    g.setRow(0, {"Name", "Size", "X"});
    int row = 1;
    for (const HostileName& n : hostileNames())
        g.setRow(row++, {n.name, "12", "z"});
    PrintGridReport(g, sampleWidths, "T");
    expectGridPrinted(printer.lines(), g, sampleWidths);
    // Latin-1 "20°C": its lone 0xB0 is drawn as U+FFFD, one character of the
    // ten the name column holds.
    EXPECT_EQ(printer.lines()[9], "20\xEF\xBF\xBD"
                                  "C       12    z  ");
}

// A list line too long for the page, made of bytes that are not UTF-8, is
// broken into lines the page holds, each valid UTF-8.
TEST_F(ReportsTest, ListLinesOfBytesThatAreNotUtf8FitThePage)
{
    printer.setLineWidthPoints(200);
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "x\xB0";
    PrintListReport({"Name : " + name}, "Details");
    const Lines& lines = printer.lines();
    ASSERT_GT(lines.size(), 6u);
    size_t drawn = 0;
    for (size_t i = 4; i < lines.size(); ++i) {
        EXPECT_LE(printedWidth(printer.font(), lines[i]), 200.0) << lines[i];
        EXPECT_EQ(drawnLine(lines[i]), lines[i]);
        drawn += static_cast<size_t>(QString::fromStdString(lines[i]).count(QChar(0xFFFD)));
    }
    EXPECT_EQ(drawn, 100u);
}

TEST_F(ReportsTest, AFailureShowsOnePrintErrorStopsAndEndsTheJob)
{
    struct Case {
        bool failBegin;
        int failAtLine;
        std::size_t linesKept;
    };
    for (const Case c : {Case{true, 0, 0}, Case{false, 2, 1}, Case{false, 6, 5}}) {
        CursorWatchingPrinter failing;
        failing.failBegin(c.failBegin);
        failing.failAtLine(c.failAtLine);
        PrinterService::install(&failing);
        MessageService::reset();

        PrintGridReport(sampleGrid(), sampleWidths, "Title");

        EXPECT_EQ(failing.lines().size(), c.linesKept) << c.failAtLine;
        ASSERT_EQ(MessageService::shown().size(), 1u) << c.failAtLine;
        EXPECT_EQ(MessageService::shown()[0].caption, "Error");
        EXPECT_EQ(MessageService::shown()[0].text, "Error printing report ... quitting");
        EXPECT_FALSE(failing.open());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(DeviceTextPrinter, CourierLinesFillPagesOfAPdf)
{
    const QFontInfo info(TextPrinter::reportFont());
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();

    TempDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QString::fromStdString(dir / "report.pdf"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    DeviceTextPrinter device(pdf);
    ASSERT_TRUE(device.begin(TextPrinter::reportFont()));
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(device.writeLine("line " + std::to_string(i)));
    ASSERT_TRUE(device.printImage(QImage(100, 50, QImage::Format_RGB32)));
    ASSERT_TRUE(device.end());

    QFile file(QString::fromStdString(dir / "report.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromLatin1(file.readAll());
    const qsizetype pages = content.count(QRegularExpression("/Type\\s*/Page[^s]"));
    // About 75 lines of 9 point fit on A4: four pages of text, one picture.
    EXPECT_GE(pages, 5);
    EXPECT_LE(pages, 7);

    QPrinter nowhere(QPrinter::HighResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    nowhere.setOutputFileName(QString::fromStdString(dir / "missing/folder/x.pdf"));
    DeviceTextPrinter broken(nowhere);
    EXPECT_FALSE(broken.begin(TextPrinter::reportFont()));
    EXPECT_FALSE(broken.writeLine("x"));
    EXPECT_TRUE(broken.end());
}

} // namespace
