/*
 * Exercises the duplicate and file-hog scanner, and the folder reader that feeds it, against small
 * trees written into a temporary folder. scanOf runs a DupScan in the order the scanner needs: an
 * optional folder callback, then scanRoot for each root, then finish. Only after that does it read
 * the shown rows, the status text and the abort and full flags, and it gathers them into an
 * Outcome. dupOptions and hogOptions build the options of the two modes. dupPaths and hogNames
 * turn result cells back into paths relative to the fixture root, so expectations read like the
 * writeFile calls. The closing test checks FolderReader's hand-out order against a recursive
 * one-thread reference walk for several read-ahead depths.
 */
#include "core/folderreader.h"
#include "duplicates/dupscan.h"

#include "core/filehelpers.h"
#include "core/gridmodel.h"
#include "core/texthelpers.h"
#include "platform/dirlist.h"
#include "platform/mounts.h"
#include "support/tempdir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// 2 January 2020 03:04:05 UTC; the stamps keep even seconds.
constexpr std::int64_t kJan2 = 1577934245;
// One day in seconds. writeFile sets each access time one day after the modify time, so a file
// stamped kJan2 shows 1/2/20 as modified and 1/3/20 as accessed.
constexpr std::int64_t kDay = 86400;

using Rows = std::vector<std::vector<std::string>>;

// What a finished scan exposes, copied out so the DupScan can be destroyed at the end of scanOf.
struct Outcome {
    Rows rows; // cells of each result row, in the order shown
    std::string status;
    // Set by abortScan, and also when the list fills up.
    bool aborted = false;
    // Set once the list has reached its capacity.
    bool full = false;
};

// Runs one complete scan. When onFolder is given, it receives the scan itself, so a test can read
// linesFound or abort from inside the walk. A root that cannot be opened is recorded as a test
// failure, but the remaining roots are still scanned.
Outcome scanOf(const std::vector<std::string>& roots, const DupScanOptions& options,
               const std::function<void(DupScan&, const std::string&)>& onFolder = {})
{
    DupScan scan(options);
    // The wrapping lambda captures scan by reference, which holds because every callback fires
    // during scanRoot, while scan is alive.
    if (onFolder)
        scan.setFolderCallback([&](const std::string& folder) { onFolder(scan, folder); });
    for (const auto& root : roots)
        EXPECT_TRUE(scan.scanRoot(root)) << root;
    // finish must come before shownOrder and resultCells, which read the closed list.
    scan.finish();
    Outcome out;
    // Seven slots fit a duplicate row. A hog row fills six, and resultCells returns how many it
    // filled, so only the first n are copied.
    std::array<std::string_view, 7> cells;
    // shownOrder lists result indexes in display order, which may differ from the order in which
    // results were found.
    for (const std::uint32_t i : scan.shownOrder()) {
        const int n = scan.resultCells(i, cells);
        out.rows.emplace_back(cells.begin(), cells.begin() + n);
    }
    out.status = scan.statusText();
    out.aborted = scan.scanAborted();
    out.full = scan.listFull();
    return out;
}

// Options for a duplicate scan under the given criterion index. The lower size bound is 0, so even
// empty files are candidates. The mode itself is left at the option default.
DupScanOptions dupOptions(int criterion)
{
    DupScanOptions o;
    o.matchCriterion = criterion;
    o.lowBound = 0;
    return o;
}

// Options for a file-hog scan. high is only read by SizeCondition::Between, so the other
// conditions may leave it at 0.
DupScanOptions hogOptions(SizeCondition condition, FileSize low, FileSize high = 0)
{
    DupScanOptions o;
    o.duplicateMode = false;
    o.condition = condition;
    o.lowBound = low;
    o.highBound = high;
    return o;
}

