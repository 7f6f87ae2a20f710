// The statistics window, its wizard and the type list editor, driven as a
// user drives them over fixture drives, with the boxes answered by script.

#include "app/frmmain.h"
#include "daterange/frmmods.h"
#include "statistics/frmselectextension.h"
#include "statistics/frmstatistics.h"
#include "statistics/frmstatlist.h"
#include "statistics/frmwhichdrive.h"

#include "core/settingsfile.h"
#include "support/readaslimited.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "widgets/barchart.h"
#include "widgets/dialogservice.h"
#include "widgets/filetypelist.h"
#include "widgets/messageservice.h"
#include "widgets/printerservice.h"
#include "widgets/recordingprinter.h"
#include "widgets/stackedbarchart.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs `answer` on the next modal dialog of type Dialog once it is shown.
template <class Dialog> void whenShown(std::function<void(Dialog&)> answer)
{
    // A zero-delay timer fires at the next turn of the event loop, and that turn is the one the
    // modal dialog's own loop runs once it is shown, so the answer runs while the caller is still
    // blocked in the dialog.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // An ASSERT failure here returns only from the lambda, so the test goes on without the
        // dialog being answered.
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// Finds the list's context action by object name and fires it, as choosing it from the menu would.
void trigger(QWidget* list, const char* action)
{
    list->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

// Returns the item texts in list order, either all of them or only the selected ones.
std::vector<std::string> listTexts(const QListWidget* list, bool selectedOnly)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected())
            out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Two fixture drives; the home folder lies on c:.
struct Drives {
    // x holds the drive a: mapping, which the wizard must not offer; c and d are the two drives
    // that can be chosen.
    TempDir c, d, x;
    // The environment maps the letters to the temporary folders, a to x, c to c and d to d, for as
    // long as the struct lives.
    ScopedEnv map{"KELVANE_DRIVES", "a=" + x.path() + ";c=" + c.path() + ";d=" + d.path()};
    // With HOME inside c, drive c: is the current drive, which the wizard preselects.
    ScopedEnv home{"HOME", c.path()};
    std::string line(char letter) const
    {
        // Builds the text a drive line shows, such as "c: [<path>]". Any letter other than 'c'
        // gets d's path.
        return std::string(1, letter) + ": [" + (letter == 'c' ? c.path() : d.path()) + "]";
    }
};

// Answers the wizard: the given drives, all files.
void answerAllFiles(const std::vector<int>& drives)
{
    // Selects exactly the given list indexes, then presses Next twice. With the first page's
    // default choice, this ends the wizard accepted for all files.
    whenShown<TfrmWhichDrive>([drives](TfrmWhichDrive& w) {
        w.pckDrive->clearSelection();
        for (const int i : drives)
            w.pckDrive->item(i)->setSelected(true);
        w.btNext1->click();
        w.btNext2->click();
    });
}

// Each test starts with the scripted message and dialog answers and the recorded boxes cleared, so
// shown() only counts this test's boxes.
class StatisticsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::reset();
        DialogService::reset();
    }
};

} // namespace

TEST_F(StatisticsWindow, WizardOffersTheDrivesButAAndB)
{
    Drives drives;
    TfrmWhichDrive wizard;
    wizard.show();
    // Only c and d are listed, although a is mapped as well, and only the current drive c starts
    // selected.
    EXPECT_EQ(listTexts(wizard.pckDrive, false), (std::vector<std::string>{drives.line('c'), drives.line('d')}));
    EXPECT_EQ(listTexts(wizard.pckDrive, true), std::vector<std::string>{drives.line('c')});
    // Next is enabled only while at least one drive is selected: deselecting all disables it, and
    // selecting all enables it again.
    EXPECT_TRUE(wizard.btNext1->isEnabled());
    trigger(wizard.pckDrive, "DeselectAll1");
    EXPECT_FALSE(wizard.btNext1->isEnabled());
    trigger(wizard.pckDrive, "SelectAll1");
    EXPECT_EQ(listTexts(wizard.pckDrive, true).size(), 2u);
    EXPECT_TRUE(wizard.btNext1->isEnabled());

    // All files and Next end the wizard at once.
    wizard.btNext1->click();
    // The first Next leads to the second panel, and Next there with the default choice accepts the
    // wizard in selectAll mode.
    EXPECT_TRUE(wizard.Panel2->isVisible());
    wizard.btNext2->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.mode(), TTypeSelection::Mode::selectAll);

    // The current drive is a:, which is not offered: nothing is selected.
    const ScopedEnv elsewhere("HOME", drives.x.path());
    TfrmWhichDrive other;
    other.show();
    EXPECT_TRUE(listTexts(other.pckDrive, true).empty());
    EXPECT_FALSE(other.btNext1->isEnabled());
}

