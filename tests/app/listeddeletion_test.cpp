// A listed file rewritten afterwards with its size kept and its modification
// time put back (as touch -r, rsync --inplace -t, editors that keep times
// and backup restores do) is no longer the file that was listed: only its
// change time tells, and every way of deleting listed files keeps it.

#include "app/frmreallydelete.h"
#include "browse/browselisting.h"
#include "clean/cleanscan.h"
#include "core/deletefoldertree.h"
#include "core/gridmodel.h"
#include "core/settingsfile.h"
#include "daterange/datescan.h"
#include "duplicates/dupscan.h"
#include "platform/listedremoval.h"
#include "support/tempdir.h"
#include "widgets/messageservice.h"

#include <QPushButton>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites every byte of the file in place and puts its modification time
// back: size and modification time are what they were, only the change
// time moved. The system stamps change times from a clock that ticks every
// few milliseconds, so the rewrite waits for the next tick when it has to.
void rewriteKeepingTime(const std::string& path)
{
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0) << path;
    const std::string bytes(static_cast<size_t>(before.st_size), 'R');
    ASSERT_NE(contents(path), bytes) << "the fixture must change";
    for (int attempt = 0; attempt < 100; ++attempt) {
        {
            std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the change time never moved";
}

class ListedDeletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::reset();
        fs::remove_all(trash());
    }
    void TearDown() override { MessageService::reset(); }

    static std::string trash() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"; }

    TempDir dir_;
};

} // namespace

// What each window lists a file with, read from its own rows: after the
// rewrite the file no longer answers to it, and its removal is refused.
TEST_F(ListedDeletionTest, EveryWindowsRowsTellARewrittenFileFromTheListedOne)
{
    using Listed = std::function<FileIdentity(const std::string& root, const std::string& path)>;
    struct Case {
        const char* window;
        Listed listed;
    };
    const std::vector<Case> cases{
        {"file hogs",
         [](const std::string& root, const std::string& path) {
             DupScanOptions options;
             options.duplicateMode = false;
             options.lowBound = 0;
             DupScan scan(options);
             EXPECT_TRUE(scan.scanRoot(root));
             scan.finish();
             GridModel grid;
             DupScan::resetGrid(grid, false);
             scan.fillGrid(grid);
             for (int row = 1; row < grid.rowCount(); ++row)
                 if (grid.cell(4, row) == path)
                     return scan.identity(grid.tag(row));
             ADD_FAILURE() << "not listed";
             return FileIdentity{};
         }},
        {"files by date",
         [](const std::string& root, const std::string&) {
             DateScanOptions options;
             options.what = DateField::Modified;
             options.when = DateMode::OnOrAfter;
             options.startDay = 0;
             DateScan scan(options);
             EXPECT_TRUE(scan.scanRoot(root));
             EXPECT_EQ(scan.rowCount(), 1u);
             return scan.rowCount() == 1 ? scan.identity(0) : FileIdentity{};
         }},
        {"quick clean",
         [](const std::string& root, const std::string&) {
             CleanScan scan({FileTypeListLine("*.tmp")});
             EXPECT_TRUE(scan.scanRoot(root));
             EXPECT_EQ(scan.rows().size(), 1u);
             return scan.rows().empty() ? FileIdentity{} : scan.rows()[0].listed;
         }},
        {"browser",
         [](const std::string& root, const std::string&) {
             GridModel grid(BrowseColumnCount, 1);
             const BrowseFill fill = FillBrowseGrid(grid, root, {"listed.tmp"});
             EXPECT_EQ(fill.identities.size(), 1u);
             return fill.identities.empty() ? FileIdentity{} : fill.identities[0];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        TempDir disk;
        const std::string path = disk.write("listed.tmp", "listed bytes");
        const FileIdentity listed = c.listed(disk.path(), path);
        FileIdentity now;
        ASSERT_TRUE(identityNoLinks(path, now));
        EXPECT_EQ(listed, now) << "the row keeps the whole identity";
        rewriteKeepingTime(path);
        EXPECT_EQ(removeIfUnchanged(path, listed, RemoveMethod::Delete), RemoveOutcome::Changed);
        EXPECT_EQ(contents(path), std::string(12, 'R'));
    }
}

// Each deletion path, with the file rewritten between the listing and the
// removal: the confirmation dialog (for good and to the bin, the file named
// among those that changed), and the folder deletion (for good and to the
// bin), where a hidden file is rewritten while its question is open.
TEST_F(ListedDeletionTest, ARewrittenFileIsKeptByEveryDeletionPath)
{
    using Path = std::function<void(const std::string& path)>;
    struct Case {
        const char* what;
        Path run;
    };
    const auto dialog = [](const char* button) {
        return [button](const std::string& path) {
            TfrmReallyDelete confirm;
            ListedFile file{path, {}};
            ASSERT_TRUE(identityNoLinks(path, file.identity));
            confirm.addFiles(std::vector<ListedFile>{file});
            confirm.show();
            rewriteKeepingTime(path);
            MessageService::script({Answer::Yes});
            QTest::mouseClick(confirm.findChild<QPushButton*>(button), Qt::LeftButton);
            const auto& boxes = MessageService::shown();
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, "1" + std::string(TfrmReallyDelete::kChangedText) + "\n" + path);
        };
    };
    const auto folder = [](bool recycle) {
        return [recycle](const std::string& path) {
            int asked = 0;
            const FolderTreeResult result =
                DeleteFolderTree(fs::path(path).parent_path(), recycle, [&](const std::string&) {
                    ++asked;
                    rewriteKeepingTime(path);
                    return true;
                });
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(result.fileCount, 0);
            EXPECT_FALSE(result.folderRemoved);
        };
    };
    const std::vector<Case> cases{
        {"dialog, delete", dialog("btDelete")},
        {"dialog, recycle bin", dialog("btRecycle")},
        {"folder, delete", folder(false)},
        {"folder, recycle bin", folder(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageService::reset();
        TempDir disk;
        const std::string path = disk.write("tree/.listed.txt", "listed bytes");
        c.run(path);
        EXPECT_EQ(contents(path), std::string(12, 'R'));
        EXPECT_FALSE(fs::exists(trash() + "/files/.listed.txt"));
    }
}
