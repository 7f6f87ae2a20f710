// The files-in-a-range-of-dates window driven as a user drives it, over
// fixture trees that the drive map presents as drives c: and d:, with the
// clock fixed on 10 January 2020.

#include "daterange/frmmods.h"
#include "daterange/frmpickdate.h"

#include "app/frmmain.h"
#include "browse/frmbrowse.h"
#include "core/filehelpers.h"
#include "core/winplacement.h"
#include "inspect/frmdetails.h"
#include "inspect/frmview.h"
#include "platform/clock.h"
#include "platform/regional.h"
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

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the date-range search window through its widgets as a user would, then checks the result
// grid, status line, recorded message boxes, printer output and clipboard. Each fixture test
// starts with the message and dialog recorders reset, the clock fixed at noon on 10 January 2020,
// and empty c and d folders in a temporary tree that an environment variable maps to drives c: and
// d:. Helpers find children by object name, tick drive letters, fill in the search and read the
// grid back without its title row or blank rows. The last four tests exercise the date picker on
// its own, setting and clearing the clock themselves.
constexpr std::int64_t kJan9 = 1578571200; // 9 January 2020 12:00 UTC
// Seconds in one day, used with kJan9 to place file times whole days apart.
constexpr std::int64_t kDay = 86400;
// A DateTime counts days, so adding 0.5 to the day number gives noon; this is the fixed "today"
// that makes both default date inputs read "1/10/20".
const DateTime kJan10 = static_cast<DateTime>(dayNumber(2020, 1, 10)) + 0.5;

using Rows = std::vector<std::vector<std::string>>;

class FrmModsTest : public ::testing::Test {
protected:
    // The recorders are reset before anything runs, so boxTexts and scripted answers only ever see
    // what this test produced.
    void SetUp() override
    {
        MessageService::reset();
        DialogService::reset();
        Clock::setFixed(kJan10);
        // Both drive folders must exist before a window reads the drive map; a test that needs a
        // drive that cannot be opened installs its own mapping.
        tree_.mkdir("c");
        tree_.mkdir("d");
    }
    void TearDown() override
    {
        // The clock is released here because the picker tests outside the fixture set and clear it
        // themselves and must not inherit a fixed time.
        Clock::setFixed(std::nullopt);
        MessageService::reset();
        DialogService::reset();
    }

    // The window is shown because Qt reports every child of a hidden window as not visible, which
    // would make the visibility checks meaningless.
    static std::unique_ptr<TfrmMods> open()
    {
        auto window = std::make_unique<TfrmMods>();
        window->show();
        return window;
    }
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
    // void; a missing child still fails the test with its name in the message.
    template <class T> static T* child(const QWidget& w, const char* name)
    {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(const QWidget& w, const char* button)
    {
        QTest::mouseClick(child<QAbstractButton>(w, button), Qt::LeftButton);
    }
    static void trigger(const TfrmMods& w, const char* entry) { child<QAction>(w, entry)->trigger(); }
    // An item is checked exactly when the first character of its text occurs in letters, so ""
    // unchecks every drive and "cd" checks both; clicked is emitted once, after all states are
    // set, as one user click would.
    static void tick(const TfrmMods& w, const std::string& letters)
    {
        auto* list = child<DriveCheckList>(w, "pckDrive");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(letters.find(list->itemText(i).front()) != std::string::npos ? Qt::Checked
                                                                                                      : Qt::Unchecked);
        emit list->clicked();
    }
    static QLineEdit* input(const TfrmMods& w, const char* name) { return child<QLineEdit>(w, name); }
    // The search: which time (0 accessed, 1 created, 2 modified), which mode
    // (0 before, 1 between, 2 after) and the date texts.
    static void search(const TfrmMods& w, int what, int when, const char* start, const char* end = nullptr)
    {
        // The index picks the radio button in findChildren order, which the comment above maps to
        // accessed, created and modified, and to before, between and after.
        child<QGroupBox>(w, "rgWhat")->findChildren<QRadioButton*>()[what]->click();
        child<QGroupBox>(w, "rgWhen")->findChildren<QRadioButton*>()[when]->click();
        input(w, "dtStart")->setText(QString::fromLatin1(start));
        if (end)
            input(w, "dtEnd")->setText(QString::fromLatin1(end));
    }
    // Row 0 holds the titles and is skipped; a row is kept only if it differs from an all-empty
    // row of the same width, so the single blank row left by an empty result reads as Rows{}.
    static Rows rows(const TfrmMods& w)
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
    // One cell per non-blank row, in grid order.
    static std::vector<std::string> column(const TfrmMods& w, int col)
    {
        std::vector<std::string> out;
        for (const auto& row : rows(w))
            out.push_back(row[static_cast<size_t>(col)]);
        return out;
    }
    static StringGrid& grid(const TfrmMods& w) { return *child<StringGrid>(w, "grid"); }
    static std::string status(const TfrmMods& w) { return child<QLabel>(w, "pnlScan")->text().toStdString(); }
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> out;
        for (const BoxRecord& box : MessageService::shown())
            out.push_back(box.text);
        return out;
    }
    // Every file of drive c: modified on or after 1/1/80.
    std::unique_ptr<TfrmMods> scannedAll()
    {
        auto w = open();
        tick(*w, "c");
        // Modified (2), after (2), from a date early enough to match every fixture file.
        search(*w, 2, 2, "1/1/80");
        click(*w, "btOK");
        return w;
    }
    // Runs action while the modal window it opens is handed to onModal.
    static void whileModal(const std::function<void()>& action, const std::function<void(QWidget*)>& onModal)
    {
        bool called = false;
        QTimer::singleShot(0, qApp, [&] {
            called = true;
            onModal(QApplication::activeModalWidget());
        });
        action();
        if (!called)
            QCoreApplication::processEvents();
    }

