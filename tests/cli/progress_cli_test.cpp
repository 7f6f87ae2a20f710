// The progress line of kelvane-cli's scans, seen on a terminal.

#include "cli/progressline.h"
#include "support/clirun.h"
#include "support/tempdir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>

namespace {

RunResult cliOnTerminal(const std::vector<std::string>& args)
{
    return runOnTerminal(KELVANE_CLI, args);
}

} // namespace

// On a terminal the line shows while the scan runs and is erased before the
// status, which then stands alone; standard output holds only the rows.
TEST(ProgressCli, DrawnInPlaceAndErasedOnATerminal)
{
    TempDir dir;
    for (int i = 0; i < 30; ++i)
        for (const char* name : {"/f.bin", "/g.bin"})
            dir.writeSized("sub" + std::to_string(i) + name, 10);
    const RunResult r = cliOnTerminal({"hogs", "--size", "0", "--unit", "bytes", dir.path()});
    EXPECT_EQ(r.status, 0);
    const std::regex line("\r[0-9,]+ folders, [0-9,]+ files found, 0:[0-5][0-9]\x1b\\[K");
    EXPECT_TRUE(std::regex_search(r.err, line)) << r.err;
    EXPECT_EQ(std::regex_replace(r.err, line, ""), "\r\x1b[K60 file hogs found\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 60);

    // Statistics count the files processed.
    const RunResult stats = cliOnTerminal({"stats", dir.path()});
    const std::regex processed("\r[0-9,]+ files processed, 0:[0-5][0-9]\x1b\\[K");
    EXPECT_TRUE(std::regex_search(stats.err, processed)) << stats.err;
    EXPECT_EQ(std::regex_replace(stats.err, processed, ""), "\r\x1b[KFinished - 60 files processed\n");

    // Commands that walk nothing draw no line.
    EXPECT_EQ(cliOnTerminal({"crc", dir / "sub0/f.bin"}).err, "");
}

// A walk names every folder twice (entering it, and again before its files,
// after its subfolders); the line counts each folder once.
TEST(ProgressCli, CountsEachFolderOnce)
{
    struct Case {
        std::vector<std::string> named;
        std::int64_t folders;
    };
    const std::vector<Case> cases = {
        {{"/t", "/t"}, 1},
        {{"/t", "/t/a", "/t/a/b", "/t/a/b", "/t/a", "/t/c", "/t/c", "/t"}, 4},
        // A sibling whose name starts with the last folder's is a new folder.
        {{"/t", "/t/ab", "/t/ab", "/t/a", "/t/a", "/t"}, 3},
        {{"/", "/x", "/x", "/"}, 2},
        {{"/t/", "/t/a", "/t/a", "/t/"}, 2},
    };
    for (const Case& c : cases) {
        ProgressLine line("folders", nullptr);
        for (const std::string& folder : c.named)
            line.folderStarted(folder);
        EXPECT_EQ(line.folders(), c.folders) << c.named.size() << " names from " << c.named[0];
    }
}
