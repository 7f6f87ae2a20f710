// The folder hogs window driven as a user drives it, over fixture trees that
// the drive map presents as drives c: and d:.

#include "dirhog/frmdirhog.h"

#include "app/frmdeldirectory.h"
#include "core/settingsfile.h"
#include "support/hostilenames.h"
#include "support/readaslimited.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "support/whenshown.h"
#include "widgets/dialogservice.h"
#include "widgets/drivechecklist.h"
#include "widgets/messageservice.h"
#include "widgets/printerservice.h"
#include "widgets/recordingprinter.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC
// One day in seconds; every example file gets kJan2 plus one day as its access time, which the
// grid shows as 1/3/20 in the Latest File Access column.
constexpr std::int64_t kDay = 86400;

using Rows = std::vector<std::vector<std::string>>;

// Message and dialog services are reset before and after each test, so scripted answers and
// recorded boxes from one test never reach the next.
class FrmDirHogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::reset();
        DialogService::reset();
        // c_ and d_ hold the absolute paths of the two drive folders, from which the expected Name
        // cells are built.
        c_ = tree_.mkdir("c");
        d_ = tree_.mkdir("d");
    }
    void TearDown() override
    {
        MessageService::reset();
        DialogService::reset();
    }

    // The example tree: nothing in the root, a with two files of 100 bytes
    // and a/b with one of 50, a hidden folder.
    void exampleTree()
    {
        tree_.writeSized("c/a/one", 100);
        tree_.writeSized("c/a/two", 100);
        tree_.writeSized("c/a/b/three", 50);
        tree_.writeSized("c/.h/hidden", 7000);
        // Every file gets the same access time, so each folder with files reads 1/3/20; the 7000
        // bytes in the hidden folder would show in the totals if hidden folders were entered.
        for (const char* f : {"c/a/one", "c/a/two", "c/a/b/three", "c/.h/hidden"})
            tree_.setTimes(f, kJan2, kJan2 + kDay);
    }

    // The window with the drives of letters ticked, shown.
    std::unique_ptr<TfrmDirHog> open(const std::string& letters, FileSize capacity = 1000)
    {
        auto w = std::make_unique<TfrmDirHog>();
        w->setCapacitySource([capacity](const std::string&) { return capacity; });
        tick(*w, letters);
        // Clicking the list after ticking lets the window react to the new ticks, which is what
        // enables or disables the scan buttons.
        child<DriveCheckList>(*w, "pckDrive")->clicked();
        w->show();
        return w;
    }

    // Finds a child widget by type and object name; when none matches it records a failure and
    // still returns null.
    template <class T> static T* child(const QWidget& w, const char* name)
    {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(const QWidget& w, const char* button)
    {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
    }
    // Ticks each drive whose item text starts with a letter in letters and unticks every other, so
    // "" unticks all drives and "cd" ticks both.
    static void tick(const TfrmDirHog& w, const std::string& letters)
    {
        auto* list = child<DriveCheckList>(w, "pckDrive");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(letters.find(list->itemText(i).front()) != std::string::npos ? Qt::Checked
                                                                                                      : Qt::Unchecked);
    }
    static StringGrid& grid(const TfrmDirHog& w) { return *child<StringGrid>(w, "grid"); }
    // Row 0 holds the headers, so data rows start at 1; a row whose every cell is empty is
    // skipped, so blank grid rows are not counted as results.
    static Rows rows(const TfrmDirHog& w)
    {
        const StringGrid& g = w.resultGrid();
        Rows out;
        for (int r = 1; r < g.rowCount(); ++r) {
            std::vector<std::string> cells;
            for (int c = 0; c < g.colCount(); ++c)
                cells.push_back(g.cell(c, r));
            // An all-empty row equals a vector of as many default strings.
            if (cells != std::vector<std::string>(cells.size()))
                out.push_back(cells);
        }
        return out;
    }
    static std::string status(const TfrmDirHog& w) { return child<QLabel>(w, "pnlScan")->text().toStdString(); }
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> out;
        for (const BoxRecord& box : MessageService::shown())
            out.push_back(box.text);
        return out;
    }
    // Makes a row current with a plain click on its Name cell.
    static void clickRow(const TfrmDirHog& w, int row)
    {
        StringGrid& g = grid(w);
        // Scrolling first brings the Name cell into view, so its rectangle lies inside the
        // viewport when the click lands on its center.
        g.scrollTo(g.tableModel()->index(row - 1, 5));
        const QRect cell = g.visualRect(g.tableModel()->index(row - 1, 5));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    }
    static int rowOf(const TfrmDirHog& w, const std::string& path)
    {
        for (int r = 1; r < w.resultGrid().rowCount(); ++r)
            if (w.resultGrid().cell(5, r) == path)
                return r;
        ADD_FAILURE() << "no row for " << path;
        // Row 0 is the header, so a missing path yields a row no folder has, after the failure is
        // recorded.
        return 0;
    }
    // Deletes the row's folder, answering the deletion dialog with button.
    void deleteRow(const TfrmDirHog& w, const std::string& path, const char* button)
    {
        clickRow(w, rowOf(w, path));
        // The handler is registered before the click that shows the dialog, so it is in place to
        // press the button.
        whenShown<TfrmDelDirectory>([button](TfrmDelDirectory& dialog) { click(dialog, button); });
        click(w, "btDelete");
    }

    TempDir config_;
    // Settings are read from and written to a private temporary folder; declared after config_,
    // whose path it uses.
    ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.path()};
    TempDir tree_;
    std::string c_;
    std::string d_;
    // Declared after tree_, so tree_ already exists when its path builds the map; each entry maps
    // a letter to its folder, separated by semicolons.
    ScopedEnv drives_{"KELVANE_DRIVES", "c=" + tree_.path() + "/c;d=" + tree_.path() + "/d"};
};