    TempDir tree_;
    // Members are built in declaration order, so tree_ exists before its path goes into the
    // "letter=folder" pairs, separated by ";", that map the drives.
    ScopedEnv drives_{"KELVANE_DRIVES", "c=" + tree_.path() + "/c;d=" + tree_.path() + "/d"};
};

TEST_F(FrmModsTest, OpensWithTheDefaultSearch)
{
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Files in a range of dates"));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    const auto what = child<QGroupBox>(*w, "rgWhat")->findChildren<QRadioButton*>();
    ASSERT_EQ(what.size(), 3);
    EXPECT_EQ(child<QGroupBox>(*w, "rgWhat")->title(), QStringLiteral("Search for files that were"));
    EXPECT_EQ(what[0]->text(), QStringLiteral("Last accessed"));
    EXPECT_TRUE(what[0]->isChecked());
    // Equal y positions mean the three radio buttons sit in one row, one per column.
    EXPECT_EQ(what[0]->y(), what[2]->y()); // three columns
    const auto when = child<QGroupBox>(*w, "rgWhen")->findChildren<QRadioButton*>();
    ASSERT_EQ(when.size(), 3);
    EXPECT_EQ(when[1]->text(), QStringLiteral("In between"));
    EXPECT_TRUE(when[1]->isChecked());
    EXPECT_EQ(input(*w, "dtStart")->text(), QStringLiteral("1/10/20"));
    EXPECT_EQ(input(*w, "dtEnd")->text(), QStringLiteral("1/10/20"));
    auto* pattern = child<QComboBox>(*w, "cbWildCard");
    EXPECT_EQ(pattern->currentText(), QStringLiteral("*.*"));
    EXPECT_EQ(pattern->itemText(0), QStringLiteral("*.*"));
    EXPECT_GT(pattern->count(), 1);
    EXPECT_EQ(pattern->maxVisibleItems(), 14);
    EXPECT_EQ(child<QLabel>(*w, "lblWild")->text(), QStringLiteral("All files"));
    EXPECT_EQ(child<QToolButton>(*w, "popStartDate")->toolTip(), QStringLiteral("Popup Calendar"));
    EXPECT_TRUE(child<QPushButton>(*w, "btOK")->isDefault());
    EXPECT_EQ(child<QPushButton>(*w, "btOK")->text(), QStringLiteral("&Start"));
    for (const char* hidden : {"btAbort", "btMark", "btDelete", "btPrint", "btClip", "btBrowse", "btDetails"})
        EXPECT_FALSE(child<QPushButton>(*w, hidden)->isVisible()) << hidden;
    // Abort and Mark occupy the same place, so only one of them can be shown at a time.
    EXPECT_EQ(child<QPushButton>(*w, "btAbort")->geometry(), child<QPushButton>(*w, "btMark")->geometry());

    const StringGrid& g = w->resultGrid();
    // Before any search the grid holds the title row and one blank row.
    EXPECT_EQ(g.rowCount(), 2);
    const std::vector<std::string> titles{"Filename", "Accessed", "Created", "Modified", "Size", "Folder", "Type"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(g.cell(c, 0), titles[static_cast<size_t>(c)]);
        // Only the Size column (4) is right-aligned.
        EXPECT_EQ(g.styleOf(c, 1).align, c == 4 ? Qt::AlignRight : Qt::AlignLeft);
    }
    EXPECT_TRUE(child<QAction>(*w, "Name1")->isChecked());
    EXPECT_FALSE(child<QAction>(*w, "Restoretoppanel2")->isEnabled());
    // Dates fit their widest value.
    const QFontMetrics metrics(g.font());
    // A two-digit month and day date serves as the widest date the column must fit.
    EXPECT_GE(g.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("12/28/88")));

    // "In between" alone shows the second date.
    struct Case {
        int when;
        bool endShown;
    };
    // Each "when" button is clicked in turn; the end-date widgets follow only the middle one,
    // while the start input stays visible throughout.
    for (const Case c : {Case{0, false}, Case{2, false}, Case{1, true}}) {
        when[c.when]->click();
        for (const char* name : {"lblAnd", "dtEnd", "popEndDate"})
            EXPECT_EQ(child<QWidget>(*w, name)->isVisible(), c.endShown) << name << c.when;
        EXPECT_TRUE(input(*w, "dtStart")->isVisible());
    }

    // The label under the pattern follows the edited text, described by the file type of its
    // extension.
    pattern->setEditText(QStringLiteral("*.bak"));
    EXPECT_EQ(child<QLabel>(*w, "lblWild")->text().toStdString(), FileTypeDescription(".bak"));

    // With no drive ticked the search cannot start; ticking one again re-enables it.
    tick(*w, "");
    EXPECT_FALSE(child<QPushButton>(*w, "btOK")->isEnabled());
    tick(*w, "cd");
    EXPECT_TRUE(child<QPushButton>(*w, "btOK")->isEnabled());
}

