// kelvane-cli clean: the quick clean's scan from a terminal. Each folder is
// walked as a drive's root is; the rows go to standard output in the order
// the window shows them after its first scan (largest first, cells joined
// by TAB), the status line to standard error. Nothing is deleted.

#include "clicommand.h"
#include "outputbuffer.h"

#include "clean/cleanscan.h"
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
    for (const std::uint32_t i : scan.sortedBySize(true)) {
        const auto cells = scan.cells(scan.rows()[i]);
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
    return status;
}

} // namespace
