// kelvane-cli stats and tally, run as a user runs them.

#include "core/filehelpers.h"
#include "core/settingsfile.h"
#include "platform/dirlist.h"
#include "support/tempdir.h"

#include <QProcess>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Seconds in a day; with the UTC zone, whole multiples of it fall on midnight and the remainder
// divided by 3600 gives the hour.
constexpr std::int64_t kDay = 86400;

// Exit status and both output streams of one run; status stays -1 only if nothing overwrites it.
struct CliRun {
    int status = -1;
    std::string out, err;
};

// Runs the built binary with the arguments as given, no shell, and waits at most 60 seconds; the
// result is read whatever the wait returned.
CliRun cli(const std::vector<std::string>& args)
{
    QProcess p;
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    p.start(QStringLiteral(KELVANE_CLI), list);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// utimensat takes the access time first, then the modification time; AT_SYMLINK_NOFOLLOW sets a
// link's own times, which the "link" entry below needs. A failed ASSERT returns only from this
// helper, so callers carry on.
void setTimes(const std::string& path, std::int64_t mtime, std::int64_t atime)
{
    const timespec times[2] = {{static_cast<time_t>(atime), 0}, {static_cast<time_t>(mtime), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The lines of one page of the output, its "[caption]" line left out.
std::vector<std::string> page(const std::string& out, const std::string& caption)
{
    std::vector<std::string> lines;
    // Returns the lines after "[caption]" up to the next line that starts with '[', the next
    // page's heading; a missing caption gives an empty list. For example "[Types]\nA\nB\n[Sizes]"
    // gives {"A", "B"}.
    size_t at = out.find("[" + caption + "]\n");
    if (at == std::string::npos)
        return lines;
    at = out.find('\n', at) + 1;
    while (at < out.size() && out[at] != '[') {
        const size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// One row per label, each followed by the same cells; ("8MB - 16MB"), "\t0\t0" gives "8MB -
// 16MB\t0\t0\n".
std::string zeroRows(std::initializer_list<const char*> labels, const char* zeros)
{
    std::string out;
    for (const char* l : labels)
        out += std::string(l) + zeros + "\n";
    return out;
}

} // namespace

TEST(StatsCli, PrintsTheNinePagesOfTheWindow)
{
    TempDir dir;
    // Integer division drops the part of today already passed; 1000000 s gives 11 days, 950400.
    const std::int64_t midnight = std::time(nullptr) / kDay * kDay; // TZ is UTC
    const std::string report = dir.writeSized("report.txt", 4097);
    chmod(report.c_str(), 0444);
    // 4,097 bytes, read-only, modified 10 days ago at 14:00 and accessed today: the "8 - 30 days"
    // row, the Read-only row and hour 14.
    setTimes(report, midnight - 10 * kDay + 14 * 3600, midnight + 8 * 3600);
    // 100 bytes modified 400 days ago at 9:30: the "1 - 2 years" row and hour 9; its extension is
    // upper-cased with report.txt's into one ".TXT" row.
    setTimes(dir.writeSized("Notes.TXT", 100), midnight - 400 * kDay + 9 * 3600 + 1800,
             midnight - 400 * kDay + 9 * 3600 + 1800);
    setTimes(dir.write(".hidden"), midnight + 8 * 3600, midnight + 8 * 3600);
    // The link is counted as a file of its own size, the 10 bytes of "report.txt": the row with no
    // extension and the System row.
    ASSERT_EQ(symlink("report.txt", (dir / "link").c_str()), 0);
    setTimes(dir / "link", midnight + 8 * 3600, midnight + 8 * 3600);
    // Truncating to 20,000,000 bytes makes the only file over 16MB; 2000 days ago at 23:00 puts it
    // in "Over 4 years" and hour 23.
    ASSERT_EQ(truncate(dir.write("sub/big.xyz").c_str(), 20000000), 0);
    setTimes(dir / "sub/big.xyz", midnight - 2000 * kDay + 23 * 3600, midnight - 2000 * kDay + 23 * 3600);
    // Creation times are the files' birth times: whatever the file system
    // recorded as they were made.
    std::array<int, 24> createdHours{};
    int notRecorded = 0;
    // Birth times depend on the file system, so the expected Created column and "Not recorded"
    // count are read here rather than fixed.
    for (const char* name : {"report.txt", "Notes.TXT", ".hidden", "link", "sub/big.xyz"}) {
        DirEntry e;
        ASSERT_TRUE(lookupEntry(dir / name, faAnyFile, e));
        if (e.creationTime == kNoTime)
            ++notRecorded;
        else
            ++createdHours[static_cast<size_t>(e.creationTime % kDay / 3600)];
    }

    const CliRun r = cli({"stats", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Finished - 5 files processed\n");
    const std::string txt = FileTypeDescription(".TXT");
    // .TXT holds 4,097 + 100 = 4,197 bytes in 2 files; the average 2,098.5 is shown as 2,098.
    EXPECT_EQ(page(r.out, "Types"), (std::vector<std::string>{"Extension\tType\tSize\t# Files\tAvg File Size",
                                                              "\t\t10\t1\t10", ".TXT\t" + txt + "\t4,197\t2\t2,098",
                                                              ".XYZ\tXYZ File\t20,000,000\t1\t20,000,000"}));
    const std::string ageZeros = "\t0\t0";
    // Everything but big.xyz is under 16K: 4,097 + 100 + 0 + 10 = 4,207 bytes in 4 files.
    const std::string sizes = "File size\tTotal file size\tNumber of files\nOver 16MB\t20,000,000\t1\n" +
                              zeroRows({"8MB - 16MB", "4MB - 8MB", "2MB - 4MB", "1MB - 2MB", "512K - 1MB",
                                        "256K - 512K", "128K - 256K", "64K - 128K", "32K - 64K", "16K - 32K"},
                                       "\t0\t0") +
                              "0 - 16K\t4,207\t4\n";
    EXPECT_NE(r.out.find("[Sizes]\n" + sizes + "[Overhang]\n"), std::string::npos) << r.out;

    // The overhang page: a 4,096-byte cluster is where ext4 and tmpfs put the arrow.
    const std::vector<std::string> overhang = page(r.out, "Overhang");
    ASSERT_EQ(overhang.size(), 9u);
    EXPECT_EQ(overhang[0], "Cluster size\tPercent wasted\tWasted space");
    // Waste per file rounds each size up to whole 4,096-byte clusters: 4,095 + 3,996 + 0 + 4,086 +
    // 768 = 12,945. Only 13 characters are compared because the arrow follows.
    EXPECT_EQ(overhang[1].substr(0, 13), "4K\t0 %\t12,945");
    // The same at 64K: 61,439 + 65,436 + 0 + 65,526 + 54,016 = 246,417.
    EXPECT_EQ(overhang[5], "64K\t1 %\t246,417");
    EXPECT_EQ(overhang[6], "Number of files scanned: 5");
    // 20,004,207 bytes is about 19.07 MB, shown as 19.
    EXPECT_EQ(overhang[7], "Total file sizes:\t19 MB");

    // "<= 7 days" holds .hidden and link, 0 + 10 bytes.
    EXPECT_EQ(page(r.out, "Modified"),
              (std::vector<std::string>{
                  "Modified Date\tTotal file size\tNumber of files", "Over 4 years\t20,000,000\t1", "3 - 4 years\t0\t0",
                  "2 - 3 years\t0\t0", "1 - 2 years\t100\t1", "121 - 365 days\t0\t0", "61 - 120 days\t0\t0",
                  "31 - 60 days\t0\t0", "8 - 30 days\t4,097\t1", "<= 7 days\t10\t2", "Not recorded\t0\t0"}));
    const std::vector<std::string> combined = page(r.out, "Combined");
    ASSERT_EQ(combined.size(), 11u);
    EXPECT_EQ(combined[0], "Combined dates\tAccess Size\tAccess # files\tCreate Size\tCreate # files\tModify "
                           "Size\tModify # files");
    EXPECT_EQ(combined[1], "Over 4 years\t20,000,000\t1\t0\t0\t20,000,000\t1");
    // Access in the last week: report.txt, .hidden and link, 4,097 + 0 + 10 = 4,107; the create
    // columns that follow depend on birth times.
    EXPECT_EQ(combined[9].substr(0, 18), "<= 7 days\t4,107\t3\t");
    EXPECT_EQ(page(r.out, "Attribute"),
              (std::vector<std::string>{"Attribute\t% of total # files\t# Files\t% of total size\tFile Sizes",
                                        "Hidden\t14.29 %\t1\t0 %\t0", "Read-only\t14.29 %\t1\t0.02 %\t4,097",
                                        "System\t14.29 %\t1\t0 %\t10", "Archive\t57.14 %\t4\t99.98 %\t20,004,197"}));

    const std::vector<std::string> time = page(r.out, "Time");
    ASSERT_EQ(time.size(), 25u);
    EXPECT_EQ(time[0], "Time\tModified time\tCreated time");
    // Hour 8 holds .hidden and link, 9 Notes.TXT, 14 report.txt, 23 big.xyz.
    const std::array<int, 24> modified{0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const char* labels[] = {"12:00 AM", "1:00 AM", "2:00 AM", "3:00 AM", "4:00 AM",  "5:00 AM",
                            "6:00 AM",  "7:00 AM", "8:00 AM", "9:00 AM", "10:00 AM", "11:00 AM",
                            "12:00 PM", "1:00 PM", "2:00 PM", "3:00 PM", "4:00 PM",  "5:00 PM",
                            "6:00 PM",  "7:00 PM", "8:00 PM", "9:00 PM", "10:00 PM", "11:00 PM"};
    for (size_t h = 0; h < 24; ++h)
        EXPECT_EQ(time[h + 1],
                  std::string(labels[h]) + "\t" + std::to_string(modified[h]) + "\t" + std::to_string(createdHours[h]));
    // Expects "0\t0" after the label only when every birth time was recorded.
    EXPECT_EQ(page(r.out, "Created").back(), "Not recorded\t" + std::string(notRecorded ? "" : "0\t0"));
}

TEST(StatsCli, TypeListsFromTheCommandLineAndFromTheSettings)
{
    TempDir dir;
    dir.writeSized("a.txt", 5);
    dir.writeSized("b.doc", 7);
    dir.writeSized("c.dll", 9);

    // Blanks and empty items are dropped and "txt" is read as "*.txt"; a listed type with no files
    // still gets a zero row, and rows come in extension order.
    const CliRun include = cli({"stats", "--include", " txt ; ;*.pdf;", dir.path()});
    EXPECT_EQ(include.status, 0);
    const std::vector<std::string> types = page(include.out, "Types");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[1].substr(0, 5), ".PDF\t");
    EXPECT_EQ(types[1].substr(types[1].size() - 6), "\t0\t0\t0");
    EXPECT_EQ(types[2].substr(0, 5), ".TXT\t");
    EXPECT_EQ(include.err, "Finished - 3 files processed 1 files found\n");

    struct Case {
        std::vector<std::string> options;
        const char* status;
    };
    // Each case changes one option: "--exclude doc" leaves a.txt and c.dll; an empty exclude list
    // counts no "files found".
    const Case cases[] = {
        {{"--exclude", "doc"}, "Finished - 3 files processed 2 files found\n"},
        {{"--exclude", ""}, "Finished - 3 files processed\n"},
        {{"--include", ""}, "Finished - 3 files processed 0 files found\n"},
        // Never saved: "*.doc", "*.exe" and "*.dll".
        {{"--include-saved"}, "Finished - 3 files processed 2 files found\n"},
        {{"--exclude-saved"}, "Finished - 3 files processed 1 files found\n"},
        // The last selection option counts.
        {{"--include", "txt", "--all"}, "Finished - 3 files processed\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"stats"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.path());
        EXPECT_EQ(cli(args).err, c.status) << c.options[0];
    }

    // Saves the include list to the settings, so the saved list now matches a.txt alone; the
    // option is also accepted after the folder.
    SaveList("Include", {FileTypeListLine("*.txt")});
    EXPECT_EQ(cli({"stats", dir.path(), "--include-saved"}).err, "Finished - 3 files processed 1 files found\n");
}

TEST(StatsCli, FoldersThatCannotBeOpenedAndUsageErrors)
{
    TempDir dir;
    dir.writeSized("a.txt", 5);
    dir.writeSized("b/c.txt", 5);

    // Two folders: no overhang page; a missing one is reported and skipped.
    const CliRun r = cli({"stats", dir / "missing", dir.path(), dir / "a.txt", dir / "b"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't open drive " + dir / "missing" + "\nCan't open drive " + dir / "a.txt" +
                         "\nFinished - 3 files processed\n");
    EXPECT_TRUE(page(r.out, "Overhang").empty());
    // With two folders the Overhang heading is followed at once by the next page's.
    EXPECT_NE(r.out.find("[Overhang]\n[Access]\n"), std::string::npos);

    // With no folder left the scan stops before any page is written.
    const CliRun none = cli({"stats", dir / "missing"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err,
              "Could not compute the total size of the disk drives selected.  Cannot proceed with statistics.\n");

    // Each of these exits with status 2 and the usage text: no folder, an unknown option, an
    // option without its value, and type lists holding "*.*" or ".*".
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"stats"},
                                               {"stats", "--bogus", dir.path()},
                                               {"stats", dir.path(), "--include"},
                                               {"stats", "--exclude", "txt;*.*", dir.path()},
                                               {"stats", "--include", ".*", dir.path()},
                                               {"tally", "extra"}}) {
        const CliRun bad = cli(args);
        EXPECT_EQ(bad.status, 2) << args.back();
        EXPECT_EQ(bad.out, "") << args.back();
        EXPECT_NE(bad.err.find("Usage: kelvane-cli"), std::string::npos) << args.back();
    }
}

TEST(StatsCli, OddNamesStayOnTheirRow)
{
    TempDir dir;
    // The line break inside the extension shows as '?', while the non-UTF-8 byte is written as it
    // is.
    dir.writeSized("odd.a\nb", 3);
    dir.writeSized("bad.\xFF", 4);
    const CliRun r = cli({"stats", dir.path()});
    const std::vector<std::string> types = page(r.out, "Types");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[1].substr(0, 4), ".A?B");
    EXPECT_EQ(types[2].substr(0, 3), ".\xFF\t");
}

TEST(TallyCli, PrintsTheDeletedPage)
{
    // The tally is cleared first so that both counts read "n/a"; it is cleared again at the end so
    // later runs start from nothing.
    ResetTally();
    const CliRun empty = cli({"tally"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "Deleted files\tn/a\tn/a\nFiles sent to the recycle bin\tn/a\tn/a\n");

    AddToDeletionTally(3, 4096, 0, 0);
    const CliRun counted = cli({"tally"});
    // The "Since" line is taken from the output itself, since its date text varies by day; it must
    // hold more than the bare word.
    const std::string since = counted.out.substr(counted.out.rfind("Since "));
    EXPECT_EQ(counted.out, "Deleted files\t3 files\t4,096 bytes\nFiles sent to the recycle bin\tn/a\tn/a\n" + since);
    EXPECT_GT(since.size(), 8u);
    ResetTally();
}