TEST_F(FrmModsTest, TheDefaultsListTodaysAccessedFilesInWalkOrder)
{
    tree_.write("c/top.txt", "12345");
    tree_.write("c/A/B/deep.txt");
    tree_.write("c/A/mid.txt");
    tree_.write("c/old.txt");
    tree_.write("d/other.txt");
    // The hidden file gets matching times but is left out of the expected names, so dot files are
    // not listed.
    tree_.write("c/.hidden.txt");
    // The second time shows up as Modified and the third as Accessed: kJan9 minus 100 days is noon
    // on 1 October 2019, shown "10/1/19", and kJan9 plus one day is 10 January, matching the
    // default search "accessed between 1/10/20 and 1/10/20".
    for (const char* f : {"c/top.txt", "c/A/B/deep.txt", "c/A/mid.txt", "d/other.txt", "c/.hidden.txt"})
        tree_.setTimes(f, kJan9 - 100 * kDay, kJan9 + kDay);
    // Both times on 9 January, so old.txt misses the default search but matches the
    // modified-on-1/9/20 search below.
    tree_.setTimes("c/old.txt", kJan9, kJan9);

    const auto w = open();
    tick(*w, "cd");
    click(*w, "btOK");
    // Within c: the files of deeper folders come before those of their parents (A/B, then A, then
    // the root), and drive d: follows drive c:.
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"deep.txt", "mid.txt", "top.txt", "other.txt"}));
    const Rows r = rows(*w);
    // The creation time is not set by the test, so its cell is taken from the row itself; the size
    // "5" comes from the five bytes written.
    EXPECT_EQ(r[2], (std::vector<std::string>{"top.txt", "1/10/20", r[2][2], "10/1/19", "5", tree_ / "c",
                                              FileTypeDescription(".txt")}));
    EXPECT_EQ(r[0][5], tree_ / "c/A/B");
    EXPECT_EQ(status(*w), "Found : 4");
    EXPECT_TRUE(boxTexts().empty());
    for (const char* shown : {"btMark", "btDelete", "btPrint", "btClip", "btBrowse", "btDetails"})
        EXPECT_TRUE(child<QPushButton>(*w, shown)->isVisible()) << shown;
    // Delete stays disabled until something is marked.
    EXPECT_FALSE(child<QPushButton>(*w, "btDelete")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*w, "btAbort")->isVisible());

    // Two files give three rows; nothing found keeps one blank row.
    search(*w, 2, 1, "1/9/20", "1/9/20");
    // Moving mid.txt to 9 January makes it the second match alongside old.txt, giving the title
    // row plus two rows.
    tree_.setTimes("c/A/mid.txt", kJan9, kJan9);
    click(*w, "btOK");
    EXPECT_EQ(grid(*w).rowCount(), 3);
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"mid.txt", "old.txt"}));
    // A start after the end matches nothing, and the grid goes back to one blank row.
    search(*w, 2, 1, "1/11/20", "1/9/20");
    click(*w, "btOK");
    EXPECT_EQ(grid(*w).rowCount(), 2);
    EXPECT_EQ(rows(*w), Rows{});
    // This is the first box in the test, so the successful scans before it showed none.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No files found."});
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Information);
    EXPECT_EQ(status(*w), "Found : 0");
    EXPECT_FALSE(child<QPushButton>(*w, "btMark")->isVisible());
}

TEST_F(FrmModsTest, BadDatesAreReportedAndNothingIsSearched)
{
    tree_.write("c/a.txt");
    struct Case {
        const char* input;
        const char* text;
        const char* message;
    };
    // "2/30/21" has the right shape but names a day that does not exist, so it fails as "13/45/99"
    // does.
    const Case cases[] = {
        {"dtStart", "", "Invalid start date"},        {"dtStart", "13/45/99", "Invalid start date"},
        {"dtStart", "2/30/21", "Invalid start date"}, {"dtEnd", "abc", "Invalid ending date"},
        {"dtEnd", "2/30/21", "Invalid ending date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.text);
        MessageService::reset();
        const auto w = open();
        tick(*w, "c");
        QLineEdit* field = input(*w, c.input);
        field->setText(QString::fromLatin1(c.text));
        click(*w, "btOK");
        ASSERT_EQ(boxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(MessageService::shown()[0].caption, "Error");
        // The failing search leaves focus on the input that holds the bad date.
        EXPECT_EQ(w->focusWidget(), field);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(rows(*w), Rows{});

        // Leaving the input says the same; the text stays as typed.
        MessageService::reset();
        // Focus-out is sent directly to the field, so its validation runs without moving the focus
        // anywhere.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(field->text(), QString::fromLatin1(c.text));

        // Its calendar button opens no picker on a text that is not a date;
        // an empty input gets today's date first.
        MessageService::reset();
        std::string opened;
        // The calendar button beside the input under test is the one clicked.
        whileModal([&] { click(*w, c.input == std::string("dtStart") ? "popStartDate" : "popEndDate"); },
                   [&](QWidget* modal) {
                       if (modal) {
                           opened = modal->objectName().toStdString();
                           modal->close();
                       }
                   });
        // Only the empty-text case reaches the picker, after the input has been filled with
        // today's date.
        if (c.text[0] == '\0') {
            EXPECT_EQ(opened, "frmPickDate");
            EXPECT_EQ(field->text(), QStringLiteral("1/10/20"));
        } else {
            EXPECT_EQ(opened, "");
            EXPECT_EQ(boxTexts(), std::vector<std::string>{"'" + std::string(c.text) + "' is not a valid date"});
        }
    }
}

TEST_F(FrmModsTest, ADriveThatCannotBeOpenedIsReportedOnceAndTheOthersSearched)
{
    tree_.write("c/a.txt");
    tree_.write("notafolder");
    // This mapping replaces the fixture's for as long as it is in scope; it points d: at a plain
    // file, and the window is opened afterwards so that it reads it.
    const ScopedEnv drives("KELVANE_DRIVES", "c=" + tree_.path() + "/c;d=" + tree_.path() + "/notafolder");
    const auto w = open();
    tick(*w, "cd");
    search(*w, 2, 2, "1/1/80");
    click(*w, "btOK");
    // The single box names the drive letter and, in brackets, the folder it maps to, and the scan
    // still lists c:.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't open drive d: [" + tree_.path() + "/notafolder]"});
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"a.txt"});
}