TEST_F(StatisticsWindow, WizardIncludeModeHandsOverTheSelectedLines)
{
    Drives drives;
    TfrmWhichDrive wizard;
    wizard.show();
    wizard.btNext1->click();
    // Choosing Include and then Next opens the third panel, where the types to include are picked.
    wizard.rbInclude->setChecked(true);
    wizard.btNext2->click();
    ASSERT_TRUE(wizard.Panel3->isVisible());
    EXPECT_EQ(wizard.lblSelect->text(), QStringLiteral("Selected file types only"));
    // Never saved: the three default lines, none selected.
    EXPECT_EQ(wizard.lblOf->text(), QStringLiteral("0/3"));
    // OK follows the count shown in lblOf: it is disabled at 0 selected and enabled from 1.
    EXPECT_FALSE(wizard.btOK->isEnabled());
    wizard.PickList1->setLineSelected(0, true);
    EXPECT_EQ(wizard.lblOf->text(), QStringLiteral("1/3"));
    EXPECT_TRUE(wizard.btOK->isEnabled());
    trigger(wizard.PickList1, "SelectAll1");
    EXPECT_EQ(wizard.lblOf->text(), QStringLiteral("3/3"));
    trigger(wizard.PickList1, "DeselectAll1");
    EXPECT_FALSE(wizard.btOK->isEnabled());
    wizard.PickList1->setLineSelected(0, true);
    wizard.btOK->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.mode(), TTypeSelection::Mode::selectInclude);
    EXPECT_EQ(wizard.selectedTypes(), std::vector<std::string>{LoadList("Include").front()});
}

TEST_F(StatisticsWindow, ListEditorAddsDeletesClearsAndSavesOnlyThroughClose)
{
    // The settings go to a temporary config folder, so the saved lists start unsaved and show
    // their three default lines.
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
    TfrmStatList editor;
    editor.section = "Exclude";
    editor.show();
    EXPECT_EQ(editor.lblCount->text(), QStringLiteral("3 available"));

    // A pattern the list holds in another case adds nothing; a new one is added.
    for (const char* typed : {"DOC", "txt"}) {
        // The answer is scheduled before Add is clicked, because the click blocks in the picker's
        // modal loop until the answer presses OK.
        whenShown<TfrmSelectExtension>([typed](TfrmSelectExtension& picker) {
            picker.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString::fromLatin1(typed));
            picker.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
        editor.btAdd->click();
    }
    EXPECT_EQ(editor.lblCount->text(), QStringLiteral("4 available"));

    // One line goes without a question; three ask first.
    editor.PickList1->setLineSelected(0, true);
    // Deleting a single line asks nothing. After it, three lines remain, and selecting all of them
    // makes the next delete ask first.
    editor.btDelete->click();
    EXPECT_TRUE(MessageService::shown().empty());
    editor.PickList1->selectAllLines(true);
    // The scripted No keeps all three lines.
    MessageService::script({Answer::No});
    editor.btDelete->click();
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown().back().text, "Really delete 3 extensions?");
    EXPECT_EQ(editor.PickList1->lineCount(), 3);

    // The title bar's close saves nothing.
    editor.close();
    // Closing by the title bar rejects the dialog, and a fresh load still finds the three default
    // lines.
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(LoadList("Exclude").size(), 3u);

    TfrmStatList again;
    again.section = "Exclude";
    again.show();
    MessageService::script({Answer::Yes});
    // The Yes answers the clear question; the cleared list is saved only once Esc closes the
    // editor.
    again.btClear->click();
    EXPECT_EQ(MessageService::shown().back().text, "Really clear out all extensions?");
    QTest::keyClick(&again, Qt::Key_Escape); // Esc is Close: it saves
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(LoadList("Exclude").empty());
}

