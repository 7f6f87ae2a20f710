// kelvane-cli stats and tally: the statistics window's run and its
// "Deleted" page from a terminal. Each folder is one drive of the run; the
// rows of the nine result pages go to standard output, each page after a
// line with its tab caption in brackets, the status line to standard error.
// Neither command writes the settings file.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "core/settingsfile.h"
#include "statistics/extensionchoice.h"
#include "statistics/statcollector.h"
#include "statistics/statpages.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

int runStats(const CliArgs& args);
int runTally(const CliArgs& args);

const CliCommand statsCommand(
    "stats", "[--all | --include TYPES | --exclude TYPES | --include-saved | --exclude-saved] FOLDER...",
    "Collect file statistics over the folders as the statistics window does; TYPES is a \";\"-separated list "
    "such as \"doc;*.txt\".",
    {
        {"all", nullptr, "Every file (the default)."},
        {"include", "TYPES", "Only files of these types."},
        {"exclude", "TYPES", "Every file but those of these types."},
        {"include-saved", nullptr, "Only files of the types the statistics window keeps to include."},
        {"exclude-saved", nullptr,
         "Every file but those of the types the statistics window keeps to exclude; of these five the last given "
         "counts."},
    },
    runStats);
// tally has no options; runTally rejects any operand itself.
const CliCommand tallyCommand("tally", "", "Show the running tally of deleted and recycled files.", {}, runTally);

// Reported when computePickListTotal gives no positive total for the folders.
constexpr char kNoCapacityText[] =
    "Could not compute the total size of the disk drives selected.  Cannot proceed with statistics.";

// Trims only spaces and tabs at both ends; text made only of these comes back empty.
std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The type lines of a TYPES list, adjusted as the extension picker adjusts a
// typed text; nullopt when an item stands for every file.
std::optional<std::vector<std::string>> typeLines(std::string_view types)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Using <= visits the item after the last ';' as well. Empty items from ";;" or a trailing ";"
    // are skipped. Example: "doc; *.txt" gives the items "doc" and "*.txt". One item that turns
    // into an empty pattern rejects the whole list, but a list with no items at all gives an empty
    // vector, not nullopt.
    while (start <= types.size()) {
        size_t end = types.find(';', start);
        if (end == std::string_view::npos)
            end = types.size();
        const std::string_view item = trimmedBlanks(types.substr(start, end - start));
        start = end + 1;
        if (item.empty())
            continue;
        const std::string pattern = PatternFromTypedText(item);
        if (pattern.empty())
            return std::nullopt;
        lines.push_back(FileTypeListLine(pattern));
    }
    return lines;
}