// A folder that cannot be read is named in the status line, after the count
// of what was found elsewhere.
TEST_F(FrmModsTest, AFolderThatCannotBeReadIsNamedInTheStatus)
{
    tree_.write("c/a.txt");
    tree_.write("c/shut/b.txt");
    // A mode of 0 removes every permission from the folder, so its contents cannot be listed.
    ASSERT_EQ(::chmod((tree_ / "c/shut").c_str(), 0), 0);
    const ReadAsLimited limited;
    const auto w = scannedAll();
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"a.txt"});
    // The count comes first, then the unreadable folder with the system's error text; no box is
    // shown for it.
    EXPECT_EQ(status(*w), "Found : 1 - Could not read " + tree_ / "c/shut" + ": Permission denied");
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(FrmModsTest, AbortEndsTheScanWithItsPlainMessage)
{
    tree_.write("c/a.txt");
    const auto w = open();
    tick(*w, "c");
    search(*w, 2, 2, "1/1/80");
    std::vector<bool> lockedDuringScan;
    // Queued before the click, this runs while the scan is under way: it records whether seven
    // controls are enabled and then tries to close the window.
    QTimer::singleShot(0, w.get(), [&] {
        for (const char* name : {"btOK", "btClose", "rgWhat", "rgWhen", "cbWildCard", "dtStart", "pckDrive"})
            lockedDuringScan.push_back(child<QWidget>(*w, name)->isEnabled());
        w->close(); // the close box aborts instead of closing
    });
    click(*w, "btOK");
    // Every one of the seven controls was disabled during the scan, and the window is still open
    // afterwards.
    EXPECT_EQ(lockedDuringScan, std::vector<bool>(7, false));
    EXPECT_TRUE(w->isVisible());
    // Nothing was found before the abort, but the scan did not look
    // everywhere: it never says that nothing was found.
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"LIST INCOMPLETE ... ABORTED BY USER"});
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Plain);
    // A plain box with the program's own caption rather than "Error" or an information box.
    EXPECT_EQ(MessageService::shown()[0].caption, "Kelvane '95");
    EXPECT_EQ(status(*w), "Found : 0");
    EXPECT_TRUE(child<QPushButton>(*w, "btOK")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "btClose")->isEnabled());
}

TEST_F(FrmModsTest, MarksCountEachFileOnceAndUnmarkTheExactName)
{
    // The names differ only in case; the sizes 100, 20 and 3 add up to the 123 bytes checked after
    // "Mark all".
    tree_.write("c/A.txt", std::string(100, 'x'));
    tree_.write("c/a.txt", std::string(20, 'x'));
    tree_.write("c/b.txt", std::string(3, 'x'));
    const auto w = scannedAll();
    ASSERT_EQ(rows(*w).size(), 3u);
    auto& g = grid(*w);
    auto* del = child<QPushButton>(*w, "btDelete");

    // Row 1 is the first file; marking it moves the current row down to 2, so the next click marks
    // the second file.
    g.setCurrentRow(1);
    click(*w, "btMark");
    EXPECT_TRUE(g.marked(0, 1));
    EXPECT_EQ(g.currentRow(), 2);
    EXPECT_TRUE(del->isEnabled());
    click(*w, "btMark");
    EXPECT_EQ(w->markedCount(), 2);

    // "Mark all" after single marks: each file once.
    trigger(*w, "All1");
    EXPECT_EQ(w->markedCount(), 3);
    EXPECT_EQ(w->markedBytes(), 123);
    EXPECT_EQ(status(*w), "3 files 123 bytes");

    // Unmarking "a.txt" leaves "A.txt" in the list.
    const int lower = column(*w, 0)[0] == "a.txt" ? 1 : column(*w, 0)[1] == "a.txt" ? 2 : 3;
    g.setCurrentRow(lower);
    click(*w, "btMark");
    std::vector<std::string> marked = w->markedFiles();
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<std::string>{tree_ / "c/A.txt", tree_ / "c/b.txt"}));
    // 123 minus the 20 bytes of "a.txt" leaves 103, and "A.txt" is still marked.
    EXPECT_EQ(w->markedBytes(), 103);

    // The last row: marked, and the selection stays.
    g.setCurrentRow(3);
    const bool wasMarked = g.marked(0, 3);
    click(*w, "btMark");
    EXPECT_EQ(g.marked(0, 3), !wasMarked);
    EXPECT_EQ(g.currentRow(), 3);

    trigger(*w, "Unmarkall2");
    EXPECT_EQ(status(*w), "0 files 0 bytes");
    EXPECT_FALSE(del->isEnabled());
    EXPECT_TRUE(w->markedFiles().empty());
}

