/*
 * Runs ContentMatch over files written to a temporary folder and checks the groups, misses and
 * byte counters it reports. It also drives DupScan under the content criterion and checks the rows
 * and status it lists. Each file is described by a Listed entry, whose identity is taken without
 * following links. candidatesOf wraps a vector of these entries as ContentCandidates, and the
 * callbacks index that vector by reference. groupsOf runs the match and turns each group of
 * candidate indices back into names, which works because listedOf keeps the order of the names it
 * is given.
 */
#include "duplicates/contentmatch.h"
#include "duplicates/dupscan.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "platform/listedremoval.h"
#include "support/longpathchain.h"
#include "support/readaslimited.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fcntl.h>
#include <map>

namespace {

// A digest that says every file is the same: only the byte comparison can
// then keep different files apart.
class ConstantDigest : public ContentDigest {
public:
    // The bytes are dropped, so the result cannot depend on what the file holds.
    void add(const char*, size_t) override {}
    ContentHash result() override { return {42, 42}; }
};

// Each call of the returned factory makes a fresh ConstantDigest. onFirstUse runs once, when the
// first digest of the whole run is made. That gives a hook at the moment the digest stage begins,
// after the edge blocks have been compared.
DigestFactory constantDigests(std::function<void()> onFirstUse = {})
{
    // The flag lives in shared storage, so every copy of the lambda sees the same flag; a captured
    // plain bool would need a mutable lambda and would be separate in each copy.
    auto used = std::make_shared<bool>(false);
    return [onFirstUse, used] {
        if (onFirstUse && !*used) {
            *used = true;
            onFirstUse();
        }
        return std::unique_ptr<ContentDigest>(std::make_unique<ConstantDigest>());
    };
}

// Pseudo-random bytes, the same for the same seed.
std::string bytes(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    // The seed is scrambled first, so that nearby seeds start far apart. Unsigned arithmetic
    // wraps, so the overflow here and below is well defined.
    unsigned x = seed * 2654435761u + 1;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        // Each byte is the low 8 bits of x >> 16 after one linear congruential step; the lowest
        // bits of such a generator repeat with a short period.
        c = static_cast<char>(x >> 16);
    }
    return s;
}

// s is taken by value, so the caller's string stays as it was; at must be below s.size(), because
// operator[] is not checked.
std::string withByte(std::string s, size_t at, char c)
{
    s[at] = c;
    return s;
}

// EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
// value; a failed lookup returns the default FileIdentity.
FileIdentity identityOf(const std::string& path)
{
    FileIdentity id;
    EXPECT_TRUE(identityNoLinks(path, id)) << path;
    return id;
}

// A file to compare as a list of them gives it.
struct Listed {
    std::string folder;
    std::string name;
    // Files with equal identities are names of one file; tests overwrite size here to make the
    // listing disagree with the disk.
    FileIdentity identity;
    // Decides which name of a file with several names stands for it; listedOf numbers entries in
    // list order, and tests may renumber them.
    std::uint32_t walkOrder = 0;
};

// Files in the order given, each named by its path relative to dir.
std::vector<Listed> listedOf(const TempDir& dir, const std::vector<std::string>& names)
{
    std::vector<Listed> out;
    for (const std::string& n : names)
        out.push_back({dir.path(), n, identityOf(dir / n), static_cast<std::uint32_t>(out.size())});
    return out;
}

// The candidates of a list that outlives the comparison.
ContentCandidates candidatesOf(const std::vector<Listed>& listed)
{
    ContentCandidates out;
    out.count = static_cast<std::uint32_t>(listed.size());
    // All three callbacks hold a reference to listed and index it unchecked, so c must be below
    // count and the vector must outlive the match.
    out.nameOf = [&listed](std::uint32_t c, std::string_view& folder, std::string_view& name) {
        folder = listed[c].folder;
        name = listed[c].name;
    };
    out.identity = [&listed](std::uint32_t c) { return listed[c].identity; };
    out.walkOrder = [&listed](std::uint32_t c) { return listed[c].walkOrder; };
    return out;
}

using Groups = std::vector<std::vector<std::string>>;

