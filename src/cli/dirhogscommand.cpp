// kelvane-cli dirhogs: the folder hogs scan from a terminal. Each folder is
// walked as a drive's root is; the rows of the result grid go to standard
// output in the order the window shows them after its scan (cells joined by
// TAB), the status line to standard error.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "core/gridmodel.h"
#include "dirhog/dirhogscan.h"
#include "platform/regional.h"

#include <cstdio>

namespace {

int runDirHogs(const CliArgs& args);

const CliCommand dirHogsCommand("dirhogs", "[--main|--all] FOLDER...",
                                "List folders by the space their files take, as the folder hogs window does: each "
                                "main folder with all below it (--main, the default) or every folder on its own "
                                "(--all).",
                                {{"main", nullptr, "Each main folder with all below it (the default)."},
                                 {"all", nullptr, "Every folder on its own; of these two the last given counts."}},
                                runDirHogs);

int runDirHogs(const CliArgs& args)
{
    const DirHogMode mode = args.lastOf({"main", "all"}) == "all" ? DirHogMode::AllFolders : DirHogMode::MainFolders;
    const std::vector<std::string>& folders = args.operands();
    if (folders.empty())
        return cliUsageError(dirHogsCommand, "no folder given");

    DirHogScan scan(mode);
    CliReport report(args);
    int status = scanFolders(scan, folders, report, {});
    if (scan.listFull())
        report.error(DirHogScan::kListFullText);
    scan.finish();
    report.setStatus(scan.statusText());
    if (scan.lines().empty())
        report.textNote("No files found.");

    // The window's own fill and sort, so that rows of equal size come in
    // the window's order too; each row's tag names its line.
    GridModel grid;
    DirHogScan::resetGrid(grid);
    scan.fillGrid(grid);
    for (size_t i = 0; i < scan.lines().size(); ++i)
        grid.setTag(static_cast<int>(i) + 1, static_cast<std::uint32_t>(i));
    DirHogScan::sortGridBySizeDescending(grid);
    const auto name = [&](DirHogColumn c) { return fieldName(grid.cell(static_cast<int>(c), 0)); };
    for (int r = 1; r <= static_cast<int>(scan.lines().size()); ++r) {
        if (!report.json()) {
            std::array<std::string_view, kDirHogColumns> cells;
            for (int c = 0; c < kDirHogColumns; ++c)
                cells[static_cast<size_t>(c)] = grid.cell(c, r);
            report.textRow(cells, cells.size());
            continue;
        }
        const FolderLine& line = scan.lines()[grid.tag(r)];
        QJsonObject json;
        json.insert(name(DirHogColumn::Size), static_cast<qint64>(line.totals.size));
        // The share in percent as the cell rounds it; null for "???".
        bool isNumber = false;
        const double share =
            QString::fromStdString(std::string(grid.cell(static_cast<int>(DirHogColumn::Share), r)))
                .replace(QString::fromStdString(RegionalSettings::current().decimalSeparator), QStringLiteral("."))
                .toDouble(&isNumber);
        json.insert(name(DirHogColumn::Share), isNumber ? QJsonValue(share) : QJsonValue(QJsonValue::Null));
        json.insert(name(DirHogColumn::Files), static_cast<qint64>(line.totals.files));
        json.insert(name(DirHogColumn::Subfolders), static_cast<qint64>(line.totals.subfolders));
        json.insert(name(DirHogColumn::Access), isoDate(line.totals.latestAccess));
        putName(json, name(DirHogColumn::Name), line.path);
        putName(json, QStringLiteral("path"), line.path);
        report.jsonRow(json);
    }
    return report.finish(status);
}

} // namespace
