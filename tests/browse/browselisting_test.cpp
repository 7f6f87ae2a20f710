/*
 * Exercises the browse helpers through their visible results. ListedFiles filters a folder's plain
 * files by a mask list split on ";" and sorts them without case. FillBrowseGrid writes one row per
 * named file still present below header row 0 and returns the row count and byte total.
 * BrowseSortDirections keeps a direction per key: a user pick flips it before sorting, while a
 * refresh re-sort reuses it. The path helpers normalise folders against a base, refuse deletion of
 * protected folders, and split typed text, and MarkedFiles keeps every path in marking order but
 * counts only existing files.
 */
#include "browse/browselisting.h"
#include "browse/browsepaths.h"
#include "browse/browsesort.h"
#include "core/markedfiles.h"

#include "core/filehelpers.h"
#include "core/gridmodel.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads one column from row 1 to the last, skipping header row 0, so a 4-row grid yields 3 values.
std::vector<std::string> column(const GridModel& grid, int col)
{
    std::vector<std::string> out;
    for (int row = 1; row < grid.rowCount(); ++row)
        out.emplace_back(grid.cell(col, row));
    return out;
}

using Names = std::vector<std::string>;

TEST(BrowseListing, ListsPlainFilesByNameWithoutCaseAndNothingHiddenOrSystem)
{
    TempDir dir;
    dir.write("B.TXT");
    dir.write("a.txt");
    dir.write(".h.txt");
    dir.write("c.doc");
    dir.mkdir("folder.txt");
    fs::create_symlink(dir / "a.txt", dir / "s.sys");
    fs::create_symlink(dir / "a.txt", dir / "link.txt");

    // Both links (even though they point to a plain file), the folder named like a text file and
    // the dot-file are all left out. Masks ignore case, so "*.TXT" still matches a.txt, and an
    // empty piece after ";" adds nothing.
    EXPECT_EQ(ListedFiles(dir.path(), "*.*"), (Names{"a.txt", "B.TXT", "c.doc"}));
    EXPECT_EQ(ListedFiles(dir.path(), "*.txt"), (Names{"a.txt", "B.TXT"}));
    EXPECT_EQ(ListedFiles(dir.path(), "*.TXT;*.doc"), (Names{"a.txt", "B.TXT", "c.doc"}));
    EXPECT_EQ(ListedFiles(dir.path(), "*.doc;"), (Names{"c.doc"}));
    // An empty mask list and a folder that does not exist both give an empty list rather than an
    // error.
    EXPECT_EQ(ListedFiles(dir.path(), ""), Names{});
    EXPECT_EQ(ListedFiles(dir / "missing", "*.*"), Names{});
}

TEST(BrowseListing, SubFoldersLeaveOutHiddenFoldersLinksAndFiles)
{
    TempDir dir;
    dir.mkdir("beta");
    dir.mkdir("Alpha/inner");
    dir.mkdir(".cache");
    dir.write("gamma");
    fs::create_directory_symlink(dir / "beta", dir / "delta");
    // Alpha sorts before beta without case. Only direct children are listed, so Alpha/inner is
    // absent, and the linked folder delta is skipped.
    EXPECT_EQ(SubFolders(dir.path()), (Names{"Alpha", "beta"}));
    EXPECT_EQ(SubFolders(dir / "beta"), Names{});
}

