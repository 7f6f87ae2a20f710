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
#include <QPrinter>
#include <QRegularExpression>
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
