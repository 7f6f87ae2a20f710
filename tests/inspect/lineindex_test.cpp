// The sparse line index: counts, line starts and offsets against a plain
// reference split, in every scanning path, and files that change size.

#include "support/tempdir.h"

#include "inspect/lineindex.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

// Line starts by the rules, byte by byte: "\n" ends a line, a line longer
// than maxLine is broken after maxLine bytes.
std::vector<FileSize> referenceStarts(const std::string& s, std::size_t maxLine)
{
    std::vector<FileSize> starts;
    std::size_t start = 0;
    while (start < s.size()) {
        starts.push_back(static_cast<FileSize>(start));
        const std::size_t nl = s.find('\n', start);
        const std::size_t limit = start + maxLine; // a "\n" here still ends the line
        if (nl != std::string::npos && nl <= limit)
            start = nl + 1;
        else if (limit < s.size())
            start = limit;
        else
            start = s.size();
    }
    return starts;
}

std::string randomText(std::mt19937& rng, std::size_t n, int newlineOneIn, int maxRun)
{
    std::string s;
    std::uniform_int_distribution<int> pick(0, newlineOneIn - 1);
    std::uniform_int_distribution<int> run(0, maxRun);
    while (s.size() < n) {
        if (pick(rng) == 0)
            s.push_back('\n');
        else
            s.append(static_cast<std::size_t>(run(rng)), static_cast<char>('a' + s.size() % 26));
    }
    s.resize(n);
    return s;
}

struct Indexed {
    explicit Indexed(const std::string& path, LineIndexOptions o = {}) : index(pager, o)
    {
        pager.open(path);
        index.reset();
    }
    FilePager pager;
    LineIndex index;
};

} // namespace

TEST(LineIndex, CountsLinesOfSmallFiles)
{
    const struct {
        const char* text;
        std::int64_t lines;
    } cases[] = {
        {"", 0},          {"a", 1},          {"a\n", 1},         {"a\nb", 2},           {"\n\n", 2},
        {"a\nb\nc\n", 3}, {"a\r\nb\r\n", 2}, {"a\r\nb\r\nc", 3}, {"only\rcarriage", 1},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Indexed f(dir.write("f.txt", c.text));
        f.index.finish();
        EXPECT_EQ(f.index.lineCount(), c.lines);
    }
}

TEST(LineIndex, MatchesReferenceInEveryScanningPath)
{
    std::mt19937 rng(7);
    TempDir dir;
    const struct {
        LineIndexOptions options;
        int newlineOneIn, maxRun;
    } cases[] = {
        {{7, 3, 64}, 4, 5},          // breaks everywhere, byte-by-byte path only
        {{64, 1, 64}, 8, 30},        // shortest line the block path takes, a checkpoint per line
        {{100, 5, 1000}, 30, 40},    // long lines broken in both paths
        {{4096, 1024, 4096}, 6, 20}, // ordinary text
        {{4096, 2, 333}, 2, 1},      // a newline in almost every byte
        {{2048, 3, 4096}, 20, 200},  // lines of every length around the break: counted and scanned chunks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.maxLineBytes);
        const std::string text = randomText(rng, 20000, c.newlineOneIn, c.maxRun) + "tail without newline";
        const auto ref = referenceStarts(text, c.options.maxLineBytes);
        Indexed f(dir.write("f.txt", text), c.options);
        f.index.finish();
        ASSERT_EQ(f.index.lineCount(), static_cast<std::int64_t>(ref.size()));
        for (std::size_t n = 0; n < ref.size(); ++n)
            ASSERT_EQ(f.index.lineStart(static_cast<std::int64_t>(n)), ref[n]) << "line " << n;
        EXPECT_EQ(f.index.lineStart(static_cast<std::int64_t>(ref.size())), std::nullopt);
        for (std::size_t n = 0; n < ref.size(); n += 7) {
            const FileSize last = n + 1 < ref.size() ? ref[n + 1] - 1 : static_cast<FileSize>(text.size()) - 1;
            EXPECT_EQ(f.index.lineOfOffset(ref[n]), static_cast<std::int64_t>(n));
            EXPECT_EQ(f.index.lineOfOffset(last), static_cast<std::int64_t>(n));
        }

        // The file's own lines: each shown line names the file line it is
        // part of, and each file line's first shown line is found again.
        const auto fileLines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        EXPECT_EQ(f.index.fileLineCount(), fileLines);
        std::vector<std::int64_t> firstOfFileLine;
        for (std::size_t n = 0; n < ref.size(); ++n) {
            const auto before = static_cast<std::size_t>(ref[n]);
            const auto fileLine = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before), '\n');
            const std::size_t nl = text.rfind('\n', before == 0 ? 0 : before - 1);
            const auto place = f.index.placeOfLine(static_cast<std::int64_t>(n));
            ASSERT_TRUE(place) << "line " << n;
            ASSERT_EQ(place->fileLine, fileLine) << "line " << n;
            ASSERT_EQ(place->fileLineStart, before == 0 || nl == std::string::npos ? 0 : nl + 1) << "line " << n;
            if (static_cast<std::int64_t>(firstOfFileLine.size()) == fileLine)
                firstOfFileLine.push_back(static_cast<std::int64_t>(n));
        }
        // Walked in a scattered order, so that the cache is no help.
        for (std::size_t k = 0; k < firstOfFileLine.size(); ++k) {
            const std::size_t f1 = (k * 7919) % firstOfFileLine.size();
            ASSERT_EQ(f.index.firstLineOfFileLine(static_cast<std::int64_t>(f1)), firstOfFileLine[f1])
                << "file line " << f1;
        }
        EXPECT_EQ(f.index.firstLineOfFileLine(fileLines), std::nullopt);
    }
}

