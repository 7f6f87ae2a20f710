#include "platform/edgereader.h"
#include "platform/listedremoval.h"

#include "support/tempdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::vector<EdgeReader::Part> parts; // buffers set by the test
    bool read;
};

// A batch whose one job reads the first ten bytes of a file.
std::array<EdgeReader::Job, EdgeReader::kBatch> firstTenBytesOf(int folderFd, const char* name, char (&buffer)[10])
{
    std::array<EdgeReader::Job, EdgeReader::kBatch> jobs;
    jobs[0].folderFd = folderFd;
    jobs[0].name = name;
    jobs[0].parts[0] = {0, sizeof buffer, buffer};
    return jobs;
}

} // namespace

// A batch reads what it can without waiting; every file it cannot read
// whole as asked, or that is no plain file reached without a link, is left
// unread for the caller, and a FIFO is neither read nor holds the batch up.
TEST(EdgeReader, ReadsTheAskedPartsOfPlainFilesAndLeavesTheRest)
{
    EdgeReader reader;
    if (!reader.available())
        GTEST_SKIP() << "no io_uring here";
    TempDir dir;
    std::string big(20000, 'm');
    big.replace(0, 5, "head.");
    big.replace(big.size() - 5, 5, ".tail");
    dir.write("big", big);
    dir.write("small", "0123456789");
    dir.mkdir("folder");
    ASSERT_EQ(::symlink("small", (dir / "link").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    const std::vector<Case> cases = {
        {"small", {{0, 10, nullptr}}, true},
        {"small", {{2, 8, nullptr}}, true},
        {"big", {{0, 4096, nullptr}, {20000 - 4096, 4096, nullptr}}, true},
        {"small", {{0, 4096, nullptr}}, false}, // short
        {"big", {{0, 5, nullptr}, {19999, 5, nullptr}}, false},
        {"missing", {{0, 10, nullptr}}, false},
        {"link", {{0, 10, nullptr}}, false},
        {"fifo", {{0, 10, nullptr}}, false},
        {"folder", {{0, 10, nullptr}}, false},
    };
    // Bytes waiting in the FIFO stay for whoever reads it.
    const FdHandle fifo(::open((dir / "fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    ASSERT_EQ(::write(fifo.get(), "waiting", 7), 7);
    const FdHandle folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    std::array<EdgeReader::Job, EdgeReader::kBatch> jobs;
    std::vector<std::vector<char>> buffers(cases.size() * EdgeReader::kParts, std::vector<char>(4096));
    // Twice: the second batch opens its files into slots the first left
    // files in.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            jobs[i].folderFd = folder.get();
            jobs[i].name = cases[i].name;
            jobs[i].parts = {};
            for (size_t p = 0; p < cases[i].parts.size(); ++p) {
                jobs[i].parts[p] = cases[i].parts[p];
                jobs[i].parts[p].buffer = buffers[i * EdgeReader::kParts + p].data();
            }
        }
        const std::atomic<bool> stop{false};
        reader.readBatch(jobs, cases.size(), stop);
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(jobs[i].read, cases[i].read) << "round " << round << ", case " << i << ": " << cases[i].name;
    }
    EXPECT_EQ(std::string(jobs[0].parts[0].buffer, 10), "0123456789");
    EXPECT_EQ(std::string(jobs[1].parts[0].buffer, 8), "23456789");
    EXPECT_EQ(std::string(jobs[2].parts[0].buffer, 5), "head.");
    EXPECT_EQ(std::string(jobs[2].parts[1].buffer + 4091, 5), ".tail");
    char waiting[16];
    EXPECT_EQ(::read(fifo.get(), waiting, sizeof waiting), 7);
}

TEST(EdgeReader, AStoppedBatchReadsNothing)
{
    EdgeReader reader;
    TempDir dir;
    dir.write("small", "0123456789");
    const FdHandle folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    char buffer[10];
    auto jobs = firstTenBytesOf(folder.get(), "small", buffer);
    jobs[0].read = true;
    const std::atomic<bool> stop{true};
    reader.readBatch(jobs, 1, stop);
    EXPECT_FALSE(jobs[0].read);
}

// The access time can be kept only by a file's owner; files of others are
// still read. Shown as root by reading in a child that turned into nobody.
TEST(EdgeReader, ReadsFilesOfOtherOwners)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to read as another user";
    TempDir dir;
    dir.write("theirs", "0123456789");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        EdgeReader reader;
        if (!reader.available())
            ::_exit(3);
        const FdHandle folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        char buffer[10];
        auto jobs = firstTenBytesOf(folder.get(), "theirs", buffer);
        const std::atomic<bool> stop{false};
        reader.readBatch(jobs, 1, stop);
        ::_exit(jobs[0].read && std::string(buffer, 10) == "0123456789" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "no io_uring here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