TEST_F(FrmModsTest, SortsKeepTheirDirectionForTheProgramRun)
{
    tree_.write("c/small.txt", std::string(1024, 'x'));
    tree_.write("c/big.txt", std::string(10240, 'x'));
    tree_.write("c/mid.bin", std::string(2000, 'x'));
    tree_.setTimes("c/small.txt", kJan9, kJan9 - 2 * kDay);
    tree_.setTimes("c/big.txt", kJan9, kJan9);
    tree_.setTimes("c/mid.bin", kJan9, kJan9 - kDay);

    // Each direction flag starts where the menu says and flips with each use,
    // also across windows.
    const bool accessFirst = TfrmMods::sortDescending(TfrmMods::SortKey::AccessDate);
    const bool sizeFirst = TfrmMods::sortDescending(TfrmMods::SortKey::Size);
    {
        const auto w = scannedAll();
        // big.txt has the newest access time (kJan9) and small.txt the oldest (two days earlier),
        // so which one leads shows the direction used.
        trigger(*w, "AccessDate1");
        EXPECT_EQ(column(*w, 0)[0], accessFirst ? "big.txt" : "small.txt");
        EXPECT_TRUE(child<QAction>(*w, "AccessDate1")->isChecked());
        EXPECT_FALSE(child<QAction>(*w, "Name1")->isChecked());
    }
    {
        const auto w = scannedAll();
        // The second window uses the flag already flipped by the first, so the order is reversed.
        trigger(*w, "AccessDate1");
        EXPECT_EQ(column(*w, 0)[0], accessFirst ? "small.txt" : "big.txt");
        // A plain click on the "Size" title sorts sizes as numbers.
        auto& g = grid(*w);
        QWidget* header = g.horizontalHeader()->viewport();
        // The click lands 5 pixels into the Size title, at half the header's height.
        QTest::mouseClick(header, Qt::LeftButton, {},
                          QPoint(g.horizontalHeader()->sectionViewportPosition(4) + 5, header->height() / 2));
        // Sizes are shown with thousands separators; sorted as text they would read 1,024, 10,240,
        // 2,000, so 2,000 in the middle shows a numeric sort.
        EXPECT_EQ(column(*w, 4), sizeFirst ? (std::vector<std::string>{"10,240", "2,000", "1,024"})
                                           : (std::vector<std::string>{"1,024", "2,000", "10,240"}));
        // A drag on the title row sorts nothing.
        const std::vector<std::string> before = column(*w, 0);
        // Press and release 30 pixels apart on the Filename title make a drag, not a click.
        const QPoint from(g.horizontalHeader()->sectionViewportPosition(0) + 5, header->height() / 2);
        QTest::mousePress(header, Qt::LeftButton, {}, from);
        QTest::mouseRelease(header, Qt::LeftButton, {}, from + QPoint(30, 0));
        EXPECT_EQ(column(*w, 0), before);
    }
    // Access date was sorted twice and is back where it started; Size was sorted once and stays
    // flipped.
    EXPECT_EQ(TfrmMods::sortDescending(TfrmMods::SortKey::AccessDate), accessFirst);
    EXPECT_NE(TfrmMods::sortDescending(TfrmMods::SortKey::Size), sizeFirst);
}

TEST_F(FrmModsTest, PrintTitleAndClipboardLines)
{
    tree_.write("c/one.txt", "1");
    tree_.write("c/two.txt", "22");
    for (const char* f : {"c/one.txt", "c/two.txt"})
        tree_.setTimes(f, kJan9, kJan9);
    struct Case {
        int what, when;
        const char* start;
        const char* end;
        const char* title;
    };
    // The title reuses the date texts exactly as typed, so "01/31/2020" keeps its leading zeros
    // and four-digit year.
    const Case cases[] = {
        {2, 0, "1/1/21", nullptr, "Files Modified before 1/1/21"},
        {2, 1, "1/1/20", "01/31/2020", "Files Modified between 1/1/20 and 01/31/2020"},
        {0, 2, "1/1/20", nullptr, "Files Last accessed after 1/1/20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingPrinter printer;
        PrinterService::install(&printer);
        const auto w = open();
        tick(*w, "c");
        search(*w, c.what, c.when, c.start, c.end);
        click(*w, "btOK");
        ASSERT_TRUE(child<QPushButton>(*w, "btPrint")->isVisible());
        // Scripted answers to the two print dialogs: the first Cancel begins no job, and the
        // second prints everything.
        DialogService::scriptPrint({PrintAnswer::Cancel, PrintAnswer::All});
        click(*w, "btPrint");
        EXPECT_EQ(printer.jobsBegun(), 0);
        click(*w, "btPrint");
        PrinterService::install(nullptr);
        ASSERT_FALSE(printer.lines().empty());
        EXPECT_EQ(printer.lines()[0], c.title);
    }

    const auto w = scannedAll();
    click(*w, "btClip");
    const QString text = QGuiApplication::clipboard()->text();
    // Two files give exactly two pieces, so the text has no line break after its last line.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        // Five TABs, with one ending the line, mean five cells each followed by a TAB; no line
        // contains the tree's path.
        EXPECT_EQ(line.count(QLatin1Char('\t')), 5) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QLatin1Char('\t')));
        EXPECT_FALSE(line.contains(QString::fromStdString(tree_.path())));
    }
}

