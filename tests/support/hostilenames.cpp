/*
 * Supplies the names that list-window tests feed in, and helpers that check what the clipboard and
 * printed reports make of them. shownCell and drawnLine convert bytes as the clipboard and printer
 * do. clipboardRows splits the clipboard text back into rows and fields. expectGridPrinted
 * rebuilds each printed row from the model's cells and column widths and compares it.
 */
#include "hostilenames.h"

#include "core/gridmodel.h"
#include "core/texthelpers.h"
#include "widgets/qttext.h"
#include "widgets/stringgrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

const std::vector<HostileName>& hostileNames()
{
    // The literal is split after \xB0 because a following C would otherwise be read as another hex
    // digit of the same escape.
    static const std::vector<HostileName> names{
        {"a TAB", "tab\there"},
        {"a line break", "line\nbreak"},
        {"a carriage return", "carriage\rreturn"},
        {"a 0xE9 byte (Latin-1 e acute)", "caf\xE9"},
        {"a lone continuation byte (Latin-1 degree sign)", "20\xB0"
                                                           "C"},
        {"a 0xE9 cut short by a continuation byte", "caf\xE9\xB0"},
        {"a long name", "long-" + std::string(200, 'n')},
    };
    return names;
}

std::string shownCell(std::string_view cell)
{
    return toQt(ControlsAsQuestionMarks(cell)).toStdString();
}

std::string drawnLine(std::string_view line)
{
    return toQt(line).toStdString();
}

std::vector<std::vector<std::string>> clipboardRows()
{
    std::vector<std::vector<std::string>> rows;
    // Any line break ends a line, as it does where the text is pasted.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : QGuiApplication::clipboard()->text().split(lineBreak)) {
        std::vector<std::string>& fields = rows.emplace_back();
        for (const QString& field : line.split(QLatin1Char('\t')))
            fields.push_back(field.toStdString());
    }
    return rows;
}

void expectGridPrinted(const std::vector<std::string>& printed, const GridModel& model,
                       const std::vector<int>& colWidths)
{
    constexpr size_t kHeading = 4; // title, date line, two empty lines
    // ASSERT_EQ returns from this function on a mismatch, so indexing printed below stays in
    // range.
    ASSERT_EQ(printed.size(), kHeading + static_cast<size_t>(model.rowCount())) << "a row printed on more lines";
    for (int r = 0; r < model.rowCount(); ++r) {
        std::string expected;
        for (int c = 0; c < model.colCount(); ++c) {
            const std::string cell = shownCell(model.cell(c, r));
            const auto chars = static_cast<size_t>(QString::fromStdString(cell).toUcs4().size());
            // A column with no width, or a negative one, gets no padding. For example, 60 px gives
            // 10 characters, so "café" (4) gets 6 spaces and then the separating blank.
            const int px = static_cast<size_t>(c) < colWidths.size() ? colWidths[static_cast<size_t>(c)] : 0;
            const auto width = static_cast<size_t>(std::max(0, px / 6));
            expected += cell + std::string(chars < width ? width - chars : 0, ' ') + ' ';
        }
        EXPECT_EQ(drawnLine(printed[kHeading + static_cast<size_t>(r)]), expected) << "row " << r;
    }
}

void expectGridPrinted(const std::vector<std::string>& printed, const StringGrid& grid)
{
    std::vector<int> widths;
    for (int c = 0; c < grid.colCount(); ++c)
        widths.push_back(grid.columnWidth(c));
    expectGridPrinted(printed, grid.model(), widths);
}
