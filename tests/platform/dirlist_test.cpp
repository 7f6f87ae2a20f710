/*
 * Tests listing a folder and looking up a single path; both report each entry as a DirEntry with
 * attribute bits, filtered by a mask rule. The fixture builds one folder holding a plain file, a
 * read-only file, a dotted file and folder, a folder, two symbolic links and a FIFO. Its list
 * helper collects what listDirectory reports, keyed by name. The expected attributes show the
 * mapping: a leading dot gives faHidden, no write permission gives faReadOnly, and links and FIFOs
 * are faSysFile.
 */
#include "platform/dirlist.h"

#include "support/tempdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One folder holding an entry of every kind the mask rules tell apart.
class DirListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp.write("plain.txt", "hello");
        chmod(tmp.write("ro.TXT", "abc").c_str(), 0444);
        tmp.write(".hidden", "h");
        tmp.mkdir(".hiddendir");
        tmp.mkdir("folder");
        ASSERT_EQ(symlink("plain.txt", (tmp / "linkfile").c_str()), 0);
        ASSERT_EQ(symlink("folder", (tmp / "linkdir").c_str()), 0);
        ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0644), 0);
    }

    // Returns each name with its attribute bits; the emplace check turns a second callback for the
    // same name into a failure.
    std::map<std::string, int> list(int mask, const NamePattern& pattern = NamePattern())
    {
        std::map<std::string, int> seen;
        EXPECT_TRUE(listDirectory(tmp.path(), pattern, mask, [&](const DirEntry& e) {
            EXPECT_TRUE(seen.emplace(e.name, e.attr).second) << e.name;
        }));
        return seen;
    }

    TempDir tmp;
};

} // namespace

TEST_F(DirListTest, MasksSelectEntriesAsFindFirstDoes)
{
    const std::map<std::string, int> all = {
        {"plain.txt", faArchive},
        {"ro.TXT", faArchive | faReadOnly},
        {".hidden", faArchive | faHidden},
        {".hiddendir", faDirectory | faHidden},
        {"folder", faDirectory},
        {"linkfile", faSysFile},
        {"linkdir", faSysFile},
        {"fifo", faSysFile},
    };
    auto only = [&](std::initializer_list<const char*> names) {
        std::map<std::string, int> m;
        for (const char* n : names)
            m[n] = all.at(n);
        return m;
    };
    // Read against the table: faReadOnly and faArchive never exclude an entry, while faDirectory,
    // faHidden and faSysFile must each be in the mask for entries that carry them. So a zero mask
    // keeps only the two plain files.
    EXPECT_EQ(list(faAnyFile), all);
    EXPECT_EQ(list(faDirectory), only({"plain.txt", "ro.TXT", "folder"}));
    EXPECT_EQ(list(faReadOnly | faHidden | faVolumeID | faArchive), only({"plain.txt", "ro.TXT", ".hidden"}));
    EXPECT_EQ(list(0), only({"plain.txt", "ro.TXT"}));
    EXPECT_EQ(list(faSysFile), only({"plain.txt", "ro.TXT", "linkfile", "linkdir", "fifo"}));
}

TEST_F(DirListTest, PatternAppliesToEveryEntry)
{
    tmp.mkdir("sub.txt");
    // The pattern ignores letter case, so ro.TXT matches *.txt, and it filters folders as well as
    // files.
    EXPECT_EQ(list(faAnyFile, NamePattern("*.txt")),
              (std::map<std::string, int>{
                  {"plain.txt", faArchive}, {"ro.TXT", faArchive | faReadOnly}, {"sub.txt", faDirectory}}));
    // The four matches are linkfile, linkdir, .hidden and .hiddendir.
    EXPECT_EQ(list(faAnyFile, NamePattern("link*;.h*", NamePattern::Lists::SemicolonSeparated)).size(), 4u);
    EXPECT_TRUE(list(faAnyFile, NamePattern("nothing")).empty());
}

