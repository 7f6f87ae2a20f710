// The duplicate files and file hogs window driven as a user drives it, over
// fixture trees that the drive map presents as drives c: and d:.

#include "duplicates/frmdup.h"

#include "inspect/frmdetails.h"
#include "inspect/frmview.h"

#include "app/frmmain.h"
#include "core/duplicatemode.h"
#include "core/texthelpers.h"
#include "support/hostilenames.h"
#include "support/readaslimited.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "widgets/dialogservice.h"
#include "widgets/drivechecklist.h"
#include "widgets/messageservice.h"
#include "widgets/printerservice.h"
#include "widgets/recordingprinter.h"
#include "widgets/stringgrid.h"
#include "widgets/uiscale.h"
#include "widgets/winplace.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 2 January 2020 03:04:05 UTC.
constexpr std::int64_t kJan2 = 1577934245;
// One day in seconds, used to set access and modify times a day apart.
constexpr std::int64_t kDay = 86400;

using Rows = std::vector<std::vector<std::string>>;

// Each test gets a fresh temporary tree with folders c and d. The KELVANE_DRIVES variable maps
// them to drives c: and d: in the window's drive list.
class FrmDupTest : public ::testing::Test {
protected:
    // The message and dialog services are reset on both sides, so each test sees only the boxes it
    // caused and leaves no scripted answers behind.
    void SetUp() override
    {
        MessageService::reset();
        DialogService::reset();
        tree_.mkdir("c");
        tree_.mkdir("d");
    }
    void TearDown() override
    {
        MessageService::reset();
        DialogService::reset();
    }

    // The window takes its mode from the global DuplicateMode, so the flag is set before the
    // window is built. Showing the window makes the visibility checks meaningful.
    std::unique_ptr<TfrmDup> open(bool duplicates)
    {
        DuplicateMode = duplicates;
        auto window = std::make_unique<TfrmDup>();
        window->show();
        return window;
    }

    // A missing child is recorded as a failure and nullptr is returned, so a caller that
    // dereferences the result stops there.
    template <class T> static T* child(const TfrmDup& w, const char* name)
    {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(const TfrmDup& w, const char* button)
    {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
    }
    static void trigger(const TfrmDup& w, const char* entry) { child<QAction>(w, entry)->trigger(); }

    // Ticks drive entries as the user does (by their letters).
    static void tick(const TfrmDup& w, const std::string& letters)
    {
        // An entry is ticked exactly when the first letter of its text appears in letters. tick(w,
        // "cd") ticks c: and d: and clears the rest; an empty string clears all entries.
        auto* list = child<DriveCheckList>(w, "pckDrive");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(letters.find(list->itemText(i).front()) != std::string::npos ? Qt::Checked
                                                                                                      : Qt::Unchecked);
    }
    // The size condition: the radio button, the numbers and the unit.
    static void condition(const TfrmDup& w, const char* radio, int first, int second, const char* unit)
    {
        // All four controls are set on every call, so values from an earlier condition do not
        // linger.
        child<QRadioButton>(w, radio)->setChecked(true);
        child<QSpinBox>(w, "num1")->setValue(first);
        child<QSpinBox>(w, "num2")->setValue(second);
        child<QComboBox>(w, "cbKB1")->setCurrentText(QString::fromLatin1(unit));
    }
    // Every file, from 0 bytes up.
    static void everyFile(const TfrmDup& w) { condition(w, "rbLarger", 0, 0, "bytes"); }

    // Returns the grid's data rows as text. Rows whose cells are all empty are dropped, which
    // removes the blank row an empty grid keeps under its header.
    static Rows rows(const TfrmDup& w)
    {
        const StringGrid& grid = w.resultGrid();
        Rows out;
        for (int r = 1; r < grid.rowCount(); ++r) {
            std::vector<std::string> cells;
            for (int c = 0; c < grid.colCount(); ++c)
                cells.push_back(grid.cell(c, r));
            if (cells != std::vector<std::string>(cells.size()))
                out.push_back(cells);
        }
        return out;
    }
    // One column of those rows. Column 0 is the size in hog mode and the name in duplicate mode.
    static std::vector<std::string> column(const TfrmDup& w, int col)
    {
        std::vector<std::string> out;
        for (const auto& row : rows(w))
            out.push_back(row[static_cast<size_t>(col)]);
        return out;
    }
    // A scan of drive c: for every file.
    std::unique_ptr<TfrmDup> scanned(bool duplicates)
    {
        auto w = open(duplicates);
        tick(*w, "c");
        everyFile(*w);
        click(*w, "btScan");
        return w;
    }
    static StringGrid& grid(const TfrmDup& w) { return *child<StringGrid>(w, "grid"); }
    // The status line is the pnlSel label.
    static std::string status(const TfrmDup& w) { return child<QLabel>(w, "pnlSel")->text().toStdString(); }
    // The texts of every message box shown since the last reset, oldest first.
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> out;
        for (const BoxRecord& box : MessageService::shown())
            out.push_back(box.text);
        return out;
    }

    TempDir tree_;
    // Declared after tree_, so the tree's path exists when the variable is built. Entries take the
    // form letter=path, separated by semicolons.
    ScopedEnv drives_{"KELVANE_DRIVES", "c=" + tree_.path() + "/c;d=" + tree_.path() + "/d"};
};

