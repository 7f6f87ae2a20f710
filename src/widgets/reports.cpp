#include "reports.h"

#include "messages.h"
#include "printerservice.h"
#include "qttext.h"
#include "stringgrid.h"
#include "textprinter.h"
#include "waitcursor.h"

#include "core/gridmodel.h"
#include "core/texthelpers.h"
#include "platform/clock.h"
#include "platform/regional.h"

#include <QByteArrayView>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

std::string printedLine()
{
    const DateTime now = Clock::now();
    const RegionalSettings& regional = RegionalSettings::current();
    return "Printed : " + regional.formatShortDate(now) + "  " + regional.formatTime(now);
}

// Characters of UTF-8 text: padding counts what the printer shows, not bytes.
// Only exact for valid UTF-8: every text is laid out as drawnText first.
std::size_t charCount(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The report font at its size, and how many of its characters a line holds.
struct PageFit {
    QFont font;
    std::size_t chars;
};

// Points of advance of one Courier character per point of size, measured on a
// 72 dpi device so that pixels are points.
double advancePerPoint()
{
    QImage device(16, 16, QImage::Format_RGB32);
    constexpr int dotsPerMeterAt72 = 2835; // 72 / 0.0254
    device.setDotsPerMeterX(dotsPerMeterAt72);
    device.setDotsPerMeterY(dotsPerMeterAt72);
    QFont font = TextPrinter::reportFont();
    constexpr double probeSize = 90.0;
    font.setPointSizeF(probeSize);
    const double advance =
        QFontMetricsF(font, &device).horizontalAdvance(QStringLiteral("MMMMMMMMMM")) / 10 / probeSize;
    // Courier and its clones advance 0.6 of their size per character.
    return advance > 0 ? advance : 0.6;
}

bool isUtf8(std::string_view text)
{
    return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

// The text as the printer draws it, so that charCount counts one character
// for each one drawn: each byte that is not part of valid UTF-8 becomes the
// U+FFFD the printer decodes it to (toQt). Counted by their lead bytes, a
// lone 0xB0 (a Latin-1 degree sign) would be no character and 0xE9 0xB0
// one, where the printer draws a U+FFFD for each byte; the cells after them
// would be printed a column off.
std::string drawnText(std::string text)
{
    if (isUtf8(text))
        return text;
    return toQt(text).toStdString();
}

// Characters the printer draws for text: a control character is one "?".
std::size_t drawnCount(std::string_view text)
{
    return isUtf8(text) ? charCount(text) : charCount(toQt(text).toStdString());
}

// A grid cell or a title as printed: control characters as "?" (as
// AppendCell writes a cell), and in valid UTF-8.
std::string printedCell(std::string_view text)
{
    return drawnText(ControlsAsQuestionMarks(text));
}

// A list line as printed: control characters as "?", all but the TAB that
// separates the fields of a report line, and in valid UTF-8.
std::string printable(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127)
            c = '?';
    return drawnText(std::move(out));
}

// The report font is 9 points; when the widest line does not fit the page at
// that size it shrinks to fit, but never below 6 points, so that it stays
// readable. Lines still too long are then broken (see fitPieces).
PageFit fitPage(const TextPrinter& printer, std::size_t widest)
{
    constexpr double kSize = 9.0;
    constexpr double kSmallest = 6.0;
    const double advance = advancePerPoint();
    const double width = printer.lineWidthPoints();
    PageFit fit{TextPrinter::reportFont(), 0};
    if (widest > 0 && advance > 0 && static_cast<double>(widest) * advance * kSize > width)
        fit.font.setPointSizeF(
            std::max(kSmallest, std::floor(width / (static_cast<double>(widest) * advance) * 10) / 10));
    const double perChar = advance * fit.font.pointSizeF();
    fit.chars = perChar > 0 ? static_cast<std::size_t>(std::max(1.0, std::floor(width / perChar))) : widest;
    return fit;
}

// The first n characters of UTF-8 text, in bytes.
std::size_t prefixBytes(std::string_view text, std::size_t n)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == n)
                return i;
            ++chars;
        }
    }
    return text.size();
}