TEST_F(StatisticsWindow, OneDriveRunFillsThePagesWithTheEnginesRows)
{
    Drives drives;
    // Three files in three extensions' spelling: a.txt and b.TXT merge into one .TXT line, and the
    // total is 4097 + 10 + 20000 = 24107 bytes.
    drives.c.writeSized("a.txt", 4097);
    drives.c.writeSized("b.TXT", 10);
    drives.c.writeSized("sub/c.doc", 20000);
    TfrmStatistics window;
    window.showStatistics();
    // Before any run, the title says that nothing has been collected yet.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("File Statistics Not Yet Collected"));

    // The wizard answer must be scheduled before btOKClick, which opens the wizard modally and
    // then runs the scan.
    answerAllFiles({0});
    window.btOKClick();
    // Exactly one box is shown, warning about the single drive to be scanned.
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].text, "Disk Drive " + drives.line('c') +
                                                   " will be scanned.  The analysis may take some time.  You may "
                                                   "quit at any time by clicking Abort or pressing ESC.");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Statistics completed for drives C: "));
    EXPECT_EQ(window.StatusBar1->currentMessage(), QStringLiteral("Finished - 3 files processed"));

    // Every grid shows exactly the rows kelvane-cli prints.
    const std::pair<StringGrid*, StatPage> grids[] = {
        {window.gridTypes, StatPage::Types},     {window.gridSizes, StatPage::Sizes},
        {window.gridAccess, StatPage::Access},   {window.gridCreate, StatPage::Created},
        {window.gridModify, StatPage::Modified}, {window.gridCombine, StatPage::Combined}};
    // Each grid is compared cell by cell with statPageRows for the same page. cell takes the
    // column first and the row second.
    for (const auto& [grid, page] : grids) {
        const std::vector<StatRow> rows = statPageRows(page, window.collector());
        ASSERT_EQ(grid->rowCount(), static_cast<int>(rows.size())) << statPageCaption(page);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                EXPECT_EQ(grid->cell(static_cast<int>(c), static_cast<int>(r)), rows[r][c]);
    }
    const std::vector<StatRow> overhang = statPageRows(StatPage::Overhang, window.collector());
    // The first overhang label shows row 1's third cell, the wasted space at the smallest cluster
    // size, and lblLbl shows row 8's text.
    EXPECT_EQ(window.lblOver[0]->text().toStdString(), overhang[1][2]);
    EXPECT_EQ(window.lblLbl->text().toStdString(), overhang[8][0]);
    // With a single drive scanned, the Overhang tab stays enabled.
    EXPECT_TRUE(window.OvcNotebook1->isTabEnabled(TfrmStatistics::Overhang));
    EXPECT_EQ(window.lblN[3]->text(), QStringLiteral("3"));

    // The sizes chart: class 12 is the last bar, and the grid's first row.
    ASSERT_EQ(window.Chart1->bars().size(), 12u);
    EXPECT_EQ(window.Chart1->bars().back().label, QStringLiteral("Over 16MB"));
    EXPECT_EQ(window.gridSizes->cell(0, 1), "Over 16MB");
    // The first bar is size class 1, which holds a.txt and b.TXT: 4097 + 10 = 4107 bytes of 24107,
    // which is 17 %.
    EXPECT_EQ(window.Chart1->bars().front().mark, QStringLiteral("17 %")); // 4,107 of 24,107 bytes

    // A cancelled wizard keeps results and caption.
    whenShown<TfrmWhichDrive>([](TfrmWhichDrive& w) { w.btCancel1->click(); });
    // The cancelled wizard leaves the grid as it was: the titles, .DOC and .TXT make three rows.
    window.btOKClick();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Statistics completed for drives C: "));
    EXPECT_EQ(window.gridTypes->rowCount(), 3);
}