// Names holding a TAB, a line break or bytes that are not UTF-8: on the
// clipboard each file is one line of its five cells, each followed by a TAB,
// with the name's control characters as "?"; each printed row is one line
// whose cells keep their columns.
TEST_F(FrmModsTest, HostileNamesKeepTheirRowsOnTheClipboardAndInPrint)
{
    for (const HostileName& n : hostileNames()) {
        tree_.write("c/" + n.name, "x");
        tree_.setTimes("c/" + n.name, kJan9, kJan9);
    }
    const auto w = scannedAll();
    const size_t count = hostileNames().size();
    ASSERT_EQ(rows(*w).size(), count);

    click(*w, "btClip");
    const auto lines = clipboardRows();
    ASSERT_EQ(lines.size(), count);
    for (const auto& line : lines) {
        // Six pieces per line: five cells and the empty piece after the final TAB.
        EXPECT_EQ(line.size(), 6u) << line[0];
        EXPECT_EQ(line.back(), "") << line[0];
    }
    // Each hostile name appears, as its grid cell shows it, on exactly one clipboard line.
    for (const HostileName& n : hostileNames())
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line[0] == shownCell(n.name); }),
            1)
            << n.what;

    RecordingPrinter printer;
    PrinterService::install(&printer);
    DialogService::scriptPrint({PrintAnswer::All});
    click(*w, "btPrint");
    PrinterService::install(nullptr);
    expectGridPrinted(printer.lines(), grid(*w));
}

TEST_F(FrmModsTest, DeleteWithCancelKeepsTheWindowAndWithOkCloses)
{
    // Leading and trailing blanks plus a byte that is not valid UTF-8 check that the exact name
    // survives from grid to deletion.
    const std::string odd = std::string(" odd\xff name ");
    tree_.write("c/" + odd, "abc");
    tree_.write("c/keep.txt");
    const auto w = scannedAll();
    // The grid sorts by name, so the odd file is on row 1 or row 2 depending on where it falls
    // against keep.txt.
    const int row = column(*w, 0)[0] == odd ? 1 : 2;
    ASSERT_EQ(grid(*w).cell(0, row), odd);
    grid(*w).setCurrentRow(row);
    click(*w, "btMark");
    const std::string doomed = tree_ / ("c/" + odd);
    ASSERT_EQ(w->markedFiles(), std::vector<std::string>{doomed});
    EXPECT_EQ(w->markedBytes(), 3);

    std::vector<std::string> listed;
    // The first delete dialog lists the marked files in lb1 and is closed with its Close button,
    // which must leave the file, its mark and the window as they were.
    whileModal([&] { click(*w, "btDelete"); },
               [&](QWidget* dialog) {
                   ASSERT_NE(dialog, nullptr);
                   const QAbstractItemModel* list = dialog->findChild<QListView*>(QStringLiteral("lb1"))->model();
                   for (int i = 0; i < list->rowCount(); ++i)
                       listed.push_back(list->index(i, 0).data().toString().toStdString());
                   dialog->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
               });
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->markedCount(), 1);
    EXPECT_TRUE(grid(*w).marked(0, row));
    EXPECT_EQ(access(doomed.c_str(), F_OK), 0);

    // Yes answers a confirmation box that the dialog's Delete button is expected to raise;
    // afterwards only the marked file is gone and the window is hidden.
    MessageService::script({Answer::Yes});
    whileModal([&] { click(*w, "btDelete"); },
               [](QWidget* dialog) {
                   if (dialog)
                       dialog->findChild<QPushButton*>(QStringLiteral("btDelete"))->click();
               });
    EXPECT_NE(access(doomed.c_str(), F_OK), 0);
    EXPECT_EQ(access((tree_ / "c/keep.txt").c_str(), F_OK), 0);
    EXPECT_FALSE(w->isVisible());
}