TEST_F(FrmDupTest, EachModeShowsItsCaptionHintsColumnsAndMenu)
{
    struct Case {
        bool duplicates;
        const char* caption;
        const char* startHint;
        std::vector<std::string> headers;
        int sizeColumn;
    };
    const Case cases[] = {
        {true,
         "Find and delete duplicate files",
         "Duplicates on file name only",
         {"Filename", "Size", "Modified", "Time", "Access", "Folder", "Type"},
         1},
        {false,
         "Find and delete file hogs",
         "Start scanning for file hogs",
         {"Size", "Modified", "Time", "Access", "FileName", "Type"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto w = open(c.duplicates);
        EXPECT_EQ(w->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(child<QPushButton>(*w, "btScan")->toolTip().toStdString(), c.startHint);
        EXPECT_TRUE(child<QPushButton>(*w, "btScan")->isDefault());
        // The criterion label and combo exist only in duplicate mode; the sort menu exists only
        // for hogs.
        EXPECT_EQ(child<QLabel>(*w, "lblDup")->isVisible(), c.duplicates);
        EXPECT_EQ(child<QComboBox>(*w, "cbDup")->isVisible(), c.duplicates);
        EXPECT_EQ(child<QComboBox>(*w, "cbDup")->currentText(), QStringLiteral("Filename only"));
        // There are eight criteria; the last, index 7, is Same contents, which is tested further
        // down.
        EXPECT_EQ(child<QComboBox>(*w, "cbDup")->count(), 8);
        EXPECT_EQ(child<QMenu>(*w, "Sort1")->menuAction()->isVisible(), !c.duplicates);

        // The defaults of the search panel.
        EXPECT_TRUE(child<QRadioButton>(*w, "rbLarger")->isChecked());
        // Larger than or equal to 250 KB is the starting condition, and the print title of a
        // default duplicate scan repeats it.
        EXPECT_EQ(child<QSpinBox>(*w, "num1")->value(), 250);
        EXPECT_EQ(child<QSpinBox>(*w, "num1")->maximum(), 10000);
        EXPECT_EQ(child<QComboBox>(*w, "cbKB1")->currentText(), QStringLiteral("KB"));
        EXPECT_FALSE(child<QSpinBox>(*w, "num2")->isVisible());
        EXPECT_EQ(child<QComboBox>(*w, "cbWildCard")->itemText(0), QStringLiteral("*.*"));
        EXPECT_GT(child<QComboBox>(*w, "cbWildCard")->count(), 1);
        EXPECT_EQ(child<QLabel>(*w, "lblWild")->text(), QStringLiteral("All files"));
        // Every action that needs results stays hidden until a scan has found something.
        for (const char* hidden :
             {"btAbort", "btMark", "btDelete", "btPrint", "btClip", "btBrowse", "btDetails", "btCompare"})
            EXPECT_FALSE(child<QPushButton>(*w, hidden)->isVisible()) << hidden;

        const StringGrid& grid = w->resultGrid();
        // An empty grid holds the header and one blank row.
        EXPECT_EQ(grid.rowCount(), 2);
        for (size_t col = 0; col < c.headers.size(); ++col) {
            EXPECT_EQ(grid.cell(static_cast<int>(col), 0), c.headers[col]);
            // Sizes right-aligned 2 pixels from the right, the rest left.
            const CellStyle style = grid.styleOf(static_cast<int>(col), 1);
            EXPECT_EQ(style.align, static_cast<int>(col) == c.sizeColumn ? Qt::AlignRight : Qt::AlignLeft);
            EXPECT_EQ(style.top, 2);
        }
    }
}

TEST_F(FrmDupTest, BetweenShowsTheSecondNumberAndThePatternNamesItsType)
{
    const auto w = open(false);
    child<QRadioButton>(*w, "rbBetween")->setChecked(true);
    // Only Between shows the second number and its label.
    EXPECT_TRUE(child<QSpinBox>(*w, "num2")->isVisible());
    EXPECT_TRUE(child<QLabel>(*w, "lblAnd")->isVisible());
    child<QRadioButton>(*w, "rbSmaller")->setChecked(true);
    EXPECT_FALSE(child<QSpinBox>(*w, "num2")->isVisible());

    auto* pattern = child<QComboBox>(*w, "cbWildCard");
    pattern->setEditText(QStringLiteral("*.zqx"));
    // An unknown extension is described as its upper-case text plus File, so *.zqx reads ZQX File.
    EXPECT_EQ(child<QLabel>(*w, "lblWild")->text(), QStringLiteral("ZQX File"));
    pattern->setEditText(QStringLiteral("*.*"));
    EXPECT_EQ(child<QLabel>(*w, "lblWild")->text(), QStringLiteral("All files"));
}

TEST_F(FrmDupTest, StartNeedsATickedDrive)
{
    const auto w = open(true);
    tick(*w, "");
    // With no drive ticked, the start button is disabled; one ticked drive enables it.
    EXPECT_FALSE(child<QPushButton>(*w, "btScan")->isEnabled());
    tick(*w, "d");
    EXPECT_TRUE(child<QPushButton>(*w, "btScan")->isEnabled());
}

TEST_F(FrmDupTest, GroupsFollowTheChosenCriterion)
{
    struct Case {
        int criterion;
        std::vector<std::pair<std::string, std::int64_t>> files; // path under c/, size
        std::vector<std::string> grouped;                        // "Filename" cells in grid order
    };
    // Criterion 1 needs equal name and size. 1000 against 1001 bytes gives no group, while a.txt
    // and A.TXT at 1000 bytes pair and c/a.txt at 1001 stays out. Criterion 3 pairs x.dat and
    // y.bin on their 300 bytes alone.
    const Case cases[] = {
        // Names match without regard to case, in any folder and on any drive.
        {0,
         {{"a/readme.txt", 10}, {"b/readme.txt", 20}, {"b/README.TXT", 30}, {"other.txt", 10}},
         {"readme.txt", "README.TXT", "readme.txt"}},
        {1, {{"a/a.txt", 1000}, {"b/a.txt", 1001}}, {}},
        {1, {{"a/a.txt", 1000}, {"b/A.TXT", 1000}, {"c/a.txt", 1001}}, {"a.txt", "A.TXT"}},
        {3, {{"x.dat", 300}, {"y.bin", 300}, {"z", 301}}, {"x.dat", "y.bin"}},
        // Two files without an extension share the empty type.
        {5, {{"p", 40}, {"q", 40}, {"r.zqx", 40}}, {"p", "q"}},
    };
    // Each case builds its own tree and maps only drive c: to it, overriding the fixture's mapping
    // for that case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        TempDir root;
        const ScopedEnv drive("KELVANE_DRIVES", "c=" + root.path());
        for (const auto& [path, size] : c.files)
            root.writeSized(path, size);
        const auto w = open(true);
        tick(*w, "c");
        everyFile(*w);
        child<QComboBox>(*w, "cbDup")->setCurrentIndex(c.criterion);
        // Boxes from opening and setting up are cleared, so only those caused by the scan are
        // counted.
        MessageService::reset();
        click(*w, "btScan");
        // The chosen combo index becomes the window's MatchCriterion.
        EXPECT_EQ(w->MatchCriterion, c.criterion);
        std::vector<std::string> names = column(*w, 0);
        if (c.criterion == 0) // the group's order is that of the folders' names
            std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.grouped;
        if (c.criterion == 0)
            std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        // Nothing found: a single No files found box, the grid back to its header and blank row,
        // and no print button.
        if (c.grouped.empty()) {
            EXPECT_EQ(boxTexts(), std::vector<std::string>{"No files found."});
            EXPECT_EQ(w->resultGrid().rowCount(), 2);
            EXPECT_FALSE(child<QPushButton>(*w, "btPrint")->isVisible());
        } else {
            EXPECT_TRUE(MessageService::shown().empty());
            // Something found: no box, the count in the status line and the result actions shown.
            EXPECT_EQ(status(*w), std::to_string(c.grouped.size()) + " duplicates found");
            EXPECT_TRUE(child<QPushButton>(*w, "btMark")->isVisible());
            EXPECT_TRUE(child<QPushButton>(*w, "btDelete")->isVisible());
            EXPECT_TRUE(child<QPushButton>(*w, "btPrint")->isVisible());
            EXPECT_TRUE(child<QPushButton>(*w, "btClip")->isVisible());
        }
    }
}

TEST_F(FrmDupTest, DuplicateRowsShowEveryColumnAndTimeCriteriaCompareTheModifyTime)
{
    tree_.writeSized("c/one/same.txt", 500);
    tree_.writeSized("c/two/same.txt", 500);
    tree_.writeSized("c/three/same.txt", 500);
    tree_.setTimes("c/one/same.txt", kJan2, kJan2 + kDay);
    tree_.setTimes("c/two/same.txt", kJan2, kJan2);
    // three/same.txt is modified two seconds later, so its time shows 3:04:06 instead of 3:04:04
    // and criterion 2 leaves it out.
    tree_.setTimes("c/three/same.txt", kJan2 + 2, kJan2);
    const auto w = open(true);
    tick(*w, "c");
    everyFile(*w);
    child<QComboBox>(*w, "cbDup")->setCurrentIndex(2); // name, size and modify date/time
    click(*w, "btScan");
    // Lines sort by their text, so the earlier access date comes first.
    const Rows found = rows(*w);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (std::vector<std::string>{"same.txt", "500", "1/2/20", "3:04:04 AM", "1/2/20",
                                                  tree_.path() + "/c/two", found[0][6]}));
    // The type description is taken as shown, but it must not be blank.
    EXPECT_FALSE(found[0][6].empty());
    // one/same.txt was accessed a day later, which shows in its access column as 1/3/20 and places
    // it second.
    EXPECT_EQ(found[1][5], tree_.path() + "/c/one");
    EXPECT_EQ(found[1][4], "1/3/20");
}

TEST_F(FrmDupTest, SizeBoundsTakeTheirUnit)
{
    struct Case {
        const char* radio;
        int first;
        int second;
        const char* unit;
        std::vector<std::string> listed; // sizes, largest first
    };
    // 10 KB is 10240 bytes. Smaller keeps 10,240 and below, and Larger keeps 10,240 and above. A
    // bound of 10240 with the bytes unit gives the same list as 10 KB.
    const Case cases[] = {
        {"rbSmaller", 10, 0, "KB", {"10,240", "501", "500", "100", "99"}},
        {"rbLarger", 10, 0, "KB", {"20,000", "10,241", "10,240"}},
        {"rbBetween", 100, 500, "bytes", {"500", "100"}},
        {"rbLarger", 10240, 0, "bytes", {"20,000", "10,241", "10,240"}},
    };
    for (std::int64_t size : {99, 100, 500, 501, 10240, 10241, 20000})
        tree_.writeSized("c/f" + std::to_string(size), size);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.radio) + " " + std::to_string(c.first) + " " + c.unit);
        // A new window for each case, on the same fixture files.
        const auto w = open(false);
        tick(*w, "c");
        condition(*w, c.radio, c.first, c.second, c.unit);
        click(*w, "btScan");
        EXPECT_EQ(column(*w, 0), c.listed);
        EXPECT_EQ(status(*w), std::to_string(c.listed.size()) + " file hogs found");
    }
}

TEST_F(FrmDupTest, ASecondBoundBelowTheFirstIsRefusedAndNothingStarts)
{
    tree_.writeSized("c/a", 300);
    const auto w = open(false);
    tick(*w, "c");
    // Between 500 and 100: the second bound lies below the first.
    condition(*w, "rbBetween", 500, 100, "bytes");
    click(*w, "btScan");
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(MessageService::shown()[0].text, "The second number must be larger or equal than the first number");
    // The scan never started: there are no rows and the status line is empty.
    EXPECT_TRUE(rows(*w).empty());
    EXPECT_EQ(status(*w), "");
}

TEST_F(FrmDupTest, HiddenEntriesLinksAndSpecialFilesAreNeverListed)
{
    tree_.writeSized("c/plain.txt", 10);
    tree_.writeSized("c/.hidden.txt", 10);
    tree_.writeSized("c/.secret/inside.txt", 10);
    tree_.writeSized("d/other.txt", 10);
    ASSERT_EQ(symlink((tree_.path() + "/c/plain.txt").c_str(), (tree_.path() + "/c/link.txt").c_str()), 0);
    ASSERT_EQ(symlink((tree_.path() + "/d").c_str(), (tree_.path() + "/c/linkdir").c_str()), 0);
    ASSERT_EQ(mkfifo((tree_.path() + "/c/pipe").c_str(), 0600), 0);
    const auto w = open(false);
    tick(*w, "c");
    everyFile(*w);
    click(*w, "btScan");
    // Only plain.txt is listed. The hidden file and folder, both links and the FIFO are skipped.
    // d/other.txt lies on an unticked drive and is reachable only through linkdir, which is not
    // followed.
    EXPECT_EQ(column(*w, 4), std::vector<std::string>{tree_.path() + "/c/plain.txt"});
}

