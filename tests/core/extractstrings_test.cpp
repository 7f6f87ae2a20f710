#include "core/extractstrings.h"
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string lines(const std::vector<std::string>& list)
{
    std::string out;
    for (const auto& l : list)
        out += l + "\n";
    return out;
}

// The file holding bytes, extracted with the viewer's lengths unless told.
std::string extract(TempDir& dir, const std::string& bytes, int minLen = 5, int maxLen = 100)
{
    const std::string source = dir.write("source.bin", bytes);
    const std::string target = dir / "strings.txt";
    const ExtractResult result = ExtractStringsToFile(source, target, minLen, maxLen);
    EXPECT_TRUE(result.ok) << result.message;
    return readAll(target);
}

std::string zeros(size_t n)
{
    return std::string(n, '\0');
}

} // namespace

TEST(ExtractStrings, WritesRunsOfTheRightLengthOncePerRepeat)
{
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const std::string run101(101, 'k');
    const std::string run102(102, 'k');
    const Case cases[] = {
        {"runs between zero bytes", "ab\0hello world\0"s, "hello world\n"},
        {"five characters are too few", "abcde\0"s, ""},
        {"six are enough", "abcdef\0"s, "abcdef\n"},
        {"a repeat in a row is written once", "abcdef\0abcdef\0\0ABCDEF.abcdef\n"s, "abcdef\nABCDEF\nabcdef\n"},
        {"the maximum plus one is kept", run101 + "\n", run101 + "\n"},
        {"one more is dropped", run102 + "\n" + "afterwards!", "afterwards\n"},
        {"digits and spaces belong to runs", "  2024 report 7;"s, "  2024 report 7\n"},
        {"punctuation ends a run", "hello, world!"s, " world\n"},
        {"other bytes end a run", "caf\xc3\xa9 au lait\xff"s, " au lait\n"},
        {"a run open at the end of the file is dropped", "readable text at the end"s, ""},
        {"a line of only tabs", "\t\t\t\t\t\t\t\t"s, ""},
        {"an empty file", ""s, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        EXPECT_EQ(extract(dir, c.bytes), c.text) << c.what;
    }
}

TEST(ExtractStrings, BlocksOf2048BytesAreScannedOnTheirOwn)
{
    TempDir dir;
    // A run across the boundary becomes two: the first part is still open at
    // the end of its block and dropped, the second is written.
    EXPECT_EQ(extract(dir, zeros(2040) + "abcdefgh" + "ijklmnop" + '\0'), "ijklmnop\n");
    // A run that fills a block to its last byte is dropped even though the
    // next block starts with the byte that ends it.
    EXPECT_EQ(extract(dir, zeros(2038) + "abcdefghij" + '\0' + "second run" + '\0'), "second run\n");
    // The line written last is remembered across blocks.
    EXPECT_EQ(extract(dir, "repeat me\n" + zeros(2038) + "repeat me\n" + "other line\n"), "repeat me\nother line\n");
}

TEST(ExtractStrings, OtherLengthsBoundTheRunsTheSameWay)
{
    TempDir dir;
    EXPECT_EQ(extract(dir, "ab.abc.abcd.abcde.", 2, 3), "abc\nabcd\n");
    EXPECT_EQ(extract(dir, "a.ab.", 0, 0), "a\n");
}

TEST(ExtractStrings, LongLinesGiveOnlyRunsThatFit)
{
    TempDir dir;
    // One run of 100,000 letters: every piece is too long or open at a block end.
    EXPECT_EQ(extract(dir, std::string(100000, 'x') + "\n"), "");

    // 100,000 characters of words and punctuation on one line.
    std::string line;
    for (int k = 0; line.size() < 100000; ++k)
        line += "word number " + std::to_string(k) + ";";
    const std::string text = extract(dir, line + "\n");
    std::istringstream in(text);
    int count = 0;
    for (std::string l; std::getline(in, l); ++count) {
        EXPECT_TRUE(l.size() >= 6 && l.size() <= 101) << l;
        EXPECT_EQ(l.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789 "), std::string::npos) << l;
    }
    EXPECT_GT(count, 5000);
}

TEST(ExtractStrings, TheSinkSeesTheLinesOfTheFile)
{
    TempDir dir;
    std::mt19937 rng(11);
    std::string bytes;
    const char alphabet[] = "abcXYZ 019\0\n.-\xe9";
    for (int k = 0; k < 20000; ++k)
        bytes += alphabet[rng() % (sizeof alphabet - 1)];
    const std::string source = dir.write("mixed \xff.bin", bytes);
    std::vector<std::string> seen;
    ASSERT_TRUE(ExtractStrings(source, 2, 8, [&seen](std::string_view l) { seen.emplace_back(l); }).ok);
    ASSERT_TRUE(ExtractStringsToFile(source, dir / "out.txt", 2, 8).ok);
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(readAll(dir / "out.txt"), lines(seen));
}

TEST(ExtractStrings, ASourceThatCannotBeOpenedWritesNoTarget)
{
    TempDir dir;
    dir.mkdir("folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Devices and FIFOs never end: they are no file to extract from.
    for (const std::string& source : {dir / "missing \xfe.bin", dir / "folder", std::string("/dev/zero"),
                                      std::string("/dev/urandom"), dir / "fifo"}) {
        SCOPED_TRACE(source);
        const std::string target = dir / "strings.txt";
        const ExtractResult result = ExtractStringsToFile(source, target, 5, 100);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "Could not open file " + source);
        EXPECT_FALSE(std::filesystem::exists(target));
        bool called = false;
        EXPECT_FALSE(ExtractStrings(source, 5, 100, [&called](std::string_view) { called = true; }).ok);
        EXPECT_FALSE(called);
    }
}

// A file written to while it is read (a growing log) is read up to the size
// it had when it was opened, so the extract ends.
TEST(ExtractStrings, ReadsNoMoreThanTheFileHeldWhenOpened)
{
    TempDir dir;
    const std::string source = dir.write("growing.log", "First line here\n");
    std::ofstream more(source, std::ios::app);
    std::vector<std::string> seen;
    const ExtractResult result = ExtractStrings(source, 5, 100, [&](std::string_view line) {
        if (seen.empty())
            more << std::string(5000, 'x') << "\nAnother line\n" << std::flush;
        seen.emplace_back(line);
    });
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(seen, std::vector<std::string>{"First line here"});
}

TEST(ExtractStrings, TheTargetIsEmptiedAndWriteFailuresThrow)
{
    TempDir dir;
    const std::string source = dir.write("source.bin", "first line\n");
    const std::string target = dir.write("strings.txt", "old contents that must go\nand more\n");
    ASSERT_TRUE(ExtractStringsToFile(source, target, 5, 100).ok);
    EXPECT_EQ(readAll(target), "first line\n");

    EXPECT_THROW(ExtractStringsToFile(source, dir / "no such folder/strings.txt", 5, 100), std::runtime_error);
    EXPECT_THROW(ExtractStringsToFile(source, "/dev/full", 5, 100), std::runtime_error);
}
