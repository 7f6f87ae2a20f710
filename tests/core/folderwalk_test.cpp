#include "core/folderwalk.h"

#include "core/texthelpers.h"
#include "platform/dirlist.h"
#include "support/deepchain.h"
#include "support/readaslimited.h"
#include "support/tempdir.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Events = std::vector<std::string>;

// The walk as one thread makes it: a folder is entered, its subfolders are
// walked in listing order, then it is entered again and its files listed.
void referenceWalk(const std::string& folder, Events& out)
{
    std::vector<std::string> subfolders;
    std::string files = "files " + folder + ":";
    listDirectory(folder, NamePattern("*.*"), faDirectory, [&](const DirEntry& e) {
        if ((e.attr & faDirectory) != 0)
            subfolders.push_back(JoinPath(folder, e.name));
        else
            files += " " + e.name;
    });
    out.push_back("enter " + folder);
    for (const std::string& sub : subfolders)
        referenceWalk(sub, out);
    out.push_back("enter " + folder);
    out.push_back(files);
}

// Folders from empty to thousands of files, a deep chain and a wide fan of
// empty folders, so that readers finish folders far out of the walk's order.
void makeUnevenTree(TempDir& dir)
{
    for (int f = 0; f < 3000; ++f)
        dir.write("big/f" + std::to_string(f));
    std::string chain = "deep";
    for (int level = 0; level < 12; ++level) {
        chain += "/d" + std::to_string(level);
        dir.write(chain + "/leaf");
    }
    for (int w = 0; w < 300; ++w)
        dir.mkdir("wide/w" + std::to_string(w));
    for (int m = 0; m < 40; ++m)
        for (int f = 0; f < (m * 37) % 211; ++f)
            dir.write("mixed/m" + std::to_string(m) + "/g" + std::to_string(f));
    dir.write("top.txt");
    dir.write("big/.hidden-folder/never");
}

dev_t deviceOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_dev;
}

// The names of a folder's files, as a reader sums them.
struct NamesSeen final : FolderReader::Summary {
    void add(const DirEntry& file) override { names += " " + file.name; }
    std::string names;
};

} // namespace

TEST(FolderWalk, KeepsTheOneThreadOrderOnFoldersOfVeryDifferentSizes)
{
    TempDir dir;
    makeUnevenTree(dir);
    Events expected;
    referenceWalk(dir.path(), expected);

    // Files listed, or summed by the readers into a summary of each folder.
    for (const bool summed : {false, true}) {
        SCOPED_TRACE(summed);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> offThread{0};
        const auto onCaller = [&] { offThread += std::this_thread::get_id() == caller ? 0 : 1; };
        Events seen;
        const FolderWalk::Callbacks callbacks{[&](const std::string& folder) {
                                                  onCaller();
                                                  seen.push_back("enter " + folder);
                                              },
                                              [&](const FolderReader::Listing& listing) {
                                                  onCaller();
                                                  std::string files = "files " + listing.folder + ":";
                                                  for (const FolderReader::File& f : listing.files)
                                                      files += " " + std::string(listing.name(f.name));
                                                  if (summed) {
                                                      EXPECT_TRUE(listing.files.empty());
                                                      files += static_cast<const NamesSeen&>(*listing.summary).names;
                                                  }
                                                  seen.push_back(files);
                                                  // A slow scan lets the readers run far ahead.
                                                  if (seen.size() % 64 == 0)
                                                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                              },
                                              onCaller,
                                              [&] {
                                                  onCaller();
                                                  return false;
                                              }};
        FolderWalk walk = summed ? FolderWalk([] { return std::make_unique<NamesSeen>(); }, callbacks)
                                 : FolderWalk([](const DirEntry&) { return true; }, callbacks);
        EXPECT_TRUE(walk.walkRoot(dir.path() + "/"));
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(walk.misses().empty());
        EXPECT_EQ(offThread, 0) << "a callback ran on a reader's thread";
    }
}

TEST(FolderReader, HandsOutUnevenFoldersInTheWalkOrderWhateverTheReadAhead)
{
    TempDir dir;
    makeUnevenTree(dir);
    Events reference;
    referenceWalk(dir.path(), reference);
    // Each folder is handed out when it is first entered.
    std::vector<std::string> expected;
    std::set<std::string> entered;
    for (const std::string& e : reference)
        if (e.rfind("enter ", 0) == 0 && entered.insert(e).second)
            expected.push_back(e.substr(6));

    for (const size_t readAhead : {size_t{0}, size_t{3}, size_t{500}, FolderReader::kDefaultReadAhead}) {
        SCOPED_TRACE(readAhead);
        FolderReader reader(
            dir.path(), deviceOf(dir.path()), [](const DirEntry&) { return true; }, FolderReader::kPlainFiles,
            readAhead);
        std::vector<std::string> order;
        FolderReader::Listing listing;
        while (reader.next(listing, [] { return true; }))
            order.push_back(reader.folder());
        EXPECT_EQ(order, expected);
    }
}

