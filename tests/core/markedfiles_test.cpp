#include "core/markedfiles.h"

#include "platform/listedremoval.h"
#include "support/longpathchain.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Deleting one name of a file with other names frees nothing: the marked
// bytes count such a file only while every one of its names is marked, and
// never while one of them (here none of a, b, c at first) is left unmarked,
// as a name outside the scanned folders always is. Until then the file
// keeps another name, where its bytes stay.
TEST(MarkedFiles, AFileWithOtherNamesCountsOnceEveryNameIsMarked)
{
    TempDir dir;
    const std::string a = dir.writeSized("a", 1000);
    const std::string b = dir / "b";
    const std::string c = dir / "c";
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    ASSERT_EQ(::link(a.c_str(), c.c_str()), 0);
    const std::string plain = dir.writeSized("plain", 50);
    FileIdentity linked;
    FileIdentity single;
    ASSERT_TRUE(identityNoLinks(a, linked));
    ASSERT_TRUE(identityNoLinks(plain, single));
    struct Step {
        std::string path;
        bool marking;
        int count;
        FileSize bytes;
        bool keepsAnotherName; // the file of a, b and c
    };
    const std::vector<Step> steps{
        {a, true, 1, 0, true},   {b, true, 2, 0, true},     {plain, true, 3, 50, true}, {c, true, 4, 1050, false},
        {b, false, 3, 50, true}, {b, true, 4, 1050, false}, {a, false, 3, 50, true},    {plain, false, 2, 0, true},
    };
    MarkedFiles marked;
    for (const Step& s : steps) {
        marked.toggle({s.path, {}}, s.marking);
        EXPECT_EQ(marked.count(), s.count) << (s.marking ? "mark " : "unmark ") << s.path;
        EXPECT_EQ(marked.bytes(), s.bytes) << (s.marking ? "mark " : "unmark ") << s.path;
        EXPECT_EQ(marked.keepsAnotherName(linked), s.keepsAnotherName) << (s.marking ? "mark " : "unmark ") << s.path;
    }
    marked.toggle({plain, {}}, true);
    EXPECT_FALSE(marked.keepsAnotherName(single));
    marked.clear();
    EXPECT_FALSE(marked.keepsAnotherName(linked)) << "not marked";
    marked.toggle({a, {}}, true);
    EXPECT_EQ(marked.bytes(), 0);
}

// Unmarking takes back what marking counted, even when the file grew or got
// another name in between: the total never drifts below what is marked.
TEST(MarkedFiles, UnmarkingAFileThatChangedTakesBackWhatWasCounted)
{
    TempDir dir;
    const std::string grows = dir.writeSized("grows", 50);
    const std::string linked = dir.writeSized("linked", 30);
    const std::string kept = dir.writeSized("kept", 7);
    MarkedFiles marked;
    for (const std::string& path : {grows, linked, kept})
        marked.toggle({path, {}}, true);
    ASSERT_EQ(marked.bytes(), 87);
    dir.writeSized("grows", 80);
    ASSERT_EQ(::link(linked.c_str(), (dir / "other name").c_str()), 0);
    marked.toggle({grows, {}}, false);
    marked.toggle({linked, {}}, false);
    EXPECT_EQ(marked.bytes(), 7);
}

} // namespace

namespace {

std::vector<std::string> pathsIn(const std::vector<ListedFile>& files)
{
    std::vector<std::string> paths;
    for (const ListedFile& f : files)
        paths.push_back(f.path);
    return paths;
}

// The deletion confirmation reads a snapshot while it is open: marking,
// unmarking or clearing afterwards must leave the snapshot as it was taken.
TEST(MarkedFiles, ASnapshotStaysAsItWasTakenWhateverIsMarkedAfterwards)
{
    MarkedFiles marked;
    marked.toggle({"/x/a", {}}, true);
    marked.toggle({"/x/b", {}}, true);
    const auto taken = marked.snapshot();
    marked.toggle({"/x/c", {}}, true);
    marked.toggle({"/x/a", {}}, false);
    EXPECT_EQ(pathsIn(*taken), (std::vector<std::string>{"/x/a", "/x/b"}));
    EXPECT_EQ(pathsIn(marked.files()), (std::vector<std::string>{"/x/b", "/x/c"}));
    const auto second = marked.snapshot();
    marked.clear();
    EXPECT_EQ(pathsIn(*second), (std::vector<std::string>{"/x/b", "/x/c"}));
    EXPECT_TRUE(marked.files().empty());
}

// Marking many at once ("Mark all") must leave the same count, bytes and
// list, in the same order, as marking each in turn: over more files than
// one thread looks up, with names of one file, a missing file and a folder
// among them, and after files marked one by one.
TEST(MarkedFiles, MarkingManyAtOnceEqualsMarkingEachInTurn)
{
    TempDir dir;
    std::vector<ListedFile> many;
    FileSize plainBytes = 0;
    for (int i = 0; i < 9000; ++i) {
        many.push_back({dir.writeSized("f" + std::to_string(i), i % 7), {}});
        plainBytes += i % 7;
    }
    const std::string a = dir.writeSized("a", 1000);
    const std::string b = dir / "b";
    const std::string c = dir / "c";
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    ASSERT_EQ(::link(a.c_str(), c.c_str()), 0);
    many.insert(many.begin() + 4500, {a, {}});
    many.push_back({c, {}});
    many.push_back({dir / "missing", {}});
    many.push_back({dir.path(), {}});

    for (const bool bMarkedFirst : {false, true}) {
        SCOPED_TRACE(bMarkedFirst ? "b marked first" : "nothing marked first");
        MarkedFiles eachInTurn;
        MarkedFiles atOnce;
        if (bMarkedFirst) {
            eachInTurn.toggle({b, {}}, true);
            atOnce.toggle({b, {}}, true);
        }
        for (const ListedFile& f : many)
            eachInTurn.toggle(f, true);
        atOnce.mark(many);
        EXPECT_EQ(atOnce.count(), eachInTurn.count());
        EXPECT_EQ(atOnce.bytes(), eachInTurn.bytes());
        EXPECT_EQ(pathsIn(atOnce.files()), pathsIn(eachInTurn.files()));
        // a counts once all three of its names are marked, and only then.
        EXPECT_EQ(atOnce.bytes(), plainBytes + (bMarkedFirst ? 1000 : 0));
        atOnce.toggle({c, {}}, false);
        EXPECT_EQ(atOnce.bytes(), plainBytes);
    }
}

} // namespace

// A file whose path is longer than the system takes whole counts as any
// other: of four files marked down a 3,000-level tree, three lie beyond
// 4,096 bytes. Marking them one by one and all at once counts the same.
TEST(MarkedFiles, FilesBeyondTheLongestPathCount)
{
    TempDir dir;
    const LongPathChain chain(dir.path(), "d", 3000);
    std::vector<ListedFile> files;
    for (const int level : {1, 2100, 2500, 3000})
        files.push_back({chain.write(level, "f", std::string(100, 'x')), {}});
    ASSERT_GT(files[1].path.size(), 4096u);
    MarkedFiles oneByOne;
    for (const ListedFile& f : files)
        oneByOne.toggle(f, true);
    EXPECT_EQ(oneByOne.totalsText(), "4 files 400 bytes");
    MarkedFiles atOnce;
    atOnce.mark(files);
    EXPECT_EQ(atOnce.totalsText(), "4 files 400 bytes");
    oneByOne.toggle(files[3], false);
    EXPECT_EQ(oneByOne.totalsText(), "3 files 300 bytes");
}
