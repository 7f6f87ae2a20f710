// kelvane-cli clean, run as a user runs it.

#include "core/filehelpers.h"
#include "core/settingsfile.h"
#include "support/clirun.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC

TEST(CleanCli, PrintsTheRowsLargestFirst)
{
    TempDir config;
    const ScopedEnv configHome("XDG_CONFIG_HOME", config.path());
    TempDir dir;
    dir.writeSized("a.TMP", 300);
    dir.writeSized("sub/c.bak", 2000);
    dir.writeSized("tab\tname.tmp", 1);
    dir.writeSized("keep.txt", 5);
    for (const char* f : {"a.TMP", "sub/c.bak", "tab\tname.tmp"})
        dir.setTimes(f, kJan2, kJan2 + 86400);
    // Holds the Modified date, the time and the Access date that stand between each row's size and
    // path.
    const std::string tail = "\t1/2/20\t3:04:04 AM\t1/3/20\t";

    // The stored list, never saved: its defaults.
    const RunResult stored = runProgram(KELVANE_CLI, {"clean", dir.path() + "/"});
    EXPECT_EQ(stored.status, 0);
    EXPECT_EQ(stored.out, "2,000" + tail + dir / "sub/c.bak\t" + FileTypeDescription(".bak") + "\n" + "300" + tail +
                              dir / "a.TMP\t" + FileTypeDescription(".tmp") + "\n" + "1" + tail + dir.path() +
                              "/tab?name.tmp\t" + FileTypeDescription(".tmp") + "\n");
    EXPECT_EQ(stored.err, "3 tempfiles found\n");

    // Patterns given replace it; a stored list of none finds nothing.
    const RunResult given = runProgram(KELVANE_CLI, {"clean", "--types", ";*.TXT;;", dir.path()});
    EXPECT_EQ(given.out.substr(0, 2), "5\t");
    EXPECT_EQ(given.err, "1 tempfiles found\n");
    SaveList("TempFiles", {});
    // An empty stored list gives status 2 and prints no rows.
    const RunResult none = runProgram(KELVANE_CLI, {"clean", dir.path()});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "Select at least one file extension\n");
}

TEST(CleanCli, ReportsMissingFoldersAndUsage)
{
    TempDir dir;
    const RunResult nothing = runProgram(KELVANE_CLI, {"clean", "--types", "*.tmp", dir.path()});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.err, "No files found.\n");
    // A missing folder is reported, the next folder is still scanned, and the status becomes 1.
    const RunResult missing = runProgram(KELVANE_CLI, {"clean", "--types", "*.tmp", dir / "gone", dir.path()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Can't open drive " + dir / "gone" + "\nNo files found.\n");
    // No folder, --types without a value, an unknown option, or types with no folder: each prints
    // the usage with status 2.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"clean"},
                                                 {"clean", "--types"},
                                                 {"clean", "--all", dir.path()},
                                                 {"clean", "--types", "*.tmp"}}) {
        const RunResult usage = runProgram(KELVANE_CLI, args);
        EXPECT_EQ(usage.status, 2);
        EXPECT_NE(usage.err.find("Usage: kelvane-cli clean"), std::string::npos) << usage.err;
    }
}

} // namespace
