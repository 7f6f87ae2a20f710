// kelvane-cli dirhogs: the folder hogs scan from a terminal. Each folder is
// walked as a drive's root is; the rows of the result grid go to standard
// output in the order the window shows them after its scan (cells joined by
// TAB), the status line to standard error.

#include "clicommand.h"
#include "outputbuffer.h"

#include "core/gridmodel.h"
#include "dirhog/dirhogscan.h"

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
    int status = 0;
    for (const std::string& folder : folders) {
        if (!scan.scanRoot(folder)) {
            std::fprintf(stderr, "Can't open drive %s\n", folder.c_str());
            status = 1;
        }
    }
    if (scan.missedFolders())
        status = 1;
    if (scan.listFull())
        std::fprintf(stderr, "%s\n", DirHogScan::kListFullText);
    scan.finish();

    // The window's own fill and sort, so that rows of equal size come in
    // the window's order too.
    GridModel grid;
    DirHogScan::resetGrid(grid);
    scan.fillGrid(grid);
    DirHogScan::sortGridBySizeDescending(grid);
    OutputBuffer out;
    for (size_t r = 1; r <= scan.lines().size(); ++r) {
        for (int c = 0; c < kDirHogColumns; ++c) {
            if (c > 0)
                out.append('\t');
            out.appendCell(grid.cell(c, static_cast<int>(r)));
        }
        out.append('\n');
    }
    if (!out.flush())
        status = 1;
    std::fprintf(stderr, "%s\n", scan.statusText().c_str());
    if (scan.lines().empty())
        std::fprintf(stderr, "No files found.\n");
    return status;
}

} // namespace