TEST_F(FrmDirHogTest, ShowsItsCaptionTextsButtonsAndColumns)
{
    const auto w = open("c");
    EXPECT_EQ(w->windowTitle(), "Folder Hogs");
    EXPECT_EQ(child<QLabel>(*w, "Label2")->text(),
              "only main folders are displayed (those folders directly under the main folder)");
    EXPECT_EQ(child<QLabel>(*w, "Label5")->text(), "all folders including sub-folders are individually displayed");
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        bool visible;
    } buttons[] = {
        {"btTop", "&Main folders", "Only topmost folders. Does not display sub-folders.", true},
        {"btAll", "&All Folders", "ALL folders including sub-folders are displayed", true},
        {"btClose", "Close", "Close window", true},
        {"btAbort", "&Abort", "Abort scan", false},
        {"btDelete", "&Delete", "Delete the folder", false},
        {"btPrint", "&Print", "Print list of directories", false},
        {"btClip", "C&lipboard", "Copy list of directories to clipboard", false},
        {"btBrowse", "&Browse", "Browse the files and folder", false},
    };
    for (const auto& b : buttons) {
        const QPushButton* button = child<QPushButton>(*w, b.name);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->toolTip(), b.hint);
        EXPECT_EQ(button->isVisible(), b.visible) << b.name;
    }
    // Delete takes Abort's place on the form: the two buttons share one geometry.
    EXPECT_EQ(child<QPushButton>(*w, "btDelete")->geometry(), child<QPushButton>(*w, "btAbort")->geometry());
    EXPECT_EQ(w->focusWidget(), child<QPushButton>(*w, "btTop"));
    std::vector<std::string> headers;
    for (int c = 0; c < grid(*w).colCount(); ++c)
        headers.push_back(grid(*w).cell(c, 0));
    EXPECT_EQ(headers,
              (std::vector<std::string>{"Size", "% Used", "# Files", "# Sub-folders", "Latest File Access", "Name"}));
    // In the first data row, column 3 (sub-folders) is right aligned and column 4 (latest access)
    // left aligned.
    EXPECT_EQ(grid(*w).styleOf(3, 1).align, Qt::AlignRight);
    EXPECT_EQ(grid(*w).styleOf(4, 1).align, Qt::AlignLeft);

    // The scan buttons need a ticked drive.
    tick(*w, "");
    child<DriveCheckList>(*w, "pckDrive")->clicked();
    EXPECT_FALSE(child<QPushButton>(*w, "btTop")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "btAll")->isEnabled());
}

