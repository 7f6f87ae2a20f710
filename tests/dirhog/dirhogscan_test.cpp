// The folder hogs scan over small fixture trees: what each mode lists and
// counts, which entries count as files, what it never enters, and the order
// of the report.

#include "dirhog/dirhogscan.h"

#include "core/gridmodel.h"
#include "core/texthelpers.h"
#include "platform/regional.h"
#include "support/readaslimited.h"
#include "support/tempdir.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC
constexpr std::int64_t kDay = 86400;

// path relative to the root (the root itself as "."), size, files,
// sub-folders, latest access, share.
struct Row {
    std::string folder;
    std::string size, share, files, subfolders, access;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << r.folder << " [" << r.size << " " << r.share << " " << r.files << " " << r.subfolders << " "
              << r.access << "]";
}

std::vector<Row> scanRows(const std::string& root, DirHogMode mode, FileSize capacity = 1000)
{
    DirHogScan scan(mode);
    scan.setCapacitySource([capacity](const std::string&) { return capacity; });
    EXPECT_TRUE(scan.scanRoot(root + "/"));
    scan.finish();
    std::vector<Row> rows;
    for (const FolderLine& line : scan.lines()) {
        const auto c = DirHogScan::cells(line);
        const std::string rel = c[5] == root ? "." : c[5].substr(root.size() + 1);
        rows.push_back({rel, c[0], c[1], c[2], c[3], c[4]});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.folder < b.folder; });
    return rows;
}

// The tree of the folder hogs example: no files in the root, a with two
// files of 100 bytes and a/b with one of 50, and a hidden folder h.
class ExampleTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree_.writeSized("a/one", 100);
        tree_.writeSized("a/two", 100);
        tree_.writeSized("a/b/three", 50);
        tree_.writeSized(".h/hidden", 7000);
        tree_.setTimes("a/one", kJan2, kJan2 + kDay);
        tree_.setTimes("a/two", kJan2, kJan2 + 3 * kDay);
        tree_.setTimes("a/b/three", kJan2, kJan2 + 2 * kDay);
        tree_.setTimes(".h/hidden", kJan2, kJan2 + 9 * kDay);
    }
    TempDir tree_;
};

TEST_F(ExampleTree, MainFoldersTotalEverythingBelowEachFolderUnderTheRoot)
{
    EXPECT_EQ(scanRows(tree_.path(), DirHogMode::MainFolders),
              (std::vector<Row>{{"a", "250", "25.00", "3", "1", "1/5/20"}}));
}

TEST_F(ExampleTree, AllFoldersCountOnlyWhatLiesInEachFolder)
{
    // The hidden folder counts as the root's sub-folder but is not entered.
    EXPECT_EQ(scanRows(tree_.path(), DirHogMode::AllFolders), (std::vector<Row>{
                                                                  {".", "0", "0.00", "0", "2", ""},
                                                                  {"a", "200", "20.00", "2", "1", "1/5/20"},
                                                                  {"a/b", "50", "5.00", "1", "0", "1/4/20"},
                                                              }));
}

TEST_F(ExampleTree, AnUnknownCapacityMakesEveryShareUnknown)
{
    for (const Row& row : scanRows(tree_.path(), DirHogMode::AllFolders, 0))
        EXPECT_EQ(row.share, "???") << row;
}

