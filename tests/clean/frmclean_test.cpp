// The quick clean window and its types list driven as a user drives them,
// over fixture trees that the drive map presents as drive c:.

#include "clean/frmclean.h"
#include "clean/frmtempfiles.h"

#include "app/frmreallydelete.h"
#include "core/searchpath.h"
#include "core/settingsfile.h"
#include "statistics/frmselectextension.h"
#include "support/hostilenames.h"
#include "support/readaslimited.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "support/whenshown.h"
#include "widgets/dialogservice.h"
#include "widgets/drivechecklist.h"
#include "widgets/filetypelist.h"
#include "widgets/messageservice.h"
#include "widgets/printerservice.h"
#include "widgets/recordingprinter.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Finds a descendant by object name; when there is none it records a failure naming it and returns
// the null pointer.
template <class T> T* child(const QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void click(const QWidget& w, const char* button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

// The texts of the message boxes recorded since the last MessageService::reset, in the order they
// were shown.
std::vector<std::string> boxTexts()
{
    std::vector<std::string> out;
    for (const BoxRecord& box : MessageService::shown())
        out.push_back(box.text);
    return out;
}

// Keeps the pattern before each line's TAB; a line without one is kept whole, as find then gives
// npos.
std::vector<std::string> patterns(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        out.push_back(line.substr(0, line.find('\t')));
    return out;
}

class CleanTest : public ::testing::Test {
protected:
    // Clears the recorded boxes and makes the folder c, which drives_ presents as drive c:.
    void SetUp() override
    {
        MessageService::reset();
        c_ = tree_.mkdir("c");
    }
    // Reset again so that scripted answers and recorded boxes never carry into the next test.
    void TearDown() override { MessageService::reset(); }

    // Checks the first drive of the list and sends its clicked signal so the window takes the
    // choice as it would a user's click, then shows the window.
    std::unique_ptr<TfrmClean> open()
    {
        auto w = std::make_unique<TfrmClean>();
        auto* drives = child<DriveCheckList>(*w, "pckDrive");
        drives->setChecked(0, true);
        drives->clicked();
        w->show();
        return w;
    }
    static StringGrid& grid(const TfrmClean& w) { return *child<StringGrid>(w, "grid"); }
    // Reads column 4 from row 1 on (row 0 is the header), skips empty cells and keeps what follows
    // the last slash, so ".../c/sub/c.BAK" gives "c.BAK".
    static std::vector<std::string> names(const TfrmClean& w)
    {
        std::vector<std::string> out;
        for (int r = 1; r < w.resultGrid().rowCount(); ++r) {
            const std::string path = w.resultGrid().cell(4, r);
            if (!path.empty())
                out.push_back(path.substr(path.rfind('/') + 1));
        }
        return out;
    }
    static std::string status(const TfrmClean& w) { return child<QLabel>(w, "pnlSel")->text().toStdString(); }
    static FileTypeList& types(const QWidget& w) { return *child<FileTypeList>(w, "PickList1"); }
    // Clicks five pixels right of the column's left edge, halfway down the header.
    static void clickHeader(const TfrmClean& w, int col)
    {
        StringGrid& g = grid(w);
        QWidget* header = g.horizontalHeader()->viewport();
        const QPoint at(g.horizontalHeader()->sectionViewportPosition(col) + 5, header->height() / 2);
        QTest::mouseClick(header, Qt::LeftButton, {}, at);
    }
    // The row listing the file name (row order follows the program run's
    // sort switches).
    static int rowOf(const TfrmClean& w, const std::string& name)
    {
        const std::vector<std::string> listed = names(w);
        const auto at = std::find(listed.begin(), listed.end(), name);
        EXPECT_NE(at, listed.end()) << name;
        // Adds one to the index because grid row 0 is the header.
        return static_cast<int>(at - listed.begin()) + 1;
    }
    // Grid row r is model row r - 1, as the header is not in the model; the click lands in the
    // middle of the name cell.
    static void clickRow(const TfrmClean& w, int row)
    {
        StringGrid& g = grid(w);
        const QRect cell = g.visualRect(g.tableModel()->index(row - 1, 4));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Members are built in declaration order, so each TempDir exists before the ScopedEnv that
    // uses its path, and the variables are restored before the folders go.
    TempDir config_;
    // Settings, such as the lists SaveList stores, go to this temporary folder.
    ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.path()};
    TempDir tree_;
    std::string c_;
    // Presents tree_/c as drive c: to the window.
    ScopedEnv drives_{"KELVANE_DRIVES", "c=" + tree_.path() + "/c"};
};

TEST_F(CleanTest, ShowsEveryTypeSelectedAndItsButtonsInOneRow)
{
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), "Find and delete temporary files");
    // No "*.fts" by default: here that is an astronomer's FITS image.
    EXPECT_EQ(patterns(types(*w).lines()), (std::vector<std::string>{"*.$$$", "*.bak", "*.tmp"}));
    EXPECT_EQ(types(*w).selectedCount(), 3);
    // x holds the right edge of the previous button, so each left edge must lie beyond it, keeping
    // the eight buttons in one row in this order.
    int x = -1;
    for (const char* name :
         {"btScan", "btClose", "btAbort", "btDelete", "btPrint", "btClip", "btBrowse", "btDetails"}) {
        const QRect at = child<QPushButton>(*w, name)->geometry();
        EXPECT_GT(at.left(), x) << name;
        x = at.right();
    }
    // Mark takes Abort's place in the row.
    EXPECT_EQ(child<QPushButton>(*w, "btMark")->geometry(), child<QPushButton>(*w, "btAbort")->geometry());
    // Delete is hidden before any scan.
    EXPECT_FALSE(child<QPushButton>(*w, "btDelete")->isVisible());
}

