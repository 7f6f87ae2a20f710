// kelvane-cli dups and hogs, run as a user runs them.

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "support/tempdir.h"

#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC

struct CliRun {
    int status = -1;
    std::string out, err;
};

// asUser: run as an ordinary user (root reads every folder), when the
// tests run as root.
CliRun cli(const std::vector<std::string>& args, bool asUser = false)
{
    QProcess p;
    if (asUser && geteuid() == 0)
        p.setChildProcessModifier([] {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
        });
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    p.start(QStringLiteral(KELVANE_CLI), list);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

void writeFile(TempDir& dir, const std::string& relative, std::int64_t size)
{
    dir.writeSized(relative, size);
    dir.setTimes(relative, kJan2, kJan2 + 86400);
}

} // namespace

TEST(DupsCli, PrintsTheGridRowsAndTheStatus)
{
    TempDir dir;
    writeFile(dir, "a/Same.txt", 2000);
    writeFile(dir, "b/same.TXT", 2000);
    writeFile(dir, "b/other.txt", 2000);
    const std::string txt = FileTypeDescription(".txt");
    const std::string tail = "\t2,000\t1/2/20\t3:04:04 AM\t1/3/20\t";

    // Each folder is a root: its own files carry its name without the "/".
    const CliRun r = cli({"dups", "--size", "1", dir / "a/", dir / "b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Same.txt" + tail + dir / "a" + "\t" + txt + "\n" + "same.TXT" + tail + dir / "b" + "\t" + txt + "\n");
    EXPECT_EQ(r.err, "2 duplicates found\n");

    // "Size only" puts other.txt into the group; the columns stay in place.
    const CliRun bySize = cli({"dups", "--match", "3", "--size", "1", dir.path()});
    EXPECT_EQ(bySize.out.substr(0, 12), "other.txt\t2,");
    EXPECT_EQ(bySize.err, "3 duplicates found\n");
}

// "Same contents": two copies under other names group, a file of the same
// size with other bytes stays out, and a file with two names is listed by the
// name the walk met first (subfolders come before a folder's own files),
// its type saying that the file has other names.
TEST(DupsCli, MatchSevenGroupsEqualContents)
{
    TempDir dir;
    dir.write("a/report.txt", std::string(3000, 'r'));
    dir.write("b/copy of report.txt", std::string(3000, 'r'));
    dir.write("b/other.txt", std::string(2999, 'r') + "x");
    dir.mkdir("a/sub");
    ASSERT_EQ(::link((dir / "a/report.txt").c_str(), (dir / "a/sub/z-link.txt").c_str()), 0);
    for (const char* f : {"a/report.txt", "b/copy of report.txt", "b/other.txt"})
        dir.setTimes(f, kJan2, kJan2 + 86400);
    const std::string txt = FileTypeDescription(".txt");

    const CliRun r = cli({"dups", "--match", "7", "--size", "0", "--unit", "bytes", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "copy of report.txt\t3,000\t1/2/20\t3:04:04 AM\t1/3/20\t" + dir / "b" + "\t" + txt + "\n" +
                         "z-link.txt\t3,000\t1/2/20\t3:04:04 AM\t1/3/20\t" + dir / "a/sub" + "\t" + txt +
                         " (hard link)\n");
    EXPECT_EQ(r.err, "2 duplicates found\n");
}

TEST(DupsCli, HogsComeLargestFirst)
{
    TempDir dir;
    writeFile(dir, "small.bin", 100);
    writeFile(dir, "sub/big.bin", 3000);
    writeFile(dir, "mid.bin", 2048);
    const std::string bin = FileTypeDescription(".bin");
    const CliRun r = cli({"hogs", "--size", "2", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "3,000\t1/2/20\t3:04:04 AM\t1/3/20\t" + dir / "sub/big.bin" + "\t" + bin + "\n" +
                         "2,048\t1/2/20\t3:04:04 AM\t1/3/20\t" + dir / "mid.bin" + "\t" + bin + "\n");
    EXPECT_EQ(r.err, "2 file hogs found\n");

    const CliRun between = cli(
        {"hogs", "--between", "--size", "100", "--size2", "2048", "--unit", "bytes", "--pattern", "*.BIN", dir.path()});
    EXPECT_EQ(between.err, "2 file hogs found\n");
    EXPECT_EQ(between.out.substr(0, 6), "2,048\t");

    const CliRun none = cli({"hogs", "--smaller", "--size", "99", "--unit", "bytes", dir.path()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "No files found.\n");
}

// More rows than one block of output holds, over several rounds of blocks
// built side by side: every file once, in the order of their sizes.
TEST(DupsCli, ManyHogsComeInOrderEachOnce)
{
    TempDir dir;
    constexpr int kFiles = 8'192;
    // Long folder names make the text megabytes, so it goes out in several
    // writes, the last of which leaves nothing behind to write at the end.
    const auto folderOf = [](int i) { return "d" + std::string(150, 'x') + std::to_string(i % 10); };
    for (int i = 1; i <= kFiles; ++i) {
        const std::string file = dir.write(folderOf(i) + "/f" + std::to_string(i), "");
        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(i));
    }
    const CliRun r = cli({"hogs", "--size", "0", "--unit", "bytes", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "8,192 file hogs found\n");
    std::istringstream rows(r.out);
    std::string row;
    int expected = kFiles;
    while (std::getline(rows, row)) {
        const std::string path = dir / (folderOf(expected) + "/f" + std::to_string(expected));
        ASSERT_EQ(row.substr(0, row.find('\t')), FormatThousands(expected)) << row;
        ASSERT_NE(row.find("\t" + path + "\t"), std::string::npos) << row;
        --expected;
    }
    EXPECT_EQ(expected, 0);

    // Rows that standard output cannot take give status 1, when any write
    // failed and not only the last.
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(KELVANE_CLI), {QStringLiteral("hogs"), QStringLiteral("--size"), QStringLiteral("0"),
                                             QString::fromStdString(dir.path())});
    full.waitForFinished(60000);
    EXPECT_EQ(full.exitCode(), 1);
}

TEST(DupsCli, RejectsWhatTheWindowRejects)
{
    TempDir dir;
    const CliRun range = cli({"hogs", "--between", "--size", "500", "--size2", "100", dir.path()});
    EXPECT_EQ(range.status, 2);
    EXPECT_EQ(range.err, "The second number must be larger or equal than the first number\n");
    EXPECT_EQ(range.out, "");

    const std::vector<std::vector<std::string>> bad{
        {"dups", "--match", "8", dir.path()},
        {"dups", "--size", "10001", dir.path()},
        {"dups", "--size", "-1", dir.path()},
        {"dups", "--size", "12x", dir.path()},
        {"dups", "--unit", "MB", dir.path()},
        {"hogs", "--match", "0", dir.path()},
        {"dups", "--fast", dir.path()},
        {"dups", dir.path(), "--size"},
        {"dups"},
    };
    for (const auto& args : bad) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("Usage: kelvane-cli " + args[0]), std::string::npos) << r.err;
    }
}

TEST(DupsCli, AFolderThatCannotBeOpenedIsReported)
{
    TempDir dir;
    writeFile(dir, "x.bin", 300000);
    const CliRun r = cli({"hogs", dir / "missing", dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't open drive " + dir / "missing" + "\n1 file hogs found\n");
}

// A sub-folder that cannot be read: the rest is still listed, and the
// status says not everything could be read.
TEST(DupsCli, AFolderThatCannotBeReadGivesStatusOne)
{
    namespace fs = std::filesystem;
    TempDir dir;
    writeFile(dir, "open/big.bin", 3000);
    writeFile(dir, "shut/hidden.bin", 4000);
    fs::permissions(dir.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    fs::permissions(dir / "open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir / "open/big.bin", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir / "shut", fs::perms::none);
    for (const char* command : {"dups", "hogs"}) {
        SCOPED_TRACE(command);
        const CliRun r = cli({command, "--size", "1", dir.path()}, true);
        EXPECT_EQ(r.status, 1) << r.err;
        if (std::string(command) == "hogs") {
            EXPECT_NE(r.out.find("big.bin"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("hidden.bin"), std::string::npos) << r.out;
        }
    }
    fs::permissions(dir / "shut", fs::perms::owner_all);
}