// A folder that cannot be read is named in the status bar, after the count
// of the files processed.
TEST_F(StatisticsWindow, AFolderThatCannotBeReadIsNamedInTheStatusBar)
{
    Drives drives;
    drives.c.writeSized("a.txt", 10);
    drives.c.writeSized("shut/b.txt", 10);
    // Mode 0 takes every permission from "shut", so its listing fails while a.txt beside it is
    // still counted.
    ASSERT_EQ(::chmod((drives.c / "shut").c_str(), 0), 0);
    TfrmStatistics window;
    window.showStatistics();
    answerAllFiles({0});
    {
        // The scan runs only while `limited` is in scope; the braces end that scope before the
        // status bar is checked.
        const ReadAsLimited limited;
        window.btOKClick();
    }
    // The status bar names the unreadable folder's full path and the system's error text after the
    // count.
    EXPECT_EQ(window.StatusBar1->currentMessage().toStdString(),
              "Finished - 1 files processed - Could not read " + drives.c / "shut" + ": Permission denied");
    ::chmod((drives.c / "shut").c_str(), 0755);
}

TEST_F(StatisticsWindow, TwoDrivesDisableTheOverhangPage)
{
    Drives drives;
    drives.c.writeSized("a.txt", 1);
    drives.d.writeSized("b.txt", 1);
    TfrmStatistics window;
    window.showStatistics();
    // The Overhang page is made current first, so the test can show that disabling the tab moves
    // the notebook to the Sizes page.
    window.OvcNotebook1->setCurrentIndex(TfrmStatistics::Overhang);
    answerAllFiles({0, 1});
    window.btOKClick();
    // With two drives, the box warns that the Overhang tab will be disabled.
    EXPECT_EQ(MessageService::shown()[0].text,
              "Since you selected more than one drive to analyze, the Cluster Overhang tab will be disabled.  You may "
              "quit the analysis at any time by clicking CANCEL or by pressing ESC.");
    EXPECT_FALSE(window.OvcNotebook1->isTabEnabled(TfrmStatistics::Overhang));
    EXPECT_EQ(window.OvcNotebook1->currentIndex(), TfrmStatistics::Sizes);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Statistics completed for drives C: D: "));
    // One file on each drive gives two files processed in all.
    EXPECT_EQ(window.StatusBar1->currentMessage(), QStringLiteral("Finished - 2 files processed"));
}

TEST_F(StatisticsWindow, AbortDuringTheFirstDriveSkipsTheSecond)
{
    Drives drives;
    // Fifty files give the walk enough work that the cancel, queued by a zero-delay timer, lands
    // while the walk is still going.
    for (int i = 0; i < 50; ++i)
        drives.c.writeSized("f" + std::to_string(i) + ".txt", 1);
    drives.d.writeSized("never.txt", 1);
    TfrmStatistics window;
    window.showStatistics();
    // The wizard is answered inside its own modal loop; the cancel timer is started from there and
    // fires after the wizard closes, once the walk yields to events.
    whenShown<TfrmWhichDrive>([&window](TfrmWhichDrive& w) {
        w.pckDrive->selectAll();
        w.btNext1->click();
        w.btNext2->click();
        // Pressed as soon as the walk lets the window breathe.
        QTimer::singleShot(0, &window, [&window] { window.btCancel->click(); });
    });
    window.btOKClick();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("File Statistics for drive(s) incomplete ... aborted."));
    const QString status = window.StatusBar1->currentMessage();
    EXPECT_TRUE(status.endsWith(QStringLiteral(" files processed INCOMPLETE ... ABORTED"))) << status.toStdString();
    // Fewer than all 50 files are processed, and d's never.txt is not reached.
    EXPECT_LT(window.collector().totals.filesProcessed, 50);
    EXPECT_TRUE(window.isVisible()); // Close during a run stops the run, not the window
}

TEST_F(StatisticsWindow, LauncherClosedDuringARunClosesAfterTheWalk)
{
    Drives drives;
    for (int i = 0; i < 20; ++i)
        drives.c.writeSized("f" + std::to_string(i), 1);
    QWidget launcher;
    launcher.show();
    // The launcher becomes the window's parent, so Qt deletes the window with the launcher.
    auto* window = new TfrmStatistics(&launcher);
    window->showStatistics();
    // Starts true, so the test only passes if the close attempt ran and returned false.
    bool closedDuringRun = true;
    whenShown<TfrmWhichDrive>([&](TfrmWhichDrive& w) {
        w.btNext1->click();
        w.btNext2->click();
        // Closing the launcher during the walk is refused, and the refusal is stored in
        // closedDuringRun.
        QTimer::singleShot(0, &launcher, [&] { closedDuringRun = launcher.close(); });
    });
    window->btOKClick();
    EXPECT_FALSE(closedDuringRun);
    // The refused close requests an abort of the run.
    EXPECT_TRUE(window->collector().abortRequested);
    // Once the walk returns, pending events are processed, and the close takes effect then.
    QApplication::processEvents();
    EXPECT_FALSE(launcher.isVisible());
}

