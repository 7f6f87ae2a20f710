// kelvane-cli dirhogs: the folder hogs scan from a terminal. Each folder is
// walked as a drive's root is; the rows of the result grid go to standard
// output in the order the window shows them after its scan (cells joined by
// TAB), the status line to standard error.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "core/gridsort.h"
#include "core/texthelpers.h"
#include "dirhog/dirhogscan.h"
#include "platform/regional.h"

#include <algorithm>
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
    scan.setIdentifyFolders(false); // nothing is deleted here
    CliReport report(args);
    int status = scanFolders(scan, folders, report, {});
    if (scan.listFull())
        report.error(DirHogScan::kListFullText);
    scan.finish();
    status = std::max(status, reportMisses(report, scan.misses()));
    report.setStatus(scan.statusText());
    const std::vector<FolderLine>& lines = scan.lines();
    if (lines.empty())
        report.textNote("No files found.");

    // The rows in the order the window's sort by size leaves them in after
    // filling its grid with the lines, so that rows of equal size come in
    // the window's order too.
    std::vector<std::string> sizes;
    sizes.reserve(lines.size());
    for (const FolderLine& line : lines)
        sizes.push_back(FormatThousands(line.totals.size));
    const BulkVector<std::uint32_t> order = NumberOrder(
        lines.size(), [&](size_t i) { return std::string_view(sizes[i]); }, true);
    const auto name = [](DirHogColumn c) { return fieldName(DirHogScan::columnTitle(c)); };
    for (const std::uint32_t i : order) {
        const FolderLine& line = lines[i];
        const std::array<std::string, kDirHogColumns> cells = DirHogScan::cells(line);
        if (!report.json()) {
            report.textRow(cells, cells.size());
            continue;
        }
        QJsonObject json;
        json.insert(name(DirHogColumn::Size), static_cast<qint64>(line.totals.size));
        // The share in percent as the cell rounds it; null for "???".
        bool isNumber = false;
        const double share =
            QString::fromStdString(cells[static_cast<size_t>(DirHogColumn::Share)])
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
