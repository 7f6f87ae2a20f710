#include "duplicates/linestore.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The order the store promises, on whole texts: ASCII letters folded, NUL
// read as TAB, bytes compared in order, a text before its continuations,
// equal texts in the order added.
std::string folded(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c == '\0')
            c = '\t';
    }
    return s;
}

std::vector<size_t> referenceOrder(const std::vector<std::string>& texts)
{
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string x = folded(texts[a]);
        const std::string y = folded(texts[b]);
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
            return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        });
    });
    return order;
}

} // namespace

// Lines of the shape of a hog line: own text, two table texts, a field that
// runs from a table text into an own text, a table text. Their order is
// decided in each slot, across slot boundaries, past the eight bytes the sort
// compares at once, by a byte below TAB, by a separator against a TAB and by
// case alone; enough of them that the sort runs both its passes.
TEST(LineStore, SortsLinesOfSlotsAsTheirWholeTexts)
{
    const std::vector<std::string> sizes{"a", "A", "10", "1", "a\x01", "longer than eight"};
    const std::vector<std::string> dates{"d", "D\t"};
    const std::vector<std::string> folders{"/f", "/F", "/f\t", "", "/folder/with/a/long/name"};
    const std::vector<std::string> names{"/x", "/X", "", "/x\t"};
    const std::vector<std::string> types{"", "Text", "text"};

    LineStore store({{}, {0}, {1}, {-1, false}, {2}}, {{2}, {4}, {4}});
    std::vector<std::uint32_t> dateNumbers;
    for (const std::string& d : dates)
        dateNumbers.push_back(store.addToTable(0, d));
    std::vector<std::uint32_t> typeNumbers;
    for (const std::string& t : types)
        typeNumbers.push_back(store.addToTable(2, t));
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> fields;
    for (const std::string& folder : folders) {
        const std::uint32_t f = store.addToTable(1, folder);
        for (const std::string& size : sizes)
            for (size_t d = 0; d < dates.size(); ++d)
                for (const std::string& name : names)
                    for (size_t t = 0; t < types.size(); ++t) {
                        const std::array<std::string_view, 2> own{size, name};
                        const std::array<std::uint32_t, 3> numbers{dateNumbers[d], f, typeNumbers[t]};
                        ASSERT_TRUE(store.append(own, numbers));
                        texts.push_back(size + '\0' + dates[d] + '\0' + folder + name + '\0' + types[t]);
                        fields.push_back({size, dates[d], folder + name, types[t]});
                    }
    }
    ASSERT_EQ(store.size(), texts.size());

    store.sortCaseless();
    const std::vector<size_t> expected = referenceOrder(texts);
    std::array<std::string_view, LineStore::kMaxSlots> got;
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(store.addedIndex(i), expected[i]) << i;
        ASSERT_EQ(store.line(i).text(), texts[expected[i]]) << i;
        ASSERT_EQ(store.fields(i, got, joined), 4u);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 4), fields[expected[i]]) << i;
    }
}

// Enough lines that the sort shares them out among threads: sizes, folders
// with a long common beginning (runs that need many steps of sixteen bytes)
// and names that differ in case alone, drawn so that many lines are equal.
TEST(LineStore, SortsManyLinesAsTheirWholeTexts)
{
    const std::vector<std::string> sizes{"0", "12", "1,000", "1,000,000"};
    const std::string common = "/home/someone/a/rather/long/folder/that/every/line/shares/";
    LineStore store({{}, {0}, {-1, false}}, {{4}});
    std::vector<std::uint32_t> folders;
    for (int f = 0; f < 40; ++f)
        folders.push_back(store.addToTable(0, common + (f % 2 ? "Sub" : "sub") + std::to_string(f / 2)));
    std::mt19937 rng(7);
    std::vector<std::string> texts;
    for (int i = 0; i < 100'000; ++i) {
        const std::string& size = sizes[rng() % sizes.size()];
        const size_t folder = rng() % folders.size();
        const auto n = static_cast<unsigned>(rng() % 300);
        const std::string name = (n % 3 ? "/file" : "/FILE") + std::to_string(n / 3) + ".txt";
        const std::array<std::string_view, 2> own{size, name};
        const std::array<std::uint32_t, 1> number{folders[folder]};
        ASSERT_TRUE(store.append(own, number));
        texts.push_back(size + '\0' + common + (folder % 2 ? "Sub" : "sub") + std::to_string(folder / 2) + name);
    }

    store.sortCaseless();
    const std::vector<size_t> expected = referenceOrder(texts);
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(store.addedIndex(i), expected[i]) << i;
}

TEST(LineStore, KeepsLongTextsAndRefusesWhatItCannot)
{
    LineStore store({{}, {0}}, {{2}});
    for (size_t i = 0; i <= 0xFFFF; ++i)
        ASSERT_EQ(store.addToTable(0, "t"), i);
    EXPECT_EQ(store.addToTable(0, "one too many"), LineStore::kNoNumber);

    // An own text of 255 bytes or more has a longer length in front.
    const std::vector<std::string> owns{std::string(254, 'a'), std::string(255, 'b'), std::string(300, 'c')};
    const std::array<std::uint32_t, 1> number{7};
    for (const std::string& own : owns) {
        const std::array<std::string_view, 1> texts{own};
        ASSERT_TRUE(store.append(texts, number));
    }
    for (size_t i = 0; i < owns.size(); ++i)
        EXPECT_EQ(store.line(i).text(), owns[i] + '\0' + "t");
    // A line longer than a block is refused and the list stays as it was.
    const std::string block(LineStore::kBlockSize, 'x');
    const std::array<std::string_view, 1> blockText{block};
    EXPECT_FALSE(store.append(blockText, number));
    EXPECT_EQ(store.size(), owns.size());
}

// Runs of a few lines that share a long start are ordered from bytes copied
// out of each line once; lines that still tie past the copied bytes are
// compared on from there. Lines here differ before, at and far past that
// point, by case alone, by ending, and not at all (added order).
TEST(LineStore, SortsFewLinesThatTieFarIntoTheirTexts)
{
    const std::string start = "/a/start/every/line/shares/";
    std::vector<std::string> tails;
    for (const size_t at : {1, 40, 63, 64, 65, 200})
        for (const std::string& end : {"b"s, "B"s, "a"s, ""s, "b\x01"s, "\xC3\xA9"s, "b"s})
            tails.push_back(std::string(at, 'x') + end);
    LineStore store({{}, {0}, {-1, false}}, {{4}});
    const std::uint32_t folder = store.addToTable(0, start);
    std::vector<std::string> texts;
    // Few enough for runs of a few lines once the start is passed; the order
    // added is scrambled so that ties show.
    for (size_t i = 0; i < tails.size(); ++i) {
        const std::string& tail = tails[(i * 5) % tails.size()];
        const std::array<std::string_view, 2> own{"size", tail};
        const std::array<std::uint32_t, 1> number{folder};
        ASSERT_TRUE(store.append(own, number));
        texts.push_back("size"s + '\0' + start + tail);
    }
    store.sortCaseless();
    const std::vector<size_t> expected = referenceOrder(texts);
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(store.addedIndex(i), expected[i]) << i << ": " << texts[expected[i]];
}