TEST_F(FrmDupTest, TickedDrivesAreScannedInOrderAndAnUnopenableRootIsReported)
{
    tree_.writeSized("c/same", 10);
    tree_.writeSized("d/same", 10);
    tree_.setTimes("c/same", kJan2, kJan2);
    tree_.setTimes("d/same", kJan2, kJan2);
    tree_.write("notafolder", "x");
    // e: maps to a plain file, and f: maps to a path that does not exist.
    const ScopedEnv drives("KELVANE_DRIVES", "c=" + tree_.path() + "/c;d=" + tree_.path() + "/d;e=" + tree_.path() +
                                                 "/notafolder;f=" + tree_.path() + "/missing");
    const auto w = open(true);
    tick(*w, "cdef");
    everyFile(*w);
    click(*w, "btScan");
    // The missing f: is passed over in silence; e: cannot be opened.
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(MessageService::shown()[0].text, "Can't open drive e: [" + tree_.path() + "/notafolder]");
    // c/same and d/same form a group across drives, with c before d.
    EXPECT_EQ(column(*w, 5), (std::vector<std::string>{tree_.path() + "/c", tree_.path() + "/d"}));
    EXPECT_EQ(status(*w), "2 duplicates found");
}

TEST_F(FrmDupTest, AbortStopsTheScanWarnsAndGivesTheWindowBack)
{
    for (int i = 0; i < 20; ++i)
        tree_.writeSized("c/dir" + std::to_string(i) + "/same.txt", 10);
    const auto w = open(true);
    tick(*w, "c");
    everyFile(*w);
    auto* abort = child<QPushButton>(*w, "btAbort");
    bool abortShownWhileScanning = false;
    bool startLocked = false;
    // A zero-delay timer runs only once the scan processes events, so it sees the window mid-scan.
    // It checks that abort is visible and that start, close, the drive list, the pattern and the
    // criterion are locked, then clicks abort.
    QTimer::singleShot(0, w.get(), [&] {
        abortShownWhileScanning = abort->isVisible();
        startLocked = !child<QPushButton>(*w, "btScan")->isEnabled() &&
                      !child<QPushButton>(*w, "btClose")->isEnabled() &&
                      !child<DriveCheckList>(*w, "pckDrive")->isEnabled() &&
                      !child<QComboBox>(*w, "cbWildCard")->isEnabled() && !child<QComboBox>(*w, "cbDup")->isEnabled();
        abort->click();
    });
    // The click returns only after the scan has ended.
    click(*w, "btScan");
    EXPECT_TRUE(abortShownWhileScanning);
    EXPECT_TRUE(startLocked);
    ASSERT_FALSE(MessageService::shown().empty());
    // An aborted list shows a warning instead of reporting its count.
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Warning);
    EXPECT_EQ(MessageService::shown()[0].text, "LIST INCOMPLETE ... ABORTED BY USER");
    // Fewer than all twenty copies were found before the abort.
    EXPECT_LT(rows(*w).size(), 20u);
    // Afterwards, abort is hidden again and the controls are released.
    EXPECT_FALSE(abort->isVisible());
    for (const char* enabled : {"btScan", "btClose"})
        EXPECT_TRUE(child<QPushButton>(*w, enabled)->isEnabled()) << enabled;
    EXPECT_TRUE(child<QComboBox>(*w, "cbDup")->isEnabled());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FrmDupTest, EscapeDuringAScanAbortsItInsteadOfClosingTheWindow)
{
    for (int i = 0; i < 5; ++i)
        tree_.writeSized("c/dir" + std::to_string(i) + "/same.txt", 10);
    const auto w = open(true);
    tick(*w, "c");
    everyFile(*w);
    // Escape is sent while the scan runs; it must abort the scan and leave the window open.
    QTimer::singleShot(0, w.get(), [&] { QTest::keyClick(w.get(), Qt::Key_Escape); });
    click(*w, "btScan");
    EXPECT_TRUE(w->isVisible());
    ASSERT_FALSE(MessageService::shown().empty());
    EXPECT_EQ(MessageService::shown()[0].text, "LIST INCOMPLETE ... ABORTED BY USER");
}

TEST_F(FrmDupTest, HogsComeLargestFirstAndTheSizeSortThenAlternates)
{
    for (std::int64_t size : {300, 100, 200})
        tree_.writeSized("c/f" + std::to_string(size), size);
    const auto w = open(false);
    tick(*w, "c");
    everyFile(*w);
    click(*w, "btScan");
    // Files written as 300, 100 and 200 bytes are shown largest first.
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"300", "200", "100"}));
    EXPECT_TRUE(child<QAction>(*w, "Sortbysize1")->isChecked());
    // After a scan the size direction flag is ascending, so the next size sort gives 100, 200,
    // 300.
    EXPECT_FALSE(TfrmDup::sortDescending(TfrmDup::SortKey::Size));

    trigger(*w, "Sortbysize1");
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"100", "200", "300"}));
    // Each further trigger reverses the order.
    trigger(*w, "Sortbysize1");
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"300", "200", "100"}));

    // A new scan sorts largest first whatever the last sort was.
    trigger(*w, "Sortbysize1");
    click(*w, "btScan");
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"300", "200", "100"}));
}

TEST_F(FrmDupTest, HeaderClicksSortHogsByTheirColumnAndSortDirectionsOutliveTheWindow)
{
    tree_.writeSized("c/b.zqa", 10);
    tree_.writeSized("c/a.zqb", 20);
    tree_.writeSized("c/c.zqc", 30);
    // Modify days are b +2, c +1 and a 0, so by date, latest first, the order is b, c, a. Access
    // days run the other way, giving a, c, b.
    tree_.setTimes("c/b.zqa", kJan2 + 2 * kDay, kJan2);
    tree_.setTimes("c/a.zqb", kJan2, kJan2 + 2 * kDay);
    tree_.setTimes("c/c.zqc", kJan2 + kDay, kJan2 + kDay);
    const std::vector<std::string> byDate{"b.zqa", "c.zqc", "a.zqb"}; // latest first
    const std::vector<std::string> byAccess{"a.zqb", "c.zqc", "b.zqa"};
    const std::vector<std::string> byName{"a.zqb", "b.zqa", "c.zqc"};
    const std::vector<std::string> byType{"b.zqa", "a.zqb", "c.zqc"}; // "ZQA File" first
    const auto names = [&](const TfrmDup& w) {
        std::vector<std::string> out;
        for (const std::string& path : column(w, 4))
            out.push_back(path.substr(path.rfind('/') + 1));
        return out;
    };
    const auto reversed = [](std::vector<std::string> v) {
        std::reverse(v.begin(), v.end());
        return v;
    };
    // Emits the grid's plain header click for a column, as a user's click would.
    const auto clickHeader = [](TfrmDup& w, int col) { emit child<StringGrid>(w, "grid")->headerPlainClicked(col); };

    struct Column {
        int col;
        TfrmDup::SortKey key;
        std::vector<std::string> descending;
    };
    // Column indexes in the hog layout: 1 Modified, 3 Access, 4 FileName and 5 Type, each paired
    // with its list when sorted descending.
    const Column columns[] = {
        {1, TfrmDup::SortKey::Date, byDate},
        {3, TfrmDup::SortKey::Access, byAccess},
        {4, TfrmDup::SortKey::Name, reversed(byName)},
        {5, TfrmDup::SortKey::Type, reversed(byType)},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(c.col);
        // The direction is kept outside any one window, so the test reads its current value rather
        // than assuming a starting one.
        const bool descending = TfrmDup::sortDescending(c.key);
        {
            const auto w = open(false);
            tick(*w, "c");
            everyFile(*w);
            click(*w, "btScan");
            clickHeader(*w, c.col);
            // A click sorts in the current direction and then flips it.
            EXPECT_EQ(names(*w), descending ? c.descending : reversed(c.descending));
            EXPECT_EQ(TfrmDup::sortDescending(c.key), !descending);
            // Closing the window does not reset the flipped direction.
            w->close();
        }
        // A new window goes on from where the last one left the direction.
        const auto w = open(false);
        tick(*w, "c");
        everyFile(*w);
        click(*w, "btScan");
        clickHeader(*w, c.col);
        // The new window's click uses the flipped direction, then flips it back.
        EXPECT_EQ(names(*w), descending ? reversed(c.descending) : c.descending);
        EXPECT_EQ(TfrmDup::sortDescending(c.key), descending);
    }

    // "Time" sorts nothing.
    const auto w = open(false);
    tick(*w, "c");
    everyFile(*w);
    click(*w, "btScan");
    const Rows before = rows(*w);
    // Column 2 is Time, which has no sort.
    clickHeader(*w, 2);
    EXPECT_EQ(rows(*w), before);
}

