// The small rules of Trayline32: which desktop files are listed and in what
// order, how entries are captioned, TRAYLINE.INI, the click detection of the
// icon, and the free-space reads that must never freeze the menu.

#include "support/tempdir.h"

#include "platform/profilefile.h"
#include "traymenu/desktoplisting.h"
#include "traymenu/desktopmenutext.h"
#include "traymenu/freespacereader.h"
#include "traymenu/tpgtrayicon95.h"
#include "traymenu/traylineini.h"

#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Raw bytes for the "binary" case below, with zero bytes inside.
const char binaryIni[] = "\0\xff\x01[Help]\x00\nVisible=\x80\x81\n";

TEST(DesktopListing, ListsPlainFilesOnlyFoldedCaseTiesInByteOrder)
{
    TempDir desk;
    // Names that differ only in case, a leading underscore and a name with a byte that is not
    // valid UTF-8 test the order.
    for (const char* name : {"readme.txt", "Notepad.lnk", "banana", "Banana", "apple", "_under", "caf\xe9.txt"})
        desk.write(name, "x");
    const std::string locked = desk.write("locked.doc", "x");
    // Read-only, yet still listed: only the kind of entry matters, not whether it can be written.
    chmod(locked.c_str(), 0444);
    desk.mkdir("Work");
    desk.write(".hidden", "x");
    desk.write("Work/inside.txt", "x");
    // Symbolic links to a file, to a folder and to nothing, and a named pipe; none of them is
    // listed.
    symlink((desk / "readme.txt").c_str(), (desk / "link.txt").c_str());
    symlink((desk / "Work").c_str(), (desk / "folderlink").c_str());
    symlink((desk / "gone").c_str(), (desk / "dangling").c_str());
    mkfifo((desk / "pipe").c_str(), 0600);

    DesktopListing listing(desk.path());
    listing.reread();
    // Names are compared ignoring case, and the tie between Banana and banana falls to byte order,
    // where upper case comes first; full names with extensions are kept.
    EXPECT_EQ(listing.names(), (std::vector<std::string>{"apple", "Banana", "banana", "caf\xe9.txt", "locked.doc",
                                                         "Notepad.lnk", "readme.txt", "_under"}));
    // path() takes an index into the sorted names: 3 is the name with the non-UTF-8 byte.
    EXPECT_EQ(listing.path(3), desk.path() + "/caf\xe9.txt");
}

TEST(DesktopListing, MissingFolderListsNothingUntilItAppears)
{
    TempDir base;
    DesktopListing listing(base / "Desktop");
    // A missing folder is not an error; each reread looks again.
    listing.reread();
    EXPECT_TRUE(listing.names().empty());
    base.write("Desktop/new.txt", "x");
    listing.reread();
    EXPECT_EQ(listing.names(), std::vector<std::string>{"new.txt"});
}

struct CaptionCase {
    std::string name;
    QString caption;
};

TEST(DesktopCaption, NameUpToFirstDotAndNothingBecomesAShortcut)
{
    // Each name gives the text before its first dot, with & doubled, tabs and line breaks turned
    // into blanks, and invalid UTF-8 shown as the replacement character.
    const CaptionCase cases[] = {
        {"my.notes.txt", "my"},
        {"README", "README"}, // a blank entry could not be told from the others
        {"Makefile", "Makefile"},
        {"a.", "a"},
        {"E&xtra.txt", "E&&xtra"},
        {"tab\there.txt", "tab here"},
        {"line\nbreak", "line break"},
        {"caf\xe9.txt", QString::fromUtf8("caf\xef\xbf\xbd")},
        {"\xc3\xa9t\xc3\xa9.odt", QString::fromUtf8("\xc3\xa9t\xc3\xa9")},
    };
    for (const CaptionCase& c : cases) {
        const QString caption = DesktopCaption(c.name);
        EXPECT_EQ(caption, c.caption) << c.name;
        // Every caption is also checked to give no keyboard shortcut.
        EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << c.name;
    }
}

struct DriveCase {
    FileSize freeBytes;
    std::string caption;
};