TEST_F(FrmDirHogTest, BothModesOverTheExampleTree)
{
    exampleTree();
    const auto w = open("c");
    click(*w, "btTop");
    // Main folders: one row for a with everything below it, 100 + 100 + 50 = 250 bytes, 25.00 of
    // the 1000-byte capacity, three files and one sub-folder; the hidden folder has no row.
    EXPECT_EQ(rows(*w), (Rows{{"250", "25.00", "3", "1", "1/3/20", c_ + "/a"}}));
    EXPECT_EQ(status(*w), "Folders : 1");
    EXPECT_TRUE(MessageService::shown().empty());
    EXPECT_TRUE(child<QPushButton>(*w, "btDelete")->isVisible());

    click(*w, "btAll");
    // All folders: a counts only its own two files (200), a/b its 50, and the root a zero row with
    // two sub-folders, a and the hidden one; the grid shows the largest first.
    EXPECT_EQ(rows(*w), (Rows{{"200", "20.00", "2", "1", "1/3/20", c_ + "/a"},
                              {"50", "5.00", "1", "0", "1/3/20", c_ + "/a/b"},
                              {"0", "0.00", "0", "2", "", c_}}));
    EXPECT_EQ(status(*w), "Folders : 3");

    // The report list (the clipboard's) is in descending text order.
    click(*w, "btClip");
    // Report lines run in descending text order, "50..." before "200..." before "0...", joined by
    // CR LF with nothing after the last.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "50\t5.00\t1\t0\t1/3/20\t" + c_ + "/a/b\r\n" +
                                                                      "200\t20.00\t2\t1\t1/3/20\t" + c_ + "/a\r\n" +
                                                                      "0\t0.00\t0\t2\t\t" + c_);
}

// A folder that cannot be read has no line, and the status names it.
TEST_F(FrmDirHogTest, AFolderThatCannotBeReadIsNamedInTheStatus)
{
    exampleTree();
    tree_.writeSized("c/shut/big", 5000);
    ASSERT_EQ(::chmod((c_ + "/shut").c_str(), 0), 0);
    const auto w = open("c");
    {
        const ReadAsLimited limited;
        click(*w, "btAll");
    }
    // The same three rows as the example tree: the unreadable folder has none, and its 5000 bytes
    // are in no total.
    EXPECT_EQ(rows(*w).size(), 3u);
    // The status appends each unreadable folder with its reason after the folder count.
    EXPECT_EQ(status(*w), "Folders : 3 - Could not read " + c_ + "/shut: Permission denied");
    EXPECT_TRUE(MessageService::shown().empty());
}

TEST_F(FrmDirHogTest, AnEmptyDriveIsNothingFoundAndAnUnknownSizeGivesUnknownShares)
{
    tree_.mkdir("c/empty");
    // Drive d is an empty folder, and capacity 0 makes every share unknown.
    const auto w = open("d", 0);
    click(*w, "btTop");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"No files found."}));
    EXPECT_EQ(status(*w), "Folders : 0");
    // With nothing found, the clipboard button stays hidden.
    EXPECT_FALSE(child<QPushButton>(*w, "btClip")->isVisible());

    MessageService::reset();
    tick(*w, "c");
    click(*w, "btTop");
    // A folder with nothing in it still gets a row: zero bytes, an unknown share and an empty
    // access cell.
    EXPECT_EQ(rows(*w), (Rows{{"0", "???", "0", "0", "", c_ + "/empty"}}));
    EXPECT_TRUE(MessageService::shown().empty());
}