TEST_F(FrmDupTest, DuplicateGroupsKeepTheirOrderOnHeaderClicks)
{
    tree_.writeSized("c/x/b.txt", 10);
    tree_.writeSized("c/y/b.txt", 30);
    tree_.writeSized("c/x/a.txt", 20);
    tree_.writeSized("c/y/a.txt", 40);
    const auto w = open(true);
    tick(*w, "c");
    everyFile(*w);
    click(*w, "btScan");
    const Rows before = rows(*w);
    ASSERT_EQ(before.size(), 4u);
    // Duplicate rows stay in their groups: no header click, on any of the seven columns, reorders
    // them.
    for (int col = 0; col < 7; ++col)
        emit child<StringGrid>(*w, "grid")->headerPlainClicked(col);
    EXPECT_EQ(rows(*w), before);
}

TEST_F(FrmDupTest, MarkingTogglesTheMarkCellTheTotalsAndTheDeleteButton)
{
    tree_.writeSized("c/a/same.txt", 500);
    tree_.writeSized("c/b/same.txt", 700);
    tree_.writeSized("c/c/same.txt", 900);
    const auto w = scanned(true);
    ASSERT_EQ(rows(*w).size(), 3u);
    StringGrid& g = grid(*w);
    // Row 1 is c/a/same.txt at 500 bytes; rows 2 and 3 are the 700- and 900-byte copies.
    g.setCurrentRow(1);
    const std::string first = tree_.path() + "/c/a/same.txt";

    click(*w, "btMark");
    EXPECT_TRUE(g.marked(0, 1));
    // Marking moves the cursor one row down.
    EXPECT_EQ(g.currentRow(), 2);
    // The status shows the count and the marked row's size cell.
    EXPECT_EQ(status(*w), "1 files " + g.cell(1, 1) + " bytes");
    EXPECT_EQ(w->markedFiles(), std::vector<std::string>{first});
    EXPECT_TRUE(child<QPushButton>(*w, "btDelete")->isEnabled());

    // The same row again by a double click: back to nothing marked.
    const QPoint cell = g.visualRect(g.tableModel()->index(0, 2)).center();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_FALSE(g.marked(0, 1));
    EXPECT_EQ(status(*w), "0 files 0 bytes");
    EXPECT_TRUE(w->markedFiles().empty());
    EXPECT_EQ(w->markedCount(), 0);
    EXPECT_EQ(w->markedBytes(), 0);
    // With nothing marked, Delete is disabled.
    EXPECT_FALSE(child<QPushButton>(*w, "btDelete")->isEnabled());

    // The Delete key on the last row marks it and stays there.
    g.setCurrentRow(3);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_TRUE(g.marked(0, 3));
    // On the last row the cursor has nowhere to move, so it stays.
    EXPECT_EQ(g.currentRow(), 3);
    EXPECT_EQ(w->markedCount(), 1);

    // Rows outside the results are left alone.
    w->MarkThisFile(0);
    // Row 4 lies past the three results, just as row 0 is the header; neither changes the count.
    w->MarkThisFile(4);
    EXPECT_EQ(w->markedCount(), 1);
    w->MarkThisFile(2);
    EXPECT_EQ(w->markedCount(), 2);
    // Rows 2 and 3 are now marked: 700 + 900 bytes.
    EXPECT_EQ(w->markedBytes(), 700 + 900);

    // A new scan drops every mark.
    click(*w, "btScan");
    EXPECT_EQ(w->markedCount(), 0);
    EXPECT_TRUE(w->markedFiles().empty());
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(g.marked(0, r));
}

TEST_F(FrmDupTest, MarkAllTakesEveryCopyAndUnmarkAllDropsThem)
{
    tree_.writeSized("c/x/a.txt", 100);
    tree_.writeSized("c/y/a.txt", 100);
    tree_.writeSized("c/x/b.txt", 3000);
    tree_.writeSized("c/y/b.txt", 3000);
    tree_.writeSized("c/z/b.txt", 3000);
    const auto w = scanned(true);
    trigger(*w, "Markall1");
    // Mark all: 2 × 100 + 3 × 3000 = 9200 bytes over five files.
    EXPECT_EQ(w->markedCount(), 5);
    EXPECT_EQ(w->markedBytes(), 9200);
    EXPECT_EQ(status(*w), "5 files 9,200 bytes");
    for (int r = 1; r <= 5; ++r)
        EXPECT_TRUE(grid(*w).marked(0, r)) << r;
    // Marking all again starts from nothing rather than toggling back.
    trigger(*w, "Markall1");
    EXPECT_EQ(w->markedCount(), 5);

    trigger(*w, "Unmarkall1");
    EXPECT_EQ(w->markedCount(), 0);
    EXPECT_TRUE(w->markedFiles().empty());
    EXPECT_EQ(status(*w), "0 files 0 bytes");
    EXPECT_FALSE(child<QPushButton>(*w, "btDelete")->isEnabled());
}

TEST_F(FrmDupTest, HogMarksSitOnThePathAndAGoneFileStaysListedWithoutCounting)
{
    tree_.writeSized("c/big", 4000);
    tree_.writeSized("c/small", 1000);
    const auto w = scanned(false);
    StringGrid& g = grid(*w);
    // Largest first, so row 2 is the 1000-byte file.
    ASSERT_EQ(g.cell(4, 2), tree_.path() + "/c/small");
    ASSERT_EQ(unlink((tree_.path() + "/c/small").c_str()), 0);
    w->MarkThisFile(2);
    // Hog marks sit in column 4, the path column.
    EXPECT_TRUE(g.marked(4, 2));
    EXPECT_EQ(w->markedFiles(), std::vector<std::string>{tree_.path() + "/c/small"});
    // The file is gone, so it stays marked and listed for deletion but adds nothing to the count
    // or the bytes.
    EXPECT_EQ(w->markedCount(), 0);
    w->MarkThisFile(1);
    // Only the existing 4000-byte file counts.
    EXPECT_EQ(status(*w), "1 files 4,000 bytes");
}

TEST_F(FrmDupTest, NamesWithSurroundingBlanksReachTheirOwnFiles)
{
    // "same.txt" and " same.txt " are different files; a trimmed name would
    // count and delete the wrong one.
    tree_.writeSized("c/a/ same.txt ", 300);
    tree_.writeSized("c/b/ same.txt ", 300);
    tree_.writeSized("c/a/same.txt", 5000);
    const auto w = scanned(true);
    // Only the two names with surrounding blanks pair up; the 5000-byte same.txt has no partner.
    ASSERT_EQ(column(*w, 0), (std::vector<std::string>{" same.txt ", " same.txt "}));
    w->MarkThisFile(1);
    // The marked path keeps its blanks, and the bytes are the 300 of that file, not the 5000 of
    // a/same.txt.
    EXPECT_EQ(w->markedFiles(), std::vector<std::string>{tree_.path() + "/c/a/ same.txt "});
    EXPECT_EQ(w->markedBytes(), 300);
}

// Deleting a name of a file with other names wins nothing back: the marked
// total counts a/same.txt and its other name b/same.txt once both are
// marked, and never c/same.txt, whose other name lies outside the scan; the
// confirmation shows the same savings.
TEST_F(FrmDupTest, TheMarkedTotalCountsAFileWithOtherNamesOnceEveryNameIsMarked)
{
    const std::string a = tree_.writeSized("c/a/same.txt", 500);
    // b/same.txt becomes a second name for the same file; tree_.mkdir creates c/b and returns its
    // path.
    ASSERT_EQ(::link(a.c_str(), (tree_.mkdir("c/b") + "/same.txt").c_str()), 0);
    const std::string c = tree_.writeSized("c/c/same.txt", 500);
    // The other name of c/same.txt lies on drive d:, which is not ticked.
    ASSERT_EQ(::link(c.c_str(), (tree_.path() + "/d/same.txt").c_str()), 0);
    const auto w = scanned(true);
    // Three rows: a, b and c. The name on d: is not scanned.
    ASSERT_EQ(rows(*w).size(), 3u);
    const StringGrid& g = grid(*w);
    auto rowIn = [&](const std::string& folder) {
        for (int r = 1; r < g.rowCount(); ++r)
            for (int col = 0; col < g.colCount(); ++col)
                if (g.cell(col, r) == tree_.path() + "/c/" + folder)
                    return r;
        ADD_FAILURE() << folder;
        return 0;
    };
    // a alone frees nothing, because its data survives under b: 0 bytes.
    w->MarkThisFile(rowIn("a"));
    EXPECT_EQ(status(*w), "1 files 0 bytes");
    // c frees nothing either, because its data survives under d/same.txt, which is never counted.
    w->MarkThisFile(rowIn("c"));
    EXPECT_EQ(status(*w), "2 files 0 bytes");
    w->MarkThisFile(rowIn("b"));
    // With a and b both marked, their one file of 500 bytes is counted once.
    EXPECT_EQ(status(*w), "3 files 500 bytes");

    std::string savings;
    // The timer reads the confirmation dialog's savings label, then closes the dialog without
    // deleting.
    QTimer::singleShot(0, w.get(), [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        savings = dialog->findChild<QLabel*>(QStringLiteral("lblSavings"))->text().toStdString();
        dialog->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
    });
    MessageService::script({Answer::Yes}); // every copy is marked: go on
    click(*w, "btDelete");
    EXPECT_EQ(savings, "500 bytes");
}

