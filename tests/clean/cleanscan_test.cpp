// The quick clean scan: the keys of type lines and names, which files a
// walk lists, and the order rows come in.

#include "clean/cleanscan.h"

#include "core/searchpath.h"
#include "core/settingsfile.h"
#include "core/texthelpers.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The cases show lineKey taking the pattern before the TAB, dropping its first character and
// lower-casing the rest. So "*.TMP" gives ".tmp", "*" gives "" and "tmp" gives "mp". A line with
// no TAB, or with an empty pattern, gives "".
TEST(CleanScanKeys, LinesAndNames)
{
    const struct {
        const char* line;
        const char* key;
    } lines[] = {
        {"*.tmp\tTMP File", ".tmp"},
        {"*.TMP\tTMP File", ".tmp"},
        {"*.$$$\t$$$ File", ".$$$"},
        {"*\tx", ""},
        {"*.\tNo extension", "."},
        {"tmp\tx", "mp"},
        {"*.tmp", ""},
        {"\tx", ""},
    };
    for (const auto& c : lines)
        EXPECT_EQ(CleanScan::lineKey(c.line), c.key) << c.line;

    // extensionKey runs from the last dot to the end, lower-cased. "b.tmp.old" gives ".old", a
    // trailing dot gives ".", and no dot gives "". In ".x.tmp" only the later dot counts, and a
    // non-ASCII first letter leaves the lower-casing of the extension intact.
    const struct {
        const char* name;
        const char* key;
    } names[] = {
        {"a.TMP", ".tmp"}, {"b.tmp.old", ".old"}, {"d", ""}, {"x.", "."}, {".x.tmp", ".tmp"}, {"Ä.TmP", ".tmp"},
    };
    for (const auto& c : names)
        EXPECT_EQ(CleanScan::extensionKey(c.name), c.key) << c.name;
}

// A line whose key is empty ("*") takes nothing: not every file without an
// extension.
TEST(CleanScanKeys, TheTestTakesTheFirstLineWithTheNamesExtension)
{
    // The empty key of "*" would equal the key of a name with no extension, yet "d" and "tmp" stay
    // unmatched. "*." makes "ends." temporary through the key ".", and the lines' case does not
    // matter, so "*.BAK" takes ".bak".
    const CleanScan scan(
        {FileTypeListLine("*.tmp"), FileTypeListLine("*.BAK"), FileTypeListLine("*"), FileTypeListLine("*.")});
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"a.TMP", true}, {"b.tmp.old", false}, {"c.BAK", true}, {"d", false},
        {"e.tmp", true}, {"ends.", true},      {".bak", true},  {"tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scan.isThisFileTemporary(c.name), c.temporary) << c.name;
    // With no lines at all, nothing is temporary.
    EXPECT_FALSE(CleanScan({}).isThisFileTemporary("a.tmp"));
}

// Cuts the root and the one separator after it from each row's shown text, then sorts so the
// walk's order does not matter: root "/t" with "/t/sub/c.BAK" gives "sub/c.BAK".
std::vector<std::string> scannedPaths(const CleanScan& scan, const std::string& root)
{
    std::vector<std::string> out;
    for (const CleanRow& row : scan.rows())
        out.push_back(row.shown.substr(root.size() + 1));
    std::sort(out.begin(), out.end());
    return out;
}

// Regular files only, hidden ones included; never a link, FIFO or socket,
// never inside a hidden folder; sizes exact, a sparse file at its full size.
TEST(CleanScan, ListsTheTemporaryFilesOfTheTree)
{
    TempDir tree;
    tree.writeSized("a.TMP", 10);
    tree.writeSized("b.tmp.old", 10);
    tree.writeSized("sub/c.BAK", 30);
    tree.writeSized("d", 10);
    tree.writeSized(".x.tmp", 4);
    tree.writeSized(".hid/y.tmp", 4);
    // A FIFO and a link with matching names must both be passed over, the link even though its
    // target .x.tmp is listed.
    ASSERT_EQ(mkfifo((tree / "e.tmp").c_str(), 0600), 0);
    ASSERT_EQ(symlink(".x.tmp", (tree / "f.tmp").c_str()), 0);
    const int fd = open(tree.write("sub/big.tmp").c_str(), O_WRONLY);
    // FileSize{5} << 30 is 5368709120 bytes, past the 32-bit range; ftruncate leaves the file
    // sparse, yet its row must carry this full size.
    ASSERT_EQ(ftruncate(fd, FileSize{5} << 30), 0);
    close(fd);

    CleanScan scan({FileTypeListLine("*.tmp"), FileTypeListLine("*.bak")});
    // The root is given with a trailing slash; since scannedPaths cuts just one separator, the
    // shown paths must not double it.
    ASSERT_TRUE(scan.scanRoot(tree.path() + "/"));
    EXPECT_EQ(scannedPaths(scan, tree.path()),
              (std::vector<std::string>{".x.tmp", "a.TMP", "sub/big.tmp", "sub/c.BAK"}));
    EXPECT_EQ(scan.statusText(), "4 tempfiles found");

    // sortedBySize returns indexes into rows(): true puts the 5 GiB file first, false the 4-byte
    // .x.tmp.
    const std::vector<std::uint32_t> largest = scan.sortedBySize(true);
    ASSERT_EQ(largest.size(), 4u);
    const CleanRow& big = scan.rows()[largest[0]];
    EXPECT_EQ(big.path(), tree / "sub/big.tmp");
    EXPECT_EQ(scan.cells(big)[0], FormatThousands(FileSize{5} << 30));
    EXPECT_EQ(scan.rows()[scan.sortedBySize(false)[0]].path(), tree / ".x.tmp");
    // A root that does not exist makes scanRoot return false.
    EXPECT_FALSE(CleanScan({}).scanRoot(tree / "missing"));
}

// A folder on the search path marks its files in the grid; the row keeps
// the real path.
TEST(CleanScan, FilesOnTheSearchPathCarryTheMarker)
{
    TempDir tree;
    tree.writeSized("bin/tool.tmp", 3);
    tree.writeSized("other/tool.tmp", 3);
    // PATH names BIN in upper case while the folder is bin, and bin/tool.tmp is still marked, so
    // the match ignores case.
    const ScopedEnv path("PATH", "/usr/bin:" + tree.path() + "/BIN");
    GetSearchPath();
    CleanScan scan({FileTypeListLine("*.tmp")});
    ASSERT_TRUE(scan.scanRoot(tree.path()));
    GetSearchPath();
    std::vector<std::string> shown;
    for (const CleanRow& row : scan.rows()) {
        shown.push_back(scan.cells(row)[4]);
        EXPECT_EQ(row.path().substr(row.path().size() - 8), "tool.tmp");
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{tree / "bin/tool.tmp*(SEARCHPATH)*", tree / "other/tool.tmp"}));
}

TEST(CleanScan, AbortStopsTheWalk)
{
    TempDir tree;
    for (int i = 0; i < 20; ++i)
        tree.writeSized("f" + std::to_string(i) + ".tmp", 1);
    CleanScan scan({FileTypeListLine("*.tmp")});
    scan.setPumpCallback([&] {
        if (scan.rows().size() == 3)
            scan.abortScan();
    });
    // The callback aborts once three rows exist; scanRoot still returns true, and no fourth row is
    // added after the abort.
    ASSERT_TRUE(scan.scanRoot(tree.path()));
    EXPECT_TRUE(scan.scanAborted());
    EXPECT_EQ(scan.rows().size(), 3u);
}

} // namespace