// Every scan ends largest first, whatever the size sort did in between;
// the header's "% Used" sorts nothing.
TEST_F(FrmDirHogTest, ScansEndLargestFirstAndHeaderClicksSort)
{
    tree_.writeSized("c/small/f", 1);
    tree_.writeSized("c/large/f", 300);
    tree_.writeSized("c/middle/f", 20);
    tree_.writeSized("c/middle/g", 20);
    const auto w = open("c");
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& row : rows(*w))
            out.push_back(row[5].substr(c_.size() + 1));
        return out;
    };
    const std::vector<std::string> largestFirst{"large", "middle", "small"};
    click(*w, "btTop");
    EXPECT_EQ(names(), largestFirst);
    // The size sort action flips the order to smallest first.
    child<QAction>(*w, "SortbySize1")->trigger();
    EXPECT_EQ(names(), (std::vector<std::string>{"small", "middle", "large"}));
    // A new scan returns to largest first, and so does the one after it.
    click(*w, "btTop");
    EXPECT_EQ(names(), largestFirst);
    click(*w, "btTop");
    EXPECT_EQ(names(), largestFirst);
    // After the rescans the size sort is still the checked one.
    EXPECT_TRUE(child<QAction>(*w, "SortbySize1")->isChecked());

    const auto clickHeader = [&](int col) {
        StringGrid& g = grid(*w);
        QWidget* header = g.horizontalHeader()->viewport();
        // Clicks 5 pixels into the column's header section, halfway down the header.
        const QPoint at(g.horizontalHeader()->sectionViewportPosition(col) + 5, header->height() / 2);
        QTest::mouseClick(header, Qt::LeftButton, {}, at);
    };
    // The "% Used" header leaves the order as it was.
    clickHeader(1);
    EXPECT_EQ(names(), largestFirst);
    clickHeader(2); // files: most first
    EXPECT_EQ(names().front(), "middle");
    EXPECT_TRUE(child<QAction>(*w, "Sortbyfiles1")->isChecked());
    clickHeader(5); // name: A to Z
    EXPECT_EQ(names(), (std::vector<std::string>{"large", "middle", "small"}));
    // A second click on the Name header reverses it, Z to A.
    clickHeader(5);
    EXPECT_EQ(names(), (std::vector<std::string>{"small", "middle", "large"}));
}

TEST_F(FrmDirHogTest, DeleteRefusesRootsAndTheHostsFoldersButNotTheirNames)
{
    tree_.writeSized("c/home/f", 5);
    tree_.writeSized("c/windows/f", 5);
    // HOME points at c/home, so that folder is the one the window protects as the host's own.
    const ScopedEnv home("HOME", c_ + "/home");
    const auto w = open("c");
    click(*w, "btAll");

    // The drive's root row and the HOME folder's row are each refused with a box and no deletion
    // dialog.
    clickRow(*w, rowOf(*w, c_));
    click(*w, "btDelete");
    clickRow(*w, rowOf(*w, c_ + "/home"));
    click(*w, "btDelete");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"You cannot delete the root folder using Kelvane 95",
                                                    "You cannot delete the Windows folder using Kelvane 95"}));

    // A folder merely named like the system's is asked about (and kept on
    // Cancel).
    MessageService::reset();
    deleteRow(*w, c_ + "/windows", "btCancel");
    EXPECT_TRUE(MessageService::shown().empty());
    EXPECT_TRUE(fs::exists(c_ + "/windows/f"));
    // After Cancel, the first row (the largest, 5 bytes) still shows its size instead of DELETED.
    EXPECT_EQ(rows(*w)[0][0], "5");
}

