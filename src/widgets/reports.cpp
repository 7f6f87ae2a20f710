#include "reports.h"

#include "messages.h"
#include "printerservice.h"
#include "stringgrid.h"
#include "textprinter.h"
#include "waitcursor.h"

#include "core/gridmodel.h"
#include "platform/clock.h"
#include "platform/regional.h"

#include <algorithm>
#include <functional>

namespace {

std::string printedLine()
{
    const DateTime now = Clock::now();
    const RegionalSettings& regional = RegionalSettings::current();
    return "Printed : " + regional.formatShortDate(now) + "  " + regional.formatTime(now);
}

// Characters of UTF-8 text: padding counts what the printer shows, not bytes.
std::size_t charCount(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// One report: the heading (title, date line, two empty lines) and then the
// body under the hourglass. Every failure ends in one ShowPrintError.
void printReport(const std::string& title, const std::string& printed, const std::function<bool(TextPrinter&)>& body)
{
    TextPrinter& printer = PrinterService::textPrinter();
    bool ok = printer.begin(TextPrinter::reportFont());
    if (ok)
        ok = printer.writeLine(title) && printer.writeLine(printed) && printer.writeLine("") && printer.writeLine("");
    if (ok) {
        const WaitCursor hourglass;
        ok = body(printer);
    }
    ok = printer.end() && ok;
    if (!ok)
        ShowPrintError();
}

} // namespace

void PrintListReport(const std::vector<std::string>& lines, std::string_view title)
{
    printReport("   " + std::string(title), "   " + printedLine(), [&](TextPrinter& printer) {
        for (const std::string& line : lines)
            if (!printer.writeLine("   " + line))
                return false;
        return true;
    });
}

void PrintGridReport(const StringGrid& grid, std::string_view title)
{
    std::vector<int> widths;
    for (int c = 0; c < grid.colCount(); ++c)
        widths.push_back(grid.columnWidth(c));
    PrintGridReport(grid.model(), widths, title);
}

void PrintGridReport(const GridModel& model, const std::vector<int>& colWidths, std::string_view title)
{
    printReport(std::string(title), printedLine(), [&](TextPrinter& printer) {
        std::string line;
        for (int r = 0; r < model.rowCount(); ++r) {
            line.clear();
            for (int c = 0; c < model.colCount(); ++c) {
                const std::string_view text = model.cell(c, r);
                const int px =
                    static_cast<std::size_t>(c) < colWidths.size() ? colWidths[static_cast<std::size_t>(c)] : 0;
                const std::size_t width = static_cast<std::size_t>(std::max(0, px / 6));
                line += text;
                const std::size_t shown = charCount(text);
                if (shown < width)
                    line.append(width - shown, ' ');
                line += ' ';
            }
            if (!printer.writeLine(line))
                return false;
        }
        return true;
    });
}