// The example tree: a.TMP and c.BAK are listed, and the hidden x.tmp, but
// not b.tmp.old, d, a link, or anything in a hidden folder.
TEST_F(CleanTest, ScanListsTheTemporaryFilesLargestThenSmallestFirst)
{
    tree_.writeSized("c/a.TMP", 300);
    tree_.writeSized("c/b.tmp.old", 10);
    tree_.writeSized("c/sub/c.BAK", 20);
    tree_.writeSized("c/d", 10);
    tree_.writeSized("c/.x.tmp", 1);
    tree_.writeSized("c/.hid/y.tmp", 1);
    // A link named e.tmp pointing at a.TMP must not be listed.
    fs::create_symlink(c_ + "/a.TMP", c_ + "/e.tmp");
    // Each scan sorts by size with the program run's switch and flips it: the
    // first of a run lists the largest first, the next the smallest first.
    const std::vector<std::string> largest{"a.TMP", "c.BAK", ".x.tmp"};
    const std::vector<std::string> smallest{".x.tmp", "c.BAK", "a.TMP"};
    // The switch belongs to the program run, so tests run earlier may have flipped it; it is read
    // here, before this window's first scan.
    const bool largestFirst = TfrmClean::sortDescending(TfrmClean::SortKey::Size);
    const auto w = open();
    click(*w, "btScan");
    EXPECT_EQ(names(*w), largestFirst ? largest : smallest);
    EXPECT_EQ(status(*w), "3 tempfiles found");
    // After a scan Mark is visible, and Delete stays disabled with nothing marked.
    EXPECT_TRUE(child<QPushButton>(*w, "btMark")->isVisible());
    EXPECT_FALSE(child<QPushButton>(*w, "btDelete")->isEnabled());
    // The same window's second scan lists the files the other way round.
    click(*w, "btScan");
    const std::vector<std::string> second = largestFirst ? smallest : largest;
    EXPECT_EQ(names(*w), second);

    // "Time" sorts nothing; a click on "FileName" sorts by the path.
    clickHeader(*w, 2);
    EXPECT_EQ(names(*w), second);
    // Read right before the name sort it governs.
    const bool zFirst = TfrmClean::sortDescending(TfrmClean::SortKey::Name);
    clickHeader(*w, 4);
    EXPECT_EQ(names(*w), zFirst ? (std::vector<std::string>{"c.BAK", "a.TMP", ".x.tmp"})
                                : (std::vector<std::string>{".x.tmp", "a.TMP", "c.BAK"}));

    // The clipboard: the header and one line per file.
    click(*w, "btClip");
    // Clipboard lines end in CRLF, and the first is the header of the six columns.
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Size\tModified\tTime\tAccess\tFileName\tType");
    // Three line breaks for four lines, the header and three rows: the last row has no break after
    // it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

// Names holding a TAB, a line break or bytes that are not UTF-8: on the
// clipboard each row is one line of six cells with the name's control
// characters as "?", and each printed row is one line whose cells keep their
// columns.
TEST_F(CleanTest, HostileNamesKeepTheirRowsOnTheClipboardAndInPrint)
{
    // One 10-byte .tmp file for each hostile name.
    for (const HostileName& n : hostileNames())
        tree_.writeSized("c/" + n.name + ".tmp", 10);
    const auto w = open();
    click(*w, "btScan");
    const size_t count = hostileNames().size();
    ASSERT_EQ(names(*w).size(), count);

    click(*w, "btClip");
    // clipboardRows splits the clipboard into rows of cells, with the header first.
    const auto rows = clipboardRows();
    ASSERT_EQ(rows.size(), count + 1); // the header and one line per file
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), 6u) << row[0];
    for (const HostileName& n : hostileNames()) {
        // shownCell gives the path as the grid shows it; each must appear in column 4 of exactly
        // one row.
        const std::string path = shownCell(c_ + "/" + n.name + ".tmp");
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row[4] == path; }), 1)
            << n.what;
    }

    // The recording printer takes the pages and the print dialog is answered All; both are removed
    // right after the click so no later test prints through them.
    RecordingPrinter printer;
    PrinterService::install(&printer);
    DialogService::scriptPrint({PrintAnswer::All});
    click(*w, "btPrint");
    PrinterService::install(nullptr);
    DialogService::reset();
    // The printed lines must match the grid cell for cell.
    expectGridPrinted(printer.lines(), grid(*w));
}

