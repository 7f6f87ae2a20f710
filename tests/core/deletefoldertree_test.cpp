#include "core/deletefoldertree.h"

#include "platform/mounts.h"
#include "support/deepchain.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using End = FolderTreeResult::End;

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
    EXPECT_EQ(result.end, End::Removed);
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
    EXPECT_EQ(result.end, End::Removed);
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
    EXPECT_EQ(result.end, End::Stopped);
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

    EXPECT_EQ(result.end, End::Removed);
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
    EXPECT_EQ(result.end, End::LeftBehind);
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

    EXPECT_EQ(result.end, End::LeftBehind);
    EXPECT_FALSE(result.folderRemoved);
    EXPECT_EQ(result.fileCount, 1);
    EXPECT_TRUE(exists(inside));
    EXPECT_FALSE(exists(tmp / "root/a.bin"));
}

// A bind mount of a folder of the same file system keeps its device: the
// removal must still stop there, or it deletes the files of the folder
// mounted. Covered with a real bind mount where the test may mount, and
// with an injected mount check.
TEST(DeleteFolderTree, ABindMountInsideTheTreeIsLeftInPlace)
{
    for (const bool real : {true, false}) {
        SCOPED_TRACE(real ? "bind mount" : "injected mount check");
        TempDir tmp;
        tmp.writeSized("root/a.bin", 5);
        const std::string mountPoint = tmp.mkdir("root/mnt");
        const std::string outside = tmp.writeSized("outside/keep.bin", 8);
        std::unique_ptr<MountGuard> guard;
        std::unique_ptr<ScopedMountPointCheck> check;
        if (real) {
            if (mount((tmp / "outside").c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                std::cout << "[  NOTE    ] bind mount not permitted here\n";
                continue;
            }
            guard = std::make_unique<MountGuard>(mountPoint);
        } else {
            tmp.writeSized("root/mnt/keep.bin", 8);
            check = std::make_unique<ScopedMountPointCheck>([&](const std::string& p) { return p == mountPoint; });
        }

        Answers answers;
        const FolderTreeResult result = DeleteFolderTree(tmp / "root", false, answers.question());

        EXPECT_EQ(result.end, End::LeftBehind);
        EXPECT_FALSE(result.folderRemoved);
        EXPECT_EQ(result.fileCount, 1);
        EXPECT_EQ(result.byteTotal, 5);
        EXPECT_TRUE(exists(outside));
        EXPECT_TRUE(exists(tmp / "root/mnt/keep.bin"));
        EXPECT_FALSE(exists(tmp / "root/a.bin"));
    }
}

// 3,000 levels under a limit of 64 open files: the removal holds no
// descriptor per level, so the whole tree goes. Run in a child process, whose
// lowered limit cannot touch the other tests.
TEST(DeleteFolderTree, ATreeDeeperThanTheOpenFileLimitGoesWhole)
{
    constexpr int kLevels = 3000;
    TempDir tmp;
    const std::string top = tmp.mkdir("deep");
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < kLevels && fd >= 0; ++i) {
        ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
        const int file = openat(fd, "f.bin", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_EQ(write(file, "xy", 2), 2);
        close(file);
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    close(fd);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit low{64, 64};
        setrlimit(RLIMIT_NOFILE, &low);
        const FolderTreeResult result = DeleteFolderTree(top, false, [](const std::string&) { return true; });
        _exit(result.folderRemoved && result.end == End::Removed && result.fileCount == kLevels ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(exists(top));
}

// A chain of 100,000 levels, far deeper than any path the system opens:
// the removal goes down and back up every level and takes the whole tree,
// and the question about the read-only file at the bottom names its whole
// path.
TEST(DeleteFolderTree, AChainOfAHundredThousandLevelsGoesWhole)
{
    const DeepChain chain(DeepChain::kDepth);
    const std::string file = chain.bottom() + "/" + DeepChain::kFileName;
    {
        int at = open(chain.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t level = 0; level < chain.depth() && at >= 0; ++level) {
            const int next = openat(at, DeepChain::kFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            close(at);
            at = next;
        }
        ASSERT_GE(at, 0);
        ASSERT_EQ(fchmodat(at, DeepChain::kFileName, 0400, 0), 0);
        close(at);
    }
    Answers answers;
    const std::string top = chain.root() + "/" + DeepChain::kFolderName;
    const FolderTreeResult result = DeleteFolderTree(top, false, answers.question());
    EXPECT_EQ(result.end, FolderTreeResult::End::Removed);
    EXPECT_TRUE(result.folderRemoved);
    EXPECT_EQ(result.fileCount, 1);
    EXPECT_EQ(result.byteTotal, static_cast<FileSize>(DeepChain::kFileSize));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_TRUE(answers.asked[0] == attributeQuestion(file, faReadOnly)) << "the question names another path";
    EXPECT_FALSE(exists(top));
}

// While the question about a read-only file is open, the tree is swapped
// for a link to another tree holding a file of the same name and path.
// Nothing of the other tree is deleted or sent to the bin: deleting acts on
// the folder the walk holds open, recycling finds the path no longer leads
// to the file it asked about and leaves it.
TEST(DeleteFolderTree, ATreeSwappedWhileAQuestionIsOpenIsNotFollowed)
{
    for (const bool recycle : {false, true}) {
        SCOPED_TRACE(recycle ? "recycle" : "delete");
        fs::remove_all(trashFolder());
        TempDir tmp;
        makeReadOnly(tmp.writeSized("root/sub/file.bin", 4));
        const std::string outside = tmp.writeSized("outside/sub/file.bin", 4);
        Answers answers;
        const AttributeQuestion ask = answers.question();
        const FolderTreeResult result = DeleteFolderTree(tmp / "root", recycle, [&](const std::string& text) {
            fs::rename(tmp / "root", tmp / "root.moved");
            fs::create_directory_symlink(tmp / "outside", tmp / "root");
            return ask(text);
        });
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_TRUE(exists(outside));
        EXPECT_FALSE(exists(trashFolder() + "/files/file.bin"));
        EXPECT_EQ(exists(tmp / "root.moved/sub/file.bin"), recycle);
        EXPECT_EQ(result.fileCount, recycle ? 0 : 1);
        EXPECT_FALSE(result.folderRemoved);
    }
}
