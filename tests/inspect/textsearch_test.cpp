// Searching a file: both directions, with and without case, matches that
// cross the boundary of the blocks the file is read in.

#include "support/tempdir.h"

#include "inspect/textsearch.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// Compares p with a starting at position at, folding both sides with tolower when matchCase is
// false; the cast to unsigned char keeps bytes above 0x7F valid for tolower. The caller must keep
// at + p.size() within a.
bool sameFolded(const std::string& a, std::size_t at, const std::string& p, bool matchCase)
{
    for (std::size_t i = 0; i < p.size(); ++i) {
        char x = a[at + i], y = p[i];
        if (!matchCase) {
            x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
            y = static_cast<char>(std::tolower(static_cast<unsigned char>(y)));
        }
        if (x != y)
            return false;
    }
    return true;
}

// A brute-force reference that lists every start, overlapping ones included, in ascending order;
// the test's lower_bound relies on that order.
std::vector<FileSize> allMatches(const std::string& hay, const std::string& p, bool matchCase)
{
    std::vector<FileSize> out;
    for (std::size_t i = 0; i + p.size() <= hay.size(); ++i)
        if (sameFolded(hay, i, p, matchCase))
            out.push_back(static_cast<FileSize>(i));
    return out;
}

} // namespace

TEST(TextSearch, AgreesWithPlainSearchAcrossBlockBoundaries)
{
    // The fixed seed keeps the haystack the same on every run, and pick stays in 0..5 so the
    // literal's terminating NUL is never chosen.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, 5);
    const char alphabet[] = "aAbB\n-";
    std::string hay;
    for (int i = 0; i < 3000; ++i)
        hay.push_back(alphabet[pick(rng)]);
    TempDir dir;
    FilePager pager;
    ASSERT_TRUE(pager.open(dir.write("hay.bin", hay)));
    const std::string patterns[] = {"a", "Ab", "bA-a", "\nB", "aaaaaaaaaaaaaaaaaaaa"};
    for (const std::string& p : patterns)
        for (const bool matchCase : {true, false})
            for (const std::size_t block : {std::size_t{5}, std::size_t{64}, std::size_t{1} << 20}) {
                SCOPED_TRACE(p + (matchCase ? " case" : " nocase") + " block " + std::to_string(block));
                const auto expected = allMatches(hay, p, matchCase);
                TextSearch search(p, matchCase, block);
                // Forward must give the first match at or after from. Backward must give the last
                // match starting strictly before from, so a match that begins at from is not found
                // backward.
                for (FileSize from = 0; from <= static_cast<FileSize>(hay.size()); from += 97) {
                    const auto next = std::lower_bound(expected.begin(), expected.end(), from);
                    const auto fwd = search.findForward(pager, from);
                    ASSERT_EQ(fwd, next == expected.end() ? std::nullopt : std::optional<FileSize>(*next));
                    const auto bwd = search.findBackward(pager, from);
                    ASSERT_EQ(bwd, next == expected.begin() ? std::nullopt : std::optional<FileSize>(*(next - 1)));
                }
            }
}

TEST(TextSearch, EdgesOfTheFileAndAbsentText)
{
    TempDir dir;
    FilePager pager;
    ASSERT_TRUE(pager.open(dir.write("f.txt", "Hello world\nhello")));
    TextSearch hello("hello", true);
    EXPECT_EQ(hello.findForward(pager, 0), 12);
    // The file is 17 bytes. Searching back from the end finds the match that ends there; from 12,
    // no case-sensitive match starts earlier.
    EXPECT_EQ(hello.findBackward(pager, 17), 12);
    EXPECT_EQ(hello.findBackward(pager, 12), std::nullopt);
    TextSearch anyHello("HELLO", false);
    EXPECT_EQ(anyHello.findForward(pager, 0), 0);
    EXPECT_EQ(anyHello.findForward(pager, 1), 12);
    EXPECT_EQ(TextSearch("absent", false).findForward(pager, 0), std::nullopt);
    // An empty pattern and a pattern longer than the file both find nothing.
    EXPECT_EQ(TextSearch("", false).findForward(pager, 0), std::nullopt);
    EXPECT_EQ(TextSearch("Hello world\nhello!", false).findForward(pager, 0), std::nullopt);
}