// What cannot be read is named in the status line: after the count of what
// was found, or alone when nothing was.
TEST_F(CleanTest, WhatCannotBeReadIsNamedInTheStatus)
{
    tree_.writeSized("c/shut/b.tmp", 10);
    // Mode 0644 takes the search bit from shut, so its entry b.tmp can be listed but not opened,
    // which yields Permission denied.
    ASSERT_EQ(::chmod((tree_ / "c/shut").c_str(), 0644), 0);
    const std::string missed = "Could not read " + tree_ / "c/shut/b.tmp" + ": Permission denied";
    const auto w = open();
    {
        // ReadAsLimited is held only around each scan.
        const ReadAsLimited limited;
        click(*w, "btScan");
    }
    // With nothing found, the box appears and the status names only what was missed.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No files found."});
    EXPECT_EQ(status(*w), missed);

    tree_.writeSized("c/a.tmp", 300);
    // Cleared so that the second scan's boxes are checked alone.
    MessageService::reset();
    {
        const ReadAsLimited limited;
        click(*w, "btScan");
    }
    EXPECT_EQ(names(*w), std::vector<std::string>{"a.tmp"});
    // With a find, the count comes first and what was missed follows after " - ".
    EXPECT_EQ(status(*w), "1 tempfiles found - " + missed);
    ::chmod((tree_ / "c/shut").c_str(), 0755);
}

TEST_F(CleanTest, WithoutASelectedTypeNothingIsScanned)
{
    tree_.writeSized("c/a.tmp", 1);
    const auto w = open();
    // The handler closes the types editor as soon as it opens; after that close, the list has no
    // type selected.
    whenShown<TfrmTempFiles>([](TfrmTempFiles& editor) { click(editor, "btClose"); });
    click(*w, "btEdit");
    EXPECT_EQ(types(*w).selectedCount(), 0);
    click(*w, "btScan");
    // Scan then refuses with this box and lists nothing.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Select at least one file extension"}));
    EXPECT_TRUE(names(*w).empty());
}