TEST_F(FrmDupTest, DeleteHandsTheMarkedFilesToTheConfirmationAndClosesOnlyAfterOk)
{
    tree_.writeSized("c/a/same.txt", 500);
    tree_.writeSized("c/b/same.txt", 500);
    const auto w = scanned(true);
    const std::string doomed = tree_.path() + "/c/b/same.txt";
    // Row 2 is c/b/same.txt.
    w->MarkThisFile(2);
    ASSERT_EQ(w->markedFiles(), std::vector<std::string>{doomed});

    // Cancel: the window stays, marks and all.
    std::vector<std::string> listed;
    // The confirmation lists the marked paths in lb1; btClose cancels it.
    QTimer::singleShot(0, w.get(), [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        const QAbstractItemModel* list = dialog->findChild<QListView*>(QStringLiteral("lb1"))->model();
        for (int i = 0; i < list->rowCount(); ++i)
            listed.push_back(list->index(i, 0).data().toString().toStdString());
        dialog->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
    });
    click(*w, "btDelete");
    EXPECT_EQ(listed, std::vector<std::string>{doomed});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->markedCount(), 1);
    // Cancelling deletes nothing.
    EXPECT_EQ(access(doomed.c_str(), F_OK), 0);

    // Delete for good, confirmed: the file goes and the window closes.
    MessageService::script({Answer::Yes});
    // This time the dialog's own Delete button is pressed, and the scripted Yes answers the
    // question that follows.
    QTimer::singleShot(0, w.get(), [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->findChild<QPushButton*>(QStringLiteral("btDelete"))->click();
    });
    click(*w, "btDelete");
    EXPECT_NE(access(doomed.c_str(), F_OK), 0);
    EXPECT_EQ(access((tree_.path() + "/c/a/same.txt").c_str(), F_OK), 0);
    EXPECT_FALSE(w->isVisible());
    // A completed deletion closes the window with the accepted result.
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

// View and Details open on the current row's file, folder and name joined
// with one separator; a file gone since the scan opens nothing.
TEST_F(FrmDupTest, ViewAndDetailsOpenOnTheCurrentRowsFile)
{
    tree_.writeSized("c/a/same.txt", 500);
    tree_.writeSized("c/b/same.txt", 500);
    const auto w = scanned(true);
    // Row 2, c/b/same.txt, is made current.
    grid(*w).setCurrentRow(2);
    const std::string second = tree_.path() + "/c/b/same.txt";

    struct Opened {
        std::string kind, fileName;
    };
    // The timer is armed before the action. If a modal opens, it records the dialog's kind and
    // FileName, then closes it.
    auto openedBy = [&](auto action) {
        Opened opened;
        QTimer::singleShot(0, w.get(), [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (auto* view = qobject_cast<TfrmView*>(dialog))
                opened = {"view", view->FileName};
            else if (auto* details = qobject_cast<TfrmDetails*>(dialog))
                opened = {"details", details->FileName};
            if (dialog)
                dialog->close();
        });
        action();
        QCoreApplication::processEvents(); // the timer fires here when nothing opened
        return opened;
    };

    Opened viewed = openedBy([&] { trigger(*w, "View1"); });
    EXPECT_EQ(viewed.kind, "view");
    EXPECT_EQ(viewed.fileName, second);
    Opened shown = openedBy([&] { click(*w, "btDetails"); });
    EXPECT_EQ(shown.kind, "details");
    EXPECT_EQ(shown.fileName, second);
    shown = openedBy([&] { trigger(*w, "Details1"); });
    EXPECT_EQ(shown.fileName, second);

    ASSERT_EQ(unlink(second.c_str()), 0);
    // Once the file is removed, View and Details open nothing.
    EXPECT_EQ(openedBy([&] { trigger(*w, "View1"); }).kind, "");
    EXPECT_EQ(openedBy([&] { trigger(*w, "Details1"); }).kind, "");
}

TEST_F(FrmDupTest, PrintTitleNamesTheConditionPatternAndTickedDrives)
{
    tree_.writeSized("c/hog.txt", 200);
    tree_.writeSized("d/one/big.dat", 256000);
    tree_.writeSized("d/two/big.dat", 256000);
    struct Case {
        bool duplicates;
        std::string drives;
        std::function<void(const TfrmDup&)> setUp;
        std::string title;
    };
    // Case 1 is Between 100 and 500 bytes over c: and d:, which keeps hog.txt. Case 2 uses the
    // default 250 KB floor of 256,000 bytes, which the two big.dat copies on d: just reach. In
    // case 3, 7 KB covers the 200-byte hog.txt.
    const Case cases[] = {
        {false, "cd",
         [](const TfrmDup& w) {
             condition(w, "rbBetween", 100, 500, "bytes");
             child<QComboBox>(w, "cbWildCard")->setEditText(QStringLiteral("*.txt"));
         },
         "File Hogs in between 100 bytes and 500 bytes matching *.txt on drive(s) C D "},
        {true, "d", [](const TfrmDup&) {}, "Duplicates larger or equal to 250 KB matching *.* on drive(s) D "},
        {false, "c", [](const TfrmDup& w) { condition(w, "rbSmaller", 7, 0, "KB"); },
         "File Hogs smaller or equal to 7 KB matching *.* on drive(s) C "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingPrinter printer;
        // Printing goes to a recording printer for this case; install(nullptr) detaches it before
        // the printer is destroyed.
        PrinterService::install(&printer);
        const auto w = open(c.duplicates);
        tick(*w, c.drives);
        c.setUp(*w);
        click(*w, "btScan");
        ASSERT_TRUE(child<QPushButton>(*w, "btPrint")->isVisible());

        // A cancelled print dialog begins no job.
        DialogService::scriptPrint({PrintAnswer::Cancel});
        click(*w, "btPrint");
        EXPECT_EQ(printer.jobsBegun(), 0);

        DialogService::scriptPrint({PrintAnswer::All});
        click(*w, "btPrint");
        PrinterService::install(nullptr);
        ASSERT_FALSE(printer.lines().empty());
        // The first printed line is the title, which ends with a blank after the last drive
        // letter.
        EXPECT_EQ(printer.lines()[0], c.title);
        // The header row follows the heading.
        EXPECT_NE(printer.lines()[4].find(c.duplicates ? "Filename" : "FileName"), std::string::npos);
    }
}

TEST_F(FrmDupTest, ClipboardHoldsTheResultLinesInScanOrder)
{
    for (std::int64_t size : {3, 20, 100})
        tree_.writeSized("c/f" + std::to_string(size), size);
    // Joins cells with tabs and lines with CRLF, the clipboard's format.
    const auto joined = [](const Rows& lines) {
        std::string text;
        for (const auto& fields : lines) {
            if (!text.empty())
                text += "\r\n";
            for (size_t i = 0; i < fields.size(); ++i)
                text += (i ? "\t" : "") + fields[i];
        }
        return text;
    };
    {
        // Hogs: the reverse of the lines' text order, whatever the grid shows.
        const auto w = scanned(false);
        Rows lines = rows(*w);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0][0], "100");
        // Sorting the grid by name does not affect the clipboard order.
        trigger(*w, "Sortbyname1");
        click(*w, "btClip");
        // Clipboard lines run in descending text order of the size field. As strings that is 3,
        // 20, 100, not the grid's 100, 20, 3.
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), joined(lines));
    }
    {
        // Duplicates: f3 on c: and d: forms a group, and its clipboard lines follow the grid rows.
        tree_.writeSized("d/f3", 3);
        const auto w = open(true);
        tick(*w, "cd");
        everyFile(*w);
        click(*w, "btScan");
        click(*w, "btClip");
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), joined(rows(*w)));
    }
}

