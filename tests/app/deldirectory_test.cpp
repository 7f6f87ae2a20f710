/*
 * Tests the folder-deletion dialog and the removal that follows it at three levels:
 * TfrmDelDirectory driven by button clicks, RemoveFolderReported called with a chosen folder, and
 * DeleteFolderAsked running the whole ask-then-remove sequence. MessageService is given scripted
 * answers and records every box shown. Each test checks the dialog's result, what is left on disk,
 * the text of the report box and the counters in the settings file. Every test runs with
 * XDG_CONFIG_HOME pointed at a fresh temporary folder, so counters start absent and a test can
 * require that no settings file is written. Cases needing the immutable flag or a bind mount step
 * aside where those are unavailable.
 */
#include "app/frmdeldirectory.h"
#include "app/frmdeletefolder.h"

#include "core/settingsfile.h"
#include "platform/profilefile.h"
#include "support/tempdir.h"
#include "widgets/messageservice.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& path)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present.
    return fs::exists(fs::symlink_status(path));
}

ChosenFolder chosen(const std::string& folder)
{
    // A refused folder fails the current test but still returns, so callers can pass the result
    // straight to RemoveFolderReported.
    ChosenFolder out;
    EXPECT_TRUE(ChooseFolder(folder, out)) << folder;
    return out;
}

// The file can be neither removed nor changed, even by root, while the flag
// is on. False where the file system has no such flag.
bool setImmutable(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first and only the immutable bit is changed, so the file's other flags
    // are written back as they were. A failed read skips the write and returns false.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

// A fresh settings folder for each test.
class DelDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldConfig_ = std::getenv("XDG_CONFIG_HOME");
        // From here on, settingsFilePath() resolves inside config_. The previous value is kept and
        // put back in TearDown.
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
        // Clears the scripted answers and the record of shown boxes, so boxes from one test never
        // count in the next.
        MessageService::reset();
    }
    void TearDown() override
    {
        setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        MessageService::reset();
    }

    static QPushButton* button(const QDialog& dialog, const char* name) { return dialog.findChild<QPushButton*>(name); }
    static std::string tallyKey(const char* key)
    {
        // Gives "absent" when the key or the whole file is missing, so a counter that was never
        // written can be told apart from one written as "0".
        return ProfileFile(settingsFilePath()).readString("Kelvane", key, "absent");
    }

    // config_ is the config home while a test runs; files_ holds the folders the tests create and
    // remove.
    TempDir config_;
    TempDir files_;
    std::string oldConfig_;
};

TEST_F(DelDirectoryTest, EachButtonClosesWithItsChoiceAndNoToTheBinNoteKeepsItOpen)
{
    // The name contains markup, so the label check below proves the path is shown as plain text
    // rather than rendered.
    const std::string folder = files_.mkdir("<b>old</b> stuff");
    TfrmDelDirectory dialog;
    dialog.setDirectory(folder);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), "Delete directory, sub-directories and all files");
    const auto* label = dialog.findChild<QLabel*>("lblDirectory");
    EXPECT_EQ(label->text().toStdString(), folder);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    ASSERT_TRUE(button(dialog, "btRecycle")->isEnabled());

    // Pressing the bin button first asks a question whose text begins with the full-bin note.
    // Answering No must leave the dialog open with the bin not chosen.
    MessageService::script({Answer::No});
    QTest::mouseClick(button(dialog, "btRecycle"), Qt::LeftButton);
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].text.rfind("Note that the recycle bin may be full", 0), 0u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.UseRecycleBin());

    struct Case {
        const char* button;
        std::vector<Answer> answers;
        int result;
        bool recycle;
    };
    // The same dialog is reopened for each case. Recycle answered Yes accepts with the bin chosen,
    // Delete accepts without it, Cancel rejects.
    const Case cases[] = {
        {"btRecycle", {Answer::Yes}, QDialog::Accepted, true},
        {"btDelete", {}, QDialog::Accepted, false},
        {"btCancel", {}, QDialog::Rejected, false},
    };
    for (const Case& c : cases) {
        MessageService::reset();
        MessageService::script(c.answers);
        dialog.show();
        QTest::mouseClick(button(dialog, c.button), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible()) << c.button;
        EXPECT_EQ(dialog.result(), c.result) << c.button;
        EXPECT_EQ(dialog.UseRecycleBin(), c.recycle) << c.button;
    }
    // The dialog only records the choice; removing the folder is left to its callers.
    EXPECT_TRUE(exists(folder));
}

TEST_F(DelDirectoryTest, TheBinIsNotOfferedWhereThereIsNoUsableTrash)
{
    TfrmDelDirectory dialog;
    // With a path that does not exist, no trash can be used for it, so only delete-for-good stays
    // enabled.
    dialog.setDirectory(files_ / "vanished");
    dialog.show();
    EXPECT_FALSE(button(dialog, "btRecycle")->isEnabled());
    EXPECT_TRUE(button(dialog, "btDelete")->isEnabled());
}

