#include "platform/contentfile.h"
#include "platform/listedremoval.h"

#include "support/tempdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kSize = size_t{1} << 20;

FileIdentity identityOf(const std::string& path)
{
    FileIdentity id;
    EXPECT_TRUE(identityNoLinks(path, id)) << path;
    return id;
}

// How many of the file's pages the page cache holds.
size_t cachedPages(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    void* map = ::mmap(nullptr, kSize, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((kSize + page - 1) / page);
    EXPECT_EQ(::mincore(map, kSize, resident.data()), 0);
    ::munmap(map, kSize);
    size_t n = 0;
    for (const unsigned char r : resident)
        n += r & 1;
    return n;
}

// Writes the file to the disk and drops it from the page cache.
void uncache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

} // namespace

// Reading through a file drops from the page cache what the read brought in
// and keeps what the cache held before: the user's working set stays, and a
// scan of a large disk does not fill memory with files read once.
TEST(ContentFile, ReadingThroughKeepsWhatWasCachedAndDropsWhatItBroughtIn)
{
    TempDir dir;
    const std::string path = dir.writeSized("big", kSize);
    uncache(path);
    if (cachedPages(path) != 0)
        GTEST_SKIP() << "this file system keeps its files in memory";
    std::vector<char> buffer(kSize);
    {
        const ContentFile file(path, identityOf(path));
        ASSERT_TRUE(file.readPassing(0, buffer.data(), kSize));
    }
    EXPECT_EQ(cachedPages(path), 0u) << "read from the disk, then dropped";

    // The first half in the cache, and no more (no read-ahead).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    ASSERT_EQ(::pread(fd, buffer.data(), kSize / 2, 0), static_cast<ssize_t>(kSize / 2));
    ::close(fd);
    {
        const ContentFile file(path, identityOf(path));
        ASSERT_TRUE(file.readPassing(0, buffer.data(), kSize));
    }
    const size_t pages = kSize / static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_GE(cachedPages(path), pages / 2) << "the half read before stays";
    EXPECT_LT(cachedPages(path), pages) << "the rest is dropped";
    EXPECT_EQ(std::string(buffer.data(), 3), "xxx");
}

// Files are opened by name in an open folder as by their whole path: the
// folder may be reached through a link, the file itself may not.
TEST(ContentFile, OpensByNameInAFolderOnlyTheListedFile)
{
    TempDir dir;
    const std::string a = dir.write("real/a", "contents");
    ASSERT_EQ(::symlink("real", (dir / "via").c_str()), 0);
    ASSERT_EQ(::symlink("a", (dir / "real/link").c_str()), 0);
    const FdHandle folder = openFolderToRead(dir / "via");
    ASSERT_TRUE(folder.valid());
    char bytes[8];
    const ContentFile file(folder.get(), "a", identityOf(a));
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(file.readAt(0, bytes, 8));
    EXPECT_FALSE(file.readAt(1, bytes, 8)) << "never past the listed size";
    EXPECT_FALSE(ContentFile(folder.get(), "link", identityOf(a)).isOpen());
    FileIdentity other = identityOf(a);
    other.writeTimeNs += 1;
    EXPECT_FALSE(ContentFile(folder.get(), "a", other).isOpen());
    EXPECT_FALSE(openFolderToRead(a).valid());
}

// Comparing contents is no use of a file: its access time stays, even where
// the system would set it on a read (an access time before the last change).
TEST(ContentFile, ReadingLeavesTheAccessTime)
{
    TempDir dir;
    const std::string path = dir.writeSized("f", 10000);
    constexpr std::int64_t kMtime = 1700000000;
    constexpr std::int64_t kAtime = kMtime - 86400;
    dir.setTimes("f", kMtime, kAtime);
    std::vector<char> buffer(10000);
    {
        const ContentFile file(path, identityOf(path));
        ASSERT_TRUE(file.readAt(0, buffer.data(), 4096));
        ASSERT_TRUE(file.readPassing(0, buffer.data(), 10000));
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, kAtime);
}
