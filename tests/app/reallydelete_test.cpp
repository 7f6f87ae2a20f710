#include "app/frmreallydelete.h"

#include "core/settingsfile.h"
#include "platform/asciicase.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/listedremoval.h"
#include "platform/profilefile.h"
#include "support/tempdir.h"
#include "widgets/messageservice.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <unistd.h>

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

// The files as a list window hands them over: each with its identity now
// (a file that does not exist gets none, so it no longer matches).
std::vector<ListedFile> listed(const std::vector<std::string>& paths)
{
    std::vector<ListedFile> files;
    for (const std::string& path : paths) {
        ListedFile file{path, {}};
        identityNoLinks(path, file.identity);
        files.push_back(file);
    }
    return files;
}

std::vector<std::string> pathsOf(const std::vector<ListedFile>& files)
{
    std::vector<std::string> paths;
    for (const ListedFile& f : files)
        paths.push_back(f.path);
    return paths;
}

// The file can be neither removed nor changed, even by root, while the flag
// is on. False where the file system has no such flag.
bool setImmutable(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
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
        dialog->addFiles(listed(paths));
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

// More files than the dialog finds at once before the whole sort ends, and
// than it copies on one thread: the list reads the same from its first row
// to its last, and after more files are added.
TEST_F(ReallyDeleteTest, ALongListShowsOneOrderFromItsFirstRowsToTheRest)
{
    std::mt19937 rng(11);
    auto somePaths = [&rng](int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            std::string p = "/t/" + std::to_string(rng() % 7000);
            out.push_back(rng() % 2 ? upperAscii(p) + "x" : p + "X");
        }
        return out;
    };
    std::vector<std::string> paths = somePaths(40000);
    const auto dialog = shown(paths, 0);
    auto expected = [&paths](std::size_t count) {
        std::vector<std::string> order(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(count));
        std::stable_sort(order.begin(), order.end(), lessWithoutCase);
        return order;
    };
    auto rows = [&dialog] {
        const QAbstractItemModel* lb1 = dialog->findChild<QListView*>("lb1")->model();
        std::vector<std::string> out;
        for (int r = 0; r < lb1->rowCount(); ++r)
            out.push_back(lb1->index(r, 0).data().toString().toStdString());
        return out;
    };
    EXPECT_EQ(rows(), expected(paths.size()));
    EXPECT_EQ(pathsOf(dialog->files()), expected(paths.size()));

    std::vector<std::string> more = somePaths(30000);
    more.insert(more.end(), {"/t/000", "/T/5X", "/t/5x"});
    dialog->addFiles(listed(more));
    paths.insert(paths.end(), more.begin(), more.end());
    EXPECT_EQ(rows(), expected(paths.size()));
}

// Every row claims the width of the longest path, so the list scrolls to
// the end of it wherever it came: in any part of a long addition (copied on
// several threads) or in either of two additions.
TEST_F(ReallyDeleteTest, RowsAreAsWideAsTheLongestPathWhereverItCame)
{
    struct Case {
        std::size_t first, second, longAt;
    };
    for (const Case c : {Case{40000, 0, 5}, Case{40000, 0, 39000}, Case{40000, 10, 40003}, Case{10, 40000, 2},
                         Case{10, 40000, 39990}}) {
        SCOPED_TRACE(c.longAt);
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < c.first + c.second; ++i)
            paths.push_back("/t/" + std::to_string(i % 1000));
        paths[c.longAt] = "/t/" + std::string(300, 'W');
        TfrmReallyDelete dialog;
        dialog.addFiles(listed({paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(c.first)}));
        if (c.second > 0)
            dialog.addFiles(listed({paths.begin() + static_cast<std::ptrdiff_t>(c.first), paths.end()}));
        const auto* lb1 = dialog.findChild<QListView*>("lb1");
        const int rowWidth = lb1->model()->index(0, 0).data(Qt::SizeHintRole).toSize().width();
        EXPECT_GE(rowWidth, lb1->fontMetrics().horizontalAdvance(QString::fromStdString(paths[c.longAt])));
    }
}