// Each duplicate row as "folder relative to the root/name", so that groups
// read like the fixture.
std::vector<std::string> dupPaths(const Rows& rows, const TempDir& dir)
{
    std::vector<std::string> out;
    // Column 5 is the folder. Cutting off the root and one separator turns folder /root/one with
    // name Report.txt into one/Report.txt. A row whose folder is the root itself would start
    // substr one past the end, which throws std::out_of_range, so fixtures keep duplicates in
    // subfolders.
    for (const auto& r : rows)
        out.push_back(r[5].substr(dir.path().size() + 1) + "/" + r[0]);
    return out;
}

std::vector<std::string> hogNames(const Rows& rows, const TempDir& dir)
{
    std::vector<std::string> out;
    // In hog mode column 4 holds the full path, so stripping the root gives, for example,
    // sub/inner.txt.
    for (const auto& r : rows)
        out.push_back(r[4].substr(dir.path().size() + 1));
    return out;
}

void writeFile(TempDir& dir, const std::string& relative, FileSize size, std::int64_t mtime)
{
    dir.writeSized(relative, size);
    // The third argument is the access time, one day after the modify time, so the two date
    // columns differ.
    dir.setTimes(relative, mtime, mtime + kDay);
}

} // namespace

// Both files agree on name, size, times and type. Every criterion from 0 to kMatchCriteria - 1
// therefore pairs them, and each must produce the same seven display columns.
TEST(DupScan, EveryLayoutMapsBackToTheSevenColumns)
{
    TempDir dir;
    writeFile(dir, "one/Report.txt", 1234567, kJan2);
    writeFile(dir, "two/Report.txt", 1234567, kJan2);
    const std::string txt = FileTypeDescription(".txt");
    // The type column must carry a description; otherwise the row comparison would also pass with
    // an empty seventh cell.
    ASSERT_FALSE(txt.empty());
    for (int criterion = 0; criterion < kMatchCriteria; ++criterion) {
        SCOPED_TRACE(criterion);
        const Outcome r = scanOf({dir.path()}, dupOptions(criterion));
        ASSERT_EQ(r.rows.size(), 2u);
        // kJan2 ends in 05 seconds. Since only even seconds are kept, the time shows as 3:04:04
        // AM. The size is shown with thousands separators.
        EXPECT_EQ(r.rows[0], (std::vector<std::string>{"Report.txt", "1,234,567", "1/2/20", "3:04:04 AM", "1/3/20",
                                                       dir / "one", txt}));
        EXPECT_EQ(r.rows[1][5], dir / "two");
        EXPECT_EQ(r.status, "2 duplicates found");
    }
}

TEST(DupScan, EachCriterionGroupsAdjacentEqualKeys)
{
    TempDir dir;
    // Three modify days: z/A.TXT alone has t2 and the extensionless pair has t3, so criteria that
    // compare dates split them from the t1 files.
    const std::int64_t t1 = kJan2, t2 = kJan2 + kDay, t3 = kJan2 + 2 * kDay;
    writeFile(dir, "w/a.txt", 1000, t1);
    writeFile(dir, "x/a.txt", 1000, t1);
    writeFile(dir, "y/a.txt", 1001, t1);
    writeFile(dir, "z/A.TXT", 1000, t2);
    writeFile(dir, "x/b.log", 1000, t1);
    writeFile(dir, "y/c.txt", 1000, t1);
    writeFile(dir, "x/noext1", 500, t3);
    writeFile(dir, "y/noext2", 500, t3);

    struct Case {
        int criterion;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        // Names equal without regard to case; sizes, dates and folders order the group.
        {0, {"w/a.txt", "x/a.txt", "z/A.TXT", "y/a.txt"}},
        // a.txt of 1,001 bytes stays out.
        {1, {"w/a.txt", "x/a.txt", "z/A.TXT"}},
        {2, {"w/a.txt", "x/a.txt"}},
        {3, {"w/a.txt", "x/a.txt", "z/A.TXT", "x/b.log", "y/c.txt", "x/noext1", "y/noext2"}},
        // The key skips the name: equal keys apart in the sorted list make two groups.
        {4, {"w/a.txt", "x/a.txt", "x/b.log", "y/c.txt", "x/noext1", "y/noext2"}},
        // b.log sits between the text files; files without extension match on size alone.
        {5, {"w/a.txt", "x/a.txt", "z/A.TXT", "x/noext1", "y/noext2"}},
        {6, {"x/noext1", "y/noext2", "w/a.txt", "x/a.txt", "y/a.txt", "y/c.txt"}},
    };
    // Each criterion scans the same tree afresh. dupPaths renders each row as folder/name, so the
    // lists compare directly with the fixture paths.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        EXPECT_EQ(dupPaths(scanOf({dir.path()}, dupOptions(c.criterion)).rows, dir), c.rows);
    }
}

