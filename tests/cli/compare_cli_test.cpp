// kelvane-cli compare: the pair comparison's rows from a terminal.

#include "core/filehelpers.h"
#include "core/stamps.h"
#include "core/texthelpers.h"
#include "inspect/pefixture.h"
#include "support/clirun.h"
#include "support/tempdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC
// The usage line the tests look for inside standard error; other text may surround it, since the
// check only searches for it.
const std::string kUsage = "Usage: kelvane-cli compare [--no-crc] FILE1 FILE2\n";

// Puts the "compare" subcommand ahead of the given arguments and runs the built program, returning
// its exit status and both output streams.
RunResult compare(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"compare"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(KELVANE_CLI, all);
}

// Splits on newlines with getline, so a final newline adds no empty line and empty text gives no
// lines; tabs inside a row stay in it.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The line of the label, or "" when there is none.
std::string rowOf(const RunResult& r, const std::string& label)
{
    // Each row is mark, tab, label, tab, so the match starts at column 2 and ignores whether the
    // row is marked; the label's trailing tab keeps a label from matching a longer one that begins
    // with it.
    for (const std::string& line : linesOf(r.out))
        if (line.compare(2, label.size() + 1, label + "\t") == 0)
            return line;
    return {};
}

// The left and right texts of the label's line.
std::pair<std::string, std::string> textsOf(const RunResult& r, const std::string& label)
{
    // For " \tSize:\t9 bytes\t9 bytes" the search from column 2 finds the tab after the label at
    // 7, so left is 8, right is 15, and the pair is "9 bytes" and "9 bytes".
    const std::string line = rowOf(r, label);
    const std::size_t left = line.find('\t', 2) + 1;
    const std::size_t right = line.find('\t', left);
    // A missing row comes back as "", where find gives npos and npos + 1 wraps to 0, so left == 0
    // means no tab after the label; a row with no third tab also gives two empty texts.
    if (left == 0 || right == std::string::npos)
        return {};
    return {line.substr(left, right - left), line.substr(right + 1)};
}

// Builds an expected row in the four-cell layout the parsers above assume: "*" when the two sides
// differ, a space otherwise.
std::string row(bool marked, const std::string& label, const std::string& left, const std::string& right)
{
    return std::string(marked ? "*" : " ") + "\t" + label + "\t" + left + "\t" + right;
}

// The modify and access texts of files stamped 2 and 3 January 2020.
const std::string kModify = "1/2/20 3:04:04 AM  " + RelativeDateText(StampToDateTime(stampFromUnix(kJan2)));
// The relative part comes from the program's own helpers, so the expected texts hold on whatever
// day the tests run; the access stamp is one day after the modify stamp.
const std::string kAccess = "1/3/20  " + RelativeDateText(StampToDateTime(stampFromUnix(kJan2 + 86400)));

// Each test gets its own TempDir, so files and times written by one test never reach another.
class CompareCli : public ::testing::Test {
protected:
    // A file in folder with the fixture's dates.
    std::string file(const std::string& relative, const std::string& bytes)
    {
        const std::string path = dir_.write(relative, bytes);
        // The first stamp shows as the modify date and the second, a day later, as the access
        // date, matching kModify and kAccess.
        dir_.setTimes(relative, kJan2, kJan2 + 86400);
        return path;
    }
    TempDir dir_;
};

} // namespace