// The report after the choice, for the ways a folder removal can end. Each
// hidden file raises one question, so the answers decide how far the
// removal gets whatever order the folder lists its files in.
TEST_F(DelDirectoryTest, TheRemovalIsReportedAndCountedAsItEnded)
{
    // Only hidden files ask a question, so "full" takes two Yes answers. The report counts 3 files
    // and 1500 + 5 + 5 = 1510 bytes, shown as 1,510.
    const std::vector<std::pair<std::string, int>> full = {{"big.bin", 1500}, {"sub/.h1", 5}, {"sub/.h2", 5}};
    // In "stopped", Yes removes one 5-byte file and Cancel stops the rest, giving 1 file, 5 bytes
    // and the note. In "refused", No to the first question removes nothing and shows no report.
    const std::vector<std::pair<std::string, int>> hidden = {{".h1", 5}, {"sub/.h2", 5}};
    const std::string note = " (Note: Deletion operation canceled ... not all files deleted)";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> files;
        bool recycle;
        std::vector<Answer> answers;
        std::string report; // empty: no box
        const char* countKey;
        const char* count;
        const char* bytesKey;
        const char* bytes;
    };
    const Case cases[] = {
        {"deleted",
         full,
         false,
         {Answer::Yes, Answer::Yes},
         "Deleted 3 files for a savings of 1,510 bytes.",
         "Ndelete",
         "3",
         "SizeDelete",
         "1510"},
        {"recycled",
         full,
         true,
         {Answer::Yes, Answer::Yes},
         "Recycled 3 files for a savings of 1,510 bytes.",
         "NWaste",
         "3",
         "SizeWaste",
         "1510"},
        {"stopped",
         hidden,
         false,
         {Answer::Yes, Answer::Cancel},
         "Deleted 1 files for a savings of 5 bytes." + note,
         "Ndelete",
         "1",
         "SizeDelete",
         "5"},
        {"refused", hidden, true, {Answer::No}, "", "NWaste", "0", "SizeWaste", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the settings folder makes each case's counters start from nothing instead of
        // adding to the previous case's.
        fs::remove_all(settingsFolder());
        MessageService::reset();
        const std::string folder = files_.mkdir(c.name);
        for (const auto& [name, size] : c.files)
            files_.writeSized(std::string(c.name) + "/" + name, size);
        MessageService::script(c.answers);

        const FolderDeletionOutcome outcome = RemoveFolderReported(chosen(folder), c.recycle);

        // Only "deleted" and "recycled" count as completed: they have a report and it carries no
        // note. For these the tree must end Removed and the folder must be gone.
        const bool completed = c.report.find(note) == std::string::npos && !c.report.empty();
        EXPECT_TRUE(outcome.confirmed);
        EXPECT_EQ(outcome.recycled, c.recycle);
        EXPECT_FALSE(outcome.wasEmpty);
        EXPECT_EQ(outcome.tree.end == FolderTreeResult::End::Removed, completed);
        EXPECT_EQ(outcome.tree.folderRemoved, completed);
        EXPECT_EQ(exists(folder), !completed);
        const auto& boxes = MessageService::shown();
        // One box per scripted answer, since each answers one question, plus the report box when
        // one is expected.
        ASSERT_EQ(boxes.size(), c.answers.size() + (c.report.empty() ? 0 : 1));
        if (!c.report.empty()) {
            EXPECT_EQ(boxes.back().kind, BoxKind::Information);
            EXPECT_EQ(boxes.back().text, c.report);
        }
        // Recycling writes the Waste counters and deleting writes the delete counters. "refused"
        // still writes them as "0" rather than leaving them absent.
        EXPECT_EQ(tallyKey(c.countKey), c.count);
        EXPECT_EQ(tallyKey(c.bytesKey), c.bytes);
    }
}

TEST_F(DelDirectoryTest, AnEmptyFolderGoesAtOnceWithoutReportOrCount)
{
    const std::string folder = files_.mkdir("empty");
    // The folder is empty, so even with the bin chosen it goes at once, with no box and no
    // settings file created.
    const FolderDeletionOutcome outcome = RemoveFolderReported(chosen(folder), true);
    EXPECT_TRUE(outcome.wasEmpty);
    EXPECT_TRUE(outcome.tree.folderRemoved);
    EXPECT_FALSE(exists(folder));
    EXPECT_TRUE(MessageService::shown().empty());
    EXPECT_FALSE(exists(settingsFilePath()));
}

// Presses a button of the folder dialog once DeleteFolderAsked has it up.
void pressWhenShown(const char* name)
{
    // A zero-delay timer fires inside the modal loop that DeleteFolderAsked starts, so this must
    // be called before DeleteFolderAsked, and the click reaches the dialog then up.
    QTimer::singleShot(0, [name] {
        auto* dialog = qobject_cast<TfrmDelDirectory*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>(name), Qt::LeftButton);
    });
}