TEST(FolderWalk, AnAbortFromTheScanStopsReadersThatAreStillBusy)
{
    TempDir dir;
    for (int s = 0; s < 6; ++s)
        for (int f = 0; f < 200; ++f)
            dir.write("s" + std::to_string(s) + "/f" + std::to_string(f));

    // Readers take a while over every file: once the root is read, they
    // start on its subfolders; the scan enters the root, waits until they
    // are inside them, and aborts.
    std::atomic<int> filtered{0};
    bool abort = false;
    int listings = 0;
    FolderWalk walk(
        [&](const DirEntry&) {
            ++filtered;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        },
        {[&](const std::string&) {
             for (int wait = 0; filtered < 2 && wait < 1000; ++wait)
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             abort = true;
         },
         [&](const FolderReader::Listing&) { ++listings; }, nullptr, [&] { return abort; }});
    EXPECT_TRUE(walk.walkRoot(dir.path()));
    const int filteredAtReturn = filtered;

    EXPECT_EQ(listings, 0);
    // Every reader has stopped: nothing reads on once the walk returned...
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(filtered, filteredAtReturn);
    // ...and they left their folders half read rather than finish them (a
    // folder of 200 files takes a second of filtering).
    EXPECT_LT(filteredAtReturn, 200);
}

TEST(FolderWalk, AFolderThatVanishesWhileReadIsPassedBy)
{
    TempDir dir;
    for (int f = 0; f < 30; ++f)
        dir.write("a/f" + std::to_string(f));
    dir.write("b/b-trigger");
    for (int f = 0; f < 30; ++f)
        dir.write("b/g" + std::to_string(f));
    dir.write("b/sub/deeper/h");
    dir.write("c/k");
    const std::string gone = dir / "b";

    // The first file of "b" a reader looks at takes the whole folder away,
    // its files and subfolders with it, while the folder is being listed.
    std::vector<std::string> folders;
    std::vector<std::string> bFiles;
    FolderWalk walk(
        [&](const DirEntry& e) {
            if (e.name == "b-trigger")
                std::filesystem::remove_all(gone);
            return true;
        },
        {nullptr,
         [&](const FolderReader::Listing& listing) {
             folders.push_back(listing.folder);
             if (listing.folder == gone) {
                 for (const FolderReader::File& f : listing.files)
                     bFiles.push_back(std::string(listing.name(f.name)));
             }
             if (listing.folder == dir / "a") {
                 EXPECT_EQ(listing.files.size(), 30u);
             }
         },
         nullptr, nullptr});
    EXPECT_TRUE(walk.walkRoot(dir.path()));
    // What was read of "b" before it went may be listed; "a" and "c" are
    // whole, and the walk ended with the root.
    EXPECT_LE(bFiles.size(), 31u);
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.back(), dir.path());
    EXPECT_NE(std::find(folders.begin(), folders.end(), dir / "a"), folders.end());
    EXPECT_NE(std::find(folders.begin(), folders.end(), dir / "c"), folders.end());
    EXPECT_EQ(std::find(folders.begin(), folders.end(), dir / "b/sub/deeper"), folders.end());
    // Nothing of it is left to read: it is no miss.
    EXPECT_TRUE(walk.misses().empty());
}

// What cannot be read is named by its path, with the reason: each entry of
// a folder that can be listed but not entered, a folder that cannot be
// listed. The rest of the walk goes on.
TEST(FolderWalk, NamesWhatItCannotRead)
{
    TempDir dir;
    dir.write("open/a");
    dir.write("listed/b");
    dir.write("listed/sub/c");
    dir.write("shut/d");
    ASSERT_EQ(::chmod((dir / "listed").c_str(), 0644), 0);
    ASSERT_EQ(::chmod((dir / "shut").c_str(), 0), 0);
    std::set<std::string> listed;
    std::set<std::pair<std::string, int>> missed;
    {
        const ReadAsLimited limited;
        FolderWalk walk([](const DirEntry&) { return true; },
                        {nullptr,
                         [&](const FolderReader::Listing& listing) {
                             for (const FolderReader::File& f : listing.files)
                                 listed.insert(JoinPath(listing.folder, listing.name(f.name)));
                         },
                         nullptr, nullptr});
        EXPECT_TRUE(walk.walkRoot(dir.path()));
        for (const ReadMisses::Miss& m : walk.misses().named())
            missed.emplace(m.path, m.error);
        EXPECT_EQ(walk.misses().count(), missed.size());
    }
    EXPECT_EQ(listed, std::set<std::string>{dir / "open/a"});
    EXPECT_EQ(missed, (std::set<std::pair<std::string, int>>{
                          {dir / "listed/b", EACCES}, {dir / "listed/sub", EACCES}, {dir / "shut", EACCES}}));
    ::chmod((dir / "listed").c_str(), 0755);
    ::chmod((dir / "shut").c_str(), 0755);
}