TEST_F(ReallyDeleteTest, HeadersCountTheFilesAndShowTheSavingsInTheListSortedOrder)
{
    const auto dialog = shown({"/t/beta", "/t/Gamma", "/t/alpha", "/t/ALPHA2"}, 1234567);

    EXPECT_EQ(dialog->windowTitle(), "Delete/rename the following files:");
    EXPECT_EQ(text(*dialog, "lblDelete"), "The following 4 files will be deleted.");
    EXPECT_EQ(text(*dialog, "lblSavings"), "1,234,567 bytes");
    const std::vector<std::string> order = {"/t/alpha", "/t/ALPHA2", "/t/beta", "/t/Gamma"};
    EXPECT_EQ(pathsOf(dialog->files()), order);
    const QAbstractItemModel* lb1 = dialog->findChild<QListView*>("lb1")->model();
    ASSERT_EQ(lb1->rowCount(), 4);
    EXPECT_EQ(lb1->index(1, 0).data().toString(), "/t/ALPHA2");
    EXPECT_EQ(lb1->index(3, 0).data().toString(), "/t/Gamma");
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

// A file the system refuses to remove is reported and skipped; the others
// still go, and only they are counted, with their listed sizes.
TEST_F(ReallyDeleteTest, AFileThatCannotBeDeletedIsReportedAndTheRestGo)
{
    const std::string stuck = files_.writeSized("m.bin", 5);
    if (!setImmutable(stuck, true))
        GTEST_SKIP() << "the file system here has no immutable flag";
    const std::string a = files_.writeSized("a.bin", 100);
    const std::string z = files_.writeSized("z.bin", 200);
    const auto dialog = shown({z, stuck, a}, 999);

    MessageService::script({Answer::Yes});
    click(*dialog, "btDelete");
    setImmutable(stuck, false);

    const auto& boxes = MessageService::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, BoxKind::Error);
    EXPECT_EQ(boxes[1].text, "Couldn't delete file - " + stuck);
    EXPECT_TRUE(exists(stuck));
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(z));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->files().empty());
    EXPECT_EQ(text(*dialog, "lblDelete"), "The following 0 files will be deleted.");
    EXPECT_EQ(tallyKey("Ndelete"), "2");
    EXPECT_EQ(tallyKey("SizeDelete"), "300");
}

// Between the listing and the confirmation the disk changes: a folder on the
// path becomes a link to another folder holding a file of the same name, a
// file is replaced by another, a file grows. None of them is touched, for
// good or into the bin; each is named in one box at the end; the unchanged
// file still goes and alone is counted.
TEST_F(ReallyDeleteTest, FilesThatChangedSinceTheListingAreLeftAndNamed)
{
    for (const char* button : {"btDelete", "btRecycle"}) {
        SCOPED_TRACE(button);
        MessageService::reset();
        fs::remove_all(trash());
        TempDir disk;
        const std::string victim = disk.writeSized("docs/report.txt", 10);
        const std::string outside = disk.writeSized("elsewhere/report.txt", 10);
        const std::string replaced = disk.writeSized("b-replaced.txt", 20);
        const std::string grown = disk.writeSized("c-grown.txt", 30);
        const std::string plain = disk.writeSized("d-plain.txt", 40);
        const auto dialog = shown({victim, replaced, grown, plain}, 100);

        fs::rename(disk / "docs", disk / "docs.moved");
        fs::create_directory_symlink(disk / "elsewhere", disk / "docs");
        fs::rename(replaced, replaced + ".old");
        disk.writeSized("b-replaced.txt", 20);
        disk.writeSized("c-grown.txt", 31);

        MessageService::script({Answer::Yes});
        click(*dialog, button);

        EXPECT_TRUE(exists(outside));
        EXPECT_TRUE(exists(disk / "docs.moved/report.txt"));
        EXPECT_TRUE(exists(replaced));
        EXPECT_TRUE(exists(grown));
        EXPECT_FALSE(exists(plain));
        const auto& boxes = MessageService::shown();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].kind, BoxKind::Error);
        EXPECT_EQ(boxes[1].text, "3 files were not deleted because they changed since they were listed:\n" + replaced +
                                     "\n" + grown + "\n" + victim);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const bool recycled = std::string(button) == "btRecycle";
        EXPECT_EQ(tallyKey(recycled ? "NWaste" : "Ndelete"), "1");
        EXPECT_EQ(tallyKey(recycled ? "SizeWaste" : "SizeDelete"), "40");
        fs::remove(settingsFilePath());
    }
}