// Names holding a TAB, a line break or bytes that are not UTF-8, as
// duplicates (each in two folders) and as hogs: on the clipboard each file is
// one line of its cells with the name's control characters as "?"; each
// printed row is one line whose cells keep their columns.
TEST_F(FrmDupTest, HostileNamesKeepTheirRowsOnTheClipboardAndInPrint)
{
    for (const HostileName& n : hostileNames()) {
        // Each hostile name is written in two folders. Under criterion 0 every name is therefore a
        // pair, and in hog mode every file is a row.
        tree_.writeSized("c/a/" + n.name, 10);
        tree_.writeSized("c/b/" + n.name, 10);
    }
    const size_t count = hostileNames().size();
    for (const bool duplicates : {true, false}) {
        SCOPED_TRACE(duplicates ? "duplicates" : "hogs");
        const auto w = scanned(duplicates);
        ASSERT_EQ(rows(*w).size(), 2 * count);

        click(*w, "btClip");
        // clipboardRows splits the clipboard into lines and fields; a tab or line break left in a
        // name would change both counts.
        const auto lines = clipboardRows();
        ASSERT_EQ(lines.size(), 2 * count);
        // Seven fields per duplicate line, six per hog line.
        for (const auto& line : lines)
            EXPECT_EQ(line.size(), duplicates ? 7u : 6u) << line[0];
        for (const HostileName& n : hostileNames()) {
            // Duplicates: the name is the first field; hogs: the path the
            // fifth.
            const auto listsIt = [&](const std::vector<std::string>& line) {
                if (duplicates)
                    return line[0] == shownCell(n.name);
                return line[4] == shownCell(tree_ / "c/a/" + n.name) || line[4] == shownCell(tree_ / "c/b/" + n.name);
            };
            // Each name appears exactly twice, once per folder.
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(), listsIt), 2) << n.what;
        }

        RecordingPrinter printer;
        PrinterService::install(&printer);
        DialogService::scriptPrint({PrintAnswer::All});
        click(*w, "btPrint");
        PrinterService::install(nullptr);
        // The printed lines must match the grid cell for cell.
        expectGridPrinted(printer.lines(), grid(*w));
    }
}

TEST_F(FrmDupTest, ResizingSetsColumnWidthsAndKeepsTheDriveListRight)
{
    struct Case {
        bool duplicates;
        std::vector<int> widths;
        int typeColumn;
    };
    // Base widths before scaling: columns 0 to 5 for duplicates and 0 to 4 for hogs. The type
    // column follows them.
    const Case cases[] = {
        {true, {93, 58, 64, 70, 70, 184}, 6},
        {false, {64, 64, 64, 64, 296}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duplicates);
        const auto w = open(c.duplicates);
        const StringGrid& g = grid(*w);
        // First shown wide enough for every column, as far as the screen allows.
        const int screenLimit = QGuiApplication::primaryScreen()->availableGeometry().width() - 10;
        int firstUsed = 0;
        for (int col = 0; col <= c.typeColumn; ++col)
            firstUsed += g.columnWidth(col);
        // The first width fits every column plus 25 pixels, or stops at the screen's available
        // width less 10.
        EXPECT_TRUE(firstUsed + UiScale::px(25) <= w->width() || w->width() == screenLimit)
            << firstUsed << " in " << w->width();
        for (const int wide : {900, 1400}) {
            // 900 and 1400 pixels wide, or the minimum width if that is larger.
            w->resize(std::max(wide, w->minimumWidth()), 500);
            QCoreApplication::processEvents();
            // Value columns are never narrower than their widest value; "Type"
            // takes what is left but 25 pixels, and in the duplicate window at
            // least its widest type with the hard-link marker.
            int used = 0;
            for (size_t col = 0; col < c.widths.size(); ++col) {
                const int width = g.columnWidth(static_cast<int>(col));
                EXPECT_EQ(width, std::max(UiScale::px(c.widths[col]), g.minColumnWidth(static_cast<int>(col)))) << col;
                used += width;
            }
            // Type gets the remaining width less 25 pixels, but never less than its minimum.
            EXPECT_EQ(g.columnWidth(c.typeColumn),
                      std::max(w->width() - used - UiScale::px(25), g.minColumnWidth(c.typeColumn)));
            // Only the duplicate window gives Type a minimum width.
            EXPECT_EQ(g.minColumnWidth(c.typeColumn) > 0, c.duplicates);
        }
        const QRect drives = child<DriveCheckList>(*w, "pckDrive")->geometry();
        // The drive list's right edge stays 8 scaled pixels from the window's right edge.
        EXPECT_EQ(drives.x() + drives.width(), w->width() - UiScale::px(8));
        EXPECT_EQ(w->minimumHeight(), 2 * UiScale::px(150));

        // The bottom row: from the left, 3 pixels apart, "&Abort" and "&Mark" in one place.
        const auto left = [&](const char* name) { return child<QPushButton>(*w, name)->geometry(); };
        // The buttons follow one another 3 scaled pixels apart.
        EXPECT_EQ(left("btClose").x(), left("btScan").right() + 1 + UiScale::px(3));
        EXPECT_EQ(left("btAbort").x(), left("btMark").x());
        EXPECT_EQ(left("btDelete").x(), left("btMark").right() + 1 + UiScale::px(3));
        // The whole row fits the window's least width, unless the screen is
        // narrower than the row.
        if (w->minimumWidth() < screenLimit) {
            EXPECT_LT(left("btCompare").right(), w->minimumWidth());
        } else {
            EXPECT_EQ(w->minimumWidth(), screenLimit);
        }
    }
}

TEST_F(FrmDupTest, TheTopPanelShrinksAndComesBack)
{
    const auto w = open(false);
    QWidget* panel = child<QWidget>(*w, "pnlTop");
    const int height = panel->height();
    ASSERT_GT(height, 0);
    // The panel starts grown, so Grow is disabled.
    EXPECT_FALSE(child<QAction>(*w, "Grow1")->isEnabled());
    trigger(*w, "Shrink1");
    // Shrink sets the panel's maximum height to 0; Grow restores the height it had before.
    EXPECT_EQ(panel->maximumHeight(), 0);
    EXPECT_FALSE(child<QAction>(*w, "Shrink1")->isEnabled());
    EXPECT_TRUE(child<QAction>(*w, "Grow1")->isEnabled());
    trigger(*w, "Grow1");
    EXPECT_EQ(panel->maximumHeight(), height);
    EXPECT_TRUE(child<QAction>(*w, "Shrink1")->isEnabled());
    EXPECT_FALSE(child<QAction>(*w, "Grow1")->isEnabled());

    std::vector<std::string> entries;
    for (const QAction* a : child<QMenu>(*w, "PopupMenu1")->actions())
        entries.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    // The popup menu's top-level entries, with a single separator.
    EXPECT_EQ(entries, (std::vector<std::string>{"Details", "Sort", "Mark", "Resize", "-", "Run", "View"}));
}

TEST_F(FrmDupTest, EachModeKeepsItsOwnPlace)
{
    TempDir config;
    // Settings go to a temporary config folder, so saved places start empty and stay out of the
    // user's own.
    const ScopedEnv settings("XDG_CONFIG_HOME", config.path());
    const QRect place(37, 41, 800, 520);
    {
        const auto w = open(true);
        w->setGeometry(place);
        // Closing the window stores its place.
        w->close();
    }
    EXPECT_EQ(open(true)->geometry(), place);
    const auto hogs = open(false);
    // The hog window keeps its own place, untouched by the duplicate window's.
    EXPECT_NE(hogs->geometry(), place);
}

TEST_F(FrmDupTest, TheLauncherOpensTheWindowInTheModeOfItsButton)
{
    TfrmMain launcher;
    for (const auto& [button, caption] : {std::pair{"btDuplicate", "Find and delete duplicate files"},
                                          std::pair{"btFileHog", "Find and delete file hogs"}}) {
        std::string shown;
        // The launcher opens the window modally, so a timer reads its title and closes it while
        // the click is still running.
        QTimer::singleShot(0, &launcher, [&] {
            if (auto* window = qobject_cast<TfrmDup*>(QApplication::activeModalWidget())) {
                shown = window->windowTitle().toStdString();
                window->close();
            }
        });
        QTest::mouseClick(launcher.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        EXPECT_EQ(shown, caption);
    }
}

} // namespace

TEST_F(FrmDupTest, SameContentsGroupsCopiesWhateverTheirNames)
{
    const std::string x(5000, 'x');
    tree_.write("c/photos/holiday.jpg", x);
    tree_.write("c/backup/copy of holiday.jpg", x);
    // other.jpg has the same 5000-byte length but a different last byte.
    tree_.write("c/backup/other.jpg", std::string(4999, 'x') + "y");
    tree_.write("c/p/same name.txt", "one");
    // Same names but different contents, so there is no group under Same contents.
    tree_.write("c/q/same name.txt", "two");
    const auto w = open(true);
    auto* criteria = child<QComboBox>(*w, "cbDup");
    ASSERT_EQ(criteria->count(), 8);
    EXPECT_EQ(criteria->itemText(7).toStdString(), "Same contents");
    tick(*w, "c");
    everyFile(*w);
    criteria->setCurrentIndex(7);
    click(*w, "btScan");
    EXPECT_EQ(w->MatchCriterion, 7);
    // Only the two equal 5000-byte files are grouped, whatever their names.
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"copy of holiday.jpg", "holiday.jpg"}));
    EXPECT_EQ(column(*w, 1), (std::vector<std::string>{"5,000", "5,000"}));
    EXPECT_EQ(status(*w), "2 duplicates found");
    EXPECT_TRUE(MessageService::shown().empty());
    // The contents progress bar is hidden once the scan is done.
    EXPECT_FALSE(child<QProgressBar>(*w, "pbContents")->isVisible());
    // Both rows carry the same nonzero group number.
    EXPECT_EQ(w->rowGroup(1), w->rowGroup(2));
    EXPECT_NE(w->rowGroup(1), 0u);
}