TEST(DupScan, KeyFieldsAreComparedOneByOne)
{
    // Run together, "x1" + "23" and "x" + "123" spell the same key.
    TempDir dir;
    writeFile(dir, "p/x1", 23, kJan2);
    writeFile(dir, "q/x", 123, kJan2);
    // Criterion 1 matches name and size. p/x1 of 23 bytes and q/x of 123 bytes could only meet if
    // the two fields were run together, so nothing is found.
    EXPECT_EQ(scanOf({dir.path()}, dupOptions(1)).status, "No files found.");
}

TEST(DupScan, NamesAndFoldersKeepTheirExactBytes)
{
    TempDir dir;
    // Two files whose names differ only in case are two files here; a name
    // may hold a TAB or end in a blank.
    writeFile(dir, "Sub/readme.txt", 10, kJan2);
    writeFile(dir, "Sub/README.txt", 10, kJan2);
    writeFile(dir, "Sub/odd\tname ", 10, kJan2);
    writeFile(dir, "other/odd\tname ", 10, kJan2);

    DupScan scan(dupOptions(0));
    // A trailing separator on the root must not leak into the folder cells; each joined path below
    // has to stat.
    ASSERT_TRUE(scan.scanRoot(dir.path() + "/"));
    scan.finish();
    ASSERT_EQ(scan.resultCount(), 4u);
    std::array<std::string_view, 7> cells;
    for (size_t i = 0; i < scan.resultCount(); ++i) {
        scan.resultCells(i, cells);
        struct stat st {};
        // A stat of folder plus name proves the cells hold each name byte for byte, the tab and
        // trailing blank included.
        EXPECT_EQ(::stat(JoinPath(cells[5], cells[0]).c_str(), &st), 0) << cells[0];
        EXPECT_EQ(cells[1], "10");
    }
    // Names compare without regard to case, so odd\tname sorts ahead of readme.txt and its pair
    // fills rows 0 and 1. The 13 characters checked below are the nine-character name with its tab
    // as ?, a field tab, the size 10 and the next tab.
    scan.resultCells(0, cells);
    EXPECT_EQ(cells[0], "odd\tname ");
    // The line (the clipboard's) writes the name's TAB as "?": its fields
    // stay apart.
    EXPECT_EQ(scan.resultLine(0).substr(0, 13), "odd?name \t10\t");

    std::vector<std::string> names;
    // Rows 2 and 3 are the readme pair. This test does not fix their order among themselves, so
    // they are sorted before comparing.
    for (size_t i = 2; i < 4; ++i) {
        scan.resultCells(i, cells);
        names.emplace_back(cells[0]);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"README.txt", "readme.txt"}));
}