TEST_F(StatisticsWindow, TypesSortsNeedTwoRowsAndPrintingFollowsThePage)
{
    Drives drives;
    // A single file gives the Types grid a title row and one data row.
    drives.c.writeSized("only.txt", 5);
    TfrmStatistics window;
    window.showStatistics();
    answerAllFiles({0});
    window.btOKClick();
    // With only one data row, choosing a sort does nothing, and the extension sort stays checked.
    window.SortbySize->trigger();
    EXPECT_TRUE(window.SortbyExtension->isChecked());
    EXPECT_FALSE(window.SortbySize->isChecked());

    RecordingPrinter printer;
    // Printing goes to a recorder that keeps the text lines and the images, so the test can read
    // back what was printed.
    PrinterService::install(&printer);
    window.OvcNotebook1->setCurrentIndex(TfrmStatistics::Types);
    window.rgTypes[0]->click(); // the listing
    // Two answers are scripted, one for each of the two prints below.
    DialogService::scriptPrint({PrintAnswer::All, PrintAnswer::All});
    window.btPrintClick();
    ASSERT_GE(printer.lines().size(), 2u);
    EXPECT_EQ(printer.lines()[0], "File types for drive " + drives.line('c'));
    // The Types listing prints as text lines headed by the drive; only the Sizes page adds an
    // image.
    EXPECT_TRUE(printer.images().empty());
    window.OvcNotebook1->setCurrentIndex(TfrmStatistics::Sizes);
    window.btPrintClick();
    EXPECT_EQ(printer.images().size(), 1u);
    // Printing changes the grid's cell colour only while it prints; afterwards it is back to a
    // default QColor.
    EXPECT_EQ(window.gridSizes->cellColor(), QColor()); // restored
    PrinterService::install(nullptr);
}

TEST_F(StatisticsWindow, DeletedPageShowsTheTallyAndResetsIt)
{
    TempDir config;
    // A temporary config folder means no deletion tally has been saved, so the page starts at
    // "n/a" with no date.
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
    TfrmStatistics window;
    window.showStatistics();
    window.OvcNotebook1->setCurrentIndex(TfrmStatistics::Deleted);
    EXPECT_EQ(window.edNdelete->text(), QStringLiteral("n/a"));
    EXPECT_EQ(window.lblSince1->text(), QString());

    // Adds 2 files of 3000 bytes to the tally, and 1 file to the third field.
    AddToDeletionTally(2, 3000, 1, 10);
    // Leaving the page and coming back is what refreshes the figures from the tally.
    window.OvcNotebook1->setCurrentIndex(TfrmStatistics::Space);
    window.OvcNotebook1->setCurrentIndex(TfrmStatistics::Deleted);
    EXPECT_EQ(window.edNdelete->text(), QStringLiteral("2 files"));
    EXPECT_EQ(window.edSzDelete->text(), QStringLiteral("3,000 bytes"));
    EXPECT_EQ(window.edNWaste->text(), QStringLiteral("1 files"));
    EXPECT_TRUE(window.lblSince1->text().startsWith(QStringLiteral("Since ")));

    // The first reset question is answered No and leaves the figures; the second is answered Yes.
    MessageService::script({Answer::No, Answer::Yes});
    window.Button1->click();
    EXPECT_EQ(window.edNdelete->text(), QStringLiteral("2 files"));
    window.Button1->click();
    EXPECT_EQ(MessageService::shown().back().text, "Reset cumulative totals?");
    EXPECT_EQ(MessageService::shown().back().kind, BoxKind::Information);
    EXPECT_EQ(window.edNdelete->text(), QStringLiteral("n/a"));
    // After the reset, the saved tally reads -1 deleted files, which the page shows as "n/a".
    EXPECT_EQ(ReadTally().deletedCount, -1);
}

