// kelvane-cli dates: the files-in-a-range-of-dates scan from a terminal. Each
// folder is walked as a drive's root is; the rows go to standard output in
// the order the window lists them (walk order, cells joined by TAB), the
// status lines to standard error.

#include "clicommand.h"
#include "outputbuffer.h"

#include "daterange/datescan.h"
#include "platform/clock.h"
#include "platform/datetime.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

int runDates(const std::vector<std::string>& args);

const CliCommand datesCommand("dates",
                              "[--by accessed|created|modified] [--before|--between|--after] [--date YYYY-MM-DD] "
                              "[--date2 YYYY-MM-DD] [--pattern P] FOLDER...",
                              "List the files whose chosen time falls before, between or after the dates (inclusive), "
                              "as the files-in-a-range-of-dates window does.",
                              runDates);

// The day of an ISO date (four-digit year, two-digit month and day).
std::optional<std::int64_t> parseIsoDay(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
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
    if (year < 0 || month < 0 || day < 0 || !isValidDate(year, month, day))
        return std::nullopt;
    return dayNumber(year, month, day);
}

int runDates(const std::vector<std::string>& args)
{
    const CliCommand& command = datesCommand;
    DateScanOptions options;
    std::optional<std::string> start;
    std::optional<std::string> end;
    std::vector<std::string> folders;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
            folders.push_back(a);
            continue;
        }
        if (a == "--before" || a == "--between" || a == "--after") {
            options.when = a == "--before"    ? DateMode::OnOrBefore
                           : a == "--between" ? DateMode::Between
                                              : DateMode::OnOrAfter;
            continue;
        }
        if (i + 1 == args.size())
            return cliUsageError(command, a + " needs a value");
        const std::string& value = args[++i];
        if (a == "--by") {
            if (value == "accessed")
                options.what = DateField::Accessed;
            else if (value == "created")
                options.what = DateField::Created;
            else if (value == "modified")
                options.what = DateField::Modified;
            else
                return cliUsageError(command, "--by takes accessed, created or modified");
        } else if (a == "--date") {
            start = value;
        } else if (a == "--date2") {
            end = value;
        } else if (a == "--pattern") {
            options.pattern = value;
        } else {
            return cliUsageError(command, "unknown option " + a);
        }
    }
    if (folders.empty())
        return cliUsageError(command, "no folder given");

    const auto today = static_cast<std::int64_t>(std::floor(Clock::now()));
    const std::optional<std::int64_t> startDay = start ? parseIsoDay(*start) : today;
    if (!startDay) {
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
    int status = 0;
    for (const std::string& folder : folders) {
        if (!scan.scanRoot(folder)) {
            std::fprintf(stderr, "Can't open drive %s\n", folder.c_str());
            status = 1;
        }
    }
    if (scan.missedFolders())
        status = 1;

    OutputBuffer out;
    DateScan::Cells cells;
    for (size_t i = 0; i < scan.rowCount(); ++i) {
        scan.cells(i, cells);
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out.append('\t');
            out.appendCell(cells[c]);
        }
        out.append('\n');
    }
    if (!out.flush())
        status = 1;
    std::fprintf(stderr, "%s\n", scan.statusText().c_str());
    if (scan.rowCount() == 0)
        std::fprintf(stderr, "No files found.\n");
    return status;
}

} // namespace