TEST(DupScan, SizeConditionsAndUnits)
{
    // A KB bound multiplies by 1024, so 10 becomes 10240 and 10000 becomes 10240000. A byte bound
    // stays as it is.
    EXPECT_EQ(DupScanOptions::boundBytes(10, true), 10240);
    EXPECT_EQ(DupScanOptions::boundBytes(10000, true), 10240000);
    EXPECT_EQ(DupScanOptions::boundBytes(10, false), 10);

    TempDir dir;
    // The sizes sit on both sides of 10 KB: 10240 is the bound itself and 10241 is one byte above
    // it.
    for (const FileSize size : {0, 500, 10240, 10241, 20000})
        writeFile(dir, "s" + std::to_string(size), size, kJan2);
    struct Case {
        DupScanOptions options;
        std::vector<std::string> names; // largest first
    };
    // Every bound is inclusive. 10240 passes both SmallerOrEqual and LargerOrEqual 10 KB, and
    // Between 500 and 500 keeps the single 500-byte file.
    const std::vector<Case> cases{
        {hogOptions(SizeCondition::SmallerOrEqual, 10240), {"s10240", "s500", "s0"}},
        {hogOptions(SizeCondition::LargerOrEqual, 10240), {"s20000", "s10241", "s10240"}},
        {hogOptions(SizeCondition::Between, 500, 10240), {"s10240", "s500"}},
        {hogOptions(SizeCondition::Between, 500, 500), {"s500"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hogNames(scanOf({dir.path()}, c.options).rows, dir), c.names);

    // Equal Between bounds are valid and a high below the low is not. LargerOrEqual accepts a high
    // below the low, so that condition does not check the high bound.
    EXPECT_TRUE(hogOptions(SizeCondition::Between, 500, 500).rangeIsValid());
    EXPECT_FALSE(hogOptions(SizeCondition::Between, 500, 100).rangeIsValid());
    EXPECT_TRUE(hogOptions(SizeCondition::LargerOrEqual, 500, 100).rangeIsValid());
}

TEST(DupScan, PatternPicksFilesButEveryFolderIsEntered)
{
    TempDir dir;
    writeFile(dir, "docs/a.TXT", 5, kJan2);
    writeFile(dir, "docs/a.doc", 5, kJan2);
    writeFile(dir, "notes.txt.d/b.txt", 5, kJan2);
    DupScanOptions o = hogOptions(SizeCondition::LargerOrEqual, 0);
    // The pattern matches without regard to case, so a.TXT is found. It is applied only to file
    // names: notes.txt.d is a folder, so it is no match, yet its b.txt is still reached.
    o.pattern = "*.txt";
    const Outcome r = scanOf({dir.path()}, o);
    std::vector<std::string> names = hogNames(r.rows, dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"docs/a.TXT", "notes.txt.d/b.txt"}));
}

TEST(DupScan, OnlyPlainFilesOutsideHiddenFoldersAreListed)
{
    TempDir dir;
    writeFile(dir, "plain.txt", 3, kJan2);
    writeFile(dir, "sub/inner.txt", 3, kJan2);
    writeFile(dir, ".hidden.txt", 3, kJan2);
    writeFile(dir, ".cache/in.txt", 3, kJan2);
    writeFile(dir, "elsewhere/target.txt", 3, kJan2);
    // A link to a listed file and a link to a folder must both be passed over; otherwise plain.txt
    // and target.txt would each appear twice.
    ASSERT_EQ(symlink((dir / "plain.txt").c_str(), (dir / "sub/link.txt").c_str()), 0);
    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "linkdir").c_str()), 0);
    // A FIFO is not a plain file and is not listed.
    ASSERT_EQ(mkfifo((dir / "sub/pipe").c_str(), 0644), 0);
    const Outcome r = scanOf({dir.path()}, hogOptions(SizeCondition::LargerOrEqual, 0));
    std::vector<std::string> names = hogNames(r.rows, dir);
    std::sort(names.begin(), names.end());
    // Neither hidden entry appears, and elsewhere/target.txt appears only through its real folder.
    EXPECT_EQ(names, (std::vector<std::string>{"elsewhere/target.txt", "plain.txt", "sub/inner.txt"}));
}