// An empty folder goes without report or count, also into the recycle bin;
// its row then reads DELETED and its line leaves the report. A row whose
// folder is gone, or lay inside a deleted one, is refused.
TEST_F(FrmDirHogTest, DeletingFoldersMarksTheirRows)
{
    tree_.mkdir("c/empty1");
    tree_.mkdir("c/empty2");
    tree_.writeSized("c/full/inner/f", 40);
    tree_.writeSized("c/full/g", 60);
    const auto w = open("c");
    click(*w, "btAll");
    // Five rows: the root, empty1, empty2, full and full/inner.
    ASSERT_EQ(rows(*w).size(), 5u);

    deleteRow(*w, c_ + "/empty1", "btDelete");
    // empty2 goes to the recycle bin; the scripted Yes answers the one question asked there.
    whenShown<TfrmDelDirectory>([](TfrmDelDirectory& dialog) {
        MessageService::script({Answer::Yes}); // the recycle bin note
        click(dialog, "btRecycle");
    });
    clickRow(*w, rowOf(*w, c_ + "/empty2"));
    click(*w, "btDelete");
    EXPECT_TRUE(boxTexts().size() <= 1u) << "only the recycle bin question";
    EXPECT_FALSE(fs::exists(c_ + "/empty1"));
    EXPECT_FALSE(fs::exists(c_ + "/empty2"));
    EXPECT_EQ(w->resultGrid().cell(0, rowOf(*w, c_ + "/empty1")), "DELETED");
    EXPECT_EQ(w->resultGrid().cell(0, rowOf(*w, c_ + "/empty2")), "DELETED");
    EXPECT_EQ(ReadTally().deletedCount, -1);
    // Each deleted empty folder's line leaves the report, so five lines become three.
    EXPECT_EQ(w->reportLines().size(), 3u);

    MessageService::reset();
    deleteRow(*w, c_ + "/full", "btDelete");
    EXPECT_FALSE(fs::exists(c_ + "/full"));
    // full's own 60 bytes and inner's 40: two files, 100 bytes.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Deleted 2 files for a savings of 100 bytes."}));
    EXPECT_EQ(ReadTally().deletedCount, 2);
    // Only full's line leaves the report, from three to two; full/inner's line stays.
    EXPECT_EQ(w->reportLines().size(), 2u);

    MessageService::reset();
    // A row already marked DELETED and a row for a folder inside a deleted one each get the same
    // refusal.
    clickRow(*w, rowOf(*w, c_ + "/full"));
    click(*w, "btDelete");
    clickRow(*w, rowOf(*w, c_ + "/full/inner"));
    click(*w, "btDelete");
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Folder already deleted/recycled", "Folder already deleted/recycled"}));
}