// A name holding a line break or a TAB reads as one line in the list; the
// file is still found and deleted by its exact bytes.
TEST_F(ReallyDeleteTest, ControlCharactersInNamesShowAsQuestionMarks)
{
    const std::string odd = files_.writeSized("two\nlines\tand tab.txt", 3);
    const auto dialog = shown({odd}, 3);
    const QAbstractItemModel* lb1 = dialog->findChild<QListView*>("lb1")->model();
    EXPECT_EQ(lb1->index(0, 0).data().toString().toStdString(), files_.path() + "/two?lines?and tab.txt");

    MessageService::script({Answer::Yes});
    click(*dialog, "btDelete");
    EXPECT_FALSE(exists(odd));
    EXPECT_EQ(MessageService::shown().size(), 1u);
}

// Cancel is the default button and has the focus: a habitual Enter closes
// the dialog and deletes nothing.
TEST_F(ReallyDeleteTest, EnterCancels)
{
    const std::string kept = files_.writeSized("kept.bin", 3);
    const auto dialog = shown({kept}, 3);
    QApplication::setActiveWindow(dialog.get());
    EXPECT_TRUE(dialog->findChild<QPushButton*>("btClose")->isDefault());
    EXPECT_FALSE(dialog->findChild<QPushButton*>("btDelete")->autoDefault());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(exists(kept));
    EXPECT_TRUE(MessageService::shown().empty());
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

// The bin cannot be made (a file stands where it would go): the error stops
// the transfers, the dialog still closes, nothing is counted.
TEST_F(ReallyDeleteTest, ARecycleBinFailureStopsTheRemainingTransfers)
{
    fs::create_directories(fs::path(trash()).parent_path());
    std::ofstream(trash()) << "not a folder";
    const std::string first = files_.writeSized("first.bin", 30);
    const std::string later = files_.writeSized("later.bin", 70);
    const auto dialog = shown({later, first}, 100);

    MessageService::script({Answer::Yes});
    click(*dialog, "btRecycle");
    fs::remove(trash());

    const auto& boxes = MessageService::shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, BoxKind::Error);
    EXPECT_EQ(boxes[1].text, "An error occurred sending files to the recycle bin.  The bin may be full.");
    EXPECT_TRUE(exists(first));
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

// Removing a name of a file with other names wins no space back: the tally
// counts a file's bytes when its last name goes (x after x2, or x2 after x;
// the bin keeps the names sent to it, so the count of names does not drop
// there), and never for a file whose other name stays outside the list (y).
TEST_F(ReallyDeleteTest, TheTallyCountsAFileWithOtherNamesWhenItsLastNameGoes)
{
    for (const char* button : {"btDelete", "btRecycle"}) {
        SCOPED_TRACE(button);
        fs::remove_all(trash());
        TempDir disk;
        const std::string x = disk.writeSized("x.bin", 100);
        const std::string x2 = disk / "x2.bin";
        ASSERT_EQ(::link(x.c_str(), x2.c_str()), 0);
        const std::string y = disk.writeSized("y.bin", 40);
        ASSERT_EQ(::link(y.c_str(), (disk / "y-kept.bin").c_str()), 0);
        const std::string plain = disk.writeSized("z.bin", 7);
        const auto dialog = shown({x, x2, y, plain}, 0);
        MessageService::script({Answer::Yes});
        click(*dialog, button);
        EXPECT_FALSE(exists(x) || exists(x2) || exists(y) || exists(plain));
        EXPECT_TRUE(exists(disk / "y-kept.bin"));
        const bool recycled = std::string(button) == "btRecycle";
        EXPECT_EQ(tallyKey(recycled ? "NWaste" : "Ndelete"), "4");
        EXPECT_EQ(tallyKey(recycled ? "SizeWaste" : "SizeDelete"), "107");
        fs::remove(settingsFilePath());
    }
}

} // namespace