TEST(DriveCaption, LetterColonTwoBlanksAndWholeMegabytes)
{
    // Bytes are divided by 1,000,000 and cut down, so 999,999 gives 0 and 523,999,999 gives 523; a
    // negative count, the mark of a failed read, gives 0.
    const DriveCase cases[] = {
        {523'999'999, "c:  523MB"},           {999'999, "c:  0MB"}, {1'000'000, "c:  1MB"}, {-1, "c:  0MB"},
        {5'000'000'000'000, "c:  5000000MB"}, {0, "c:  0MB"},
    };
    for (const DriveCase& c : cases)
        EXPECT_EQ(DriveCaption("c: [/]", c.freeBytes), c.caption) << c.freeBytes;
}

struct IniCase {
    const char* label;
    std::optional<std::string> content; // nullopt: no file
    bool visible;
};

TEST(TraylineIni, VisibleReadWithDefaultTrueAndWrittenAsZero)
{
    // Zero, in decimal or with a 0x prefix, turns help off; other numbers, text, an empty value, a
    // bare 0x and an out-of-range number all leave it on. Section and key match without regard to
    // case, and a line of 1,048,576 characters before the section does not stop the read.
    const IniCase cases[] = {
        {"absent", std::nullopt, true},
        {"zero", "[Help]\nVisible=0\n", false},
        {"hex zero", "[Help]\nVisible=0x0\n", false},
        {"hex one", "[Help]\nVisible=0X1\n", true},
        {"minus one", "[Help]\nVisible=-1\n", true},
        {"letters", "[Help]\nVisible=abc\n", true},
        {"empty", "[Help]\nVisible=\n", true},
        {"other case", "[help]\nvisible=0\n", false},
        {"bare 0x", "[Help]\nVisible=0x\n", true},
        {"too large", "[Help]\nVisible=99999999999\n", true},
        {"other section", "[Other]\nVisible=0\n", true},
        {"binary", std::string(binaryIni, sizeof binaryIni - 1), true},
        {"huge line", std::string(1 << 20, 'x') + "\n[Help]\nVisible=0\n", false},
    };
    for (const IniCase& c : cases) {
        // Each case starts in its own empty folder.
        TempDir dir;
        if (c.content)
            dir.write("TRAYLINE.INI", *c.content);
        EXPECT_EQ(TakeHelpVisible(dir.path()), c.visible) << c.label;
        // Read back with a default of 1, so 0 shows the start left Visible=0 in the file.
        EXPECT_EQ(ProfileFile(dir / "TRAYLINE.INI").readInteger("Help", "Visible", 1), 0) << c.label;
    }
}

TEST(TraylineIni, UnwritablePlaceMeansTheMessagesComeAgain)
{
    TempDir dir;
    dir.write("file", "x");
    const std::string underAFile = dir / "file/trayline32"; // no folder can be made here, even by root
    // Nothing can be stored there, so the messages are due again at every start.
    EXPECT_TRUE(TakeHelpVisible(underAFile));
    EXPECT_TRUE(TakeHelpVisible(underAFile));
}

TEST(TraylineIni, BesideTheProgramWhenWritableElseInTheConfigFolder)
{
    TempDir dir;
    const std::string program = dir.mkdir("bin");
    // A writable program folder is used itself; a missing one falls back to trayline32 under the
    // config folder.
    EXPECT_EQ(TraylineIniFolder(program, dir / "config"), program);
    EXPECT_EQ(TraylineIniFolder(dir / "missing", dir / "config"), dir / "config/trayline32");
    // Root can write to a 0555 folder, so the read-only case is checked only for other users, and
    // the mode is set back afterwards.
    if (geteuid() != 0) {
        chmod(program.c_str(), 0555);
        EXPECT_EQ(TraylineIniFolder(program, dir / "config"), dir / "config/trayline32");
        chmod(program.c_str(), 0755);
    }
}

struct ClickCase {
    const char* label;
    std::vector<QSystemTrayIcon::ActivationReason> reasons;
    int clicks;
    int doubleClicks;
};

TEST(TrayClickDetection, OneEventPerGestureAfterTheDoubleClickTime)
{
    using R = QSystemTrayIcon::ActivationReason;
    // With a 150 ms double-click time: a left or right press is one click, a press then a
    // double-click is one double-click, a middle press is nothing, two presses within the time are
    // one click, and a press after a double-click is one click.
    const ClickCase cases[] = {
        {"left", {R::Trigger}, 1, 0},
        {"right", {R::Context}, 1, 0},
        {"left double", {R::Trigger, R::DoubleClick}, 0, 1},
        {"middle", {R::MiddleClick}, 0, 0},
        {"two presses within the time", {R::Trigger, R::Context}, 1, 0},
        {"double then press", {R::Trigger, R::DoubleClick, R::Trigger}, 1, 0},
    };
    for (const ClickCase& c : cases) {
        auto host = std::make_unique<RecordingTrayHost>();
        RecordingTrayHost& fake = *host;
        TPGTrayIcon95 icon(std::move(host), 150);
        QSignalSpy clicks(&icon, &TPGTrayIcon95::OnClick);
        QSignalSpy doubles(&icon, &TPGTrayIcon95::OnDblClick);
        for (R reason : c.reasons)
            fake.raise(reason);
        // Every signal is held until the double-click time runs out, so none comes while the
        // events are raised.
        EXPECT_EQ(clicks.count() + doubles.count(), 0) << c.label << ": nothing before the double-click time";
        // However slow the machine, the timer's event comes; then a while
        // longer for any event that must not come.
        static_cast<void>(
            QTest::qWaitFor([&] { return clicks.count() + doubles.count() >= c.clicks + c.doubleClicks; }, 5000));
        QTest::qWait(300);
        EXPECT_EQ(clicks.count(), c.clicks) << c.label;
        EXPECT_EQ(doubles.count(), c.doubleClicks) << c.label;
    }
}

TEST(TrayIcon, HintCutTo63CharactersAndEmptyWhileHintsAreOff)
{
    auto host = std::make_unique<RecordingTrayHost>();
    RecordingTrayHost& fake = *host;
    TPGTrayIcon95 icon(std::move(host), 100);
    icon.setHint(QString(70, QLatin1Char('h')));
    EXPECT_EQ(fake.tip(), QString(63, QLatin1Char('h')));
    // Turning hints off empties the tooltip but keeps the text, which comes back cut to 63 when
    // hints return.
    icon.setShowHint(false);
    EXPECT_TRUE(fake.tip().isEmpty());
    icon.setShowHint(true);
    EXPECT_EQ(fake.tip().size(), 63);
    icon.setActive(true);
    EXPECT_TRUE(fake.shown());
    icon.setActive(false);
    EXPECT_FALSE(fake.shown());
}

TEST(FreeSpaceReader, ReadsEachRootAndCountsFailuresAsMinusOne)
{
    FreeSpaceReader reader([](const std::string& root) -> std::optional<FileSize> {
        if (root == "/bad")
            return std::nullopt;
        return root == "/a" ? 5'000'000'000'000 : 7;
    });
    // Duplicates are read each time and results keep the order of the roots; a failed read becomes
    // -1.
    EXPECT_EQ(reader.read({"/a", "/bad", "/b", "/a"}),
              (std::vector<FileSize>{5'000'000'000'000, -1, 7, 5'000'000'000'000}));
}

// A read of "/dead" hangs until the test lets it go.
struct HangingReads {
    // Set by the test to let a hanging read return.
    std::atomic<bool> release{false};
    std::atomic<int> deadReads{0};

    FreeSpaceReader::ReadFn fn()
    {
        return [this](const std::string& root) -> std::optional<FileSize> {
            if (root == "/dead") {
                ++deadReads;
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return 42;
            }
            return 1'000'000;
        };
    }
};

TEST(FreeSpaceReader, DeadDriveShowsUnreadableAndIsNotReadAgainWhileItHangs)
{
    static HangingReads hang; // outlives the reads, which may finish after the test
    // A read that takes longer than 50 ms is given up on and reported as -1.
    FreeSpaceReader reader(hang.fn(), std::chrono::milliseconds(50));
    EXPECT_EQ(reader.read({"/dead", "/live"}), (std::vector<FileSize>{-1, 1'000'000}));
    EXPECT_EQ(reader.read({"/dead", "/live"}), (std::vector<FileSize>{-1, 1'000'000}));
    // The second read found the first still running and started no new one.
    EXPECT_EQ(hang.deadReads, 1);
    EXPECT_EQ(reader.pendingReads(), 1);

    hang.release = true;
    for (int i = 0; i < 200 && reader.pendingReads() > 0; ++i)
        QTest::qWait(10);
    ASSERT_EQ(reader.pendingReads(), 0);
    // Once nothing is pending, a new read runs and returns the value the released function now
    // gives.
    EXPECT_EQ(reader.read({"/dead"}), std::vector<FileSize>{42});
    EXPECT_EQ(hang.deadReads, 2);
}

TEST(FreeSpaceReader, RealReaderGivesBytesOfAnExistingFolderAndNothingForAMissingOne)
{
    TempDir dir;
    const std::optional<FileSize> bytes = ReadDriveFreeBytes(dir.path());
    ASSERT_TRUE(bytes.has_value());
    // A real folder reports some count of free bytes; a missing one reports none, which the menu
    // shows as 0MB.
    EXPECT_GE(*bytes, 0);
    EXPECT_FALSE(ReadDriveFreeBytes(dir / "missing").has_value());
}

} // namespace
