#include "duplicates/copycheck.h"

#include "platform/listedremoval.h"
#include "support/tempdir.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

FileIdentity identityOf(const std::string& path)
{
    FileIdentity id;
    EXPECT_TRUE(identityNoLinks(path, id)) << path;
    return id;
}

} // namespace

// The file asked about is "a", listed with "x/b" and "c" as one group of
// equal files. It may go only while a copy that stays is still a listed
// file with its bytes, reached without links; of a group marked whole,
// while another copy is still there to match it, or once none is left.
TEST(CopyCheck, AMarkedFileGoesOnlyWhileACopyThatStaysMatchesIt)
{
    const std::string same(300000, 's'); // more than one block
    std::string other = same;
    other[299999] = 'o';
    struct Case {
        const char* what;
        std::array<bool, 3> marked; // a, x/b, c
        std::string bListed;        // the bytes of x/b when listed
        std::function<void(const TempDir&)> meanwhile;
        bool mayGo;
    };
    const auto nothing = [](const TempDir&) {};
    const auto remove = [](const char* name) { return [name](const TempDir& t) { fs::remove(t / name); }; };
    const std::vector<Case> cases{
        {"a copy stays as listed", {true, false, true}, same, nothing, true},
        {"the copy that stays differs", {true, false, true}, other, nothing, false},
        {"the copy that stays went", {true, false, true}, same, remove("x/b"), false},
        {"another copy stays", {true, false, false}, same, remove("x/b"), true},
        {"the copy that stays was rewritten",
         {true, false, true},
         same,
         [&other](const TempDir& t) { std::ofstream(t / "x/b", std::ios::binary) << other; },
         false},
        {"the copy is reached through a link now",
         {true, false, true},
         same,
         [](const TempDir& t) {
             fs::rename(t / "x", t / "y");
             fs::create_directory_symlink(t / "y", t / "x");
         },
         false},
        {"the file itself was rewritten",
         {true, false, true},
         same,
         [&other](const TempDir& t) { std::ofstream(t / "a", std::ios::binary) << other; },
         false},
        {"every copy marked, others there", {true, true, true}, same, nothing, true},
        {"every copy marked, the others gone",
         {true, true, true},
         same,
         [](const TempDir& t) {
             fs::remove(t / "x/b");
             fs::remove(t / "c");
         },
         true},
        {"every copy marked, one gone, one changed",
         {true, true, true},
         same,
         [&other](const TempDir& t) {
             fs::remove(t / "x/b");
             std::ofstream(t / "c", std::ios::binary) << other;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::vector<std::string> paths{dir.write("a", same), dir.write("x/b", c.bListed), dir.write("c", same)};
        std::vector<CopyCheck::Copy> group;
        for (size_t i = 0; i < paths.size(); ++i)
            group.push_back({paths[i], identityOf(paths[i]), c.marked[i]});
        const FileIdentity listed = group[0].identity;
        CopyCheck check;
        check.addGroup(std::move(group));
        c.meanwhile(dir);
        EXPECT_EQ(check.mayRemove(paths[0], listed), c.mayGo);
        EXPECT_TRUE(check.mayRemove(dir / "not in a group", listed));
    }
}