// A folder replaced by a link after the scan is not the folder that was
// listed: no deletion is offered, and nothing behind the link is touched.
TEST_F(FrmDirHogTest, AFolderReplacedByALinkIsNotDeleted)
{
    tree_.writeSized("c/swapped/f", 10);
    tree_.writeSized("elsewhere/precious", 10);
    const auto w = open("c");
    click(*w, "btTop");
    // The listed folder moves away and a link to another folder takes its name.
    fs::rename(c_ + "/swapped", tree_ / "old");
    fs::create_directory_symlink(tree_ / "elsewhere", c_ + "/swapped");
    clickRow(*w, rowOf(*w, c_ + "/swapped"));
    bool asked = false;
    {
        QObject guard; // cancels a deletion dialog shown by mistake, so the test cannot hang
        QTimer::singleShot(0, &guard, [&asked] {
            if (auto* dialog = qobject_cast<TfrmDelDirectory*>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->reject();
            }
        });
        click(*w, "btDelete");
        // Runs the zero-delay timer, which would find and cancel a dialog had one been shown.
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Folder already deleted/recycled"});
    EXPECT_TRUE(fs::exists(tree_ / "elsewhere/precious"));
    // The window can scan again after the refusal.
    EXPECT_TRUE(child<QPushButton>(*w, "btTop")->isEnabled());
}

// A removal the user stops leaves the row and the report as they were, and
// says not everything went.
TEST_F(FrmDirHogTest, ARemovalStoppedByNoLeavesItsRow)
{
    const std::string locked = tree_.writeSized("c/keep/locked", 10);
    // The read-only file makes the removal ask before deleting it; the scripted No stops the
    // removal there.
    chmod(locked.c_str(), 0444);
    const auto w = open("c");
    click(*w, "btTop");
    MessageService::script({Answer::No});
    deleteRow(*w, c_ + "/keep", "btDelete");
    EXPECT_TRUE(fs::exists(locked));
    // Nothing was removed, so there is nothing to report.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              locked + " is read-only, delete this file and continue deleting other files? "}));
    // The row keeps its size of 10 and the report keeps its single line.
    EXPECT_EQ(rows(*w)[0][0], "10");
    EXPECT_EQ(w->reportLines().size(), 1u);
}

// An abort keeps what was measured, with the abort line first in the
// report; it never says that nothing was found, whatever was measured.
TEST_F(FrmDirHogTest, AbortPutsItsLineFirstInTheReport)
{
    for (int i = 0; i < 30; ++i)
        tree_.writeSized("c/f" + std::to_string(i) + "/x", 3);
    const auto w = open("c");
    // Queued before the scan, the abort click runs from the event loop once the scan hands control
    // back to it.
    QTimer::singleShot(0, w.get(), [&] { click(*w, "btAbort"); });
    click(*w, "btAll");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"LIST INCOMPLETE ... ABORTED BY USER"});
    ASSERT_FALSE(w->reportLines().empty());
    EXPECT_EQ(w->reportLines().front(), "LIST INCOMPLETE ... ABORTED BY USER");
    click(*w, "btClip");
    // rfind from position 0 only matches at the start, so this checks that the clipboard text
    // begins with the abort line.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString().rfind("LIST INCOMPLETE ... ABORTED BY USER", 0), 0u);
    EXPECT_TRUE(child<QPushButton>(*w, "btTop")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "btClose")->isEnabled());
}

// Folder names holding a TAB, a line break or bytes that are not UTF-8: on
// the clipboard (the report list) each folder is one line of six cells with
// the path's control characters as "?"; each printed row is one line whose
// cells keep their columns.
TEST_F(FrmDirHogTest, HostileNamesKeepTheirRowsOnTheClipboardAndInPrint)
{
    for (const HostileName& n : hostileNames())
        tree_.writeSized("c/" + n.name + "/f", 5);
    const auto w = open("c");
    click(*w, "btTop");
    const size_t count = hostileNames().size();
    // Each hostile name yields exactly one main-folder row.
    ASSERT_EQ(rows(*w).size(), count);

    click(*w, "btClip");
    const auto lines = clipboardRows();
    ASSERT_EQ(lines.size(), count);
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), 6u) << line[0];
    for (const HostileName& n : hostileNames()) {
        // The path as a cell shows it, which each clipboard line's last cell must match once.
        const std::string path = shownCell(c_ + "/" + n.name);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.back() == path; }), 1)
            << n.what;
    }

    RecordingPrinter printer;
    PrinterService::install(&printer);
    DialogService::scriptPrint({PrintAnswer::All});
    click(*w, "btPrint");
    PrinterService::install(nullptr);
    expectGridPrinted(printer.lines(), grid(*w));
}

TEST_F(FrmDirHogTest, PrintsTheGridUnderTheTickedLetters)
{
    tree_.writeSized("c/a/f", 5);
    tree_.writeSized("d/b/f", 7);
    RecordingPrinter printer;
    PrinterService::install(&printer);
    const auto w = open("cd");
    click(*w, "btTop");
    DialogService::scriptPrint({PrintAnswer::All});
    click(*w, "btPrint");
    PrinterService::install(nullptr);
    ASSERT_GE(printer.lines().size(), 2u);
    // The first printed line names every ticked drive letter, each followed by a blank.
    EXPECT_NE(printer.lines()[0].find("Folder hogs on drive(s) c d "), std::string::npos) << printer.lines()[0];
}

} // namespace