TEST_F(CleanTest, MarksCountTheirFilesAndANewScanDropsThem)
{
    tree_.writeSized("c/a.tmp", 100);
    tree_.writeSized("c/b.tmp", 20);
    const auto w = open();
    click(*w, "btScan");
    // Row order depends on the run's size switch, so the row is looked up by name.
    const int first = rowOf(*w, "a.tmp");
    clickRow(*w, first);
    click(*w, "btMark");
    EXPECT_EQ(w->marked().count(), 1);
    // The status counts the marked files and their bytes.
    EXPECT_EQ(status(*w), "1 files 100 bytes");
    // With two rows, marking row 1 steps to row 2, and marking row 2 stays there; either way the
    // current row is 2.
    EXPECT_EQ(grid(*w).currentRow(), 2) << "steps down, never past the last row";
    EXPECT_TRUE(child<QPushButton>(*w, "btDelete")->isEnabled());

    // A new scan drops every mark, in the grid and in the count, and disables Delete.
    click(*w, "btScan");
    EXPECT_EQ(w->marked().count(), 0);
    EXPECT_FALSE(grid(*w).marked(4, 1) || grid(*w).marked(4, 2));
    EXPECT_FALSE(child<QPushButton>(*w, "btDelete")->isEnabled());

    // Mark all takes both files: 100 + 20 = 120 bytes.
    child<QAction>(*w, "Markall2")->trigger();
    EXPECT_EQ(w->marked().count(), 2);
    EXPECT_EQ(w->marked().bytes(), 120);
    child<QAction>(*w, "UnmarkAll2")->trigger();
    EXPECT_EQ(status(*w), "0 files 0 bytes");
    EXPECT_FALSE(child<QPushButton>(*w, "btDelete")->isEnabled());
}

// Delete hands the marked files to the confirmation: Cancel keeps
// everything as it was, the recycle bin takes them and closes the window.
TEST_F(CleanTest, DeleteGoesThroughTheConfirmation)
{
    const std::string a = tree_.writeSized("c/a.tmp", 100);
    tree_.writeSized("c/keep.tmp", 20);
    const auto w = open();
    click(*w, "btScan");
    clickRow(*w, rowOf(*w, "a.tmp"));
    click(*w, "btMark");

    // btClose on the confirmation acts as Cancel: the window, the mark and the file all stay.
    whenShown<TfrmReallyDelete>([](TfrmReallyDelete& dialog) { click(dialog, "btClose"); });
    click(*w, "btDelete");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->marked().paths(), std::vector<std::string>{a});
    EXPECT_TRUE(fs::exists(a));

    // Recycling asks a box that the script answers Yes. The marked file goes, the unmarked
    // keep.tmp stays, and the window closes.
    whenShown<TfrmReallyDelete>([](TfrmReallyDelete& dialog) {
        MessageService::script({Answer::Yes});
        click(dialog, "btRecycle");
    });
    click(*w, "btDelete");
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(c_ + "/keep.tmp"));
}

// The marker is display text: marking takes the real path.
TEST_F(CleanTest, TheSearchPathMarkerIsOnlyShown)
{
    const std::string tool = tree_.writeSized("c/bin/tool.tmp", 5);
    // Only c/bin is on PATH.
    const ScopedEnv path("PATH", c_ + "/bin");
    GetSearchPath();
    const auto w = open();
    click(*w, "btScan");
    GetSearchPath();
    // With one file it is row 1, and its name cell carries the marker after the path.
    EXPECT_EQ(grid(*w).cell(4, 1), tool + "*(SEARCHPATH)*");
    clickRow(*w, 1);
    click(*w, "btMark");
    // Marking stores the real path without the marker, and its 5 bytes.
    EXPECT_EQ(w->marked().paths(), std::vector<std::string>{tool});
    EXPECT_EQ(w->marked().bytes(), 5);
}

// An abort is the scan's last word: with nothing found by then it does not
// add that nothing was found, since it did not look everywhere, and it
// leaves no folder standing in the status line.
TEST_F(CleanTest, AnAbortNeverSaysThatNothingWasFound)
{
    // Thirty folders that hold no matching file, so the scan has found nothing when it is aborted.
    for (int i = 0; i < 30; ++i)
        tree_.writeSized("c/f" + std::to_string(i) + "/keep.txt", 3);
    const auto w = open();
    // A zero timer fires only when events are processed. As the Scan click runs to its end before
    // returning, this Abort click can land only while the scan processes events in mid-walk.
    QTimer::singleShot(0, w.get(), [&] { click(*w, "btAbort"); });
    click(*w, "btScan");
    // Only the abort box appears, with no "No files found." after it.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"LIST INCOMPLETE ... ABORTED BY USER"});
    EXPECT_EQ(status(*w), "");
    // Scan is enabled again for another run.
    EXPECT_TRUE(child<QPushButton>(*w, "btScan")->isEnabled());
}