int runStats(const CliArgs& args)
{
    using Mode = TTypeSelection::Mode;
    // Left as constructed for --all or when no choice is given.
    TTypeSelection selection;
    const std::string_view chosen = args.lastOf({"all", "include", "exclude", "include-saved", "exclude-saved"});
    if (chosen == "include-saved" || chosen == "exclude-saved") {
        const bool include = chosen == "include-saved";
        // The saved lists are only read through LoadList under "Include" or "Exclude"; nothing is
        // written back.
        selection = {include ? Mode::selectInclude : Mode::selectExclude, LoadList(include ? "Include" : "Exclude")};
    } else if (chosen == "include" || chosen == "exclude") {
        auto lines = typeLines(*args.value(chosen));
        if (!lines)
            return cliUsageError(statsCommand, "\"*.*\", \".*\" and \"*\" are not file types");
        selection = {chosen == "include" ? Mode::selectInclude : Mode::selectExclude, std::move(*lines)};
    }
    std::vector<StatDrive> drives;
    // Each folder serves as both fields of its StatDrive.
    for (const std::string& folder : args.operands())
        drives.push_back({folder, folder});
    if (drives.empty())
        return cliUsageError(statsCommand, "no folder given");
    CliReport report(args);
    // The total is checked before anything is collected; when it is zero or less the run stops
    // with status 1 after the error.
    if (StatCollector::computePickListTotal(drives) <= 0) {
        report.error(kNoCapacityText);
        return report.finish(1);
    }

    StatCollector run;
    run.selection = std::move(selection);
    int status = 0;
    ProgressLine progress(nullptr, "files processed");
    StatCollector::Hooks hooks;
    // The pump is set only on a terminal, so a run with redirected standard error makes no
    // progress calls.
    if (progress.active())
        hooks.pump = [&] { progress.update(run.totals.filesProcessed); };
    hooks.cantOpen = [&](const std::string& line) {
        // The progress line is erased first so the error does not run into it. The status becomes
        // 1, but the run goes on with the other drives.
        progress.erase();
        report.error("Can't open drive " + line);
        status = 1;
    };
    run.run(drives, hooks);
    // Erased before any row is written, so the rows do not share a line with the progress text.
    progress.erase();
    // The final status is the worse of the drive errors and the misses reported.
    status = std::max(status, reportMisses(report, run.misses));

    report.setStatus(run.finishedText());
    for (const StatPage page : kStatPages) {
        const std::vector<StatRow> rows = statPageRows(page, run);
        if (!report.json()) {
            // In text mode each page is a caption row "[caption]" followed by all its rows, the
            // title row included.
            const StatRow caption{"[" + std::string(statPageCaption(page)) + "]"};
            report.textRow(caption, 1);
            for (const StatRow& row : rows)
                report.textRow(row, row.size());
            continue;
        }
        // Each row below the titles, its cells named after them; whole
        // numbers as numbers.
        for (size_t r = 1; r < rows.size(); ++r) {
            QJsonObject json{{QStringLiteral("page"), QString::fromLatin1(statPageCaption(page))}};
            for (size_t c = 0; c < rows[r].size(); ++c) {
                // A cell is named after the title of its column. When that title is missing or
                // empty the name is "cell" plus its 1-based position, so the third cell becomes
                // "cell3".
                const QString name = c < rows[0].size() && !rows[0][c].empty() ? fieldName(rows[0][c])
                                                                               : QStringLiteral("cell%1").arg(c + 1);
                json.insert(name, numberOrText(rows[r][c]));
            }
            report.jsonRow(json);
        }
    }
    return report.finish(status);
}

// A line of the tally: the counts, null where the window shows "n/a"
// (nothing counted yet).
QJsonObject tallyRow(const char* item, std::int64_t count, FileSize bytes)
{
    // A zero or negative count makes both files and bytes null, whatever the byte total holds.
    const bool counted = count > 0;
    return {{QStringLiteral("item"), QString::fromLatin1(item)},
            {QStringLiteral("files"), counted ? QJsonValue(static_cast<qint64>(count)) : QJsonValue()},
            {QStringLiteral("bytes"), counted ? QJsonValue(static_cast<qint64>(bytes)) : QJsonValue()}};
}

int runTally(const CliArgs& args)
{
    if (!args.operands().empty())
        return cliUsageError(tallyCommand, "takes no argument");
    const DeletionTally tally = ReadTally();
    const DeletedPageTexts page = deletedPageTexts(tally);
    CliReport report(args);
    if (report.json()) {
        // In JSON the since-text becomes the status, and each of the two rows carries raw numbers
        // instead of the page's formatted texts.
        report.setStatus(page.lblSince1);
        report.jsonRow(tallyRow("Deleted files", tally.deletedCount, tally.deletedBytes));
        report.jsonRow(tallyRow("Files sent to the recycle bin", tally.recycledCount, tally.recycledBytes));
        return report.finish(0);
    }
    for (const StatRow& row : {StatRow{"Deleted files", page.edNdelete, page.edSzDelete},
                               StatRow{"Files sent to the recycle bin", page.edNWaste, page.edSzWaste}})
        report.textRow(row, row.size());
    // The since-line is written only when the page has one.
    if (!page.lblSince1.empty())
        report.textRow(StatRow{page.lblSince1}, 1);
    return report.finish(0);
}

} // namespace
