// kelvane-cli dups and hogs: the duplicate files and file hogs scans from a
// terminal. Each folder is walked as a drive's root is; the rows of the
// result grid go to standard output in the order the window shows them
// (cells joined by TAB), the status line to standard error.

#include "clicommand.h"
#include "outputbuffer.h"

#include "duplicates/dupscan.h"

#include <cstdio>
#include <optional>

namespace {

int runDups(const CliArgs& args);
int runHogs(const CliArgs& args);

// The size bounds of both tools, as the window's fields take them.
std::vector<CliOption> sizeOptions()
{
    return {
        {"larger", nullptr, "List files of at least --size (the default)."},
        {"smaller", nullptr, "List files of at most --size."},
        {"between", nullptr, "List files from --size to --size2; of these three the last given counts."},
        {"size", "N", "The first size bound, 0 to 10000.", "250"},
        {"size2", "N", "The second size bound of --between, 0 to 10000.", "250"},
        {"unit", "bytes|KB", "The unit of both bounds.", "KB"},
        {"pattern", "P", "Only files whose names match P (* and ?, several patterns separated by ;).", "*.*"},
    };
}

std::vector<CliOption> dupsOptions()
{
    std::vector<CliOption> options{{"match", "N",
                                    "The match criterion: 0 to 6 match on names, sizes, dates and types as the "
                                    "window lists them, 7 on the same contents.",
                                    "0"}};
    const std::vector<CliOption> sizes = sizeOptions();
    options.insert(options.end(), sizes.begin(), sizes.end());
    return options;
}

const CliCommand
    dupsCommand("dups",
                "[--match N] [--larger|--smaller|--between] [--size N] [--size2 N] "
                "[--unit bytes|KB] [--pattern P] FOLDER...",
                "List duplicate files as the duplicate files window does: match criterion 0 to 6 on names, sizes, "
                "dates and types, 7 on the same contents.",
                dupsOptions(), runDups);
const CliCommand hogsCommand("hogs",
                             "[--larger|--smaller|--between] [--size N] [--size2 N] [--unit bytes|KB] "
                             "[--pattern P] FOLDER...",
                             "List file hogs, largest first, as the file hogs window does.", sizeOptions(), runHogs);

// The number fields of the window take 0 to 10000.
constexpr int kMaxNumber = 10000;

int runScan(bool duplicateMode, const CliArgs& args)
{
    const CliCommand& command = args.command();
    DupScanOptions options;
    options.duplicateMode = duplicateMode;
    const std::string_view condition = args.lastOf({"larger", "smaller", "between"});
    options.condition = condition == "smaller"   ? SizeCondition::SmallerOrEqual
                        : condition == "between" ? SizeCondition::Between
                                                 : SizeCondition::LargerOrEqual;
    const auto match = duplicateMode ? args.number("match", 0, kAllCriteria - 1) : 0;
    const auto first = args.number("size", 250, kMaxNumber);
    const auto second = args.number("size2", 250, kMaxNumber);
    const auto unit = args.choice("unit", {"bytes", "KB"}, 1);
    if (!match || !first || !second || !unit)
        return 2;
    options.matchCriterion = *match;
    options.pattern = args.value("pattern").value_or(options.pattern);
    const std::vector<std::string>& folders = args.operands();
    if (folders.empty())
        return cliUsageError(command, "no folder given");
    const bool kilobytes = *unit == 1;
    options.lowBound = DupScanOptions::boundBytes(*first, kilobytes);
    options.highBound = DupScanOptions::boundBytes(*second, kilobytes);
    if (!options.rangeIsValid()) {
        std::fprintf(stderr, "%s\n", DupScan::kRangeErrorText);
        return 2;
    }

    DupScan scan(options);
    int status = 0;
    for (const std::string& folder : folders) {
        if (!scan.scanRoot(folder)) {
            std::fprintf(stderr, "Can't open drive %s\n", folder.c_str());
            status = 1;
        }
    }
    if (scan.listFull())
        std::fprintf(stderr, "%s\n", DupScan::kListFullText);
    // Like the other tools' commands: what could be read is listed, and the
    // status says that not everything could.
    if (scan.missedFolders())
        status = 1;
    scan.finish();

    OutputBuffer out;
    scan.forEachShownRow([&](const std::array<std::string_view, 7>& cells, int count) {
        for (int c = 0; c < count; ++c) {
            if (c > 0)
                out.append('\t');
            out.append(cells[static_cast<size_t>(c)]);
        }
        out.append('\n');
    });
    if (!out.flush())
        status = 1;
    std::fprintf(stderr, "%s\n", scan.statusText().c_str());
    return status;
}

int runDups(const CliArgs& args)
{
    return runScan(true, args);
}

int runHogs(const CliArgs& args)
{
    return runScan(false, args);
}

} // namespace