TEST(DirHogShare, TwoDecimalsWithTheRegionalSeparator)
{
    const struct {
        FileSize size, capacity;
        const char* text;
    } cases[] = {
        {250, 1000, "25.00"}, {0, 1000, "0.00"},    {1, 3, "33.33"},
        {2, 3, "66.67"},      {999, 1000, "99.90"}, {1000, 1000, "???"},
        {5, 0, "???"},        {0, 0, "???"},        {FileSize{5} << 40, FileSize{10} << 40, "50.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirHogScan::shareText(c.size, c.capacity), c.text) << c.size << "/" << c.capacity;

    RegionalSettings german = RegionalSettings::unitedStates();
    german.decimalSeparator = ",";
    RegionalSettings::setCurrent(german);
    EXPECT_EQ(DirHogScan::shareText(250, 1000), "25,00");
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
}

// Every entry that is not a folder is a file with its own size: a link (the
// length of its target's name, whatever it points to), a FIFO, a hidden
// file, each name of a hard-linked file, a sparse file at its full size.
TEST(DirHogScan, EveryEntryButAFolderCountsAsAFile)
{
    TempDir tree;
    tree.writeSized("m/data", 300);
    ASSERT_EQ(link((tree / "m/data").c_str(), (tree / "m/again").c_str()), 0);
    tree.writeSized("m/.dot", 2);
    ASSERT_EQ(symlink("/etc", (tree / "m/to-folder").c_str()), 0);
    ASSERT_EQ(mkfifo((tree / "m/x.tmp").c_str(), 0600), 0);
    tree.writeSized("m/sub/data2", 1);
    ASSERT_EQ(link((tree / "m/data").c_str(), (tree / "m/sub/third").c_str()), 0);
    const int fd = open(tree.write("m/sparse").c_str(), O_WRONLY);
    ASSERT_EQ(ftruncate(fd, FileSize{5} << 30), 0);
    close(fd);
    const FileSize sparse = FileSize{5} << 30;

    const auto all = scanRows(tree.path(), DirHogMode::AllFolders, FileSize{1} << 50);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].folder, "m");
    EXPECT_EQ(all[1].size, FormatThousands(sparse + 300 + 300 + 2 + 4)) << "link counted as its target name";
    EXPECT_EQ(all[1].files, "6");
    EXPECT_EQ(all[1].subfolders, "1") << "a link to a folder is no sub-folder";
    EXPECT_EQ(all[2].size, "301");

    const auto main = scanRows(tree.path(), DirHogMode::MainFolders, FileSize{1} << 50);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].size, FormatThousands(sparse + 300 * 3 + 2 + 4 + 1));
    EXPECT_EQ(main[0].files, "8");
}

// Two folders whose names differ only in case, and names with a TAB and with
// blanks at their ends, each keep a line with the path's exact bytes.
TEST(DirHogScan, PathsKeepTheirExactBytes)
{
    TempDir tree;
    const std::vector<std::string> names{"Data", "data", "tab\there", " blank ", "bad\xff"};
    for (const std::string& n : names)
        tree.writeSized(n + "/f", 10);
    DirHogScan scan(DirHogMode::MainFolders);
    ASSERT_TRUE(scan.scanRoot(tree.path()));
    scan.finish();
    std::vector<std::string> paths;
    for (const FolderLine& line : scan.lines())
        paths.push_back(line.path);
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> expected;
    for (const std::string& n : names)
        expected.push_back(tree / n);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
}

// The report list runs from the last line to the first of the text order
// without regard to case.
TEST(DirHogScan, ReportListIsInDescendingTextOrder)
{
    TempDir tree;
    tree.writeSized("a/f", 5);
    tree.writeSized("B/f", 123);
    tree.writeSized("c/f", 40);
    DirHogScan scan(DirHogMode::MainFolders);
    scan.setCapacitySource([](const std::string&) { return FileSize{0}; });
    ASSERT_TRUE(scan.scanRoot(tree.path()));
    scan.finish();
    std::vector<std::string> texts;
    for (const FolderLine& line : scan.lines())
        texts.push_back(DirHogScan::lineText(line));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "5\t???\t1\t0\t" + DirHogScan::cells(scan.lines()[0])[4] + "\t" + tree / "a",
                         "40\t???\t1\t0\t" + DirHogScan::cells(scan.lines()[1])[4] + "\t" + tree / "c",
                         "123\t???\t1\t0\t" + DirHogScan::cells(scan.lines()[2])[4] + "\t" + tree / "B",
                     }));
    EXPECT_EQ(scan.statusText(), "Folders : 3");

    GridModel grid;
    DirHogScan::resetGrid(grid);
    scan.fillGrid(grid);
    DirHogScan::sortGridBySizeDescending(grid);
    EXPECT_EQ(grid.cell(5, 1), tree / "B");
    EXPECT_EQ(grid.cell(5, 3), tree / "a");
}

// Lines whose size texts are equal, or where one begins the other, come in
// the order of their whole texts: "40" and "4" part at a TAB, equal sizes
// at the folder's name.
TEST(DirHogScan, SizeTextsThatBeginOneAnotherGoByTheWholeText)
{
    TempDir tree;
    const std::pair<const char*, FileSize> files[] = {{"c/f", 40},   {"d/f", 4},       {"F/f", 40},
                                                      {"h/f", 1234}, {"e/f", 1234567}, {"g/f", 40}};
    for (const auto& [name, size] : files)
        tree.writeSized(name, size);
    DirHogScan scan(DirHogMode::MainFolders);
    scan.setCapacitySource([](const std::string&) { return FileSize{0}; });
    ASSERT_TRUE(scan.scanRoot(tree.path()));
    scan.finish();
    std::vector<std::string> folders;
    for (const FolderLine& line : scan.lines())
        folders.push_back(line.path.substr(tree.path().size() + 1));
    EXPECT_EQ(folders, (std::vector<std::string>{"g", "F", "c", "d", "e", "h"}));
}