namespace {

// The folders a reader hands out, in order, each with whether it opened.
std::vector<std::pair<std::string, bool>> handOut(FolderReader& reader,
                                                  const std::function<void(const std::string&)>& afterEach)
{
    std::vector<std::pair<std::string, bool>> out;
    FolderReader::Listing listing;
    while (reader.next(listing, [] { return true; })) {
        out.emplace_back(reader.folder(), listing.opened);
        afterEach(reader.folder());
    }
    return out;
}

size_t openDescriptors()
{
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<size_t>(std::distance(begin(fds), end(fds)));
}

// Takes the folder's place with a link to target.
void swapForLink(const std::string& folder, const std::string& target)
{
    std::filesystem::rename(folder, folder + "-moved");
    std::filesystem::create_directory_symlink(target, folder);
}

} // namespace

// A read-ahead of 0 keeps the readers idle: the scan reads each folder as
// it asks for it, so a test can change the tree between two folders.
TEST(FolderReader, NeverGoesThroughALinkThatTookAFolderPlaceAfterItWasListed)
{
    TempDir dir;
    dir.write("walk/a/mine");
    dir.write("elsewhere/secret");
    const std::string root = dir / "walk";
    FolderReader reader(
        root, deviceOf(root), [](const DirEntry&) { return true; }, FolderReader::kPlainFiles, 0);
    FolderReader::Listing listing;
    ASSERT_TRUE(reader.next(listing, [] { return true; }));
    ASSERT_EQ(listing.subfolders.size(), 1u);

    swapForLink(root + "/a", dir / "elsewhere");
    ASSERT_TRUE(reader.next(listing, [] { return true; }));
    EXPECT_EQ(reader.folder(), root + "/a");
    EXPECT_FALSE(listing.opened);
    EXPECT_TRUE(listing.files.empty());
    EXPECT_FALSE(reader.next(listing, [] { return true; }));
}

// A chain of folders deeper than the folders a reader keeps open, each level
// with a leaf folder listed after the chain goes on: every level waits with
// a subfolder still to open until the bottom is reached.
TEST(FolderReader, KeepsFewFoldersOpenHoweverDeepTheTree)
{
    TempDir dir;
    const size_t depth = FolderReader::kMaxOpenFolders + 20;
    std::string level = dir.mkdir("chain");
    std::vector<std::string> leaves;
    for (size_t i = 0; i < depth; ++i) {
        dir.mkdir(level.substr(dir.path().size() + 1) + "/x");
        dir.mkdir(level.substr(dir.path().size() + 1) + "/y");
        std::vector<std::string> order;
        listDirectory(level, NamePattern("*.*"), faDirectory, [&](const DirEntry& e) { order.push_back(e.name); });
        ASSERT_EQ(order.size(), 2u);
        leaves.push_back(JoinPath(level, order[1]));
        dir.write(leaves.back().substr(dir.path().size() + 1) + "/leaf");
        level = JoinPath(level, order[0]);
    }
    Events reference;
    referenceWalk(dir / "chain", reference);
    std::vector<std::pair<std::string, bool>> expected;
    std::set<std::string> entered;
    for (const std::string& e : reference)
        if (e.rfind("enter ", 0) == 0 && entered.insert(e).second)
            expected.emplace_back(e.substr(6), true);

    // A leaf deep below the folders kept open is opened by its path: it
    // too is never reached through a link put in its place.
    const std::string& swapped = leaves[FolderReader::kMaxOpenFolders + 10];
    std::find(expected.begin(), expected.end(), std::pair{swapped, true})->second = false;

    const size_t before = openDescriptors();
    size_t most = 0;
    FolderReader reader(
        dir / "chain", deviceOf(dir.path()), [](const DirEntry&) { return true; }, FolderReader::kPlainFiles, 0);
    const auto seen = handOut(reader, [&](const std::string& folder) {
        most = std::max(most, openDescriptors() - before);
        if (std::filesystem::path(swapped).parent_path() == folder)
            swapForLink(swapped, dir.path());
    });
    EXPECT_EQ(seen, expected);
    EXPECT_LE(most, FolderReader::kMaxOpenFolders + 1);
    EXPECT_GE(most, FolderReader::kMaxOpenFolders - 1) << "the folders on the way down are kept open";
}