TEST(DupScan, StopsAtAnotherFileSystem)
{
    // /dev/shm is a file system of its own inside /dev on most systems.
    struct stat dev {
    }, shm{};
    // The test needs /dev/shm on a different device than /dev. Where they share one, the crossing
    // cannot be observed and the test is skipped.
    if (::stat("/dev", &dev) != 0 || ::stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev)
        GTEST_SKIP() << "no separate /dev/shm";
    const std::string name = "kelvane-dupscan-" + std::to_string(getpid());
    const std::string probe = "/dev/shm/" + name;
    // A one-byte probe whose name includes this process id. The name also serves as the pattern,
    // so nothing else in /dev/shm matches.
    std::ofstream(probe) << "x";
    DupScanOptions o = hogOptions(SizeCondition::LargerOrEqual, 0);
    o.pattern = name;
    // Scanned as a root of its own, /dev/shm is read. Reached from /dev, it lies on a different
    // device and is left out.
    EXPECT_EQ(scanOf({"/dev/shm"}, o).rows.size(), 1u);
    EXPECT_EQ(scanOf({"/dev"}, o).status, "No files found.");
    // EXPECT failures do not return early, so the probe is removed even when a check above fails.
    unlink(probe.c_str());
}

// A bind mount shows a folder of the same file system a second time, with
// the same device: the walk must stop there, or the one photo is listed
// twice as its own duplicate and deleting the "copy" deletes the only one.
// Covered with a real bind mount where the test may mount, and with an
// injected mount check (which a real copy would fail without).
TEST(DupScan, StopsAtBindMountsSoNoFileIsListedTwice)
{
    TempDir dir;
    writeFile(dir, "tree/data/photo.jpg", 500, kJan2);
    dir.mkdir("tree/mirror");
    const std::string mirror = dir / "tree/mirror";
    // Mounting needs privileges. Where it is refused, the injected check further down still covers
    // the rule.
    if (mount((dir / "tree/data").c_str(), mirror.c_str(), nullptr, MS_BIND, nullptr) == 0) {
        // With the bind mount active, photo.jpg is reachable under both data and mirror. A single
        // sighting means no group.
        EXPECT_EQ(scanOf({dir / "tree"}, dupOptions(0)).status, "No files found.");
        // The mirror is unmounted before a real copy is written into it below.
        umount(mirror.c_str());
    } else {
        std::cout << "[  NOTE    ] bind mount not permitted here; the injected check covers the rule\n";
    }

    writeFile(dir, "tree/mirror/photo.jpg", 500, kJan2);
    // A real second file in mirror is a genuine duplicate. The two rows prove the walk enters
    // mirror when it is not a mount point.
    EXPECT_EQ(scanOf({dir / "tree"}, dupOptions(0)).rows.size(), 2u);
    // While this object lives, the injected check reports mirror as a mount point, which covers
    // the following scan.
    const ScopedMountPointCheck mirrorIsMounted([&](const std::string& path) { return path == mirror; });
    EXPECT_EQ(scanOf({dir / "tree"}, dupOptions(0)).status, "No files found.");
}

TEST(DupScan, SubfoldersComeBeforeTheFolderOwnFiles)
{
    TempDir dir;
    writeFile(dir, "top.txt", 1, kJan2);
    writeFile(dir, "sub/deep/low.txt", 1, kJan2);
    std::vector<std::string> shown;
    std::vector<size_t> linesAtShow;
    // The root is given with a doubled separator, yet the callback reports the bare path.
    scanOf({dir.path() + "//"}, hogOptions(SizeCondition::LargerOrEqual, 0), [&](DupScan& s, const std::string& f) {
        shown.push_back(f);
        linesAtShow.push_back(s.linesFound());
    });
    const std::string sub = dir / "sub", deep = dir / "sub/deep";
    // The callback runs twice per folder: once on entering it, and once when its own files are
    // handled after its subfolders. Trace: root, sub and deep are entered with nothing found.
    // deep's second call comes before low.txt is added, so sub's second call sees 1. root's second
    // call still sees 1 because top.txt is added after it.
    EXPECT_EQ(shown, (std::vector<std::string>{dir.path(), sub, deep, deep, sub, dir.path()}));
    // low.txt is added when its folder's files are handled, top.txt last.
    EXPECT_EQ(linesAtShow, (std::vector<size_t>{0, 0, 0, 0, 1, 1}));
}