// An empty folder (and an empty root) has a line of its own; a folder that
// cannot be opened has none, and nothing in it counts, but it is still its
// parent's sub-folder.
TEST(DirHogScan, EmptyAndUnreadableFolders)
{
    TempDir tree;
    tree.mkdir("empty");
    tree.writeSized("shut/inside/f", 10);
    tree.writeSized("open/f", 1);
    tree.mkdir("open/shut");
    EXPECT_EQ(scanRows(tree / "empty", DirHogMode::AllFolders), (std::vector<Row>{{".", "0", "0.00", "0", "0", ""}}));
    chmod((tree / "shut").c_str(), 0);
    chmod((tree / "open/shut").c_str(), 0);
    DirHogScan scan(DirHogMode::AllFolders);
    {
        const ReadAsLimited limited;
        EXPECT_TRUE(scan.scanRoot(tree.path()));
    }
    std::vector<std::string> missed;
    for (const ReadMisses::Miss& m : scan.misses().named())
        missed.push_back(m.path + ": " + ReadMisses::reason(m.error));
    std::sort(missed.begin(), missed.end());
    EXPECT_EQ(missed,
              (std::vector<std::string>{tree / "open/shut: Permission denied", tree / "shut: Permission denied"}));
    scan.finish();
    std::vector<std::string> folders;
    for (const FolderLine& line : scan.lines())
        folders.push_back(line.path);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{tree.path(), tree / "empty", tree / "open"}));
    chmod((tree / "shut").c_str(), 0700);
    chmod((tree / "open/shut").c_str(), 0700);
}

// Unmounts the file system at a path when the test is done with it.
class MountGuard {
public:
    explicit MountGuard(std::string path) : path_(std::move(path)) {}
    ~MountGuard() { umount2(path_.c_str(), MNT_DETACH); }
    MountGuard(const MountGuard&) = delete;
    MountGuard& operator=(const MountGuard&) = delete;

private:
    std::string path_;
};

// A file system mounted inside the tree is another drive: never entered,
// counted only as a sub-folder of its parent in the every-folder mode.
TEST(DirHogScan, AnotherFileSystemIsNotEntered)
{
    TempDir tree;
    tree.writeSized("top/f", 10);
    tree.setTimes("top/f", kJan2, kJan2);
    const std::string inner = tree.mkdir("top/mnt");
    const std::string mainFolder = tree.mkdir("mnt");
    if (mount("kelvane-test", inner.c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const MountGuard innerGuard(inner);
    ASSERT_EQ(mount("kelvane-test", mainFolder.c_str(), "tmpfs", 0, nullptr), 0);
    const MountGuard mainGuard(mainFolder);
    tree.writeSized("top/mnt/big", 5000);
    tree.writeSized("mnt/big", 5000);

    EXPECT_EQ(scanRows(tree.path(), DirHogMode::AllFolders, 100000),
              (std::vector<Row>{{".", "0", "0.00", "0", "2", ""}, {"top", "10", "0.01", "1", "1", "1/2/20"}}));
    EXPECT_EQ(scanRows(tree.path(), DirHogMode::MainFolders, 100000),
              (std::vector<Row>{{"top", "10", "0.01", "1", "0", "1/2/20"}}));
}

// An abort keeps the lines made so far and makes no line for a folder whose
// count it cut short; a full list aborts the scan.
TEST(DirHogScan, AbortAndFullListStopTheWalk)
{
    TempDir tree;
    for (const char* n : {"a", "b", "c", "d"})
        tree.writeSized(std::string(n) + "/f", 10);

    DirHogScan full(DirHogMode::AllFolders, 2);
    ASSERT_TRUE(full.scanRoot(tree.path()));
    EXPECT_TRUE(full.listFull());
    EXPECT_TRUE(full.scanAborted());
    EXPECT_EQ(full.lines().size(), 2u);

    DirHogScan aborted(DirHogMode::MainFolders);
    aborted.setFolderCallback([&](const std::string& folder) {
        if (folder == tree / "c")
            aborted.abortScan();
    });
    ASSERT_TRUE(aborted.scanRoot(tree.path()));
    EXPECT_TRUE(aborted.scanAborted());
    EXPECT_FALSE(aborted.listFull());
    EXPECT_LE(aborted.lines().size(), 2u);
    for (const FolderLine& line : aborted.lines())
        EXPECT_NE(line.path, tree / "c");
    EXPECT_TRUE(aborted.scanRoot(tree.path())) << "returns at once";
}

} // namespace