Groups groupsOf(ContentMatch& match, const std::vector<std::string>& names)
{
    // groups() holds candidate indices, which index names directly because listedOf keeps the
    // given order.
    EXPECT_TRUE(match.run());
    Groups out;
    for (const auto& g : match.groups()) {
        out.emplace_back();
        for (const std::uint32_t i : g)
            out.back().push_back(names[i]);
    }
    return out;
}

Groups matchOf(const TempDir& dir, const std::vector<std::string>& names, DigestFactory digests = {},
               unsigned threads = 2)
{
    // The list is local, but it outlives the run, which finishes inside groupsOf before this
    // function returns.
    const std::vector<Listed> listed = listedOf(dir, names);
    ContentMatch match(candidatesOf(listed));
    // Without a factory the match keeps its own digest, the XXH3 one named in the first test.
    if (digests)
        match.setDigestFactory(std::move(digests));
    match.setThreads(threads);
    return groupsOf(match, names);
}

// The extra 123 bytes leave the last read block partial.
constexpr size_t kBig = 3 * 1024 * 1024 + 123; // several read blocks

} // namespace

TEST(ContentMatch, StagesKeepApartWhatDiffersAnywhere)
{
    const std::string big = bytes(kBig, 1);
    const std::string mid = bytes(20000, 2);
    const std::string small = bytes(3000, 3);
    const std::string six = bytes(6000, 4); // between one and two edge blocks
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        Groups groups;
    };
    const std::vector<Case> cases{
        {"equal size, different first block", {{"a", mid}, {"b", withByte(mid, 10, 'x')}}, {}},
        {"equal first block, different last block", {{"a", mid}, {"b", withByte(mid, 19999, 'x')}}, {}},
        {"different only in the middle",
         {{"a", mid}, {"b", withByte(mid, 10000, static_cast<char>(mid[10000] + 1))}, {"c", mid}},
         {{"a", "c"}}},
        {"different in the middle of a file of several blocks",
         {{"a", big}, {"b", withByte(big, kBig / 2, static_cast<char>(big[kBig / 2] + 1))}, {"c", big}},
         {{"a", "c"}}},
        {"different after the first block of a file under two blocks",
         {{"a", six}, {"b", withByte(six, 5000, static_cast<char>(six[5000] + 1))}},
         {}},
        {"small files compared whole",
         {{"a", small}, {"b", withByte(small, 2999, 'x')}, {"c", small}, {"d", withByte(small, 2999, 'x')}},
         {{"a", "c"}, {"b", "d"}}},
        {"empty files never group", {{"a", ""}, {"b", ""}, {"c", ""}}, {}},
        {"two contents of one size, each a group, in candidate order",
         {{"a", withByte(mid, 10000, 'p')},
          {"b", withByte(mid, 10000, 'q')},
          {"c", withByte(mid, 10000, 'q')},
          {"d", withByte(mid, 10000, 'p')},
          {"e", withByte(mid, 10000, 'r')}},
         {{"a", "d"}, {"b", "c"}}},
        {"a copy with another size is no copy", {{"a", small}, {"b", small + "x"}}, {}},
    };
    // A std::map iterates by name, so candidates are numbered in name order, and expected groups
    // list names in that order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> names;
        for (const auto& [name, content] : c.files) {
            dir.write(name, content);
            names.push_back(name);
        }
        // Each case runs three ways. With the constant digest, only the byte comparison can tell
        // files apart. With five threads, the groups must not depend on how work is split.
        EXPECT_EQ(matchOf(dir, names), c.groups) << "with the XXH3 digest";
        EXPECT_EQ(matchOf(dir, names, constantDigests()), c.groups) << "with a digest that is always the same";
        EXPECT_EQ(matchOf(dir, names, {}, 5), c.groups) << "with five threads";
    }
}