TEST(DupScan, AbortKeepsTheGroupsFoundSoFar)
{
    TempDir dir;
    for (const char* folder : {"a", "b", "c", "d"})
        writeFile(dir, std::string(folder) + "/same.txt", 7, kJan2);
    // Four copies of same.txt. The walk is cut from the folder callback once two are listed.
    const Outcome r = scanOf({dir.path()}, dupOptions(0), [](DupScan& s, const std::string&) {
        if (s.linesFound() == 2)
            s.abortScan();
    });
    EXPECT_TRUE(r.aborted);
    // An abort by the user is not the same as a full list.
    EXPECT_FALSE(r.full);
    EXPECT_EQ(r.rows.size(), 2u);
    // The two copies found before the abort still form a group and are reported.
    EXPECT_EQ(r.status, "2 duplicates found");

    // A scan aborted from the pump stops within the folder.
    DupScan scan(hogOptions(SizeCondition::LargerOrEqual, 0));
    // The pump callback runs inside a folder's work, so the abort takes effect before a second hog
    // is added.
    scan.setPumpCallback([&] {
        if (scan.linesFound() == 1)
            scan.abortScan();
    });
    ASSERT_TRUE(scan.scanRoot(dir.path()));
    // Once the scan is aborted, a further scanRoot reports success without walking, so the count
    // stays at the one hog found.
    EXPECT_TRUE(scan.scanRoot(dir.path())); // returns at once
    scan.finish();
    EXPECT_EQ(scan.resultCount(), 1u);
}

TEST(DupScan, AFullListStopsTheScan)
{
    TempDir dir;
    for (const char* folder : {"a", "b", "c", "d", "e"})
        writeFile(dir, std::string(folder) + "/same.txt", 7, kJan2);
    DupScanOptions o = dupOptions(0);
    // Five copies against room for three: filling the list stops the walk and also marks the scan
    // as aborted.
    o.capacity = 3;
    const Outcome r = scanOf({dir.path()}, o);
    EXPECT_TRUE(r.full);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.status, "3 duplicates found");
}

TEST(DupScan, NothingFoundAndRootsThatCannotBeOpened)
{
    TempDir dir;
    writeFile(dir, "only.txt", 5, kJan2);
    writeFile(dir, "other.txt", 6, kJan2);
    // Files of 5 and 6 bytes with different names: no name repeats, so nothing is a duplicate.
    EXPECT_EQ(scanOf({dir.path()}, dupOptions(0)).status, "No files found.");
    // A 7-byte floor excludes both files; with a floor of 0, both are hogs.
    EXPECT_EQ(scanOf({dir.path()}, hogOptions(SizeCondition::LargerOrEqual, 7)).status, "No files found.");
    EXPECT_EQ(scanOf({dir.path()}, hogOptions(SizeCondition::LargerOrEqual, 0)).status, "2 file hogs found");

    DupScan scan(dupOptions(0));
    // A missing path and a path to a plain file both make scanRoot return false.
    EXPECT_FALSE(scan.scanRoot(dir / "missing"));
    EXPECT_FALSE(scan.scanRoot(dir / "only.txt"));
}