TEST_F(StatisticsWindow, TypesPieShowsTheTwelveLargestTypes)
{
    Drives drives;
    // Type k (.qza to .qzo, none registered) has k + 1 files: "Pie by #
    // Files" keeps the twelve with most.
    for (int k = 0; k < 15; ++k)
        for (int n = 0; n <= k; ++n)
            drives.c.writeSized("f" + std::to_string(n) + ".qz" + std::string(1, static_cast<char>('a' + k)), 1);
    TfrmStatistics window;
    window.showStatistics();
    window.OvcNotebook1->setCurrentIndex(TfrmStatistics::Types);
    answerAllFiles({0});
    window.btOKClick();
    // Refreshed pages end sorted by extension.
    EXPECT_EQ(window.gridTypes->cell(0, 1), ".QZA");
    EXPECT_TRUE(window.SortbyExtension->isChecked());
    // Of the 15 types, only 12 slices are drawn. Each file is one byte, so sizing by bytes picks
    // the same twelve types as counting files, .qzd to .qzo.
    ASSERT_EQ(window.Series2->count(), 12); // "Pie by Size" at first: one byte per file, the same order

    // rgTypes[2] switches the pie to counting files and checks the matching sort.
    window.rgTypes[2]->click();
    ASSERT_EQ(window.Series2->count(), 12);
    EXPECT_TRUE(window.SortbyNumFiles->isChecked());
    // Largest first: .QZO with 15 files opens the pie, and .QZD with 4 files closes it.
    EXPECT_TRUE(window.Series2->slices().front()->label().startsWith(QStringLiteral("QZO File ")));
    EXPECT_TRUE(window.Series2->slices().back()->label().startsWith(QStringLiteral("QZD File ")));

    // A second run draws the charts anew, not beside the old bars.
    answerAllFiles({0});
    window.btOKClick();
    EXPECT_EQ(window.Series2->count(), 12);
    EXPECT_EQ(window.Chart2->bars().size(), 4u);
    // The chart still holds a single series after the second run.
    EXPECT_EQ(window.Chart2->chart()->series().size(), 1);
}

TEST_F(StatisticsWindow, SpacePageSumsTheSelectedDrives)
{
    Drives drives;
    TfrmStatistics window;
    window.showStatistics();
    // On opening, only the current drive c is in the space figures.
    ASSERT_EQ(window.drivesShown, 1); // the current drive
    EXPECT_FALSE(window.lblTotal->text().isEmpty());
    EXPECT_TRUE(window.chartSpaceBar->isVisible());
    // The bars' marks in whole megabytes with thousands separators.
    EXPECT_EQ(window.chartSpaceBar->markText(0, 0), QString::fromStdString(megabyteMark(window.Series4->at(0))));
    EXPECT_EQ(window.chartSpaceBar->markText(1, 0), QString::fromStdString(megabyteMark(window.Series5->at(0))));

    trigger(window.pckStatDrive, "SelectAll1");
    EXPECT_EQ(window.drivesShown, 2);
    auto* axis = qobject_cast<QBarCategoryAxis*>(window.chartSpaceBar->chart()->axes(Qt::Horizontal).front());
    // With two drives, the axis gains a third category, "Total", after the drive letters.
    EXPECT_EQ(axis->categories(), (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("Total")}));

    trigger(window.pckStatDrive, "DeselectAll1");
    EXPECT_EQ(window.drivesShown, 0);
    // With no drive selected, the bar chart is hidden and the total label is emptied.
    EXPECT_FALSE(window.chartSpaceBar->isVisible());
    EXPECT_TRUE(window.lblTotal->text().isEmpty());
    window.rgSpace1->click(); // no drive: the choice does nothing
    EXPECT_FALSE(window.chartSpacePie->isVisible());
}

