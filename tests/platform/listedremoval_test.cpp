/*
 * Tests removal of listed files and empty folders only while each is still the very entry that was
 * listed. identityNoLinks records a FileIdentity, which includes the size, by walking the path
 * without following links. removeIfUnchanged and removeEmptyFolderIfSame compare the path's
 * present identity with that record before deleting or trashing. Each test records identities
 * first, then renames, rewrites, retimes or swaps in links, and checks whether the outcome is
 * Removed, Changed or Failed and what remains on disk.
 */
#include "platform/listedremoval.h"

#include "support/tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// symlink_status keeps a link from being followed, so a link counts as present even when its
// target is gone.
bool exists(const std::string& path)
{
    return fs::exists(fs::symlink_status(path));
}

// A failed identity is a non-fatal test failure; the default-constructed identity is still
// returned.
FileIdentity identityOf(const std::string& path)
{
    FileIdentity id;
    EXPECT_TRUE(identityNoLinks(path, id)) << path;
    return id;
}

} // namespace

// The file goes only while the path, walked without links, leads to the very
// file that was listed.
TEST(ListedRemoval, RemovesOnlyTheListedFileReachedWithoutLinks)
{
    TempDir dir;
    const std::string base = dir.path();
    const std::string folder = base + "/docs";
    fs::create_directories(folder);
    fs::create_directories(base + "/elsewhere");
    // Writes exactly size bytes of 'x', so the recorded size matches size, as checked for kept.txt
    // below.
    const auto write = [](const std::string& path, int size) {
        FILE* f = fopen(path.c_str(), "w");
        fputs(std::string(static_cast<size_t>(size), 'x').c_str(), f);
        fclose(f);
    };
    const std::string kept = folder + "/kept.txt";
    const std::string gone = folder + "/gone.txt";
    write(kept, 5);
    write(gone, 6);
    // Same name and size as docs/kept.txt, so after the link swap only the identity beyond name
    // and size can tell the two apart.
    write(base + "/elsewhere/kept.txt", 5);
    const FileIdentity keptId = identityOf(kept);
    const FileIdentity goneId = identityOf(gone);
    EXPECT_EQ(keptId.size, 5);

    EXPECT_EQ(removeIfUnchanged(gone, goneId, RemoveMethod::Delete), RemoveOutcome::Removed);
    EXPECT_FALSE(exists(gone));
    // Asked again after removal, the vanished file reports Changed, not Removed or Failed.
    EXPECT_EQ(removeIfUnchanged(gone, goneId, RemoveMethod::Delete), RemoveOutcome::Changed);

    // The folder becomes a link to another folder with a file of that name.
    fs::rename(folder, base + "/docs.old");
    // From now on the path docs/kept.txt passes through a link and reaches the elsewhere copy.
    fs::create_directory_symlink(base + "/elsewhere", folder);
    FileIdentity throughLink;
    // A path with a link among its folders yields no identity at all.
    EXPECT_FALSE(identityNoLinks(kept, throughLink));
    for (const RemoveMethod how : {RemoveMethod::Delete, RemoveMethod::Trash})
        EXPECT_EQ(removeIfUnchanged(kept, keptId, how), RemoveOutcome::Changed);
    // The link's target and the original file both survive refusals by Delete and by Trash.
    EXPECT_TRUE(exists(base + "/elsewhere/kept.txt"));
    EXPECT_TRUE(exists(base + "/docs.old/kept.txt"));
}

TEST(ListedRemoval, AFileChangedInPlaceOrReplacedStays)
{
    TempDir dir;
    const std::string grown = dir.writeSized("grown", 10);
    const std::string replaced = dir.writeSized("replaced", 10);
    const std::string touched = dir.writeSized("touched", 10);
    const FileIdentity grownId = identityOf(grown);
    const FileIdentity replacedId = identityOf(replaced);
    const FileIdentity touchedId = identityOf(touched);
    // Three kinds of change: grown gets one more byte, replaced becomes a new file of equal size
    // after the original is renamed away, and touched keeps its bytes but gets fixed times unlike
    // its recorded ones.
    dir.writeSized("grown", 11);
    fs::rename(replaced, replaced + ".old");
    dir.writeSized("replaced", 10);
    dir.setTimes("touched", 1'000'000'000, 1'000'000'000);

    EXPECT_EQ(removeIfUnchanged(grown, grownId, RemoveMethod::Delete), RemoveOutcome::Changed);
    EXPECT_EQ(removeIfUnchanged(replaced, replacedId, RemoveMethod::Delete), RemoveOutcome::Changed);
    // Trash refuses a changed file just as Delete does.
    EXPECT_EQ(removeIfUnchanged(touched, touchedId, RemoveMethod::Trash), RemoveOutcome::Changed);
    EXPECT_TRUE(exists(grown) && exists(replaced) && exists(touched));
}

// A listed link goes itself, its target stays; a name that is not UTF-8 is
// reached by its bytes; a folder is not a file to remove.
TEST(ListedRemoval, LinksGoThemselvesAndFoldersStay)
{
    TempDir tmp;
    const std::string target = tmp.write("target.txt", "keep me");
    const std::string folder = tmp.mkdir("folder");
    fs::create_symlink(target, tmp / "link");
    fs::create_directory_symlink(folder, tmp / "dirlink");
    const std::string odd = tmp.write("\377name", "x");
    for (const std::string& path : {tmp / "link", tmp / "dirlink", odd}) {
        // The identity of each link is its own, taken without following, so the link itself is
        // what gets removed.
        EXPECT_EQ(removeIfUnchanged(path, identityOf(path), RemoveMethod::Delete), RemoveOutcome::Removed) << path;
        EXPECT_FALSE(exists(path)) << path;
    }
    EXPECT_TRUE(exists(target));
    // A folder passed as a file is Failed rather than Changed, and it stays.
    EXPECT_EQ(removeIfUnchanged(folder, identityOf(folder), RemoveMethod::Delete), RemoveOutcome::Failed);
    EXPECT_TRUE(exists(folder));
}

TEST(ListedRemoval, AnEmptyFolderGoesOnlyWhenEmptyAndTheSame)
{
    TempDir tmp;
    tmp.write("full/file", "x");
    // The identity of full is taken after its file already exists, so only emptiness stops its
    // removal.
    const FileIdentity full = identityOf(tmp.mkdir("full"));
    const FileIdentity empty = identityOf(tmp.mkdir("empty"));
    const FileIdentity swapped = identityOf(tmp.mkdir("swapped"));
    fs::rename(tmp / "swapped", tmp / "swapped.old");
    // A new empty folder under the old name: it is empty, but it is not the listed one.
    tmp.mkdir("swapped");
    EXPECT_FALSE(removeEmptyFolderIfSame(tmp / "full", full));
    EXPECT_TRUE(exists(tmp / "full/file"));
    EXPECT_FALSE(removeEmptyFolderIfSame(tmp / "swapped", swapped));
    EXPECT_TRUE(exists(tmp / "swapped"));
    // Only a folder that is both empty and unchanged is removed.
    EXPECT_TRUE(removeEmptyFolderIfSame(tmp / "empty", empty));
    EXPECT_FALSE(exists(tmp / "empty"));
}