TEST(DupScan, GridRowsInTheWindowOrder)
{
    // Sizes cycle through 0, 1000, 2000, 3000 and 4000, so eight files share each size and their
    // order among ties comes from the grid sort.
    TempDir dir;
    // Equal sizes, so the order among ties is the grid sort's.
    for (int i = 0; i < 40; ++i)
        writeFile(dir, "f" + std::to_string(i) + ".dat", (i % 5) * 1000, kJan2 + i * kDay);

    // A grid of another shape, holding stale text and a mark, shows that resetGrid rebuilds it.
    GridModel grid(3, 9);
    grid.setCell(1, 1, "old");
    grid.setMarked(0, 1, true);
    // false selects the hog layout: six columns, the header row and one blank row, with old cells
    // and marks cleared.
    DupScan::resetGrid(grid, false);
    EXPECT_EQ(grid.colCount(), 6);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(1, 1), "");
    EXPECT_FALSE(grid.marked(0, 1));
    EXPECT_EQ(grid.cell(4, 0), "FileName");

    DupScan scan(hogOptions(SizeCondition::LargerOrEqual, 0));
    ASSERT_TRUE(scan.scanRoot(dir.path()));
    scan.finish();
    // The fill followed by the descending size sort leaves the grid in the order shownOrder
    // reports, so row r shows result shownOrder[r - 1].
    scan.fillGrid(grid);
    DupScan::sortGridBySizeDescending(grid);
    ASSERT_EQ(grid.rowCount(), 41);
    const BulkVector<std::uint32_t> order = scan.shownOrder();
    std::array<std::string_view, 7> cells;
    for (int row = 1; row <= 40; ++row) {
        scan.resultCells(order[static_cast<size_t>(row - 1)], cells);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(grid.cell(c, row), cells[static_cast<size_t>(c)]) << row << " " << c;
    }
    // Largest first: 4,000 at the top and the 0-byte files at the bottom.
    EXPECT_EQ(grid.cell(0, 1), "4,000");
    EXPECT_EQ(grid.cell(0, 40), "0");
    // Each row names its file as the walk saw it, also after the sort.
    for (const int row : {1, 17, 40}) {
        // A row's tag maps back to the file identity recorded during the walk. It must match lstat
        // of the path in column 4, down to the nanoseconds of the modify time.
        const FileIdentity seen = scan.identity(grid.tag(row));
        struct stat st {};
        ASSERT_EQ(::lstat(std::string(grid.cell(4, row)).c_str(), &st), 0);
        EXPECT_EQ(seen.inode, st.st_ino) << row;
        EXPECT_EQ(seen.device, st.st_dev) << row;
        EXPECT_EQ(seen.size, st.st_size) << row;
        EXPECT_EQ(seen.writeTime, st.st_mtim.tv_sec) << row;
        EXPECT_EQ(seen.writeTimeNs, st.st_mtim.tv_nsec) << row;
    }

    GridModel dups;
    // true selects the seven-column duplicate layout.
    DupScan::resetGrid(dups, true);
    EXPECT_EQ(dups.colCount(), 7);
    EXPECT_EQ(dups.cell(0, 0), "Filename");
    EXPECT_EQ(dups.cell(6, 0), "Type");
    DupScan none(dupOptions(0));
    // A scan that never walked still needs finish before fillGrid. With no results, the grid keeps
    // its header and blank row.
    none.finish();
    none.fillGrid(dups);
    EXPECT_EQ(dups.rowCount(), 2);
}

// Enough rows for the grid to be built in parts on several threads: each
// row still holds its own result, and the rows built in the shown order are
// the grid a fill and the closing size sort leave, ties included.
TEST(DupScan, GridRowsBuiltInPartsLandInTheirOwnRows)
{
    TempDir dir;
    // i mod 3 picks folder d0 to d2 and i / 3 picks the name, so each name occurs in all three
    // folders and criterion 0 groups all 9000 files. Sizes vary with i mod 7 and dates with i mod
    // 11, which gives many ties.
    constexpr int kFiles = 9000;
    for (int i = 0; i < kFiles; ++i)
        writeFile(dir, "d" + std::to_string(i % 3) + "/f" + std::to_string(i / 3) + ".dat", (i % 7) * 10,
                  kJan2 + (i % 11) * kDay);

    // Compares the tag and every cell of each data row. Row 0, the header, is skipped.
    const auto sameRows = [](const GridModel& a, const GridModel& b) {
        ASSERT_EQ(a.rowCount(), b.rowCount());
        for (int r = 1; r < a.rowCount(); ++r) {
            ASSERT_EQ(a.tag(r), b.tag(r)) << r;
            for (int c = 0; c < a.colCount(); ++c)
                ASSERT_EQ(a.cell(c, r), b.cell(c, r)) << r << " " << c;
        }
    };
    for (const bool duplicates : {false, true}) {
        SCOPED_TRACE(duplicates ? "duplicates" : "hogs");
        DupScan scan(duplicates ? dupOptions(0) : hogOptions(SizeCondition::LargerOrEqual, 0));
        ASSERT_TRUE(scan.scanRoot(dir.path()));
        scan.finish();
        ASSERT_EQ(scan.resultCount(), size_t{kFiles});

        GridModel filled;
        DupScan::resetGrid(filled, duplicates);
        scan.fillGrid(filled);
        std::array<std::string_view, 7> cells;
        // Before any sort, result i lands in row i + 1. The samples are the first row, both rows
        // around the middle and the last row.
        for (const int row : {1, kFiles / 2, kFiles / 2 + 1, kFiles}) {
            const int n = scan.resultCells(static_cast<size_t>(row - 1), cells);
            for (int c = 0; c < n; ++c)
                EXPECT_EQ(filled.cell(c, row), cells[static_cast<size_t>(c)]) << row << " " << c;
        }
        // Hogs are shown largest first, so the filled grid gets the same closing sort that
        // fillGridAsShown builds in directly.
        if (!duplicates)
            DupScan::sortGridBySizeDescending(filled);

        GridModel shown;
        DupScan::resetGrid(shown, duplicates);
        scan.fillGridAsShown(shown);
        sameRows(filled, shown);
    }
}

