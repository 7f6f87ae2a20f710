#include "core/deletefoldertree.h"

#include "support/tempdir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

void makeReadOnly(const std::string& path)
{
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

bool ownerCanWrite(const std::string& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

bool setImmutable(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

std::string trashFolder()
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
}

// Answers the questions from a list (Yes when it runs out) and keeps them.
struct Answers {
    std::vector<bool> script;
    std::vector<std::string> asked;
    AttributeQuestion question()
    {
        return [this](const std::string& text) {
            asked.push_back(text);
            return asked.size() > script.size() || script[asked.size() - 1];
        };
    }
};

} // namespace

TEST(DeleteFolderTree, QuestionsNameThePathAndTheAttribute)
{
    EXPECT_EQ(attributeQuestion("/d/a.txt", faReadOnly),
              "/d/a.txt is read-only, delete this file and continue deleting other files? ");
    EXPECT_EQ(attributeQuestion("/d/.a", faHidden), "/d/.a is hidden, delete this file and continue deleting other "
                                                    "files? ");
    EXPECT_EQ(attributeQuestion("/d/l", faSysFile),
              "/d/l is a system file, delete this file and continue deleting other files? ");
}

TEST(DeleteFolderTree, RemovesNestedFoldersAndCountsTheirFiles)
{
    TempDir tmp;
    tmp.writeSized("root/a.bin", 100);
    tmp.writeSized("root/sub/b.bin", 20);
    tmp.writeSized("root/sub/deeper/c.bin", 3);
    tmp.mkdir("root/sub/empty/emptier");
    tmp.writeSized("beside.bin", 7);

    Answers answers;
    const FolderTreeResult result = DeleteFolderTree(tmp / "root/", false, answers.question());

    EXPECT_EQ(result.fileCount, 3);
    EXPECT_EQ(result.byteTotal, 123);
    EXPECT_TRUE(result.completed);
    EXPECT_TRUE(result.folderRemoved);
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_FALSE(exists(tmp / "root"));
    EXPECT_TRUE(exists(tmp / "beside.bin"));
}

TEST(DeleteFolderTree, AReadOnlyHiddenFileIsAskedAboutTwiceAndGoesOnYes)
{
    TempDir tmp;
    const std::string file = tmp.writeSized("root/.secret", 40);
    makeReadOnly(file);

    Answers answers{{true, true}, {}};
    const FolderTreeResult result = DeleteFolderTree(tmp / "root", false, answers.question());

    const std::vector<std::string> expected = {
        file + " is read-only, delete this file and continue deleting other files? ",
        file + " is hidden, delete this file and continue deleting other files? ",
    };
    EXPECT_EQ(answers.asked, expected);
    EXPECT_EQ(result.fileCount, 1);
    EXPECT_EQ(result.byteTotal, 40);
    EXPECT_TRUE(result.completed);
    EXPECT_FALSE(exists(tmp / "root"));
}

// "No" to the second question: read-only is already taken away, the file and
// the folders above it stay, nothing more is removed after the answer, and
// what went before stays gone and counted.
TEST(DeleteFolderTree, NoStopsAtOnceAndKeepsWhatWasRemovedBefore)
{
    TempDir tmp;
    std::vector<std::string> plain;
    for (const char* name : {"root/p1", "root/p2", "root/x/p3", "root/x/p4", "root/y/p5"})
        plain.push_back(tmp.writeSized(name, 10));
    const std::string file = tmp.writeSized("root/x/.ro", 40);
    makeReadOnly(file);

    std::vector<std::string> goneWhenAsked;
    int questions = 0;
    const FolderTreeResult result = DeleteFolderTree(tmp / "root", false, [&](const std::string&) {
        if (++questions == 1)
            return true;
        for (const std::string& p : plain)
            if (!exists(p))
                goneWhenAsked.push_back(p);
        return false;
    });

    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(result.completed);
    EXPECT_FALSE(result.folderRemoved);
    EXPECT_TRUE(exists(file));
    EXPECT_TRUE(ownerCanWrite(file));
    EXPECT_EQ(result.fileCount, static_cast<std::int64_t>(goneWhenAsked.size()));
    EXPECT_EQ(result.byteTotal, 10 * result.fileCount);
    std::vector<std::string> goneNow;
    for (const std::string& p : plain)
        if (!exists(p))
            goneNow.push_back(p);
    EXPECT_EQ(goneNow, goneWhenAsked);
}

TEST(DeleteFolderTree, LinksAreRemovedThemselvesAndTheirTargetsStay)
{
    TempDir tmp;
    const std::string outsideFile = tmp.writeSized("outside/keep.bin", 9);
    tmp.writeSized("root/a.bin", 5);
    tmp.mkdir("root/sub");
    fs::create_directory_symlink(tmp / "outside", tmp / "root/to-folder");
    fs::create_symlink(outsideFile, tmp / "root/sub/to-file");
    ASSERT_EQ(mkfifo((tmp / "root/pipe").c_str(), 0600), 0);

    Answers answers;
    const FolderTreeResult result = DeleteFolderTree(tmp / "root", false, answers.question());

    EXPECT_TRUE(result.completed);
    EXPECT_FALSE(exists(tmp / "root"));
    EXPECT_TRUE(exists(outsideFile));
    EXPECT_EQ(fs::file_size(outsideFile), 9u);
    ASSERT_EQ(answers.asked.size(), 3u);
    for (const std::string& text : answers.asked)
        EXPECT_NE(text.find(" is a system file, "), std::string::npos) << text;
    EXPECT_EQ(result.fileCount, 4);

    // A folder given as a link is a link: it goes, its target stays.
    fs::create_directory_symlink(tmp / "outside", tmp / "alias");
    Answers again{{true}, {}};
    EXPECT_TRUE(DeleteFolderTree(tmp / "alias", false, again.question()).folderRemoved);
    EXPECT_EQ(again.asked.size(), 1u);
    EXPECT_FALSE(exists(tmp / "alias"));
    EXPECT_TRUE(exists(outsideFile));
}

TEST(DeleteFolderTree, RecyclingSendsEachFileToTheBinAndRemovesTheFolders)
{
    fs::remove_all(trashFolder());
    TempDir tmp;
    tmp.writeSized("root/one.bin", 11);
    tmp.writeSized("root/sub/two.bin", 22);

    Answers answers;
    const FolderTreeResult result = DeleteFolderTree(tmp / "root", true, answers.question());

    EXPECT_EQ(result.fileCount, 2);
    EXPECT_EQ(result.byteTotal, 33);
    EXPECT_TRUE(result.folderRemoved);
    for (const char* name : {"one.bin", "two.bin"}) {
        EXPECT_TRUE(exists(trashFolder() + "/files/" + name)) << name;
        EXPECT_TRUE(exists(trashFolder() + "/info/" + name + ".trashinfo")) << name;
    }
    EXPECT_FALSE(exists(trashFolder() + "/files/root"));
    EXPECT_FALSE(exists(trashFolder() + "/files/sub"));
}

TEST(DeleteFolderTree, AFileThatCannotBeRemovedIsNotCountedAndItsFolderStays)
{
    TempDir tmp;
    tmp.writeSized("root/gone.bin", 5);
    const std::string stuck = tmp.writeSized("root/locked/stuck.bin", 6);
    // Immutable: even root cannot unlink it. Not every file system allows
    // the flag; without it there is nothing to test here.
    if (!setImmutable(stuck, true))
        GTEST_SKIP() << "no immutable flag on this file system";

    Answers answers;
    const FolderTreeResult result = DeleteFolderTree(tmp / "root", false, answers.question());
    setImmutable(stuck, false);

    EXPECT_EQ(result.fileCount, 1);
    EXPECT_EQ(result.byteTotal, 5);
    EXPECT_TRUE(result.completed);
    EXPECT_FALSE(result.folderRemoved);
    EXPECT_TRUE(exists(stuck));
    EXPECT_FALSE(exists(tmp / "root/gone.bin"));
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

TEST(DeleteFolderTree, AnotherMountedFileSystemIsLeftInPlace)
{
    TempDir tmp;
    tmp.writeSized("root/a.bin", 5);
    const std::string mountPoint = tmp.mkdir("root/mnt");
    if (mount("kelvane-test", mountPoint.c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const MountGuard guard(mountPoint);
    const std::string inside = tmp.writeSized("root/mnt/inside.bin", 8);

    Answers answers;
    const FolderTreeResult result = DeleteFolderTree(tmp / "root", false, answers.question());

    EXPECT_FALSE(result.completed);
    EXPECT_FALSE(result.folderRemoved);
    EXPECT_EQ(result.fileCount, 1);
    EXPECT_TRUE(exists(inside));
    EXPECT_FALSE(exists(tmp / "root/a.bin"));
}