namespace {

// The launcher wired as the program wires it: the one statistics window,
// made with the launcher, shown by "&Statistics".
struct WiredLauncher {
    TfrmMain launcher;
    // The window is created once with the launcher as its parent, which owns it.
    TfrmStatistics* statistics = new TfrmStatistics(&launcher);
    WiredLauncher()
    {
        // The opener only shows the existing window, whatever the launcher passes in.
        launcher.setToolOpener(TfrmMain::Statistic, [this](QWidget*) { statistics->showStatistics(); });
        launcher.show();
    }
};

} // namespace

TEST_F(StatisticsWindow, StatisticsPressedAgainShowsTheOneWindowAndStartsNoRun)
{
    Drives drives;
    for (int i = 0; i < 50; ++i)
        drives.c.writeSized("f" + std::to_string(i) + ".txt", 1);
    WiredLauncher wired;
    // Two presses still leave exactly one statistics window among the launcher's children, no
    // wizard, and no collected statistics.
    wired.launcher.btStatisticClick();
    wired.launcher.btStatisticClick();
    EXPECT_EQ(wired.launcher.findChildren<TfrmStatistics*>().size(), 1u);
    EXPECT_TRUE(wired.statistics->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // no wizard
    EXPECT_FALSE(wired.statistics->collector().statsCollected);

    // Pressed again during a run: the window comes to the front, and neither
    // a wizard nor a second run starts.
    bool pressedDuringRun = false;
    // The timer queued here fires after the wizard closes, while the 50-file walk yields to
    // events.
    whenShown<TfrmWhichDrive>([&](TfrmWhichDrive& w) {
        w.btNext1->click();
        w.btNext2->click();
        QTimer::singleShot(0, &wired.launcher, [&] {
            // Records that the press really happened during a run.
            pressedDuringRun = wired.statistics->collector().scanRunning;
            wired.launcher.btStatisticClick();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            // During a run, OK is disabled, which keeps a second run from starting.
            EXPECT_FALSE(wired.statistics->btOK->isEnabled());
        });
    });
    wired.statistics->btOKClick();
    EXPECT_TRUE(pressedDuringRun);
    // The run still counts all 50 files, and afterwards OK is enabled again.
    EXPECT_EQ(wired.statistics->collector().totals.filesProcessed, 50);
    EXPECT_EQ(wired.statistics->StatusBar1->currentMessage(), QStringLiteral("Finished - 50 files processed"));
    EXPECT_TRUE(wired.statistics->btOK->isEnabled());
}

// Another tool opened from the launcher while statistics are collected runs
// a scan of its own; once it is closed the collection goes on and counts
// every file once.
TEST_F(StatisticsWindow, AnotherToolOpenedDuringARunLeavesTheRunWhole)
{
    Drives drives;
    for (int i = 0; i < 50; ++i)
        drives.c.writeSized("f" + std::to_string(i) + ".txt", 1);
    WiredLauncher wired;
    wired.launcher.btStatisticClick();
    // Starts at -1 so that the check below fails if the other tool never reported.
    int foundByTheOtherTool = -1;
    whenShown<TfrmWhichDrive>([&](TfrmWhichDrive& w) {
        w.btNext1->click();
        w.btNext2->click();
        // The other tool is opened while the statistics walk yields to events. Its own modal scan
        // runs to the end before control goes back to the walk.
        QTimer::singleShot(0, &wired.launcher, [&] {
            ASSERT_TRUE(wired.statistics->collector().scanRunning);
            whenShown<TfrmMods>([&](TfrmMods& mods) {
                auto* start = mods.findChild<QPushButton*>(QStringLiteral("btOK"));
                ASSERT_TRUE(start->isEnabled()); // the current drive c: is ticked
                start->click();
                // The result grid's row count minus its title row gives the files that tool found.
                foundByTheOtherTool = mods.resultGrid().rowCount() - 1;
                mods.close();
            });
            wired.launcher.btFilesClick();
        });
    });
    wired.statistics->btOKClick();
    EXPECT_EQ(foundByTheOtherTool, 50); // every file was accessed today
    // The interrupted walk, resumed, counts every file exactly once.
    EXPECT_EQ(wired.statistics->collector().totals.filesProcessed, 50);
    EXPECT_EQ(wired.statistics->StatusBar1->currentMessage(), QStringLiteral("Finished - 50 files processed"));
    EXPECT_TRUE(wired.launcher.isVisible());
}