TEST(LineIndex, CountsFileLinesOfLongLinesOnlyOnce)
{
    // Breaks fall on a line end, just before one, at the end of the file
    // and in a line that has no end.
    const struct {
        std::string text;
        std::int64_t lines, fileLines;
    } cases[] = {
        {std::string(8, 'x') + "\n", 1, 1},
        {std::string(9, 'x') + "\n", 2, 1},
        {std::string(16, 'x'), 2, 1},
        {std::string(17, 'x'), 3, 1},
        {"a\n" + std::string(20, 'x') + "\nb", 5, 3},
        {std::string(20, 'x') + "\n\n", 4, 2},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Indexed f(dir.write("f.txt", c.text), {8, 1, 64});
        f.index.finish();
        EXPECT_EQ(f.index.lineCount(), c.lines);
        EXPECT_EQ(f.index.fileLineCount(), c.fileLines);
    }

    // Cut inside the second long line: the count goes on from what is kept.
    const std::string text = "a\n" + std::string(20, 'x') + "\n" + std::string(20, 'y') + "\n";
    const std::string path = dir.write("g.txt", text);
    Indexed g(path, {8, 1, 64});
    g.index.finish();
    ASSERT_EQ(g.index.fileLineCount(), 3);
    ASSERT_EQ(truncate(path.c_str(), 33), 0);
    ASSERT_TRUE(g.pager.refreshSize());
    g.index.fileResized();
    g.index.finish();
    EXPECT_EQ(g.index.lineCount(), 6);
    EXPECT_EQ(g.index.fileLineCount(), 3);
    EXPECT_EQ(g.index.firstLineOfFileLine(2), 4);
}

TEST(LineIndex, CountStaysUnknownUntilTheEndIsReached)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "line " + std::to_string(i) + "\n";
    Indexed f(dir.write("f.txt", text), {4096, 16, 4096});
    std::int64_t known = 0;
    int steps = 0;
    while (!f.index.advance(4096)) {
        EXPECT_EQ(f.index.lineCount(), std::nullopt);
        EXPECT_GE(f.index.knownLines(), known);
        known = f.index.knownLines();
        ++steps;
    }
    EXPECT_GT(steps, 5);
    EXPECT_EQ(f.index.lineCount(), 5000);
    // A line far ahead of the scan is found by scanning on to it.
    Indexed g(dir.path() + "/f.txt", {4096, 16, 4096});
    EXPECT_EQ(g.index.lineStart(2500), static_cast<FileSize>(text.find("line 2500")));
    EXPECT_FALSE(g.index.complete());
}

TEST(LineIndex, FollowsAFileThatShrinksAndGrows)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "row " + std::to_string(i) + "\n";
    const std::string path = dir.write("f.txt", text);
    Indexed f(path, {4096, 16, 1000});
    f.index.finish();
    ASSERT_EQ(f.index.lineCount(), 3000);

    // Cut in the middle of a line: the rest of it is still a line.
    const std::size_t cut = text.find("row 1234") + 3;
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cut)), 0);
    ASSERT_TRUE(f.pager.refreshSize());
    f.index.fileResized();
    EXPECT_EQ(f.index.lineCount(), std::nullopt);
    f.index.finish();
    EXPECT_EQ(f.index.lineCount(), 1235);
    EXPECT_EQ(f.index.lineStart(1234), static_cast<FileSize>(text.find("row 1234")));
    EXPECT_EQ(f.index.fileLineCount(), 1235);

    // Growing continues the open last line.
    std::ofstream(path, std::ios::app) << " 1234 continued\nnew\n";
    ASSERT_TRUE(f.pager.refreshSize());
    f.index.fileResized();
    f.index.finish();
    EXPECT_EQ(f.index.lineCount(), 1236);

    // A file that shrank without anyone telling the index: the scan notices.
    Indexed g(path, {4096, 16, 1000});
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    g.index.finish();
    EXPECT_EQ(g.index.lineCount(), 0);
    EXPECT_EQ(g.index.lineStart(0), std::nullopt);
}