// Hard links share one identity and so form one candidate. Names alone therefore never group, and
// a copy groups with the name that has the lowest walk order. In the fourth case, a2 has order 0
// and stands for a, a3 and itself.
TEST(ContentMatch, NamesOfOneFileAreOneCandidateByTheFirstNameMet)
{
    const std::string content = bytes(10000, 5);
    struct Case {
        const char* what;
        std::vector<std::string> links; // further names of "a"
        std::vector<std::string> copies;
        std::vector<std::uint32_t> walkOrder; // of "a", the links, the copies
        Groups groups;
    };
    const std::vector<Case> cases{
        {"two names alone", {"a2"}, {}, {0, 1}, {}},
        {"three names alone", {"a2", "a3"}, {}, {0, 1, 2}, {}},
        {"two names and a copy", {"a2"}, {"c"}, {0, 1, 2}, {{"a", "c"}}},
        {"the name met first stands", {"a2", "a3"}, {"c"}, {2, 0, 1, 3}, {{"a2", "c"}}},
        {"two copies, each linked", {"a2"}, {"c"}, {1, 0, 2}, {{"a2", "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("a", content);
        std::vector<std::string> names{"a"};
        for (const std::string& l : c.links) {
            ASSERT_EQ(::link((dir / "a").c_str(), (dir / l).c_str()), 0);
            names.push_back(l);
        }
        for (const std::string& copy : c.copies) {
            dir.write(copy, content);
            names.push_back(copy);
        }
        std::vector<Listed> listed = listedOf(dir, names);
        // One walk order per name: "a" first, then the links, then the copies.
        for (size_t i = 0; i < listed.size(); ++i)
            listed[i].walkOrder = c.walkOrder[i];
        ContentMatch match(candidatesOf(listed));
        EXPECT_EQ(groupsOf(match, names), c.groups);
    }
}

// A file gone or changed since it was listed leaves in silence: nothing of
// the listed file is left to read. One that cannot be read is named.
TEST(ContentMatch, FilesThatCannotBeReadAsListedLeaveTheirGroup)
{
    const std::string content = bytes(10000, 6);
    struct Case {
        const char* what;
        std::function<void(TempDir&, std::vector<Listed>&)> spoil; // "b" before the run
        Groups groups;
        std::vector<std::string> missed; // "NAME: REASON"
    };
    const std::vector<Case> cases{
        {"vanished", [](TempDir& d, auto&) { ::unlink((d / "b").c_str()); }, {{"a", "c"}}, {}},
        {"replaced by a FIFO",
         [](TempDir& d, auto&) {
             ::unlink((d / "b").c_str());
             ::mkfifo((d / "b").c_str(), 0644);
         },
         {{"a", "c"}},
         {}},
        {"replaced by a link to a copy",
         [](TempDir& d, auto&) {
             ::unlink((d / "b").c_str());
             // An ASSERT inside this lambda returns only from the lambda, not from the test.
             ASSERT_EQ(::symlink("a", (d / "b").c_str()), 0);
         },
         {{"a", "c"}},
         {}},
        {"changed since it was listed",
         [](TempDir& d, auto&) { d.write("b", withByte(bytes(10000, 6), 0, 'x')); },
         {{"a", "c"}},
         {}},
        {"listed with another size", [](TempDir&, auto& c) { c[1].identity.size = 9999; }, {{"a", "c"}}, {}},
        {"not to be read",
         [](TempDir& d, auto&) { ::chmod((d / "b").c_str(), 0); },
         {{"a", "c"}},
         {"b: Permission denied"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::vector<std::string> names{"a", "b", "c"};
        for (const std::string& n : names)
            dir.write(n, content);
        std::vector<Listed> listed = listedOf(dir, names);
        // Runs after the identities were taken, so the listing describes b as it was before the
        // spoil.
        c.spoil(dir, listed);
        ContentMatch match(candidatesOf(listed));
        const ReadAsLimited limited; // the workers start on this thread
        EXPECT_EQ(groupsOf(match, names), c.groups);
        std::vector<std::string> missed;
        for (const ReadMisses::Miss& m : match.misses().named())
            missed.push_back(m.path.substr(dir.path().size() + 1) + ": " + ReadMisses::reason(m.error));
        EXPECT_EQ(missed, c.missed);
    }
}

// The digest stage runs after the edge blocks were found equal; a file
// changed then is caught by the byte comparison, whatever the digest says.
TEST(ContentMatch, AFileChangedBetweenTheStagesIsNoCopy)
{
    TempDir dir;
    const std::string content = bytes(kBig, 7);
    const std::vector<std::string> names{"a", "b"};
    for (const std::string& n : names)
        dir.write(n, content);
    const std::vector<Listed> listed = listedOf(dir, names);
    ContentMatch match(candidatesOf(listed));
    const std::string b = dir / "b";
    // The hook rewrites one byte of b when the first digest is made, well inside the file and far
    // from both ends. Every digest is equal, so only the final byte comparison can see the change.
    match.setDigestFactory(constantDigests([b] {
        const int fd = ::open(b.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "!", 1, 1000000), 1);
        ::close(fd);
    }));
    EXPECT_EQ(groupsOf(match, names), Groups{});
}

TEST(ContentMatch, AbortStopsInsideALargeFileAndListsNothing)
{
    TempDir dir;
    // truncate fills with zeros that take no disk space, but reading them still takes time.
    constexpr FileSize kSize = FileSize{8} << 30; // sparse: nothing on the disk
    const std::vector<std::string> names{"a", "b"};
    for (const std::string& n : names) {
        dir.write(n);
        ASSERT_EQ(::truncate((dir / n).c_str(), kSize), 0);
    }
    const std::vector<Listed> listed = listedOf(dir, names);
    ContentMatch match(candidatesOf(listed));
    // The callback aborts as soon as any byte has been read. run must then return false and leave
    // groups() empty.
    EXPECT_FALSE(match.run([&] {
        if (match.bytesDone() > 0)
            match.abort();
    }));
    EXPECT_TRUE(match.groups().empty());
    EXPECT_EQ(match.bytesTotal(), 2 * kSize);
    // Done staying under half of one file shows the abort is honoured while a file is being read,
    // not only between files.
    EXPECT_LT(match.bytesDone(), kSize / 2);
}

TEST(ContentMatch, ProgressEndsAtTheBytesOfTheCandidates)
{
    TempDir dir;
    const std::string content = bytes(kBig, 8);
    dir.write("a", content);
    dir.write("b", content);
    dir.write("c", withByte(content, 5, 'x'));
    // alone is the only file of its size, so it is never read and is left out of bytesTotal.
    dir.write("alone", bytes(100, 1));
    const std::vector<std::string> names{"a", "b", "c", "alone"};
    const std::vector<Listed> listed = listedOf(dir, names);
    ContentMatch match(candidatesOf(listed));
    EXPECT_EQ(groupsOf(match, names), (Groups{{"a", "b"}}));
    EXPECT_EQ(match.bytesTotal(), 3 * static_cast<FileSize>(kBig));
    // c differs at byte 5 and drops out after the first block. Done must still reach total, so the
    // bytes skipped for a dropped file count as done.
    EXPECT_EQ(match.bytesDone(), match.bytesTotal());
}

TEST(DupScanContents, GroupsCopiesByTheNameTheWalkMetFirst)
{
    TempDir dir;
    const std::string x = bytes(5000, 9);
    const std::string y = withByte(x, 4000, 'y');
    dir.write("root/a", x);
    dir.mkdir("root/sub");
    ASSERT_EQ(::link((dir / "root/a").c_str(), (dir / "root/sub/b").c_str()), 0);
    dir.write("root/c", x);
    // p has no copy inside root; its other name in outside is never walked, so p does not group.
    dir.write("root/p", y);
    dir.write("outside/keep");
    ASSERT_EQ(::link((dir / "root/p").c_str(), (dir / "outside/p-link").c_str()), 0);
    // Empty files never group, as in the first test.
    dir.write("root/e1");
    dir.write("root/e2");

    DupScanOptions options;
    options.matchCriterion = kContentCriterion;
    options.lowBound = 0;
    // Two fresh scans of the same tree must list the same rows.
    for (int run = 0; run < 2; ++run) {
        DupScan scan(options);
        ASSERT_TRUE(scan.scanRoot(dir / "root"));
        scan.finish();
        std::vector<std::string> rows;
        std::array<std::string_view, 7> cells;
        for (size_t i = 0; i < scan.resultCount(); ++i) {
            scan.resultCells(i, cells);
            rows.push_back(
                JoinPath(cells[static_cast<size_t>(DupColumn::Folder)], cells[static_cast<size_t>(DupColumn::Name)]));
        }
        // root/a is the other name of sub/b, met later: the walk lists a
        // folder's subfolders before its files.
        EXPECT_EQ(rows, (std::vector<std::string>{dir / "root/sub/b", dir / "root/c"}));
        EXPECT_EQ(scan.statusText(), "2 duplicates found");
        // The first row begins with the size, with a thousands separator and a tab.
        EXPECT_EQ(scan.resultLine(0).substr(0, 6), "5,000\t");
    }
}

// A copy whose path is longer than the system takes whole is read by steps
// from its folders at every stage (both ends, the digest, the bytes), and
// groups with the others.
TEST(DupScanContents, ACopyBeyondTheLongestPathGroupsWithTheOthers)
{
    TempDir dir;
    const std::string x = bytes(20000, 4);
    dir.write("root/a", x);
    dir.write("root/b", x);
    // A chain of 24 nested folders with 200-character names, so the path to c is longer than
    // PATH_MAX.
    const LongPathChain chain(dir / "root", std::string(200, 'd'), 24);
    const std::string deep = chain.write(24, "c", x);
    ASSERT_GT(deep.size(), size_t{PATH_MAX});
    DupScanOptions options;
    options.matchCriterion = kContentCriterion;
    options.lowBound = 0;
    DupScan scan(options);
    ASSERT_TRUE(scan.scanRoot(dir / "root"));
    scan.finish();
    EXPECT_EQ(scan.statusText(), "3 duplicates found");
    std::vector<std::string> rows;
    std::array<std::string_view, 7> cells;
    for (size_t i = 0; i < scan.resultCount(); ++i) {
        scan.resultCells(i, cells);
        rows.push_back(
            JoinPath(cells[static_cast<size_t>(DupColumn::Folder)], cells[static_cast<size_t>(DupColumn::Name)]));
    }
    // The deep copy is listed last, after the two files in root.
    EXPECT_EQ(rows, (std::vector<std::string>{dir / "root/a", dir / "root/b", deep}));
}

TEST(DupScanContents, AnAbortedScanListsNothing)
{
    TempDir dir;
    dir.write("one/a", bytes(5000, 1));
    dir.write("two/a", bytes(5000, 1));
    DupScanOptions options;
    options.matchCriterion = kContentCriterion;
    options.lowBound = 0;
    DupScan scan(options);
    // The scan is aborted when the walk reaches folder two. After finish, nothing is listed, not
    // even what was found in folder one.
    scan.setFolderCallback([&](const std::string& folder) {
        if (folder == dir / "two")
            scan.abortScan();
    });
    scan.scanRoot(dir.path());
    scan.finish();
    EXPECT_EQ(scan.resultCount(), 0u);
    EXPECT_EQ(scan.statusText(), "No files found.");
}

// Under the metadata criteria two names of one file may group; each row of
// a file with other names says so in its type cell, and the marker does not
// keep it from matching a copy on its type.
TEST(DupScanHardLinks, RowsOfFilesWithOtherNamesCarryTheMarker)
{
    TempDir dir;
    dir.write("x/a.txt", "12345");
    dir.mkdir("y");
    ASSERT_EQ(::link((dir / "x/a.txt").c_str(), (dir / "y/a.txt").c_str()), 0);
    dir.write("z/a.txt", "abcde");
    const std::string txt = FileTypeDescription(".txt");
    // Criteria 0 and 5 are the metadata criteria under test here, as the criterion table in the
    // pair tests shows.
    for (const int criterion : {0, 5}) {
        SCOPED_TRACE(criterion);
        DupScanOptions options;
        options.matchCriterion = criterion;
        options.lowBound = 0;
        DupScan scan(options);
        ASSERT_TRUE(scan.scanRoot(dir.path()));
        scan.finish();
        std::map<std::string, std::string> typeByFolder;
        std::array<std::string_view, 7> cells;
        for (size_t i = 0; i < scan.resultCount(); ++i) {
            scan.resultCells(i, cells);
            typeByFolder[std::string(cells[static_cast<size_t>(DupColumn::Folder)]).substr(dir.path().size())] =
                cells[static_cast<size_t>(DupColumn::Type)];
        }
        // z has other bytes but the same name, size and type, so it groups on metadata without the
        // marker; x and y both carry it.
        EXPECT_EQ(typeByFolder, (std::map<std::string, std::string>{
                                    {"/x", txt + " (hard link)"}, {"/y", txt + " (hard link)"}, {"/z", txt}}));
    }
}