TEST_F(CompareCli, RowsShowBothSidesAndMarkWhatDiffers)
{
    const std::string a = file("a/copy.txt", "123456789");
    const std::string b = file("b/copy.txt", "123456789");
    // Differs from the other two only in its last byte, so its size matches and only its CRC
    // differs.
    const std::string changed = file("c/copy.txt", "123456780");
    const std::string type = FileTypeDescription(".txt");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> rows; // every line but the creation date's
    };
    // The Folder row is marked in every case but the file compared with itself; the CRC row is
    // marked only when contents differ, and with --no-crc both its cells are empty and unmarked.
    const Case cases[] = {
        {"identical copies",
         {a, b},
         {row(false, "Filename:", "copy.txt", "copy.txt"), row(true, "Folder:", dir_ / "a", dir_ / "b"),
          row(false, "Size:", "9 bytes", "9 bytes"), row(false, "Type:", type, type),
          row(false, "Modify date:", kModify, kModify), row(false, "Access date:", kAccess, kAccess),
          row(false, "Attributes:", " Archive", " Archive"),
          row(false, "CRC Value:", "CBF43926 file contents are identical", "CBF43926 file contents are identical")}},
        {"one byte differs",
         {a, changed},
         {row(false, "Filename:", "copy.txt", "copy.txt"), row(true, "Folder:", dir_ / "a", dir_ / "c"),
          row(false, "Size:", "9 bytes", "9 bytes"), row(false, "Type:", type, type),
          row(false, "Modify date:", kModify, kModify), row(false, "Access date:", kAccess, kAccess),
          row(false, "Attributes:", " Archive", " Archive"),
          row(true, "CRC Value:", "CBF43926 file contents differ", "B2288182 file contents differ")}},
        {"without CRC",
         {"--no-crc", a, changed},
         {row(false, "Filename:", "copy.txt", "copy.txt"), row(true, "Folder:", dir_ / "a", dir_ / "c"),
          row(false, "Size:", "9 bytes", "9 bytes"), row(false, "Type:", type, type),
          row(false, "Modify date:", kModify, kModify), row(false, "Access date:", kAccess, kAccess),
          row(false, "Attributes:", " Archive", " Archive"), row(false, "CRC Value:", "", "")}},
        {"a file with itself",
         {a, a},
         {row(false, "Filename:", "copy.txt", "copy.txt"), row(false, "Folder:", dir_ / "a", dir_ / "a"),
          row(false, "Size:", "9 bytes", "9 bytes"), row(false, "Type:", type, type),
          row(false, "Modify date:", kModify, kModify), row(false, "Access date:", kAccess, kAccess),
          row(false, "Attributes:", " Archive", " Archive"),
          row(false, "CRC Value:", "CBF43926 file contents are identical", "CBF43926 file contents are identical")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reading a file moves its access time on: each run starts from the
        // fixture's times.
        for (const char* f : {"a/copy.txt", "b/copy.txt", "c/copy.txt"})
            dir_.setTimes(f, kJan2, kJan2 + 86400);
        const RunResult r = compare(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::vector<std::string> lines = linesOf(r.out);
        // Nine lines: the eight rows listed in each case plus the creation date, which the fixture
        // does not set.
        ASSERT_EQ(lines.size(), 9u) << r.out;
        // The first 17 characters are the mark, tab, "Creation date:" and tab; the mark is read
        // from the output itself, so only the layout is checked and either mark passes.
        EXPECT_EQ(lines[4].substr(0, 17), row(lines[4][0] == '*', "Creation date:", "", "").substr(0, 17));
        // Dropping the creation row leaves exactly the case's eight expected rows, in order.
        lines.erase(lines.begin() + 4);
        EXPECT_EQ(lines, c.rows);
    }
}

TEST_F(CompareCli, VersionLinesFollowWhileEitherFileHasThem)
{
    const std::string exe =
        file("a/tool.exe", pefixture::peImage(pefixture::versionBlock(pefixture::typicalStrings())));
    const std::string other =
        file("b/tool.exe", pefixture::peImage(pefixture::versionBlock({{"CompanyName", "Other\tTools"}})));
    const std::string plain = file("b/plain.txt", "text");

    RunResult r = compare({"--no-crc", exe, other});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = linesOf(r.out);
    // Twenty lines: the nine base rows, then eleven version rows from index 9; a string missing
    // from a block still gets its row, with an empty value, as Trademarks shows.
    ASSERT_EQ(lines.size(), 20u) << r.out;
    // Marked because the company values differ; the TAB in the second value is written as a space
    // here, unlike file names, where it becomes "?".
    EXPECT_EQ(lines[9], row(true, "Version:", "Company: Northwind Tools", "Company: Other Tools"));
    EXPECT_EQ(lines[14], row(false, "Version:", "Trademarks: ", "Trademarks: "));

    // Against a file without version information the lists still show, the
    // shorter one ending after "Extended profile absent", and nothing is
    // marked.
    r = compare({"--no-crc", exe, plain});
    lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 20u) << r.out;
    // The plain file's column starts with "Extended profile absent" and is empty below it, and no
    // version row is marked even though the texts differ.
    EXPECT_EQ(lines[9], row(false, "Version:", "Company: Northwind Tools", "Extended profile absent"));
    EXPECT_EQ(lines[10], row(false, "Version:", "File description: Sample program", ""));

    // Neither has any: no version rows.
    r = compare({"--no-crc", plain, plain});
    // With no version data on either side, only the nine base rows remain.
    EXPECT_EQ(linesOf(r.out).size(), 9u) << r.out;
}

TEST_F(CompareCli, NamesAndFoldersAreTakenFromThePathsAsGiven)
{
    // A name with a high byte, a TAB and a trailing space; the expected name keeps the bytes and
    // spaces and writes the TAB as "?".
    const std::string odd = file("a/\xff tab\there .txt ", "x");
    const std::string big = dir_ / "big.bin";
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 4294967305 is 2^32 + 9, a size past what 32 bits hold; ftruncate sets it without writing
    // data, and the Size row must still show it in full.
    ASSERT_EQ(::ftruncate(fd, 4294967305LL), 0);
    ::close(fd);
    struct Case {
        std::string path, name, folder;
    };
    // Trailing slashes are dropped before the name is taken: "/tmp//" gives "tmp" in "/", "/"
    // gives an empty name in "/", and a bare name lies in ".".
    const Case cases[] = {
        {odd, "\xff tab?here .txt ", dir_ / "a"},
        {dir_ / "a/", "a", dir_.path()},
        {"/", "", "/"},
        {"/tmp//", "tmp", "/"},
        {"plain-name-nowhere", "plain-name-nowhere", "."},
    };
    for (const Case& c : cases) {
        // "--" ends the options so each path is read as a file; whether the comparison succeeds is
        // not checked here, only the name, folder and size cells.
        const RunResult r = compare({"--no-crc", "--", c.path, big});
        EXPECT_EQ(rowOf(r, "Filename:"), row(false, "Filename:", c.name, "big.bin")) << c.path;
        EXPECT_EQ(textsOf(r, "Folder:"), std::pair(c.folder, dir_.path())) << c.path;
        EXPECT_EQ(textsOf(r, "Size:").second, "4,294,967,305 bytes") << c.path;
    }
}

TEST_F(CompareCli, FilesThatCannotBeComparedAreReported)
{
    const std::string a = file("a/copy.txt", "123456789");
    const std::string empty = file("a/empty.txt", "");
    const std::string link = dir_ / "a/link.txt";
    ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
    const std::string fifo = dir_ / "a/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string gone = dir_ / "b/gone.txt";
    struct Case {
        std::string left, right, err;
    };
    // Each side that fails gets its own line on standard error and the status is 1: an empty file
    // cannot be mapped, and the link, the fifo and the folder cannot be opened.
    const Case cases[] = {
        {a, gone, "kelvane-cli compare: " + gone + ": no such file or folder\n"},
        {a, empty, "kelvane-cli compare: " + empty + ": Could not create file mapping object\n"},
        {link, fifo,
         "kelvane-cli compare: " + link + ": Could not open file " + link + "\nkelvane-cli compare: " + fifo +
             ": Could not open file " + fifo + "\n"},
        {dir_ / "a", a, "kelvane-cli compare: " + dir_ / "a" + ": Could not open file " + dir_ / "a" + "\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = compare({c.left, c.right});
        EXPECT_EQ(r.status, 1) << c.right;
        EXPECT_EQ(r.err, c.err);
        // When either side cannot be read, the CRC row stays empty and unmarked.
        EXPECT_EQ(rowOf(r, "CRC Value:"), row(false, "CRC Value:", "", "")) << c.right;
    }
    // A gone file shows its name and folder and nothing else.
    const RunResult r = compare({a, gone});
    EXPECT_EQ(rowOf(r, "Filename:"), row(false, "Filename:", "copy.txt", "gone.txt"));
    // The gone side's cells are empty, which differs from the other side, so Size and Attributes
    // are marked.
    EXPECT_EQ(rowOf(r, "Size:"), row(true, "Size:", "9 bytes", ""));
    EXPECT_EQ(rowOf(r, "Attributes:"), row(true, "Attributes:", " Archive", ""));
    // A link shows its own details: a system entry.
    EXPECT_EQ(rowOf(compare({"--no-crc", link, a}), "Attributes:"), row(true, "Attributes:", " System", " Archive"));
}

TEST(CompareCliArguments, AnythingButTwoFilesGivesTheUsage)
{
    // Too few or too many files, an unknown option, and --no-crc with one file each give status 2,
    // nothing on standard output and the usage on standard error.
    const std::vector<std::string> cases[] = {{}, {"a"}, {"a", "b", "c"}, {"--bogus", "a", "b"}, {"--no-crc", "a"}};
    for (const auto& args : cases) {
        const RunResult r = compare(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(kUsage), std::string::npos) << r.err;
    }
    const RunResult help = runProgram(KELVANE_CLI, {"--help"});
    // The top-level help lists compare with its usage, indented by two spaces.
    EXPECT_NE(help.out.find("  compare [--no-crc] FILE1 FILE2\n"), std::string::npos) << help.out;
}