// What could not be read is named in the status line, after what was
// found: a folder the walk could not list, a file "Same contents" could not
// open (the copy that is left is no duplicate: nothing found).
TEST_F(FrmDupTest, WhatCouldNotBeReadIsNamedInTheStatus)
{
    struct Case {
        const char* what;
        int criterion;
        std::string shut; // below the tree, mode 000
        std::vector<std::string> boxes;
        std::string status;
    };
    // Case 1 uses criterion 0: one/a.bin and two/a.bin pair by name, and c/shut cannot be listed,
    // so its a.bin is never seen. Case 2 uses criterion 7: one/a.bin, one/b.bin and shut/a.bin are
    // all 4 bytes. b.bin cannot be opened and shut/a.bin differs, so one/a.bin is left alone.
    const std::vector<Case> cases{
        {"a folder", 0, "c/shut", {}, "2 duplicates found - Could not read "},
        {"a file to compare", 7, "c/one/b.bin", {"No files found."}, "Could not read "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageService::reset();
        TempDir tree;
        const ScopedEnv drive("KELVANE_DRIVES", "c=" + tree / "c");
        tree.write("c/one/a.bin", "same");
        tree.write("c/two/a.bin", "other");
        tree.write("c/one/b.bin", "same");
        tree.write("c/shut/a.bin", "more");
        // Mode 000 on this case's entry.
        ASSERT_EQ(::chmod((tree / c.shut).c_str(), 0), 0);
        const auto w = open(true);
        tick(*w, "c");
        everyFile(*w);
        child<QComboBox>(*w, "cbDup")->setCurrentIndex(c.criterion);
        {
            // The scan runs while a ReadAsLimited is alive, so the mode-000 entry is refused.
            const ReadAsLimited limited;
            click(*w, "btScan");
        }
        EXPECT_EQ(boxTexts(), c.boxes);
        // The status ends with the unreadable path and the system's error text.
        EXPECT_EQ(status(*w), c.status + tree / c.shut + ": Permission denied");
    }
}

// Two large files equal at both ends: the comparison reads them whole, the
// status and the bar follow it, and "&Abort" stops it with nothing listed.
// The abort's warning is the last word: the scan did not compare everything,
// so it never says that nothing was found, and its progress goes.
TEST_F(FrmDupTest, ComparingContentsShowsItsProgressAndAborts)
{
    // Two 8 GiB files, sparse through truncate and equal throughout, so the comparison runs long
    // enough to be watched. Together they make 16,384 MB.
    constexpr std::int64_t kSize = std::int64_t{8} << 30; // sparse
    for (const char* name : {"c/a.bin", "c/b.bin"}) {
        tree_.write(name);
        ASSERT_EQ(::truncate((tree_.path() + "/" + name).c_str(), kSize), 0);
    }
    const auto w = open(true);
    tick(*w, "c");
    everyFile(*w);
    child<QComboBox>(*w, "cbDup")->setCurrentIndex(7);
    std::string progress;
    bool barShown = false;
    QTimer poll;
    // Every 5 ms: once the status reads Comparing contents, record it and the bar's visibility,
    // stop polling and press Abort.
    QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
        const std::string text = status(*w);
        if (text.rfind("Comparing contents: ", 0) != 0)
            return;
        progress = text;
        barShown = child<QProgressBar>(*w, "pbContents")->isVisible();
        poll.stop();
        click(*w, "btAbort");
    });
    poll.start(5);
    click(*w, "btScan");
    EXPECT_TRUE(barShown);
    // The total counts both files: 2 × 8192 MB.
    EXPECT_NE(progress.find(" of 16,384 MB"), std::string::npos) << progress;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"LIST INCOMPLETE ... ABORTED BY USER"});
    // The abort clears the status line instead of reporting a result.
    EXPECT_EQ(status(*w), "");
    EXPECT_TRUE(rows(*w).empty());
    EXPECT_FALSE(child<QProgressBar>(*w, "pbContents")->isVisible());
    EXPECT_TRUE(child<QPushButton>(*w, "btScan")->isEnabled());
}

// Before "Delete", a group whose every file is marked is asked about, "No"
// the default; "No" keeps the marks and opens nothing.
TEST_F(FrmDupTest, DeletingEveryCopyOfAFileIsAskedFirst)
{
    tree_.writeSized("c/x/a.txt", 100);
    tree_.writeSized("c/y/a.txt", 100);
    tree_.writeSized("c/x/b.txt", 3000);
    tree_.writeSized("c/y/b.txt", 3000);
    tree_.writeSized("c/z/b.txt", 3000);
    struct Case {
        const char* what;
        std::vector<int> rows; // marked; empty: "Mark all"
        Answer answer;
        std::string question; // empty: none asked
        bool confirmationOpened;
    };
    // The question lists each wholly marked name once, in row order.
    const std::string both =
        "Every copy of 2 file(s) is marked, so none of them would remain:\na.txt\nb.txt\nDelete them anyway?";
    // The rows are two copies of a.txt at 100 bytes, then three of b.txt at 3000. Only a group
    // whose every copy is marked raises the question.
    const std::vector<Case> cases{
        {"one copy of a group", {1}, Answer::No, "", true},
        {"all but one of a group", {3, 4}, Answer::No, "", true},
        {"one group wholly",
         {1, 2, 3},
         Answer::No,
         "Every copy of 1 file(s) is marked, so none of them would remain:\na.txt\nDelete them anyway?",
         false},
        {"two groups wholly", {1, 2, 3, 4, 5}, Answer::No, both, false},
        {"mark all", {}, Answer::No, both, false},
        {"mark all, and yes", {}, Answer::Yes, both, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w = scanned(true);
        ASSERT_EQ(column(*w, 0), (std::vector<std::string>{"a.txt", "a.txt", "b.txt", "b.txt", "b.txt"}));
        if (c.rows.empty())
            trigger(*w, "Markall1");
        for (const int r : c.rows)
            w->MarkThisFile(r);
        // The marks are counted before Delete, so their survival after No can be checked.
        const int marked = w->markedCount();
        MessageService::reset();
        MessageService::script({c.answer});
        bool opened = false;
        // Closes the confirmation if it opens, so nothing is deleted in any case.
        QTimer::singleShot(0, w.get(), [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                opened = true;
                dialog->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
            }
        });
        click(*w, "btDelete");
        EXPECT_EQ(opened, c.confirmationOpened);
        if (c.question.empty()) {
            EXPECT_TRUE(MessageService::shown().empty());
        } else {
            ASSERT_EQ(MessageService::shown().size(), 1u);
            EXPECT_EQ(MessageService::shown()[0].text, c.question);
            EXPECT_EQ(MessageService::shown()[0].buttons, BoxButtons::YesNo);
        }
        // No, or a closed confirmation, leaves every mark and every file in place.
        EXPECT_EQ(w->markedCount(), marked);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(access((tree_.path() + "/c/x/a.txt").c_str(), F_OK), 0);
    }
}

