// kelvane-cli dirhogs, run as a user runs it.

#include "dirhog/dirhogscan.h"
#include "support/clirun.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC

// The share of a size on the file system of the temporary folders.
std::string share(const TempDir& dir, FileSize size)
{
    // Builds the expected share with the program's own helpers and the capacity of the file system
    // holding the temporary folder, so the rows match whatever disk the test runs on.
    return DirHogScan::shareText(size, DirHogScan::driveCapacity(dir.path()));
}

TEST(DirHogsCli, PrintsTheGridRowsLargestFirst)
{
    TempDir dir;
    dir.writeSized("small/f", 10);
    dir.writeSized("big/f", 3000);
    dir.writeSized("big/sub/g", 1);
    dir.writeSized("big/sub/tab\tname/h", 2);
    for (const char* f : {"small/f", "big/f", "big/sub/g", "big/sub/tab\tname/h"})
        dir.setTimes(f, kJan2, kJan2 + 86400);

    const RunResult main = runProgram(KELVANE_CLI, {"dirhogs", dir.path() + "/"});
    EXPECT_EQ(main.status, 0);
    // big sums 3000 + 1 + 2 = 3,003 bytes in three files under two sub-folders; each row is size,
    // share, files, folders, access date and path.
    EXPECT_EQ(main.out, "3,003\t" + share(dir, 3003) + "\t3\t2\t1/3/20\t" + dir / "big\n" + "10\t" + share(dir, 10) +
                            "\t1\t0\t1/3/20\t" + dir / "small\n");
    EXPECT_EQ(main.err, "Folders : 2\n");

    // The last mode given wins; a TAB in a name is written as "?".
    const RunResult all = runProgram(KELVANE_CLI, {"dirhogs", "--main", "--all", dir / "big/sub"});
    EXPECT_EQ(all.status, 0);
    // With --all, big/sub counts only its own 1-byte file and its one sub-folder, while tab?name
    // holds h's 2 bytes and comes first.
    EXPECT_EQ(all.out, "2\t" + share(dir, 2) + "\t1\t0\t1/3/20\t" + dir / "big/sub/tab?name\n" + "1\t" + share(dir, 1) +
                           "\t1\t1\t1/3/20\t" + dir / "big/sub\n");
    EXPECT_EQ(all.err, "Folders : 2\n");
}

TEST(DirHogsCli, StatusForNothingFoundMissingFoldersAndUsage)
{
    TempDir dir;
    dir.write("only-a-file");
    const RunResult none = runProgram(KELVANE_CLI, {"dirhogs", dir.path()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    // A file at the top level alone gives no folder rows.
    EXPECT_EQ(none.err, "Folders : 0\nNo files found.\n");

    dir.writeSized("a/f", 5);
    const RunResult missing = runProgram(KELVANE_CLI, {"dirhogs", dir / "gone", dir.path()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out.substr(0, 2), "5\t");
    // The missing folder is reported and the other is still scanned, giving status 1.
    EXPECT_EQ(missing.err, "Can't open drive " + dir / "gone" + "\nFolders : 1\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dirhogs"}, {"dirhogs", "--every", dir.path()}, {"dirhogs", "--all"}}) {
        const RunResult usage = runProgram(KELVANE_CLI, args);
        EXPECT_EQ(usage.status, 2);
        EXPECT_NE(usage.err.find("Usage: kelvane-cli dirhogs [--main|--all] FOLDER..."), std::string::npos);
    }
}

} // namespace
