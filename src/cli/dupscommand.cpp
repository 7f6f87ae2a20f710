// kelvane-cli dups and hogs: the duplicate files and file hogs scans from a
// terminal. Each folder is walked as a drive's root is; the rows of the
// result grid go to standard output in the order the window shows them
// (cells joined by TAB), the status line to standard error.

#include "clicommand.h"
#include "outputbuffer.h"

#include "duplicates/dupscan.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace {

int runDups(const std::vector<std::string>& args);
int runHogs(const std::vector<std::string>& args);

const CliCommand
    dupsCommand("dups",
                "[--match N] [--larger|--smaller|--between] [--size N] [--size2 N] "
                "[--unit bytes|KB] [--pattern P] FOLDER...",
                "List duplicate files as the duplicate files window does: match criterion 0 to 6 on names, sizes, "
                "dates and types, 7 on the same contents.",
                runDups);
const CliCommand hogsCommand("hogs",
                             "[--larger|--smaller|--between] [--size N] [--size2 N] [--unit bytes|KB] "
                             "[--pattern P] FOLDER...",
                             "List file hogs, largest first, as the file hogs window does.", runHogs);

// The number fields of the window take 0 to 10000.
constexpr int kMaxNumber = 10000;

std::optional<int> parseNumber(const std::string& text, int max)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0 || value > max)
        return std::nullopt;
    return value;
}

int runScan(const CliCommand& command, bool duplicateMode, const std::vector<std::string>& args)
{
    DupScanOptions options;
    options.duplicateMode = duplicateMode;
    int first = 250;
    int second = 250;
    bool kilobytes = true;
    std::vector<std::string> folders;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
            folders.push_back(a);
            continue;
        }
        if (a == "--larger" || a == "--smaller" || a == "--between") {
            options.condition = a == "--larger"    ? SizeCondition::LargerOrEqual
                                : a == "--smaller" ? SizeCondition::SmallerOrEqual
                                                   : SizeCondition::Between;
            continue;
        }
        if (i + 1 == args.size())
            return cliUsageError(command, a + " needs a value");
        const std::string& value = args[++i];
        if (a == "--match" && duplicateMode) {
            const auto n = parseNumber(value, kAllCriteria - 1);
            if (!n)
                return cliUsageError(command, "--match takes 0 to 7");
            options.matchCriterion = *n;
        } else if (a == "--size" || a == "--size2") {
            const auto n = parseNumber(value, kMaxNumber);
            if (!n)
                return cliUsageError(command, a + " takes 0 to 10000");
            (a == "--size" ? first : second) = *n;
        } else if (a == "--unit") {
            if (value != "bytes" && value != "KB")
                return cliUsageError(command, "--unit takes bytes or KB");
            kilobytes = value == "KB";
        } else if (a == "--pattern") {
            options.pattern = value;
        } else {
            return cliUsageError(command, "unknown option " + a);
        }
    }
    if (folders.empty())
        return cliUsageError(command, "no folder given");
    options.lowBound = DupScanOptions::boundBytes(first, kilobytes);
    options.highBound = DupScanOptions::boundBytes(second, kilobytes);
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

int runDups(const std::vector<std::string>& args)
{
    return runScan(dupsCommand, true, args);
}

int runHogs(const std::vector<std::string>& args)
{
    return runScan(hogsCommand, false, args);
}

} // namespace
