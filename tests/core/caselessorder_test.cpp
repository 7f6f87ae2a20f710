#include "core/caselessorder.h"
#include "platform/asciicase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>

namespace {

// The order the plain comparison gives, equal texts in the order given.
std::vector<std::uint32_t> plainOrder(const std::vector<std::string>& texts)
{
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return lessWithoutCase(texts[a], texts[b]); });
    return order;
}

std::vector<std::uint32_t> fastOrder(const std::vector<std::string>& texts)
{
    return OrderWithoutCase(std::vector<std::string_view>(texts.begin(), texts.end()));
}

} // namespace

TEST(OrderWithoutCase, SmallListsInTheirCaseFreeOrder)
{
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::vector<std::uint32_t> order;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {"/a"}, {0}},
        {"case is ignored, equal ones keep their order", {"/b", "/A", "/B", "/a"}, {1, 3, 0, 2}},
        {"a text before its continuations", {"/home/ann/x.txt2", "/home/ann/x.txt", "/home/ann/X.TXT10"}, {1, 2, 0}},
        {"all the same but the last byte after 16 more", {"/p/0123456789abcdefZ", "/p/0123456789ABCDEFy"}, {1, 0}},
        {"bytes above 127 after ASCII, and the '_' after letters", {"/\xc3\xa9", "/z", "/_", "/Y"}, {3, 1, 2, 0}},
        {"one text is the common beginning of all", {"/p/q", "/p", "/p/Q"}, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fastOrder(c.texts), c.order) << c.what;
        EXPECT_EQ(plainOrder(c.texts), c.order) << c.what;
    }

    // A text that ends just where sixteen bytes end, among longer ones that
    // agree on those sixteen: enough of them that the sort does not keep
    // their given order.
    std::vector<std::string> texts;
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < 40; ++i) {
        texts.push_back(i % 2 ? "/0123456789ABCDEFg" : "/0123456789abcdef");
        if (i % 2 == 0)
            order.push_back(i);
    }
    for (std::uint32_t i = 1; i < 40; i += 2)
        order.push_back(i);
    texts.emplace_back("/q");
    order.push_back(40);
    EXPECT_EQ(fastOrder(texts), order);
    EXPECT_EQ(plainOrder(texts), order);
    EXPECT_EQ(FirstWithoutCase(std::vector<std::string_view>(texts.begin(), texts.end()), 25),
              std::vector<std::uint32_t>(order.begin(), order.begin() + 25));
}

TEST(OrderWithoutCase, AgreesWithThePlainComparisonOnManyPaths)
{
    // Paths under one long folder, differing by case, length and in bytes
    // far along, with repeats.
    std::mt19937 rng(3);
    const char pool[] = "aAbBzZ_./\x7f\xe9";
    std::vector<std::string> texts;
    for (int i = 0; i < 80000; ++i) { // enough for the sort to share the work out
        std::string t = "/home/ann/Photos/";
        const int len = static_cast<int>(rng() % 30);
        for (int k = 0; k < len; ++k)
            t += pool[rng() % (sizeof pool - 1)];
        texts.push_back(t);
        if (rng() % 10 == 0)
            texts.push_back(upperAscii(t));
    }
    const std::vector<std::uint32_t> order = plainOrder(texts);
    EXPECT_EQ(fastOrder(texts), order);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{300}, texts.size() + 5}) {
        const auto first = FirstWithoutCase(views, count);
        ASSERT_EQ(first.size(), std::min(count, texts.size()));
        EXPECT_TRUE(std::equal(first.begin(), first.end(), order.begin())) << count;
    }

    // Ranks: equal texts share one, each new text in the order takes the next.
    std::vector<std::uint32_t> ranks(texts.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && !equalWithoutCase(texts[order[k - 1]], texts[order[k]]))
            ++rank;
        ranks[order[k]] = rank;
    }
    EXPECT_EQ(RanksWithoutCase(std::vector<std::string_view>(texts.begin(), texts.end())), ranks);
}
