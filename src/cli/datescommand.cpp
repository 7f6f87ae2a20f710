// kelvane-cli dates: the files-in-a-range-of-dates scan from a terminal. Each
// folder is walked as a drive's root is; the rows go to standard output in
// the order the window lists them (walk order, cells joined by TAB), the
// status lines to standard error.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "core/gridmodel.h"
#include "core/texthelpers.h"
#include "daterange/datescan.h"
#include "platform/clock.h"
#include "platform/datetime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

int runDates(const CliArgs& args);

const CliCommand datesCommand(
    "dates",
    "[--by accessed|created|modified] [--before|--between|--after] [--date YYYY-MM-DD] "
    "[--date2 YYYY-MM-DD] [--pattern P] FOLDER...",
    "List the files whose chosen time falls before, between or after the dates (inclusive), "
    "as the files-in-a-range-of-dates window does.",
    {
        {"by", "accessed|created|modified", "The time of a file that is tested.", "accessed"},
        {"before", nullptr, "List files of --date or earlier."},
        {"between", nullptr, "List files from --date to --date2 (the default)."},
        {"after", nullptr, "List files of --date or later; of these three the last given counts."},
        {"date", "YYYY-MM-DD", "The first date.", "today"},
        {"date2", "YYYY-MM-DD", "The second date of --between.", "today"},
        {"pattern", "P", "Only files whose names match P (* and ?, several patterns separated by ;).", "*.*"},
    },
    runDates);

// The day of an ISO date (four-digit year, two-digit month and day).
std::optional<std::int64_t> parseIsoDay(const std::string& text)
{
    // Only the exact shape YYYY-MM-DD passes: "2024-3-05" fails on length, "2024/03/05" on the
    // dashes.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // number gives -1 at any non-digit, which the test below rejects; digits alone never give a
    // negative value.
    const auto number = [&](size_t from, size_t length) {
        int value = 0;
        for (size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // isValidDate checks the month and day together with the year.
    if (year < 0 || month < 0 || day < 0 || !isValidDate(year, month, day))
        return std::nullopt;
    return dayNumber(year, month, day);
}

int runDates(const CliArgs& args)
{
    DateScanOptions options;
    // When none of the three is given, the empty result falls through to Between.
    const std::string_view when = args.lastOf({"before", "between", "after"});
    options.when = when == "before" ? DateMode::OnOrBefore : when == "after" ? DateMode::OnOrAfter : DateMode::Between;
    // Index 0 ("accessed") is the default; an invalid value makes the command return 2.
    const auto what = args.choice("by", {"accessed", "created", "modified"}, 0);
    if (!what)
        return 2;
    // The array has the same order as the choice list, so the index picks the field directly.
    options.what = std::array{DateField::Accessed, DateField::Created, DateField::Modified}[*what];
    // Without --pattern, the default pattern of DateScanOptions stays.
    options.pattern = args.value("pattern").value_or(options.pattern);
    const std::optional<std::string> start = args.value("date");
    const std::optional<std::string> end = args.value("date2");
    const std::vector<std::string>& folders = args.operands();
    if (folders.empty())
        return cliUsageError(args.command(), "no folder given");

    // The clock is floored to a whole number, which is used when --date or --date2 is missing.
    const auto today = static_cast<std::int64_t>(std::floor(Clock::now()));
    const std::optional<std::int64_t> startDay = start ? parseIsoDay(*start) : today;
    if (!startDay) {
        // An unreadable date ends the command with status 2 before any report or scan is made.
        std::fprintf(stderr, "Invalid start date\n");
        return 2;
    }
    const std::optional<std::int64_t> endDay = end ? parseIsoDay(*end) : today;
    if (!endDay) {
        std::fprintf(stderr, "Invalid ending date\n");
        return 2;
    }
    options.startDay = *startDay;
    options.endDay = *endDay;

    DateScan scan(options);
    CliReport report(args);
    int status = scanFolders(scan, folders, report, [&] { return static_cast<std::int64_t>(scan.rowCount()); });
    // max keeps status 1 if either the roots or the walk below them failed.
    status = std::max(status, reportMisses(report, scan.misses()));
    // The status is set after every message and before the rows, so with --json the rows stream
    // straight out.
    report.setStatus(scan.statusText());
    if (scan.rowCount() == 0)
        report.textNote("No files found.");
    // This grid serves only to give the column titles that name the JSON fields.
    GridModel titles;
    DateScan::resetGrid(titles);
    const std::vector<QString> names = fieldNames(titles);
    DateScan::Cells cells;
    for (size_t i = 0; i < scan.rowCount(); ++i) {
        // The cells are filled for JSON rows too, but only the type cell's text is used there.
        scan.cells(i, cells);
        if (!report.json()) {
            report.textRow(cells, cells.size());
            continue;
        }
        const DateScan::Row& row = scan.row(i);
        QJsonObject json;
        putName(json, names[DateScan::ColName], scan.name(i));
        // Each date is a stamp, so one with no time recorded becomes null.
        json.insert(names[DateScan::ColAccessed], isoDate(row.accessed));
        json.insert(names[DateScan::ColCreated], isoDate(row.created));
        json.insert(names[DateScan::ColModified], isoDate(row.modified));
        json.insert(names[DateScan::ColSize], static_cast<qint64>(row.size));
        putName(json, names[DateScan::ColFolder], scan.folder(i));
        json.insert(names[DateScan::ColType], jsonText(cells[DateScan::ColType]));
        // "path" is added beyond the grid's columns: the folder joined with the name.
        putName(json, QStringLiteral("path"), JoinPath(scan.folder(i), scan.name(i)));
        report.jsonRow(json);
    }
    return report.finish(status);
}

} // namespace