class TempFilesTest : public CleanTest {
protected:
    std::unique_ptr<TfrmTempFiles> openEditor()
    {
        auto editor = std::make_unique<TfrmTempFiles>();
        editor->show();
        return editor;
    }
    // Clears the selection, then selects the given zero-based lines.
    static void select(const TfrmTempFiles& editor, const std::vector<int>& rows)
    {
        types(editor).selectAllLines(false);
        for (int r : rows)
            types(editor).setLineSelected(r, true);
    }
    // Adds what the picker answers after typed is entered.
    static void addTyped(const TfrmTempFiles& editor, const char* typed)
    {
        // Registered before btAdd is clicked because the picker shows while that click runs; the
        // handler types into Edit1 and confirms with BitBtn1.
        whenShown<TfrmSelectExtension>([typed](TfrmSelectExtension& picker) {
            auto* field = child<QLineEdit>(picker, "Edit1");
            field->setText(QString::fromLatin1(typed));
            click(picker, "BitBtn1");
        });
        click(editor, "btAdd");
    }
};

TEST_F(TempFilesTest, DefaultsAddOnlyWhatIsMissingAndEveryCloseStores)
{
    // The stored list holds *.tmp and *.zzz. Defaults add *.$$$, *.bak, *.old and *.temp, keep
    // *.zzz and leave the list sorted. A second click adds nothing, so 6 lines remain.
    SaveList("TempFiles", {FileTypeListLine("*.tmp"), FileTypeListLine("*.zzz")});
    auto editor = openEditor();
    click(*editor, "btDefaults");
    const std::vector<std::string> all{"*.$$$", "*.bak", "*.old", "*.temp", "*.tmp", "*.zzz"};
    EXPECT_EQ(patterns(types(*editor).lines()), all);
    click(*editor, "btDefaults");
    EXPECT_EQ(types(*editor).lineCount(), 6);
    // Escape closes the editor, and this close stores the list too.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_EQ(patterns(LoadList("TempFiles")), all);
}

TEST_F(TempFilesTest, AddTakesOnlyNewTypes)
{
    SaveList("TempFiles", {FileTypeListLine("*.tmp")});
    auto editor = openEditor();
    // *.*, TMP (the *.tmp already there, in other case) and an empty answer add nothing; .log
    // becomes *.log, sorted before *.tmp.
    addTyped(*editor, "*.*");
    addTyped(*editor, "TMP");
    addTyped(*editor, "");
    EXPECT_EQ(patterns(types(*editor).lines()), std::vector<std::string>{"*.tmp"});
    addTyped(*editor, ".log");
    EXPECT_EQ(patterns(types(*editor).lines()), (std::vector<std::string>{"*.log", "*.tmp"}));
}

TEST_F(TempFilesTest, DeleteAsksForSeveralLinesAndClearAllEmptiesTheSection)
{
    // A type no default offers stays the user's to keep.
    SaveList("TempFiles", {FileTypeListLine("*.tmp"), FileTypeListLine("*.fts"), FileTypeListLine("*.bak"),
                           FileTypeListLine("*.$$$")});
    auto editor = openEditor();
    ASSERT_EQ(types(*editor).lineCount(), 4);
    select(*editor, {0, 1});
    // No and Cancel both keep all four lines, and each time the box gives the count.
    for (const Answer answer : {Answer::No, Answer::Cancel}) {
        MessageService::script({answer});
        click(*editor, "btDelete");
        EXPECT_EQ(types(*editor).lineCount(), 4);
    }
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Really delete 2 extensions?", "Really delete 2 extensions?"}));
    MessageService::script({Answer::Yes});
    click(*editor, "btDelete");
    EXPECT_EQ(patterns(types(*editor).lines()), (std::vector<std::string>{"*.fts", "*.tmp"}));
    MessageService::reset();
    // A single selected line, *.tmp, goes with no box.
    select(*editor, {1});
    click(*editor, "btDelete");
    EXPECT_TRUE(MessageService::shown().empty());
    EXPECT_EQ(patterns(types(*editor).lines()), std::vector<std::string>{"*.fts"});

    MessageService::script({Answer::Yes});
    click(*editor, "btClear");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Really clear out all extensions?"});
    // Closing stores the now empty list, and reopening shows it empty: defaults do not fill an
    // empty stored section.
    editor->close();
    EXPECT_TRUE(LoadList("TempFiles").empty());
    editor = openEditor();
    EXPECT_EQ(types(*editor).lineCount(), 0);
}

} // namespace
