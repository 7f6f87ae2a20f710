#include "core/searchpath.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets PATH for one test and puts the old value (or its absence) back.
class SearchPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("PATH"))
            savedPath_ = old;
    }
    void TearDown() override
    {
        if (savedPath_)
            setenv("PATH", savedPath_->c_str(), 1);
        else
            unsetenv("PATH");
        SearchPathList.clear();
    }
    std::optional<std::string> savedPath_;
};

using Entries = std::vector<std::string>;

} // namespace

TEST_F(SearchPathTest, PathIsSplitIntoUpperCaseEntriesAsWritten)
{
    struct Case {
        const char* path;
        Entries expected;
    };
    const Case cases[] = {
        {"/bin:/usr/bin", {"/BIN", "/USR/BIN"}},
        {"/bin:/usr/bin:", {"/BIN", "/USR/BIN"}},                        // no empty last entry
        {"/bin::/usr/bin", {"/BIN", "", "/USR/BIN"}},                    // an empty inner entry stays
        {":/bin", {"", "/BIN"}},                                         // and so does an empty first one
        {"/opt/Tools/:/home/ann/bin", {"/OPT/TOOLS/", "/HOME/ANN/BIN"}}, // trailing '/' kept
        {"/opt/caf\xc3\xa9/bin", {"/OPT/CAF\xc3\xa9/BIN"}},              // bytes beyond ASCII untouched
        {"", {}},
        {":", {""}},
    };
    for (const Case& c : cases) {
        setenv("PATH", c.path, 1);
        SearchPathList = {"stale"};
        GetSearchPath();
        EXPECT_EQ(SearchPathList, c.expected) << "PATH=" << c.path;
    }
}

TEST_F(SearchPathTest, UnsetPathGivesAnEmptyList)
{
    unsetenv("PATH");
    GetSearchPath();
    EXPECT_TRUE(SearchPathList.empty());
    EXPECT_FALSE(IsOnSearchPath("/usr/bin"));
    EXPECT_FALSE(IsOnSearchPath(""));
}

TEST_F(SearchPathTest, MembershipIsExactButIgnoresCase)
{
    setenv("PATH", "/usr/bin:/opt/Tools/:/home/ann/bin", 1);
    GetSearchPath();
    struct Case {
        const char* folder;
        bool onPath;
    };
    const Case
        cases[] =
            {
                {"/usr/bin", true},      {"/USR/BIN", true},    {"/Usr/Bin", true},
                {"/usr/bin/", false},    // a trailing separator is a character
                {"/usr/bin/X11", false}, // sub-folders are not on the path
                {"/usr", false},         {"/opt/tools/", true}, {"/opt/tools", false},
                {"/home/ann/bin", true}, {"", false},
            };
    for (const Case& c : cases)
        EXPECT_EQ(IsOnSearchPath(c.folder), c.onPath) << c.folder;
}