TEST(BrowseListing, FillsOneRowPerFileStillThereWithTheFolderTotal)
{
    TempDir dir;
    dir.writeSized("notes.txt", 1234);
    dir.writeSized("README", 5);
    dir.write("gone.zzq");
    // 3 GiB without writing it: sizes and totals must not wrap at 2 GiB.
    fs::resize_file(dir.write("huge.zzq"), 3LL << 30);
    dir.setTimes("notes.txt", 1'000'000'000, 1'100'000'000); // 2001-09-09 01:46:40 and 2004-11-09 UTC
    fs::remove(dir / "gone.zzq");

    GridModel grid(BrowseColumnCount, 1);
    grid.setCell(BrowseName, 0, "Filename");
    // gone.zzq is named but was removed before the fill, so it gets no row. rowsWritten is
    // therefore 3, and the total is 3221225472 + 1234 + 5 = 3221226711.
    const BrowseFill fill = FillBrowseGrid(grid, dir.path(), {"gone.zzq", "huge.zzq", "notes.txt", "README"});

    EXPECT_EQ(fill.rowsWritten, 3);
    EXPECT_EQ(fill.total, (3LL << 30) + 1234 + 5);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(BrowseName, 0), "Filename");
    EXPECT_EQ(column(grid, BrowseName), (Names{"huge.zzq", "notes.txt", "README"}));
    // Sizes carry thousands separators, and the 3 GiB file must print in full.
    EXPECT_EQ(column(grid, BrowseSize), (Names{"3,221,225,472", "1,234", "5"}));
    // An unknown extension shows as its upper-case form plus " File". A known one uses
    // FileTypeDescription, and a name without an extension gets an empty type.
    EXPECT_EQ(column(grid, BrowseType), (Names{"ZZQ File", FileTypeDescription(".txt"), ""}));
    // Row 2 is notes.txt, following huge.zzq. Dates print as M/D/YY without leading zeros, and
    // times use the 12-hour clock.
    EXPECT_EQ(grid.cell(BrowseModified, 2), "9/9/01");
    EXPECT_EQ(grid.cell(BrowseTime, 2), "1:46:40 AM");
    EXPECT_EQ(grid.cell(BrowseAccess, 2), "11/9/04");
}

TEST(BrowseListing, AFolderWithoutFilesLeavesOneEmptyUnmarkedRow)
{
    TempDir dir;
    GridModel grid(BrowseColumnCount, 5);
    grid.setCell(BrowseName, 3, "old.txt");
    grid.setMarked(BrowseName, 1, true);

    // When no named file exists, stale rows are dropped down to the header plus one blank row. The
    // mark left on row 1 is cleared as well.
    const BrowseFill fill = FillBrowseGrid(grid, dir.path(), {"vanished.txt"});

    EXPECT_EQ(fill.rowsWritten, 0);
    EXPECT_EQ(fill.total, 0);
    ASSERT_EQ(grid.rowCount(), 2);
    for (int col = 0; col < BrowseColumnCount; ++col)
        EXPECT_EQ(grid.cell(col, 1), "") << col;
    EXPECT_FALSE(grid.marked(BrowseName, 1));
}

// Rows "name, modified date, size" with the grid's own column layout.
GridModel datedGrid()
{
    GridModel grid(BrowseColumnCount, 4);
    // Dates are M/D/YY text, so c (1/2/19) is the oldest and a (12/31/21) the newest. By size, c
    // (300) is the largest and a (2) the smallest.
    const char* rows[][3] = {{"b", "5/1/20", "10"}, {"c", "1/2/19", "300"}, {"a", "12/31/21", "2"}};
    for (int r = 0; r < 3; ++r) {
        grid.setCell(BrowseName, r + 1, rows[r][0]);
        grid.setCell(BrowseModified, r + 1, rows[r][1]);
        grid.setCell(BrowseSize, r + 1, rows[r][2]);
    }
    return grid;
}