// A marked file with a name that is not marked keeps its bytes under that
// name, so its group still has a copy: a name outside the drives, or one
// listed and left unmarked. Two names of one file that are both marked are
// no such copy.
TEST_F(FrmDupTest, AFileWithANameThatIsNotMarkedIsACopyThatRemains)
{
    struct Case {
        const char* what;
        std::function<void(TempDir&)> link; // names c/x/a.txt gets
        const char* unmarked;               // left unmarked, else nullptr
        std::vector<std::string> asked;     // the files named in the question
    };
    // Replaces a name with a hard link to c/x/a.txt, removing the target first.
    auto link = [](TempDir& t, const char* name) {
        std::filesystem::remove(t / name);
        ASSERT_EQ(::link((t / "c/x/a.txt").c_str(), (t / name).c_str()), 0);
    };
    // Outside: the link lies in the tree root, off drive c:, so a.txt keeps a name that stays and
    // only b.txt is asked about. Another group: c/z/b.txt, left unmarked, becomes a name of
    // c/x/a.txt, so both groups keep a copy and no question comes. Both in the group: c/y/a.txt
    // and c/x/a.txt are one file, both marked, so it remains nowhere.
    const std::vector<Case> cases{
        {"no other names", [](TempDir&) {}, nullptr, {"a.txt", "b.txt"}},
        {"a name outside the drives", [&](TempDir& t) { link(t, "outside"); }, nullptr, {"b.txt"}},
        {"a name in another group, unmarked", [&](TempDir& t) { link(t, "c/z/b.txt"); }, "c/z/b.txt", {}},
        {"both names in the group, both marked",
         [&](TempDir& t) { link(t, "c/y/a.txt"); },
         nullptr,
         {"a.txt", "b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tree;
        const ScopedEnv drive("KELVANE_DRIVES", "c=" + tree / "c");
        tree.writeSized("c/x/a.txt", 100);
        tree.writeSized("c/y/a.txt", 100);
        tree.writeSized("c/x/b.txt", 3000);
        tree.writeSized("c/y/b.txt", 3000);
        tree.writeSized("c/z/b.txt", 3000);
        c.link(tree);
        const auto w = open(true);
        tick(*w, "c");
        everyFile(*w);
        click(*w, "btScan");
        ASSERT_EQ(column(*w, 0), (std::vector<std::string>{"a.txt", "a.txt", "b.txt", "b.txt", "b.txt"}));
        // Marks every row except the one whose folder and name give the unmarked path.
        for (int r = 1; r <= 5; ++r)
            if (!c.unmarked || grid(*w).cell(5, r) + "/" + grid(*w).cell(0, r) != tree / c.unmarked)
                w->MarkThisFile(r);
        MessageService::reset();
        MessageService::script({Answer::No});
        bool opened = false;
        QTimer::singleShot(0, w.get(), [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                opened = true;
                dialog->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
            }
        });
        click(*w, "btDelete");
        if (c.asked.empty()) {
            EXPECT_TRUE(MessageService::shown().empty());
            EXPECT_TRUE(opened);
            // No question was asked; the confirmation opened instead and was closed.
            continue;
        }
        std::string question =
            "Every copy of " + std::to_string(c.asked.size()) + " file(s) is marked, so none of them would remain:\n";
        for (const std::string& name : c.asked)
            question += name + "\n";
        question += "Delete them anyway?";
        EXPECT_EQ(boxTexts(), std::vector<std::string>{question});
        EXPECT_FALSE(opened);
    }
}

// Under "Same contents" a group is its equal files, even beside another
// group of the same size; the file hogs have no groups and never ask.
TEST_F(FrmDupTest, EveryCopyIsJudgedByTheGroupsShown)
{
    tree_.write("c/a1", std::string(3000, 'a'));
    tree_.write("c/a2", std::string(3000, 'a'));
    tree_.write("c/b1", std::string(3000, 'b'));
    tree_.write("c/b2", std::string(3000, 'b'));
    {
        const auto w = open(true);
        tick(*w, "c");
        everyFile(*w);
        child<QComboBox>(*w, "cbDup")->setCurrentIndex(7);
        click(*w, "btScan");
        // Same size, but two groups by contents: a1 and a2, then b1 and b2.
        ASSERT_EQ(column(*w, 0), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
        w->MarkThisFile(2);
        // Marking a2 and b1 leaves a1 and b2.
        w->MarkThisFile(3);
        MessageService::reset();
        QTimer::singleShot(0, w.get(), [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
        });
        click(*w, "btDelete");
        EXPECT_TRUE(MessageService::shown().empty()) << "a1 and b2 remain";
        // With b2 marked too, b1 and b2 are both marked, so only that group is named.
        w->MarkThisFile(4);
        click(*w, "btDelete");
        ASSERT_EQ(MessageService::shown().size(), 1u);
        EXPECT_EQ(MessageService::shown()[0].text,
                  "Every copy of 1 file(s) is marked, so none of them would remain:\nb1\nDelete them anyway?");
    }
    const auto hogs = scanned(false);
    // Hogs form no groups, so marking all asks nothing.
    trigger(*hogs, "Markall1");
    MessageService::reset();
    QTimer::singleShot(0, hogs.get(), [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
    });
    click(*hogs, "btDelete");
    EXPECT_TRUE(MessageService::shown().empty());
}

// Under "Same contents" a marked file is compared once more, byte for byte,
// with a copy that stays right before it is removed: when that copy changed
// or went since the scan, the marked file may be the last of its contents
// and is kept, named with the files that changed. When the user agreed to
// delete every copy, each goes while another copy is still there to match
// it, the last one as agreed. Other criteria never promised equal contents.
TEST_F(FrmDupTest, SameContentsComparesEachMarkedFileWithACopyThatStays)
{
    struct Case {
        const char* what;
        int criterion;
        std::vector<const char*> marked;
        std::function<void(TempDir&)> meanwhile; // between the scan and the deletion
        std::vector<const char*> kept;
        std::vector<const char*> refused; // named in the box
    };
    const std::string a(3000, 'a');
    // Under criterion 7, a rewritten or removed a1 keeps a2, and the box names a2. So does an
    // equal file put in a1's place after a1 was moved to old. With both marked, a1 and a2 go
    // unless one changed; then both stay and both are named. Criterion 3 compares nothing, so a2
    // goes even though a1 changed.
    const std::vector<Case> cases{
        {"the copy stays as it was", 7, {"c/a2"}, [](TempDir&) {}, {"c/a1"}, {}},
        {"the copy was rewritten",
         7,
         {"c/a2"},
         [](TempDir& t) { t.write("c/a1", std::string(3000, 'b')); },
         {"c/a1", "c/a2"},
         {"c/a2"}},
        {"the copy went", 7, {"c/a2"}, [](TempDir& t) { std::filesystem::remove(t / "c/a1"); }, {"c/a2"}, {"c/a2"}},
        {"the copy was replaced by an equal file",
         7,
         {"c/a2"},
         [&a](TempDir& t) {
             std::filesystem::rename(t / "c/a1", t / "c/old");
             t.write("c/a1", a);
         },
         {"c/a1", "c/a2", "c/old"},
         {"c/a2"}},
        {"every copy marked", 7, {"c/a1", "c/a2"}, [](TempDir&) {}, {}, {}},
        {"every copy marked, one rewritten",
         7,
         {"c/a1", "c/a2"},
         [](TempDir& t) { t.write("c/a2", std::string(3000, 'b')); },
         {"c/a1", "c/a2"},
         {"c/a1", "c/a2"}},
        {"size only", 3, {"c/a2"}, [](TempDir& t) { t.write("c/a1", std::string(3000, 'b')); }, {"c/a1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the two equal 3000-byte files.
        std::filesystem::remove_all(tree_ / "c");
        tree_.write("c/a1", a);
        tree_.write("c/a2", a);
        const auto w = open(true);
        tick(*w, "c");
        everyFile(*w);
        child<QComboBox>(*w, "cbDup")->setCurrentIndex(c.criterion);
        click(*w, "btScan");
        ASSERT_EQ(rows(*w).size(), 2u);
        for (const char* name : c.marked)
            for (int r = 1; r <= 2; ++r)
                if (JoinPath(grid(*w).cell(5, r), grid(*w).cell(0, r)) == tree_ / name)
                    w->MarkThisFile(r);
        c.meanwhile(tree_);
        MessageService::reset();
        // One Yes for the every-copy question, asked when both files are marked, and one for
        // Really delete.
        MessageService::script({Answer::Yes, Answer::Yes});
        // The confirmation's Delete button is pressed.
        QTimer::singleShot(0, w.get(), [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->findChild<QPushButton*>(QStringLiteral("btDelete"))->click();
        });
        click(*w, "btDelete");
        // Even with refusals, the deletion completes and the window closes with the accepted
        // result.
        EXPECT_EQ(w->result(), QDialog::Accepted);
        for (const char* name : {"c/a1", "c/a2", "c/old"}) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), std::string_view(name)) != c.kept.end();
            EXPECT_EQ(access((tree_ / name).c_str(), F_OK) == 0, kept) << name;
        }
        std::string box;
        if (!c.refused.empty()) {
            box = std::to_string(c.refused.size()) + " files were not deleted because they changed since they were "
                                                     "listed:";
            for (const char* name : c.refused)
                box += "\n" + tree_ / name;
        }
        const std::vector<std::string> texts = boxTexts();
        // The last box is compared unless it is the Really delete question, which counts as no
        // box.
        EXPECT_EQ(texts.empty() ? "" : texts.back().rfind("Really", 0) == 0 ? "" : texts.back(), box);
    }
}

// A drive mapped through a symbolic link lists its files under the folder
// the link leads to: a marked file is the listed one and goes.
TEST_F(FrmDupTest, ADriveMappedThroughALinkDeletesItsMarkedFiles)
{
    tree_.writeSized("real/x/a.txt", 100);
    const std::string doomed = tree_.writeSized("real/y/a.txt", 100);
    // c: is mapped to a link that points at real.
    std::filesystem::create_directory_symlink(tree_ / "real", tree_ / "link");
    const ScopedEnv linked("KELVANE_DRIVES", "c=" + tree_.path() + "/link");
    const auto w = scanned(true);
    ASSERT_EQ(column(*w, 0), (std::vector<std::string>{"a.txt", "a.txt"}));
    w->MarkThisFile(2);
    // Row 2 is real/y/a.txt, so 100 bytes are marked.
    EXPECT_EQ(status(*w), "1 files 100 bytes");
    MessageService::script({Answer::Yes});
    QTimer::singleShot(0, w.get(), [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->findChild<QPushButton*>(QStringLiteral("btDelete"))->click();
    });
    click(*w, "btDelete");
    // Only Really delete is asked, and the marked file goes.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Really delete?"});
    EXPECT_NE(access(doomed.c_str(), F_OK), 0);
    // The unmarked copy stays.
    EXPECT_EQ(access((tree_.path() + "/real/x/a.txt").c_str(), F_OK), 0);
}