TEST_F(DelDirectoryTest, TheWholeSequenceAsksFirstAndDoesNothingOnCancel)
{
    const std::string folder = files_.mkdir("tree");
    files_.writeSized("tree/a/b/c.bin", 1234);

    // On Cancel the call is not confirmed, the nested file stays, and no box appears.
    pressWhenShown("btCancel");
    EXPECT_FALSE(DeleteFolderAsked(folder).confirmed);
    EXPECT_TRUE(exists(folder + "/a/b/c.bin"));
    EXPECT_TRUE(MessageService::shown().empty());

    pressWhenShown("btDelete");
    // The only file is not hidden, so Delete asks nothing and shows just the report: 1 file of
    // 1,234 bytes.
    const FolderDeletionOutcome outcome = DeleteFolderAsked(folder);
    EXPECT_TRUE(outcome.confirmed);
    EXPECT_FALSE(outcome.recycled);
    EXPECT_FALSE(exists(folder));
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].text, "Deleted 1 files for a savings of 1,234 bytes.");
    EXPECT_EQ(tallyKey("Ndelete"), "1");
}

// Cancel is the default button and has the focus: a habitual Enter deletes
// nothing.
TEST_F(DelDirectoryTest, EnterCancels)
{
    TfrmDelDirectory dialog;
    dialog.setDirectory(files_.mkdir("kept"));
    dialog.show();
    // Activating the dialog lets the Return below reach its focused widget; when nothing has focus
    // the key goes to the dialog itself.
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(button(dialog, "btCancel")->isDefault());
    // Delete must not become the default when it takes the focus, or Return would press it.
    EXPECT_FALSE(button(dialog, "btDelete")->autoDefault());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// While the dialog is open, the folder's parent is swapped for a link to
// another tree with a folder of the same name: nothing is removed there,
// and the user is told.
TEST_F(DelDirectoryTest, AFolderSwappedWhileTheDialogIsOpenIsNotRemoved)
{
    const std::string folder = files_.mkdir("parent/doomed");
    files_.writeSized("parent/doomed/a.bin", 10);
    const std::string other = files_.writeSized("other/doomed/precious.bin", 10);

    // The swap runs after the dialog is up and before the click, so the path it was given now
    // leads through a link into "other".
    QTimer::singleShot(0, [this] {
        fs::rename(files_ / "parent", files_ / "parent.moved");
        fs::create_directory_symlink(files_ / "other", files_ / "parent");
        auto* dialog = qobject_cast<TfrmDelDirectory*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>("btDelete"), Qt::LeftButton);
    });
    // Pressing Delete still ends unconfirmed. Both trees keep their files, one error box shows
    // kFolderChangedText followed by the path, and no settings are written.
    EXPECT_FALSE(DeleteFolderAsked(folder).confirmed);

    EXPECT_TRUE(exists(other));
    EXPECT_TRUE(exists(files_ / "parent.moved/doomed/a.bin"));
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(MessageService::shown()[0].text, kFolderChangedText + folder);
    EXPECT_FALSE(exists(settingsFilePath()));
}

// Whenever the folder is not gone at the end, the report says so: a file
// that cannot be removed, a folder bind-mounted inside the tree (whose files
// lie outside it and stay).
TEST_F(DelDirectoryTest, APartialRemovalCarriesTheNote)
{
    const std::string note = " (Note: Deletion operation canceled ... not all files deleted)";
    {
        const std::string folder = files_.mkdir("stuck");
        files_.writeSized("stuck/gone.bin", 7);
        const std::string stuck = files_.writeSized("stuck/sub/stuck.bin", 5);
        // gone.bin (7 bytes) goes and the immutable file stays, so the report counts 1 file with
        // the note. The flag is cleared right afterwards so the temporary folder can be removed.
        // Without the flag, this part only prints a line.
        if (setImmutable(stuck, true)) {
            RemoveFolderReported(chosen(folder), false);
            setImmutable(stuck, false);
            ASSERT_EQ(MessageService::shown().size(), 1u);
            EXPECT_EQ(MessageService::shown()[0].text, "Deleted 1 files for a savings of 7 bytes." + note);
            EXPECT_TRUE(exists(stuck));
        } else {
            std::cout << "[  NOTE    ] no immutable flag here\n";
        }
    }
    // The second part then counts only its own box.
    MessageService::reset();
    const std::string folder = files_.mkdir("tree");
    files_.writeSized("tree/own.bin", 3);
    const std::string mountPoint = files_.mkdir("tree/mnt");
    const std::string outside = files_.writeSized("outside/a.bin", 10);
    // outside/ is bind-mounted onto tree/mnt. The removal must delete own.bin (3 bytes) and leave
    // the mounted file, so the tree survives and the note appears. GTEST_SKIP ends the test
    // without failing where mounting is not allowed.
    if (mount((files_ / "outside").c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP()
            << "bind mount not permitted here (DeleteFolderTree's tests cover the rule with an injected check)";
    RemoveFolderReported(chosen(folder), false);
    // A detached unmount takes effect even while the mount is busy, so files_ can be cleaned up
    // afterwards.
    umount2(mountPoint.c_str(), MNT_DETACH);
    EXPECT_TRUE(exists(outside));
    EXPECT_FALSE(exists(files_ / "tree/own.bin"));
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].text, "Deleted 1 files for a savings of 3 bytes." + note);
}

} // namespace
