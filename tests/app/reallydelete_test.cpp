#include "app/frmreallydelete.h"

#include "core/settingsfile.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/profilefile.h"
#include "support/tempdir.h"
#include "widgets/messageservice.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const char kRecycleQuestion[] =
    "Note that the recycle bin may be full or that you may have the \"Immediately Remove Files On Delete\" option "
    "turned on in the recycle bin. If either is true, then you will not be able to recover the deleted files from "
    "the recycle bin. \n\nSend to the recycle bin anyway?";

bool exists(const std::string& path)
{
    return fs::exists(fs::symlink_status(path));
}

// A fresh settings folder and recycle bin for each test, a fixed day, and
// the dialog under test with its controls.
class ReallyDeleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldConfig_ = std::getenv("XDG_CONFIG_HOME");
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
        fs::remove_all(trash());
        MessageService::reset();
        Clock::setFixed(encodeDateTime({2024, 3, 5, 10, 0, 0, 0}));
    }
    void TearDown() override
    {
        setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        Clock::setFixed(std::nullopt);
        MessageService::reset();
    }

    static std::string trash() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"; }

    // Shows a dialog over the paths, as a caller does.
    std::unique_ptr<TfrmReallyDelete> shown(const std::vector<std::string>& paths, FileSize savings)
    {
        auto dialog = std::make_unique<TfrmReallyDelete>();
        dialog->addFiles(paths);
        dialog->PotentialSavings = savings;
        dialog->show();
        return dialog;
    }
    static QString text(const QDialog& dialog, const char* label) { return dialog.findChild<QLabel*>(label)->text(); }
    static void click(const QDialog& dialog, const char* button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    }
    static std::string tallyKey(const char* key)
    {
        return ProfileFile(settingsFilePath()).readString("Kelvane", key, "absent");
    }

    TempDir config_;
    TempDir files_;
    std::string oldConfig_;
};

TEST_F(ReallyDeleteTest, HeadersCountTheFilesAndShowTheSavingsInTheListSortedOrder)
{
    const auto dialog = shown({"/t/beta", "/t/Gamma", "/t/alpha", "/t/ALPHA2"}, 1234567);

    EXPECT_EQ(dialog->windowTitle(), "Delete/rename the following files:");
    EXPECT_EQ(text(*dialog, "lblDelete"), "The following 4 files will be deleted.");
    EXPECT_EQ(text(*dialog, "lblSavings"), "1,234,567 bytes");
    const std::vector<std::string> order = {"/t/alpha", "/t/ALPHA2", "/t/beta", "/t/Gamma"};
    EXPECT_EQ(dialog->files(), order);
    const auto* lb1 = dialog->findChild<QListWidget*>("lb1");
    ASSERT_EQ(lb1->count(), 4);
    EXPECT_EQ(lb1->item(1)->text(), "/t/ALPHA2");
    EXPECT_EQ(lb1->item(3)->text(), "/t/Gamma");
    EXPECT_FALSE(dialog->findChild<QProgressBar*>("bar")->isVisible());
}

TEST_F(ReallyDeleteTest, NothingToDeleteOrNoToTheQuestionLeavesTheDialogOpen)
{
    const auto empty = shown({}, 0);
    click(*empty, "btDelete");
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Warning);
    EXPECT_EQ(MessageService::shown()[0].text, "There are no files to delete");
    EXPECT_TRUE(empty->isVisible());

    struct Case {
        const char* button;
        const char* question;
    };
    for (const Case& c : {Case{"btDelete", "Really delete?"}, Case{"btRecycle", kRecycleQuestion}}) {
        MessageService::reset();
        const std::string file = files_.writeSized("keep.bin", 10);
        const auto dialog = shown({file}, 10);
        MessageService::script({Answer::No});
        click(*dialog, c.button);
        ASSERT_EQ(MessageService::shown().size(), 2u) << c.button;
        EXPECT_EQ(MessageService::shown()[0].text, c.question);
        EXPECT_EQ(MessageService::shown()[0].buttons, BoxButtons::YesNo);
        EXPECT_EQ(MessageService::shown()[1].kind, BoxKind::Information);
        EXPECT_EQ(MessageService::shown()[1].text, "Files not deleted");
        EXPECT_TRUE(dialog->isVisible()) << c.button;
        EXPECT_TRUE(exists(file));
        EXPECT_EQ(dialog->files().size(), 1u);
    }
    EXPECT_FALSE(exists(settingsFilePath()));
}