// Run, View, Details and Browse act on the current row's file by its exact
// name; a file gone since the scan opens nothing.
TEST_F(FrmModsTest, ViewDetailsAndBrowseOpenOnTheRowsFile)
{
    const std::string name = " blank ends.txt ";
    tree_.write("c/sub/" + name, "text");
    const auto w = scannedAll();
    // The only file found, so row 1.
    grid(*w).setCurrentRow(1);
    const std::string path = tree_ / ("c/sub/" + name);

    struct Opened {
        std::string kind, file;
    };
    // Identifies the opened window by its type and records what it was given; a null or unknown
    // window leaves kind empty.
    const auto openedBy = [&](const std::function<void()>& action) {
        Opened opened;
        whileModal(action, [&](QWidget* modal) {
            if (auto* view = qobject_cast<TfrmView*>(modal))
                opened = {"view", view->FileName};
            else if (auto* details = qobject_cast<TfrmDetails*>(modal))
                opened = {"details", details->FileName};
            else if (auto* browser = qobject_cast<TfrmBrowse*>(modal))
                opened = {"browse", browser->folder() + "|" + browser->selectedName() + "|" + browser->wildcard()};
            if (modal)
                modal->close();
        });
        return opened;
    };
    EXPECT_EQ(openedBy([&] { trigger(*w, "View1"); }).file, path);
    EXPECT_EQ(openedBy([&] { click(*w, "btDetails"); }).file, path);
    EXPECT_EQ(openedBy([&] { trigger(*w, "Details1"); }).kind, "details");
    // Browse gets the file's folder, its name as the selection, and the "*.*" pattern.
    EXPECT_EQ(openedBy([&] { click(*w, "btBrowse"); }).file, tree_ / "c/sub" + "|" + name + "|*.*");

    // Once the file is deleted, View, Run and Browse open nothing and show no message.
    ASSERT_EQ(unlink(path.c_str()), 0);
    for (const auto& action : std::vector<std::function<void()>>{
             [&] { trigger(*w, "View1"); }, [&] { trigger(*w, "Run1"); }, [&] { click(*w, "btBrowse"); }})
        EXPECT_EQ(openedBy(action).kind, "");
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(FrmModsTest, ShrinkRestoreAndThePlaceKeptInKelvane95)
{
    const auto w = open();
    auto* panel = child<QWidget>(*w, "pnlTop");
    const int height = panel->height();
    // Shrinking sets the top panel's maximum height to 0 and swaps which of the two menu entries
    // is enabled.
    trigger(*w, "Shrinktoppanel2");
    EXPECT_EQ(panel->maximumHeight(), 0);
    EXPECT_TRUE(child<QAction>(*w, "Restoretoppanel2")->isEnabled());
    EXPECT_FALSE(child<QAction>(*w, "Shrinktoppanel2")->isEnabled());
    trigger(*w, "Restoretoppanel2");
    EXPECT_EQ(panel->maximumHeight(), height);

    // The geometry is stored under the window's name when it closes and is applied by the next
    // open; that window is destroyed at the end of the statement.
    const QRect place(40, 50, 900, 600);
    w->setGeometry(place);
    w->close();
    EXPECT_TRUE(WindowPlacementRecord::read("kelvane95", "", "frmMods").has_value());
    EXPECT_EQ(open()->geometry(), place);
}

TEST_F(FrmModsTest, TheLauncherOpensTheWindow)
{
    // The launcher's Files button is expected to open this window modally, so whileModal captures
    // it and closes it.
    TfrmMain launcher;
    std::string shown;
    whileModal([&] { QTest::mouseClick(launcher.findChild<QPushButton*>(QStringLiteral("btFiles")), Qt::LeftButton); },
               [&](QWidget* modal) {
                   if (auto* window = qobject_cast<TfrmMods*>(modal)) {
                       shown = window->windowTitle().toStdString();
                       window->close();
                   }
               });
    EXPECT_EQ(shown, "Files in a range of dates");
}

// The calendar buttons: the picked date goes into the input, selected, and
// the other date follows so that start is never after end.
TEST_F(FrmModsTest, CalendarButtonsKeepTheRangeInOrder)
{
    const auto w = open();
    struct Case {
        const char* button;
        const char* start;
        const char* end;
        int months; // stepped in the picker
        bool ok;
        const char* startAfter;
        const char* endAfter;
    };
    // Steps from 1/10 and 1/20: one month on puts the start at 2/10, past the end, so the end
    // follows; one month back needs no change; the end stepped back to 12/20/19 drags the start
    // with it; Cancel leaves the start at 1/30 but still raises the end of 1/20 up to it.
    const Case cases[] = {
        {"popStartDate", "1/10/20", "1/20/20", 1, true, "2/10/20", "2/10/20"},
        {"popStartDate", "1/10/20", "1/20/20", -1, true, "12/10/19", "1/20/20"},
        {"popEndDate", "1/10/20", "1/20/20", -1, true, "12/20/19", "12/20/19"},
        {"popStartDate", "1/30/20", "1/20/20", 5, false, "1/30/20", "1/30/20"}, // Cancel still orders
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.start);
        input(*w, "dtStart")->setText(QString::fromLatin1(c.start));
        input(*w, "dtEnd")->setText(QString::fromLatin1(c.end));
        QPoint at;
        whileModal([&] { click(*w, c.button); },
                   [&](QWidget* modal) {
                       auto* picker = qobject_cast<TfrmPickDate*>(modal);
                       ASSERT_NE(picker, nullptr);
                       at = picker->pos();
                       picker->stepMonths(c.months);
                       if (c.ok)
                           QTest::keyClick(picker, Qt::Key_Return);
                       else
                           QTest::keyClick(picker, Qt::Key_Escape);
                   });
        EXPECT_EQ(input(*w, "dtStart")->text().toStdString(), c.startAfter);
        EXPECT_EQ(input(*w, "dtEnd")->text().toStdString(), c.endAfter);
        QLineEdit* field = input(*w, c.button == std::string("popStartDate") ? "dtStart" : "dtEnd");
        // The picker opens at the input's lower-left corner, in screen coordinates.
        EXPECT_EQ(at, field->mapToGlobal(QPoint(0, field->height())));
        if (c.ok) {
            // After an accepted pick the whole text of the input is selected.
            EXPECT_EQ(field->selectedText(), field->text());
        }
    }
}

TEST(FrmPickDate, StepsKeepTheDayWithinTheMonth)
{
    const auto date = [](int y, int m, int d) { return static_cast<DateTime>(dayNumber(y, m, d)); };
    struct Case {
        DateTime from;
        int months, years;
        DateTime to;
    };
    // A step never lands past the end of a month: 31 January plus a month gives 29 February in the
    // leap year 2020 and 28 February in 2021, and 29 February 2020 minus a year gives 28 February
    // 2019.
    const Case cases[] = {
        {date(2020, 1, 31), 1, 0, date(2020, 2, 29)},  {date(2021, 1, 31), 1, 0, date(2021, 2, 28)},
        {date(2020, 2, 29), 0, -1, date(2019, 2, 28)}, {date(2020, 3, 31), 1, 0, date(2020, 4, 30)},
        {date(2020, 3, 31), -1, 0, date(2020, 2, 29)}, {date(2020, 12, 15), 1, 0, date(2021, 1, 15)},
    };
    for (const Case& c : cases) {
        TfrmPickDate picker;
        picker.SetDate(c.from);
        picker.stepMonths(c.months);
        picker.stepYears(c.years);
        EXPECT_EQ(picker.GetDate(), c.to) << c.from << " " << c.months << " " << c.years;
    }

    // The spinners' halves step the same way.
    TfrmPickDate picker;
    picker.SetDate(date(2020, 1, 31));
    picker.show();
    // Month then year "later": 31 January 2020 becomes 29 February 2020, then 28 February 2021.
    QTest::mouseClick(
        picker.findChild<QWidget*>(QStringLiteral("MonthSpinner"))->findChild<QToolButton*>(QStringLiteral("later")),
        Qt::LeftButton);
    QTest::mouseClick(
        picker.findChild<QWidget*>(QStringLiteral("YearSpinner"))->findChild<QToolButton*>(QStringLiteral("later")),
        Qt::LeftButton);
    EXPECT_EQ(picker.GetDate(), date(2021, 2, 28));
}