// A chain far deeper than a path the system opens: the walk goes down every
// level, names each folder by its whole path and finds the file at the
// bottom, with its files listed or summed.
TEST(FolderWalk, WalksAChainOfAHundredThousandLevels)
{
    const DeepChain& chain = DeepChain::shared();
    const std::string bottom = chain.bottom();
    for (const bool summed : {false, true}) {
        SCOPED_TRACE(summed);
        size_t entered = 0;
        size_t deepest = 0;
        size_t folders = 0;
        std::string found;
        const FolderWalk::Callbacks callbacks{
            [&](const std::string&) { ++entered; },
            [&](const FolderReader::Listing& listing) {
                ++folders;
                deepest = std::max(deepest, listing.depth);
                const std::string names =
                    summed ? static_cast<const NamesSeen&>(*listing.summary).names
                           : (listing.files.empty() ? std::string()
                                                    : " " + std::string(listing.name(listing.files.front().name)));
                if (!names.empty()) {
                    EXPECT_EQ(listing.folder, bottom);
                    found = names;
                }
                // The folders come bottom first, each named by its path.
                EXPECT_EQ(listing.folder.size(), bottom.size() - 2 * (chain.depth() - listing.depth));
            },
            nullptr, nullptr};
        FolderWalk walk = summed ? FolderWalk([] { return std::make_unique<NamesSeen>(); }, callbacks)
                                 : FolderWalk([](const DirEntry&) { return true; }, callbacks);
        EXPECT_TRUE(walk.walkRoot(chain.root()));
        EXPECT_TRUE(walk.misses().empty());
        EXPECT_EQ(found, std::string(" ") + DeepChain::kFileName);
        EXPECT_EQ(folders, chain.depth() + 1);
        EXPECT_EQ(entered, 2 * (chain.depth() + 1));
        EXPECT_EQ(deepest, chain.depth());
    }
}

// An abort half way down the chain, with the readers far ahead of the scan:
// the walk returns with no files, and lets go of every folder it held.
TEST(FolderWalk, AnAbortHalfWayDownTheChainReturns)
{
    const DeepChain& chain = DeepChain::shared();
    size_t entered = 0;
    int listings = 0;
    FolderWalk walk([](const DirEntry&) { return true; },
                    {[&](const std::string&) { ++entered; }, [&](const FolderReader::Listing&) { ++listings; }, nullptr,
                     [&] { return entered >= chain.depth() / 2; }});
    EXPECT_TRUE(walk.walkRoot(chain.root()));
    EXPECT_EQ(entered, chain.depth() / 2);
    EXPECT_EQ(listings, 0);
}

namespace {

// A chain deeper than the folders a reader keeps open, with names so long
// that the path of every folder past those passes the system's limit; each
// level also has a leaf folder listed after the chain goes on, so that it
// waits with a subfolder still to open. Made one folder at a time from the
// one above. Returns how many folders there are.
size_t makeLongNamedComb(const std::string& root, size_t depth)
{
    const std::string chain(250, 'c');
    const std::string leaf(250, 'l');
    int at = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t level = 0; level < depth && at >= 0; ++level) {
        EXPECT_EQ(mkdirat(at, chain.c_str(), 0700), 0);
        EXPECT_EQ(mkdirat(at, leaf.c_str(), 0700), 0);
        // Whichever the folder lists first goes on.
        std::string first;
        listDirectory("/proc/self/fd/" + std::to_string(at), NamePattern("*.*"), faDirectory, [&](const DirEntry& e) {
            if (first.empty())
                first = e.name;
        });
        const int next = openat(at, first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(at);
        at = next;
    }
    EXPECT_GE(at, 0);
    close(at);
    return 1 + 2 * depth;
}

} // namespace

// Past the folders kept open, a folder is opened one name at a time from
// the nearest folder above that is open: never by a path too long to open.
TEST(FolderWalk, OpensEveryFolderOfACombWhosePathsPassTheLimit)
{
    TempDir dir;
    const size_t folders = makeLongNamedComb(dir.path(), FolderReader::kMaxOpenFolders + 20);
    size_t opened = 0;
    size_t longest = 0;
    FolderWalk walk([](const DirEntry&) { return true; }, {nullptr,
                                                           [&](const FolderReader::Listing& listing) {
                                                               ++opened;
                                                               longest = std::max(longest, listing.folder.size());
                                                           },
                                                           nullptr, nullptr});
    EXPECT_TRUE(walk.walkRoot(dir.path()));
    EXPECT_TRUE(walk.misses().empty());
    EXPECT_EQ(opened, folders);
    EXPECT_GT(longest, size_t{4 * 4096});
}