// Puts pieces (cells, or words) on lines of at most chars characters: a piece
// that does not fit on the current line starts the next one, indented; a
// piece longer than a whole line is cut into parts that each fill one.
// Blanks at the end of a piece may pass the line's end; they are dropped.
std::vector<std::string> fitPieces(const std::vector<std::string>& pieces, std::size_t chars, std::string_view indent)
{
    if (charCount(indent) * 2 >= chars)
        indent = {};
    const std::size_t indentChars = charCount(indent);
    std::vector<std::string> lines(1);
    std::size_t used = 0;
    bool fresh = true; // nothing on the line but its indent
    const auto breakLine = [&] {
        lines.emplace_back(indent);
        used = indentChars;
        fresh = true;
    };
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            std::string_view core = piece;
            while (!core.empty() && core.back() == ' ')
                core.remove_suffix(1);
            if (used + charCount(core) <= chars) {
                lines.back().append(piece);
                used += charCount(piece);
                fresh = false;
                break;
            }
            if (!fresh) {
                breakLine();
                continue;
            }
            const std::size_t bytes = prefixBytes(piece, chars > used ? chars - used : 1);
            lines.back().append(piece.substr(0, bytes));
            piece.remove_prefix(bytes);
            breakLine();
        }
    }
    if (lines.size() > 1 && fresh)
        lines.pop_back();
    for (std::string& line : lines) {
        std::size_t n = charCount(line);
        while (n > chars && !line.empty() && line.back() == ' ') {
            line.pop_back();
            --n;
        }
    }
    return lines;
}

// A text line split after each blank, so that it breaks between words.
std::vector<std::string> words(std::string_view line)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find_first_of(" \t", start);
        end = end == std::string_view::npos ? line.size() : end + 1;
        out.emplace_back(line.substr(start, end - start));
        start = end;
    }
    return out;
}

// One report: the heading (title, date line, two empty lines) and then the
// body under the hourglass, in a font that fits the widest line. Every
// failure ends in one ShowPrintError.
void printReport(const std::string& title, const std::string& printed, std::size_t widestBody,
                 const std::function<bool(TextPrinter&, const PageFit&)>& body)
{
    TextPrinter& printer = PrinterService::textPrinter();
    const PageFit fit = fitPage(printer, std::max({widestBody, charCount(title), charCount(printed)}));
    const auto writeFitted = [&](const std::string& line) {
        for (const std::string& part : fitPieces(words(line), fit.chars, "    "))
            if (!printer.writeLine(part))
                return false;
        return true;
    };
    bool ok = printer.begin(fit.font);
    if (ok)
        ok = writeFitted(title) && writeFitted(printed) && printer.writeLine("") && printer.writeLine("");
    if (ok) {
        const WaitCursor hourglass;
        ok = body(printer, fit);
    }
    ok = printer.end() && ok;
    if (!ok)
        ShowPrintError();
}

} // namespace

void PrintListReport(const std::vector<std::string>& lines, std::string_view title)
{
    std::vector<std::string> shown;
    shown.reserve(lines.size());
    std::size_t widest = 0;
    for (const std::string& line : lines) {
        shown.push_back("   " + printable(line));
        widest = std::max(widest, charCount(shown.back()));
    }
    printReport("   " + printedCell(title), "   " + printedLine(), widest,
                [&](TextPrinter& printer, const PageFit& fit) {
                    for (const std::string& line : shown)
                        for (const std::string& part : fitPieces(words(line), fit.chars, "       "))
                            if (!printer.writeLine(part))
                                return false;
                    return true;
                });
}

void PrintGridReport(const StringGrid& grid, std::string_view title)
{
    std::vector<int> widths;
    widths.reserve(static_cast<size_t>(grid.colCount()));
    for (int c = 0; c < grid.colCount(); ++c)
        widths.push_back(grid.columnWidth(c));
    PrintGridReport(grid.model(), widths, title);
}

void PrintGridReport(const GridModel& model, const std::vector<int>& colWidths, std::string_view title)
{
    // A cell takes its column's width in characters (pixels / 6) or its
    // whole text, and one blank after it.
    const auto cellWidth = [&](int c) {
        const int px = static_cast<std::size_t>(c) < colWidths.size() ? colWidths[static_cast<std::size_t>(c)] : 0;
        return static_cast<std::size_t>(std::max(0, px / 6));
    };
    std::size_t widest = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        std::size_t n = 0;
        for (int c = 0; c < model.colCount(); ++c)
            n += std::max(cellWidth(c), drawnCount(model.cell(c, r))) + 1;
        widest = std::max(widest, n);
    }
    printReport(printedCell(title), printedLine(), widest, [&](TextPrinter& printer, const PageFit& fit) {
        std::vector<std::string> cells;
        for (int r = 0; r < model.rowCount(); ++r) {
            cells.clear();
            for (int c = 0; c < model.colCount(); ++c) {
                std::string cell = printedCell(model.cell(c, r));
                const std::size_t shown = charCount(cell);
                if (shown < cellWidth(c))
                    cell.append(cellWidth(c) - shown, ' ');
                cell += ' ';
                cells.push_back(std::move(cell));
            }
            for (const std::string& part : fitPieces(cells, fit.chars, "    "))
                if (!printer.writeLine(part))
                    return false;
        }
        return true;
    });
}