// The picker names the month and year its days belong to, in the regional
// month names, and follows every way of changing the month.
TEST(FrmPickDate, ShowsTheMonthAndYearItDisplays)
{
    // The fixed clock makes the Home key below land on January 2020.
    Clock::setFixed(kJan10);
    TfrmPickDate picker;
    picker.SetDate(static_cast<DateTime>(dayNumber(2026, 12, 17)));
    picker.show();
    auto* month = picker.findChild<QLabel*>(QStringLiteral("lblMonth"));
    ASSERT_NE(month, nullptr);
    EXPECT_TRUE(month->isVisible());
    const auto shown = [&] { return month->text().toStdString(); };
    EXPECT_EQ(shown(), "December 2026");
    picker.stepMonths(1);
    EXPECT_EQ(shown(), "January 2027");
    picker.stepYears(-2);
    EXPECT_EQ(shown(), "January 2025");
    QTest::keyClick(picker.findChild<QCalendarWidget*>(QStringLiteral("Calendar")), Qt::Key_Home);
    EXPECT_EQ(shown(), "January 2020");
    picker.SetDate(static_cast<DateTime>(dayNumber(1997, 3, 1)));
    EXPECT_EQ(shown(), "March 1997");

    // The calendar's own keys can move it to another month too.
    auto* calendar = picker.findChild<QCalendarWidget*>(QStringLiteral("Calendar"));
    calendar->setSelectedDate(QDate(1997, 4, 2));
    EXPECT_EQ(shown(), "April 1997");
    Clock::setFixed(std::nullopt);

    // German regional settings give German month names; the United States settings are put back
    // afterwards for the tests that follow.
    RegionalSettings::setCurrent(RegionalSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany)));
    TfrmPickDate german;
    german.SetDate(static_cast<DateTime>(dayNumber(2026, 12, 17)));
    german.show();
    EXPECT_EQ(german.findChild<QLabel*>(QStringLiteral("lblMonth"))->text().toStdString(), "Dezember 2026");
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
}

// Weekday labels are black on button face, weekends too.
TEST(FrmPickDate, WeekdayLabelsAreBlack)
{
    TfrmPickDate picker;
    picker.show();
    // Row 0 of the calendar view's model holds the weekday labels read below.
    auto* view = picker.findChild<QCalendarWidget*>(QStringLiteral("Calendar"))->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    for (int col = 0; col < model->columnCount(); ++col) {
        const QModelIndex label = model->index(0, col);
        SCOPED_TRACE(model->data(label, Qt::DisplayRole).toString().toStdString());
        EXPECT_EQ(model->data(label, Qt::ForegroundRole).value<QColor>().name().toStdString(), "#000000");
        EXPECT_EQ(model->data(label, Qt::BackgroundRole).value<QColor>(), picker.palette().color(QPalette::Button));
    }
}

TEST(FrmPickDate, TodayHomeDoubleClickAndKeys)
{
    Clock::setFixed(kJan10);
    const auto jan10 = static_cast<DateTime>(dayNumber(2020, 1, 10));
    // A zero or negative date counts as no date, and the picker shows today instead.
    for (const DateTime preset : {0.0, -5.0}) {
        TfrmPickDate picker;
        picker.SetDate(preset);
        EXPECT_EQ(picker.GetDate(), jan10);
    }

    TfrmPickDate picker;
    EXPECT_TRUE(picker.windowFlags() & Qt::FramelessWindowHint);
    picker.SetDate(static_cast<DateTime>(dayNumber(1997, 3, 1)));
    picker.show();
    auto* calendar = picker.findChild<QCalendarWidget*>(QStringLiteral("Calendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(1997, 3, 1));
    EXPECT_TRUE(picker.findChild<QToolButton*>(QStringLiteral("btnOk"))->text().isEmpty());
    EXPECT_EQ(picker.findChild<QToolButton*>(QStringLiteral("btnOk"))->toolTip(), QStringLiteral("Select date"));
    // Home moves both the picked date and the calendar's selection to today.
    QTest::keyClick(calendar, Qt::Key_Home);
    EXPECT_EQ(picker.GetDate(), jan10);
    EXPECT_EQ(calendar->selectedDate(), QDate(2020, 1, 10));

    // A double click on a day chooses it.
    auto* view = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    // Row 3, column 3 is a day cell, below the weekday labels; a click followed by a double click
    // there accepts the dialog and hides it.
    const QModelIndex cell = view->model()->index(3, 3);
    const QRect rect = view->visualRect(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_FALSE(picker.isVisible());
    Clock::setFixed(std::nullopt);
}

} // namespace