// The missing file is reported and skipped; the others still go, and only
// they are counted, with their own sizes.
TEST_F(ReallyDeleteTest, AFileThatCannotBeDeletedIsReportedAndTheRestGo)
{
    const std::string missing = files_ / "no-such-folder/ghost.bin";
    const std::string a = files_.writeSized("a.bin", 100);
    const std::string z = files_.writeSized("z.bin", 200);
    const auto dialog = shown({z, missing, a}, 999);

    MessageService::script({Answer::Yes});
    click(*dialog, "btDelete");

    const auto& boxes = MessageService::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, BoxKind::Error);
    EXPECT_EQ(boxes[1].text, "Couldn't delete file - " + missing);
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(z));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->files().empty());
    EXPECT_EQ(text(*dialog, "lblDelete"), "The following 0 files will be deleted.");
    EXPECT_EQ(tallyKey("Ndelete"), "2");
    EXPECT_EQ(tallyKey("SizeDelete"), "300");
}

TEST_F(ReallyDeleteTest, TheTallyAddsDeletedThenRecycledFilesAndKeepsItsStartingDay)
{
    const auto first = shown({files_.writeSized("one.bin", 100), files_.writeSized("two.bin", 200)}, 300);
    MessageService::script({Answer::Yes});
    click(*first, "btDelete");
    EXPECT_EQ(tallyKey("Ndelete"), "2");
    EXPECT_EQ(tallyKey("SizeDelete"), "300");
    EXPECT_EQ(tallyKey("NWaste"), "0");
    EXPECT_EQ(tallyKey("SizeWaste"), "0");
    const std::string startDay = std::to_string(dayNumber(2024, 3, 5));
    EXPECT_EQ(tallyKey("DelDate"), startDay);

    Clock::setFixed(encodeDateTime({2024, 4, 1, 9, 0, 0, 0}));
    const std::string recycled = files_.writeSized("three.bin", 50);
    const auto second = shown({recycled}, 50);
    MessageService::script({Answer::Yes});
    click(*second, "btRecycle");

    EXPECT_EQ(MessageService::shown().size(), 2u); // the two questions, no error
    EXPECT_EQ(second->result(), QDialog::Accepted);
    EXPECT_EQ(tallyKey("Ndelete"), "2");
    EXPECT_EQ(tallyKey("SizeDelete"), "300");
    EXPECT_EQ(tallyKey("NWaste"), "1");
    EXPECT_EQ(tallyKey("SizeWaste"), "50");
    EXPECT_EQ(tallyKey("DelDate"), startDay);
    EXPECT_FALSE(exists(recycled));
    EXPECT_TRUE(exists(trash() + "/files/three.bin"));
    EXPECT_TRUE(exists(trash() + "/info/three.bin.trashinfo"));
}

// The first path sorts before the others and cannot go to the bin: the
// error stops the transfers, the dialog still closes, nothing is counted.
TEST_F(ReallyDeleteTest, ARecycleBinFailureStopsTheRemainingTransfers)
{
    const std::string missing = files_ / "0-missing/x.bin";
    const std::string later = files_.writeSized("later.bin", 70);
    const auto dialog = shown({later, missing}, 70);

    MessageService::script({Answer::Yes});
    click(*dialog, "btRecycle");

    const auto& boxes = MessageService::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, BoxKind::Error);
    EXPECT_EQ(boxes[1].text, "An error occurred sending files to the recycle bin.  The bin may be full.");
    EXPECT_TRUE(exists(later));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(tallyKey("NWaste"), "0");
    EXPECT_EQ(tallyKey("SizeWaste"), "0");
}

// A settings file that cannot be written is shown in the error box; the
// deletion it follows is complete and the dialog closes as usual.
TEST_F(ReallyDeleteTest, ATallyThatCannotBeWrittenIsReportedAfterTheFilesWent)
{
    config_.write("kelvane", "a file where the settings folder should be");
    const std::string a = files_.writeSized("a.bin", 1);
    const std::string b = files_.writeSized("b.bin", 2);
    const auto dialog = shown({a, b}, 3);

    MessageService::script({Answer::Yes});
    click(*dialog, "btDelete");

    const auto& boxes = MessageService::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, BoxKind::Error);
    EXPECT_EQ(boxes[1].text.rfind("Unable to write to ", 0), 0u) << boxes[1].text;
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(b));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
