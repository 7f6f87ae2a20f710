// kelvane-cli stats and tally: the statistics window's run and its
// "Deleted" page from a terminal. Each folder is one drive of the run; the
// rows of the nine result pages go to standard output, each page after a
// line with its tab caption in brackets, the status line to standard error.
// Neither command writes the settings file.

#include "clicommand.h"

#include "core/settingsfile.h"
#include "statistics/extensionchoice.h"
#include "statistics/statcollector.h"
#include "statistics/statpages.h"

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
const CliCommand tallyCommand("tally", "", "Show the running tally of deleted and recycled files.", {}, runTally);

constexpr char kNoCapacityText[] =
    "Could not compute the total size of the disk drives selected.  Cannot proceed with statistics.";

// Control characters would break the rows apart: they show as "?".
void printCell(std::string& out, std::string_view cell)
{
    for (const char c : cell)
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
}

void printRow(std::string& out, const StatRow& row)
{
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            out += '\t';
        printCell(out, row[i]);
    }
    out += '\n';
}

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
    TTypeSelection selection;
    const std::string_view chosen = args.lastOf({"all", "include", "exclude", "include-saved", "exclude-saved"});
    if (chosen == "include-saved" || chosen == "exclude-saved") {
        const bool include = chosen == "include-saved";
        selection = {include ? Mode::selectInclude : Mode::selectExclude, LoadList(include ? "Include" : "Exclude")};
    } else if (chosen == "include" || chosen == "exclude") {
        auto lines = typeLines(*args.value(chosen));
        if (!lines)
            return cliUsageError(statsCommand, "\"*.*\", \".*\" and \"*\" are not file types");
        selection = {chosen == "include" ? Mode::selectInclude : Mode::selectExclude, std::move(*lines)};
    }
    std::vector<StatDrive> drives;
    for (const std::string& folder : args.operands())
        drives.push_back({folder, folder});
    if (drives.empty())
        return cliUsageError(statsCommand, "no folder given");
    if (StatCollector::computePickListTotal(drives) <= 0) {
        std::fprintf(stderr, "%s\n", kNoCapacityText);
        return 1;
    }

    StatCollector run;
    run.selection = std::move(selection);
    int status = 0;
    StatCollector::Hooks hooks;
    hooks.cantOpen = [&](const std::string& line) {
        std::fprintf(stderr, "Can't open drive %s\n", line.c_str());
        status = 1;
    };
    run.run(drives, hooks);

    std::string out;
    for (const StatPage page : kStatPages) {
        out += '[';
        out += statPageCaption(page);
        out += "]\n";
        for (const StatRow& row : statPageRows(page, run))
            printRow(out, row);
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        status = 1;
    std::fprintf(stderr, "%s\n", run.finishedText().c_str());
    return status;
}

int runTally(const CliArgs& args)
{
    if (!args.operands().empty())
        return cliUsageError(tallyCommand, "takes no argument");
    const DeletedPageTexts page = deletedPageTexts(ReadTally());
    std::string out;
    printRow(out, {"Deleted files", page.edNdelete, page.edSzDelete});
    printRow(out, {"Files sent to the recycle bin", page.edNWaste, page.edSzWaste});
    if (!page.lblSince1.empty())
        printRow(out, {page.lblSince1});
    std::fputs(out.c_str(), stdout);
    return 0;
}

} // namespace