namespace {

// The walk as one thread would make it: each folder, then its subfolders'
// walks in listing order; a folder's line lists its files' names.
void referenceWalk(const std::string& folder, std::vector<std::string>& out)
{
    std::vector<std::string> subfolders;
    std::string line = folder + ":";
    // The faDirectory attribute brings folders into the listing alongside files. Subfolders are
    // walked only after the folder's own line is written: depth first, in listing order.
    listDirectory(folder, NamePattern("*.*"), faDirectory, [&](const DirEntry& e) {
        if (e.attr & faDirectory)
            subfolders.push_back(JoinPath(folder, e.name));
        else
            line += " " + e.name;
    });
    out.push_back(line);
    for (const auto& sub : subfolders)
        referenceWalk(sub, out);
}

} // namespace

TEST(FolderReader, HandsOutFoldersInTheWalkOrderWhateverTheReadAhead)
{
    TempDir dir;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 5; ++b) {
            const std::string folder = "a" + std::to_string(a) + "/b" + std::to_string(b);
            dir.mkdir(folder + "/c0");
            dir.mkdir(folder + "/c1");
            for (int f = 0; f < a; ++f)
                dir.write(folder + "/f" + std::to_string(f));
        }
    dir.write("a1/.hidden/f");
    ASSERT_EQ(symlink((dir / "a2").c_str(), (dir / "a1/link").c_str()), 0);
    std::vector<std::string> expected;
    referenceWalk(dir.path(), expected);
    // The root, a0 to a5, 30 b folders and 60 c folders. a1/.hidden and a1/link add no line, so
    // the listing leaves hidden and linked folders out.
    ASSERT_EQ(expected.size(), 1u + 6 + 30 + 60);

    struct stat st {};
    ASSERT_EQ(::stat(dir.path().c_str(), &st), 0);
    // Read-ahead of 0, 1, 5 and the default must all give the same order, so read-ahead may change
    // only the timing.
    for (const size_t readAhead : {size_t{0}, size_t{1}, size_t{5}, FolderReader::kDefaultReadAhead}) {
        SCOPED_TRACE(readAhead);
        // The filter accepts every entry, and the reader is given the root's device number.
        FolderReader reader(
            dir.path(), st.st_dev, [](const DirEntry&) { return true; }, FolderReader::kPlainFiles, readAhead);
        std::vector<std::string> seen;
        FolderReader::Listing listing;
        // The pump returns true every time, so the walk is never stopped.
        while (reader.next(listing, [] { return true; })) {
            std::string line = reader.folder() + ":";
            // File names are held inside the listing and read back through listing.name.
            for (const auto& f : listing.files)
                line += " " + std::string(listing.name(f.name));
            seen.push_back(line);
            EXPECT_TRUE(listing.opened);
            // A slow scan lets the readers run into their limit.
            if (seen.size() % 16 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(seen, expected);
    }
}
