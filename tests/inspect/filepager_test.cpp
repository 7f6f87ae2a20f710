#include "support/tempdir.h"

#include "inspect/filepager.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

// The kernel's files report size 0 but have content: it is read to its end.
TEST(FilePager, ASizeZeroFileWithContentIsReadToItsEnd)
{
    FilePager pager;
    ASSERT_TRUE(pager.open("/proc/self/status"));
    ASSERT_GT(pager.size(), 0);
    std::string text(static_cast<std::size_t>(pager.size()), '\0');
    EXPECT_EQ(pager.read(0, text.data(), text.size()), text.size());
    EXPECT_EQ(text.rfind("Name:", 0), 0u);
    EXPECT_NE(text.find("\nPid:"), std::string::npos);
    EXPECT_FALSE(pager.refreshSize()); // shown as it was when read
}

// A really empty file stays an ordinary file: what is written later shows.
TEST(FilePager, AnEmptyFileThatGrowsShowsItsNewContent)
{
    TempDir dir;
    const std::string path = dir.write("empty.txt");
    FilePager pager;
    ASSERT_TRUE(pager.open(path));
    EXPECT_EQ(pager.size(), 0);
    std::ofstream(path) << "grown\n";
    EXPECT_TRUE(pager.refreshSize());
    EXPECT_EQ(pager.size(), 6);
    char buf[6];
    EXPECT_EQ(pager.read(0, buf, 6), 6u);
    EXPECT_EQ(std::string(buf, 5), "grown");
}