TEST(BrowseSort, APickFlipsItsKeyFirstWhileTheResortAfterARefreshKeepsIt)
{
    BrowseSortDirections directions;
    GridModel grid = datedGrid();
    struct Step {
        BrowseSortKey key;
        bool userChoice;
        Names names;
    };
    // Each key starts with a stored direction. A step with userChoice true flips it and then
    // sorts, while false sorts with the stored direction as it is.
    const Step steps[] = {
        {BrowseSortKey::Modified, true, {"c", "b", "a"}},  // starts newest first: the first pick is oldest first
        {BrowseSortKey::Modified, false, {"c", "b", "a"}}, // the re-sort keeps it
        {BrowseSortKey::Modified, true, {"a", "b", "c"}},
        {BrowseSortKey::Name, true, {"c", "b", "a"}}, // starts A to Z: the first pick is Z to A
        {BrowseSortKey::Size, true, {"a", "b", "c"}}, // starts largest first: the first pick is smallest first
        {BrowseSortKey::Size, true, {"c", "b", "a"}},
        {BrowseSortKey::Name, false, {"c", "b", "a"}},
    };
    for (const Step& step : steps) {
        directions.sort(grid, step.key, step.userChoice);
        EXPECT_EQ(column(grid, BrowseName), step.names) << static_cast<int>(step.key);
    }
    // Modified was picked twice and is back to descending. Access was never picked and keeps its
    // starting descending direction, and Type starts ascending.
    EXPECT_TRUE(directions.descending(BrowseSortKey::Modified));
    EXPECT_TRUE(directions.descending(BrowseSortKey::Access));
    EXPECT_FALSE(directions.descending(BrowseSortKey::Type));

    // A grid of only its header is left alone, direction and all.
    GridModel header(BrowseColumnCount, 1);
    // Sorting a grid with no data rows returns before the flip, so Type's direction is unchanged.
    directions.sort(header, BrowseSortKey::Type, true);
    EXPECT_FALSE(directions.descending(BrowseSortKey::Type));
}

TEST(BrowsePaths, FoldersAreWrittenOneWay)
{
    // Relative text resolves against the base. Repeated slashes, "." and ".." collapse, and a
    // trailing slash is dropped. ".." never climbs above "/", and empty text yields the base
    // itself.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/", "/usr"},
        {"//usr//lib/", "/usr/lib"},
        {"/a/./b/../c", "/a/c"},
        {"/..", "/"},
        {"/", "/"},
        {"rel/x", "/base/rel/x"},
        {"..", "/"},
        {"", "/base"},
        {"../../../up", "/up"},
    };
    for (const auto& [path, normal] : cases)
        EXPECT_EQ(NormalFolder(path, "/base"), normal) << path;
    // A trailing slash is ignored, and the parent of "/" is "/".
    EXPECT_EQ(ParentFolder("/a/b/"), "/a");
    EXPECT_EQ(ParentFolder("/a"), "/");
    EXPECT_EQ(ParentFolder("/"), "/");
}

TEST(BrowsePaths, FolderDeletionRefusesDriveRootsTheHostsFoldersAndHome)
{
    TempDir dir;
    const std::string drive = dir.mkdir("drive");
    dir.mkdir("drive/sub");
    dir.mkdir("home/ann");
    fs::create_directory_symlink("/usr", dir / "usrlink");
    // Drive entries are letter=folder pairs separated by ";". The d folder "other" is never
    // created, yet its path is still refused as a root.
    const ScopedEnv drives("KELVANE_DRIVES", "c=" + drive + ";d=" + dir.path() + "/other/");
    const ScopedEnv home("HOME", dir / "home/ann/");

    // Each folder is normalised first, so trailing slashes, "./" and "/sub/.." forms match, and
    // the link usrlink counts as /usr. A folder that contains a drive root or the home folder is
    // refused too. A sibling whose name merely starts the same, such as home/an, is allowed.
    const std::pair<std::string, FolderRefusal> cases[] = {
        {"/", FolderRefusal::Root},
        {drive, FolderRefusal::Root},
        {drive + "/", FolderRefusal::Root},
        {drive + "/sub/..", FolderRefusal::Root},
        {dir / "other", FolderRefusal::Root},
        {"/usr", FolderRefusal::SystemFolder},
        {"/usr/", FolderRefusal::SystemFolder},
        {"/etc", FolderRefusal::SystemFolder},
        {"/home", FolderRefusal::SystemFolder},
        {"/lib", FolderRefusal::SystemFolder},
        {"/lib64", FolderRefusal::SystemFolder},
        {"/var/../usr", FolderRefusal::SystemFolder},
        {dir / "usrlink", FolderRefusal::SystemFolder},
        {dir / "home/ann", FolderRefusal::SystemFolder},
        {dir / "home/ann/./", FolderRefusal::SystemFolder},
        {"/usr/local", FolderRefusal::None},
        {"/lib/x", FolderRefusal::None},
        {"/library", FolderRefusal::SystemFolder},
        // Folders that hold a drive's root or the home folder.
        {dir.path(), FolderRefusal::Root},
        {dir / "home", FolderRefusal::SystemFolder},
        {dir / "home/", FolderRefusal::SystemFolder},
        {dir / "home/ann/docs", FolderRefusal::None},
        {dir / "home/an", FolderRefusal::None},
        {drive + "/sub", FolderRefusal::None},
    };
    for (const auto& [folder, refusal] : cases)
        EXPECT_EQ(FolderDeletionRefusal(folder), refusal) << folder;
}

