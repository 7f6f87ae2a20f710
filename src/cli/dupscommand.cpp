// kelvane-cli dups and hogs: the duplicate files and file hogs scans from a
// terminal. Each folder is walked as a drive's root is; the rows of the
// result grid go to standard output in the order the window shows them
// (cells joined by TAB), the status line to standard error.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"
#include "progressline.h"

#include "core/gridmodel.h"
#include "core/orderedblocks.h"
#include "core/texthelpers.h"
#include "duplicates/dupscan.h"

#include <algorithm>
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

// What a column of the grid holds, for its JSON field.
enum class Cell { Name, Size, Date, Time, Access, Text };
constexpr std::array<Cell, kDupColumns> kDupCells{Cell::Name,   Cell::Size, Cell::Date, Cell::Time,
                                                  Cell::Access, Cell::Name, Cell::Text};
constexpr std::array<Cell, kHogColumns> kHogCells{Cell::Size,   Cell::Date, Cell::Time,
                                                  Cell::Access, Cell::Name, Cell::Text};
constexpr int kHogPathColumn = 4;

// The rows as the window shows them, from its own grid: the tags there name
// each row's file and group. The size is the file's in bytes; the dates and
// the time are those of the cells.
void writeJsonRows(const DupScan& scan, CliReport& report)
{
    const bool dups = scan.options().duplicateMode;
    GridModel grid;
    DupScan::resetGrid(grid, dups);
    scan.fillGrid(grid);
    if (!dups)
        DupScan::sortGridBySizeDescending(grid);
    const std::vector<QString> names = fieldNames(grid);
    for (int r = 1; r <= static_cast<int>(scan.resultCount()); ++r) {
        const std::uint32_t tag = grid.tag(r);
        const FileIdentity file = scan.identity(tag);
        DirEntry times;
        times.writeTime = file.writeTime;
        const PackedStamp written = WriteStamp(times);
        QJsonObject row;
        for (int c = 0; c < grid.colCount(); ++c) {
            const QString& name = names[static_cast<size_t>(c)];
            const std::string_view cell = grid.cell(c, r);
            switch (dups ? kDupCells[static_cast<size_t>(c)] : kHogCells[static_cast<size_t>(c)]) {
            case Cell::Name:
                putName(row, name, cell);
                break;
            case Cell::Size:
                row.insert(name, static_cast<qint64>(file.size));
                break;
            case Cell::Date:
                row.insert(name, isoDate(written));
                break;
            case Cell::Time:
                row.insert(name, isoTime(written));
                break;
            case Cell::Access:
                row.insert(name, isoDateOfText(cell));
                break;
            case Cell::Text:
                row.insert(name, jsonText(cell));
                break;
            }
        }
        if (dups) {
            putName(row, QStringLiteral("path"),
                    JoinPath(grid.cell(static_cast<int>(DupColumn::Folder), r),
                             grid.cell(static_cast<int>(DupColumn::Name), r)));
            row.insert(QStringLiteral("group"), static_cast<qint64>(scan.groupOf(tag)));
        } else {
            putName(row, QStringLiteral("path"), grid.cell(kHogPathColumn, r));
        }
        report.jsonRow(row);
    }
}

// The rows in the order the window shows them. A million rows take a while
// to build, so blocks of them are built on every processor at once and
// written in order.
void writeTextRows(const DupScan& scan, CliReport& report)
{
    constexpr size_t kRowsPerBlock = 4096;
    const BulkVector<std::uint32_t> order = scan.shownOrder();
    FormatBlocksInOrder(
        order.size(), kRowsPerBlock,
        [&](size_t begin, size_t end, std::string& block) {
            std::array<std::string_view, 7> cells;
            std::string path;
            for (size_t i = begin; i < end; ++i) {
                scan.prefetchResults(i, end, [&](size_t k) { return order[k]; });
                AppendTextRow(block, cells, static_cast<size_t>(scan.resultCells(order[i], cells, path)));
            }
        },
        [&](std::string_view block) { report.textRows(block); });
}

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
    CliReport report(args);
    // What could be read is listed, and the status says that not everything
    // could.
    int status = scanFolders(scan, folders, report, [&] { return static_cast<std::int64_t>(scan.linesFound()); });
    if (scan.listFull())
        report.error(DupScan::kListFullText);
    {
        // "Same contents" reads the files: the line shows how far.
        ProgressLine comparing(nullptr, nullptr);
        if (comparing.active())
            scan.setPumpCallback([&] {
                if (scan.comparingContents())
                    comparing.update(scan.contentProgressText());
            });
        scan.finish();
        scan.setPumpCallback({});
    }
    status = std::max(status, reportMisses(report, scan.misses()));
    report.setStatus(scan.statusText());
    if (report.json())
        writeJsonRows(scan, report);
    else
        writeTextRows(scan, report);
    return report.finish(status);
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