TEST(DirList, EntryCarriesSizeTimesAndDevice)
{
    TempDir tmp;
    const std::string big = tmp / "sparse.bin";
    {
        const int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 5LL << 30), 0); // 5 GiB, beyond any 32-bit size
        close(fd);
    }
    tmp.setTimes("sparse.bin", 1700000000, 1600000000);
    const std::string odd = tmp.write(std::string("caf\xff.txt"), "12345678");

    std::map<std::string, DirEntry> seen;
    ASSERT_TRUE(
        listDirectory(tmp.path(), NamePattern(), faAnyFile, [&](const DirEntry& e) { seen.emplace(e.name, e); }));
    ASSERT_EQ(seen.size(), 2u);
    const DirEntry& e = seen.at("sparse.bin");
    EXPECT_EQ(e.size, 5LL << 30);
    EXPECT_EQ(e.writeTime, 1700000000);
    EXPECT_EQ(e.accessTime, 1600000000);
    // A file system may give no creation time; where it does, the file was made after the access
    // time set above.
    EXPECT_TRUE(e.creationTime == kNoTime || e.creationTime > 1600000000);
    struct stat st {};
    ASSERT_EQ(stat(tmp.path().c_str(), &st), 0);
    EXPECT_EQ(e.device, st.st_dev);

    // A name that is not UTF-8 comes back byte for byte and reaches the file.
    ASSERT_EQ(seen.count(std::string("caf\xff.txt")), 1u);
    EXPECT_EQ(seen.at(std::string("caf\xff.txt")).size, 8);
    DirEntry again;
    ASSERT_TRUE(lookupEntry(odd, faAnyFile, again));
    EXPECT_EQ(again.name, std::string("caf\xff.txt"));
}

TEST_F(DirListTest, LookupEntryAppliesTheMaskToOnePath)
{
    const int anyButFolder = faAnyFile & ~faDirectory;
    DirEntry e;
    ASSERT_TRUE(lookupEntry(tmp / "plain.txt", anyButFolder, e));
    EXPECT_EQ(e.name, "plain.txt");
    EXPECT_EQ(e.attr, faArchive);
    EXPECT_EQ(e.size, 5);

    ASSERT_TRUE(lookupEntry(tmp / ".hidden", anyButFolder, e));
    EXPECT_EQ(e.attr, faArchive | faHidden);
    EXPECT_FALSE(lookupEntry(tmp / ".hidden", 0, e));

    // The link itself, not the folder it points to.
    ASSERT_TRUE(lookupEntry(tmp / "linkdir", anyButFolder, e));
    EXPECT_EQ(e.attr, faSysFile);

    EXPECT_FALSE(lookupEntry(tmp / "folder", anyButFolder, e));
    // The trailing slash names the folder itself, and the entry's name comes back without it.
    ASSERT_TRUE(lookupEntry(tmp / "folder/", faAnyFile, e));
    EXPECT_EQ(e.name, "folder");
    EXPECT_EQ(e.attr, faDirectory);
    EXPECT_FALSE(lookupEntry(tmp / "missing", faAnyFile, e));
    EXPECT_FALSE(lookupEntry("", faAnyFile, e));
}

TEST_F(DirListTest, FolderThatCannotBeListed)
{
    // FAIL inside the callback catches any entry reported from these folders; the empty folder
    // still lists successfully, with no entries.
    auto never = [](const DirEntry&) { FAIL(); };
    EXPECT_FALSE(listDirectory(tmp / "missing", NamePattern(), faAnyFile, never));
    EXPECT_FALSE(listDirectory(tmp / "plain.txt", NamePattern(), faAnyFile, never));
    EXPECT_TRUE(listDirectory(tmp / "folder", NamePattern(), faAnyFile, never));
}

// Entries of a big folder come in several reads of the directory: each one
// is listed once, with the status of its own name, across every read.
TEST(DirList, AFolderLargerThanOneReadListsEveryEntryOnce)
{
    TempDir tmp;
    constexpr int kFiles = 1500; // about 300 bytes of entry each: many reads
    // The 240-byte names make each entry large. Each file's size equals its index, so an entry
    // paired with another name's status shows up as a wrong size.
    const std::string stem(240, 'n');
    for (int i = 0; i < kFiles; ++i)
        tmp.writeSized(stem + std::to_string(i), i);
    std::map<std::string, FileSize> seen;
    ASSERT_TRUE(listDirectory(tmp.path(), NamePattern(), faAnyFile,
                              [&](const DirEntry& e) { EXPECT_TRUE(seen.emplace(e.name, e.size).second) << e.name; }));
    ASSERT_EQ(seen.size(), size_t{kFiles});
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(seen[stem + std::to_string(i)], i);
}

TEST(DirList, EntryMatchesMask)
{
    EXPECT_TRUE(entryMatchesMask(faReadOnly | faArchive, 0));
    // The hidden bit is not in the mask, so a hidden folder is left out.
    EXPECT_FALSE(entryMatchesMask(faDirectory | faHidden, faDirectory));
    EXPECT_TRUE(entryMatchesMask(faDirectory | faHidden, faDirectory | faHidden));
    // Leaving faSysFile out of an otherwise full mask excludes links and FIFOs.
    EXPECT_FALSE(entryMatchesMask(faSysFile, faAnyFile & ~faSysFile));
}