TEST(BrowsePaths, AFileNameTextSplitsIntoTheFolderToShowAndTheName)
{
    struct Case {
        const char* text;
        const char* folder;
        const char* name;
    };
    // Text without a leading "/" is joined onto the browsed folder. A trailing slash leaves an
    // empty name, and ".." above the browsed folder stops at "/".
    const Case cases[] = {
        {"a.txt", "/browsed", "a.txt"}, {"/data/x/B.TXT", "/data/x", "B.TXT"},
        {"/top", "/", "top"},           {"sub/*.doc", "/browsed/sub", "*.doc"},
        {"../y.txt", "/", "y.txt"},     {"/data/x/", "/data/x", ""},
    };
    for (const Case& c : cases) {
        const FileNameParts parts = SplitFileNameText(c.text, "/browsed");
        EXPECT_EQ(parts.folder, c.folder) << c.text;
        EXPECT_EQ(parts.name, c.name) << c.text;
    }
    EXPECT_TRUE(HasWildcard("*.txt"));
    EXPECT_TRUE(HasWildcard("a?.txt"));
    EXPECT_FALSE(HasWildcard("a.txt"));
    EXPECT_TRUE(SameNameWithoutCase("ReadMe.TXT", "readme.txt"));
    // Names compare without case, but a trailing space still makes them differ.
    EXPECT_FALSE(SameNameWithoutCase("readme.txt", "readme.txt "));
}

TEST(MarkedFilesList, CountsOnlyFilesThatExistButListsEveryPathInMarkingOrder)
{
    TempDir dir;
    const std::string a = dir.writeSized("a", 1000);
    const std::string b = dir.writeSized("b", 234);
    const std::string folder = dir.mkdir("folder");
    MarkedFiles marks;
    // Each mark is a path with an empty identity.
    marks.toggle({b, {}}, true);
    marks.toggle({dir / "missing", {}}, true);
    marks.toggle({a, {}}, true);
    marks.toggle({folder, {}}, true);
    // Every marked path is listed in marking order, including the missing path and the folder.
    // Only existing plain files are counted, giving 2 files and 1000 + 234 = 1234 bytes.
    EXPECT_EQ(marks.paths(), (Names{b, dir / "missing", a, folder}));
    EXPECT_EQ(marks.count(), 2);
    EXPECT_EQ(marks.bytes(), 1234);
    EXPECT_EQ(marks.statusText(), "Marked for deletion: 2 files 1,234 bytes");

    // Unmarking b and the missing path leaves a and the folder, so the status reads 1 file of
    // 1,000 bytes; the text stays plural.
    marks.toggle({b, {}}, false);
    marks.toggle({dir / "missing", {}}, false);
    EXPECT_EQ(marks.paths(), (Names{a, folder}));
    EXPECT_EQ(marks.statusText(), "Marked for deletion: 1 files 1,000 bytes");
    marks.clear();
    EXPECT_TRUE(marks.paths().empty());
    EXPECT_EQ(marks.statusText(), "Marked for deletion: 0 files 0 bytes");
}

} // namespace
