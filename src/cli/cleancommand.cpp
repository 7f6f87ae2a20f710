// kelvane-cli clean: the quick clean's scan from a terminal. Each folder is
// walked as a drive's root is; the rows go to standard output in the order
// the window shows them after its first scan (largest first, cells joined
// by TAB), the status line to standard error. Nothing is deleted.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "clean/cleanscan.h"
#include "core/gridmodel.h"
#include "core/searchpath.h"
#include "core/settingsfile.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

int runClean(const CliArgs& args);

const CliCommand cleanCommand("clean", "[--types \"P;P...\"] FOLDER...",
                              "List temporary files as the quick clean window does: those whose extension is on the "
                              "stored list of temporary file types, or on the patterns given.",
                              {{"types", "P;P...", "The patterns of temporary files, separated by ;.",
                                "the stored list of the quick clean window"}},
                              runClean);

// Patterns joined by ";", empty ones dropped, each as a stored pattern is
// taken: its line, as the list shows it.
std::vector<std::string> typeLines(const std::string& patterns)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= patterns.size()) {
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        if (end > start)
            lines.push_back(FileTypeListLine(patterns.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

int runClean(const CliArgs& args)
{
    const std::optional<std::string> types = args.value("types");
    const std::vector<std::string>& folders = args.operands();
    if (folders.empty())
        return cliUsageError(cleanCommand, "no folder given");
    // The stored list is only read, every line selected as when the window
    // shows it.
    const std::vector<std::string> lines = types ? typeLines(*types) : LoadList("TempFiles");
    if (lines.empty()) {
        std::fprintf(stderr, "Select at least one file extension\n");
        return 2;
    }

    GetSearchPath();
    CleanScan scan(lines);
    CliReport report(args);
    int status = scanFolders(scan, folders, report, [&] { return static_cast<std::int64_t>(scan.rows().size()); });
    status = std::max(status, reportMisses(report, scan.misses()));
    report.setStatus(scan.statusText());
    GridModel titles;
    CleanScan::resetGrid(titles);
    const std::vector<QString> names = fieldNames(titles);
    const auto name = [&](CleanColumn c) { return names[static_cast<size_t>(c)]; };
    for (const std::uint32_t i : scan.sortedBySize(true)) {
        const CleanRow& row = scan.rows()[i];
        if (!report.json()) {
            const auto cells = scan.cells(row);
            report.textRow(cells, cells.size());
            continue;
        }
        QJsonObject json;
        json.insert(name(CleanColumn::Size), static_cast<qint64>(row.size));
        json.insert(name(CleanColumn::Modified), isoDate(row.written));
        json.insert(name(CleanColumn::Time), isoTime(row.written));
        json.insert(name(CleanColumn::Access), isoDate(row.accessed));
        // The cell, with the mark of a folder on the search path.
        putName(json, name(CleanColumn::FileName), row.shown);
        json.insert(name(CleanColumn::Type), jsonText(scan.typeText(row)));
        putName(json, QStringLiteral("path"), row.path());
        report.jsonRow(json);
    }
    return report.finish(status);
}

} // namespace
