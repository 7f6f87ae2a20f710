// The folder browser and its wildcard dialog driven as a user drives them,
// over fixture folders that the drive map presents as drives c: and d:.

#include "browse/frmbrowse.h"
#include "browse/frmwildcard.h"

#include "app/frmdeldirectory.h"
#include "app/frmmain.h"
#include "app/frmreallydelete.h"
#include "browse/browselisting.h"
#include "core/duplicatemode.h"
#include "core/settingsfile.h"
#include "duplicates/frmdup.h"
#include "inspect/frmdetails.h"
#include "inspect/frmview.h"
#include "platform/profilefile.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "widgets/drivechecklist.h"
#include "widgets/messageservice.h"
#include "widgets/stringgrid.h"
#include "widgets/uiscale.h"
#include "widgets/winplace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// 2 January 2020 03:04:05 UTC, and a day.
constexpr std::int64_t kJan2 = 1577934245;
// Ages in the sort test are whole days taken off kJan2, so the files differ by days in the time
// given first to setTimes, while the second time stays at kJan2 for every file.
constexpr std::int64_t kDay = 86400;

// Each test gets its own settings folder, through XDG_CONFIG_HOME, and its own tree whose "c" and
// "d" folders the drive map turns into drives c: and d:. The members are built in the order they
// are declared: config_ comes before configHome_ and tree_ before drives_, because each ScopedEnv
// reads a path from a TempDir declared above it.
class FrmBrowseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears scripted answers and recorded boxes, so that MessageService::shown() holds only
        // what this test puts up.
        MessageService::reset();
        // Every test starts a fresh run: sort directions as at start-up.
        BrowseSortDirections::program() = BrowseSortDirections{};
        // mkdir hands back the full path, which tests compare with folder() and use to build
        // expected paths.
        c_ = tree_.mkdir("c");
        d_ = tree_.mkdir("d");
    }
    // Also drops any scripted answer a test left unused, so none of them carries over to the next
    // test.
    void TearDown() override { MessageService::reset(); }

    // The folder is set before show(), so the window is listed and laid out when it first appears;
    // the returned pointer owns it until the test ends.
    std::unique_ptr<TfrmBrowse> open(const std::string& folder)
    {
        auto window = std::make_unique<TfrmBrowse>();
        window->setFolder(folder);
        window->show();
        return window;
    }

    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void; a missing name still fails the test with that name, and the caller still gets null.
    template <class T> static T* child(const QWidget& w, const char* name)
    {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static std::string text(const QWidget& w, const char* label)
    {
        return child<QLabel>(w, label)->text().toStdString();
    }
    static void click(const QWidget& w, const char* button)
    {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
    }
    static void trigger(const QWidget& w, const char* entry) { child<QAction>(w, entry)->trigger(); }

    // Row 0 of the grid is the header, so names start at row 1; an empty folder gives one empty
    // name, from its single blank row.
    static Names names(const TfrmBrowse& w)
    {
        Names out;
        const StringGrid& grid = w.fileGrid();
        for (int row = 1; row < grid.rowCount(); ++row)
            out.push_back(grid.cell(BrowseName, row));
        return out;
    }
    // Gives 0, which is the header row and so never a file row, when no listed name matches
    // exactly.
    static int rowOf(const TfrmBrowse& w, const std::string& name)
    {
        const StringGrid& grid = w.fileGrid();
        for (int row = 1; row < grid.rowCount(); ++row)
            if (grid.cell(BrowseName, row) == name)
                return row;
        return 0;
    }
    static StringGrid& gridOf(TfrmBrowse& w) { return *child<StringGrid>(w, "grid"); }

    // Grid rows count the header as row 0 while the table model does not, hence row - 1 for the
    // model index. The first click makes the row current, so the double click acts on the row it
    // lands on.
    static void doubleClickRow(TfrmBrowse& w, int row)
    {
        StringGrid& grid = gridOf(w);
        const QPoint cell = grid.visualRect(grid.tableModel()->index(row - 1, BrowseName)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell);
    }
    // Aims 5 pixels in from the left edge of the section and halfway down the header, so the click
    // falls inside that column and not on a divider.
    static void clickHeader(TfrmBrowse& w, int col)
    {
        StringGrid& grid = gridOf(w);
        QWidget* header = grid.horizontalHeader()->viewport();
        const QPoint at(grid.horizontalHeader()->sectionViewportPosition(col) + 5, header->height() / 2);
        QTest::mouseClick(header, Qt::LeftButton, {}, at);
    }
    // Tree items keep their full path as bytes under Qt::UserRole, and their label separately;
    // with no current item this gives an empty string.
    static std::string treeFolder(const TfrmBrowse& w)
    {
        const QTreeWidgetItem* item = child<QTreeWidget>(w, "DirectoryListBox1")->currentItem();
        return item ? item->data(0, Qt::UserRole).toByteArray().toStdString() : std::string();
    }

    // Runs act on the dialog the browser has up next, once it is up.
    template <class Dialog> static void whenShown(std::function<void(Dialog&)> act)
    {
        // A zero-delay timer fires on the next turn of an event loop; when the step that follows
        // opens a modal dialog, that turn happens inside the dialog's own loop. So whenShown must
        // be called before the click that opens the dialog.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // An ASSERT here only leaves the lambda, but the failure is still recorded against the
            // running test.
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }

    // Closes whatever dialog a step puts up by mistake, so that the test
    // reports it instead of hanging; the guard is spent before the next step.
    template <class Step> static bool showsNoDialog(Step step)
    {
        // The timer is tied to guard, so if it has not fired by the time this function returns,
        // destroying guard cancels it and it cannot close a dialog from a later step.
        bool shown = false;
        QObject guard;
        QTimer::singleShot(0, &guard, [&shown] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = true;
                dialog->close();
            }
        });
        // When the step opens a modal dialog, the timer fires inside that dialog's loop and closes
        // it, so the step returns and the test fails instead of waiting forever.
        step();
        // Lets the timer fire after a step that opened no dialog; by then there is no modal
        // widget, so shown stays false.
        QCoreApplication::processEvents();
        return !shown;
    }

    TempDir config_;
    ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.path()};
    TempDir tree_;
    std::string c_;
    std::string d_;
    // Each drive letter maps to one of the two fixture folders; entries are separated by ';' and
    // letter and folder by '='.
    ScopedEnv drives_{"KELVANE_DRIVES", "c=" + tree_.path() + "/c;d=" + tree_.path() + "/d"};
};

TEST_F(FrmBrowseTest, ListsThePlainFilesOfTheFolderInNameOrder)
{
    // The trailing slash on the folder given to open is dropped by folder(). Of the entries made
    // below, only the two plain visible files are listed: the dot file, both folders and the
    // symlink are not.
    tree_.writeSized("c/work/B.TXT", 1000);
    tree_.writeSized("c/work/a.txt", 500);
    tree_.write("c/work/.h.txt");
    tree_.mkdir("c/work/sub");
    tree_.mkdir("c/work/.hidden");
    fs::create_symlink(tree_ / "c/work/a.txt", tree_ / "c/work/s.sys");
    const auto w = open(c_ + "/work/");

    EXPECT_EQ(w->windowTitle(), "Browse through folders");
    EXPECT_EQ(w->folder(), c_ + "/work");
    // The order ignores case, so a.txt comes before B.TXT.
    EXPECT_EQ(names(*w), (Names{"a.txt", "B.TXT"}));
    EXPECT_EQ(text(*w, "pnlScan"), "Number of files : 2");
    // 1000 + 500 = 1500, shown with a thousands separator.
    EXPECT_EQ(text(*w, "pnlSize"), "Total size : 1,500");
    EXPECT_EQ(text(*w, "pnlWild"), "Wildcard : *.*");
    EXPECT_EQ(text(*w, "Label1"), c_ + "/work");
    EXPECT_EQ(child<QLabel>(*w, "Label1")->textFormat(), Qt::PlainText);
    const StringGrid& grid = w->fileGrid();
    const Names headers = {"Modified", "Time", "Access", "Size", "Filename", "Type"};
    for (int col = 0; col < BrowseColumnCount; ++col)
        EXPECT_EQ(grid.cell(col, 0), headers[static_cast<size_t>(col)]);
    EXPECT_EQ(grid.styleOf(BrowseSize, 1).align, Qt::AlignRight);
    EXPECT_EQ(grid.styleOf(BrowseSize, 1).right, 3);
    EXPECT_EQ(grid.styleOf(BrowseName, 1).align, Qt::AlignLeft);
    EXPECT_EQ(grid.styleOf(BrowseName, 1).left, 3);
    EXPECT_EQ(grid.styleOf(BrowseTime, 1).top, 2);
    // Design widths of the first four columns, scaled by UiScale::px but never narrower than what
    // the column's own minimum allows.
    const int fixed[] = {69, 66, 66, 61};
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(grid.columnWidth(col), std::max(UiScale::px(fixed[col]), grid.minColumnWidth(col))) << col;
    // The Name and Type columns share the remaining width equally.
    EXPECT_EQ(grid.columnWidth(BrowseName), grid.columnWidth(BrowseType));
    EXPECT_GT(grid.columnWidth(BrowseName), 0);
    Names entries;
    for (const QAction* a : child<QMenu>(*w, "PopupMenu1")->actions())
        entries.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(entries, (Names{"Details", "Sort", "Mark", "-", "Run", "View"}));

    // The picker shows the drive, the tree is open down to the folder and
    // lists its sub-folders but no hidden one.
    EXPECT_EQ(child<QComboBox>(*w, "DriveComboBox1")->currentText().toStdString(), "c: [" + c_ + "]");
    // One entry for each drive in the drive map.
    EXPECT_EQ(child<QComboBox>(*w, "DriveComboBox1")->count(), 2);
    EXPECT_EQ(treeFolder(*w), c_ + "/work");
    const QTreeWidgetItem* item = child<QTreeWidget>(*w, "DirectoryListBox1")->currentItem();
    ASSERT_EQ(item->childCount(), 1);
    EXPECT_EQ(item->child(0)->text(0), "sub");
    // The parent item of the current folder is labelled with the full drive path, not with its
    // last part.
    EXPECT_EQ(item->parent()->text(0).toStdString(), c_);
}

TEST_F(FrmBrowseTest, TheDrivePickerAndTheTreeChangeTheFolderAndDropTheMarks)
{
    tree_.write("c/a.txt");
    tree_.write("c/sub/inner.txt");
    tree_.write("d/on-d.txt");
    const auto w = open(c_);
    // A mark made here lets the test check later that changing folder drops it.
    doubleClickRow(*w, 1);
    ASSERT_EQ(w->marked().count(), 1);

    // A double click on a folder of the tree opens it.
    auto* tree = child<QTreeWidget>(*w, "DirectoryListBox1");
    QTreeWidgetItem* sub = tree->currentItem()->child(0);
    ASSERT_EQ(sub->text(0), "sub");
    const QPoint at = tree->visualItemRect(sub).center();
    // A click first makes "sub" the current item, so the double click opens that item.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->folder(), c_ + "/sub");
    EXPECT_EQ(names(*w), Names{"inner.txt"});
    EXPECT_EQ(w->marked().count(), 0);
    EXPECT_EQ(text(*w, "Label1"), c_ + "/sub");

    // Choosing a drive moves to its root.
    child<QComboBox>(*w, "DriveComboBox1")->setCurrentIndex(1);
    EXPECT_EQ(w->folder(), d_);
    EXPECT_EQ(names(*w), Names{"on-d.txt"});
    EXPECT_EQ(treeFolder(*w), d_);
}

TEST_F(FrmBrowseTest, ADriveThatIsNotReadyLeavesTheListAsItWas)
{
    // Two files in d, so that a wildcard that really applied would shorten the list.
    tree_.write("d/a.txt");
    tree_.write("d/b.doc");
    const auto w = open(d_);
    doubleClickRow(*w, 1);
    // With d gone, re-listing for the new wildcard fails; both the old list and the mark made on
    // row 1 are kept.
    fs::remove_all(d_);
    w->setWildcard("*.doc");
    EXPECT_EQ(names(*w), (Names{"a.txt", "b.doc"}));
    EXPECT_EQ(w->marked().count(), 1);
}

// Picking a drive that is not ready changes nothing: the picker, the tree
// and the path label stay with the folder the list shows.
TEST_F(FrmBrowseTest, PickingADriveThatIsNotReadyKeepsTheWholeBrowserWhereItWas)
{
    tree_.write("c/a.txt");
    const auto w = open(c_);
    // Removing d makes drive d: not ready while c: still lists normally.
    fs::remove_all(d_);
    auto* picker = child<QComboBox>(*w, "DriveComboBox1");
    const QString cEntry = picker->currentText();
    // The picker itself is put back on c:, not only the list left alone.
    picker->setCurrentIndex(1);
    EXPECT_EQ(names(*w), Names{"a.txt"});
    EXPECT_EQ(picker->currentText(), cEntry);
    EXPECT_EQ(text(*w, "Label1"), c_);
    EXPECT_EQ(w->folder(), c_);
    const QTreeWidgetItem* current = child<QTreeWidget>(*w, "DirectoryListBox1")->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->data(0, Qt::UserRole).toByteArray().toStdString(), c_);
}

TEST_F(FrmBrowseTest, AnEmptyFolderShowsOneEmptyRow)
{
    const auto w = open(d_);
    // Header plus one blank row, so the grid always has a data row even with no files.
    ASSERT_EQ(w->fileGrid().rowCount(), 2);
    EXPECT_EQ(names(*w), Names{""});
    EXPECT_EQ(text(*w, "pnlScan"), "Number of files : 0");
    EXPECT_EQ(text(*w, "pnlSize"), "Total size : 0");

    // Nothing there to mark, by any of the three ways.
    gridOf(*w).setCurrentRow(1);
    // Marking the blank row, through Mark or a double click, adds no entry to marked().
    click(*w, "btMark");
    doubleClickRow(*w, 1);
    EXPECT_EQ(w->marked().paths(), Names{});
    EXPECT_FALSE(child<QPushButton>(*w, "btDeleteFiles")->isEnabled());
}

// Details, Run, View and Mark act on a listed file: without one they are
// disabled, whether the folder is empty when shown or its last file goes.
TEST_F(FrmBrowseTest, TheFileButtonsAreEnabledOnlyWhileTheFolderListsFiles)
{
    // A single file, so deleting it empties the folder.
    tree_.writeSized("c/only.txt", 5);
    const auto fileButtonsEnabled = [](const TfrmBrowse& w) {
        std::vector<bool> out;
        for (const char* name : {"btDetails", "btLaunch", "btView", "btMark"})
            out.push_back(child<QPushButton>(w, name)->isEnabled());
        return out;
    };
    const std::vector<bool> none(4, false);
    const std::vector<bool> all(4, true);

    // d starts empty in this test.
    const auto w = open(d_);
    EXPECT_EQ(fileButtonsEnabled(*w), none);
    w->setFolder(c_);
    EXPECT_EQ(fileButtonsEnabled(*w), all);
    w->setFolder(d_);
    EXPECT_EQ(fileButtonsEnabled(*w), none);

    w->setFolder(c_);
    doubleClickRow(*w, 1);
    // One Yes is queued for any message box the deletion puts up after the dialog's Delete.
    MessageService::script({Answer::Yes});
    whenShown<TfrmReallyDelete>([](TfrmReallyDelete& dialog) { click(dialog, "btDelete"); });
    click(*w, "btDeleteFiles");
    ASSERT_FALSE(fs::exists(c_ + "/only.txt"));
    // After the deletion the folder is listed again, and now shows just the blank row.
    EXPECT_EQ(names(*w), Names{""});
    EXPECT_EQ(fileButtonsEnabled(*w), none);
    // The folder-level buttons do not depend on listed files.
    EXPECT_TRUE(child<QPushButton>(*w, "btDeleteDirectory")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*w, "btClose")->isEnabled());
}

TEST_F(FrmBrowseTest, TheWildcardPicksTheListedFilesAndTheDialogChangesIt)
{
    // d.TXT will match *.txt: the matching ignores case.
    for (const char* name : {"a.txt", "b.doc", "c.bin", "d.TXT"})
        tree_.write(std::string("c/") + name);
    const auto w = open(c_);
    // Several patterns are separated by ';' and a file is listed if it matches any of them.
    w->setWildcard("*.txt;*.doc");
    EXPECT_EQ(names(*w), (Names{"a.txt", "b.doc", "d.TXT"}));
    EXPECT_EQ(text(*w, "pnlWild"), "Wildcard : *.txt;*.doc");

    // A click on the wildcard panel: the dialog starts from the wildcard,
    // describes the pattern typed and hands it back on OK.
    whenShown<TfrmWildCard>([](TfrmWildCard& dialog) {
        // The combo's first item is always "*.*", followed by stored patterns.
        auto* combo = child<QComboBox>(dialog, "cbWildCard");
        EXPECT_EQ(dialog.windowTitle(), "Wildcard pattern");
        EXPECT_EQ(combo->currentText(), "*.txt;*.doc");
        EXPECT_EQ(combo->itemText(0), "*.*");
        EXPECT_GT(combo->count(), 1);
        combo->setEditText("*.*");
        // A pattern with a known meaning is described in lblWild; an unknown extension is
        // described in lblType as its letters in capitals followed by "File".
        EXPECT_EQ(text(dialog, "lblWild"), "All files");
        EXPECT_EQ(text(dialog, "lblType"), "");
        combo->setEditText("*.zzq");
        EXPECT_EQ(text(dialog, "lblWild"), "");
        EXPECT_EQ(text(dialog, "lblType"), "ZZQ File");
        combo->setEditText("*.bin");
        // BitBtn1 is OK, and the browser takes the edited text as its new wildcard.
        click(dialog, "BitBtn1");
    });
    QTest::mouseClick(child<QLabel>(*w, "pnlWild"), Qt::LeftButton);
    EXPECT_EQ(w->wildcard(), "*.bin");
    EXPECT_EQ(names(*w), Names{"c.bin"});
    EXPECT_EQ(text(*w, "pnlWild"), "Wildcard : *.bin");

    // Cancel keeps the wildcard.
    whenShown<TfrmWildCard>([](TfrmWildCard& dialog) {
        child<QComboBox>(dialog, "cbWildCard")->setEditText("*.doc");
        // BitBtn2 is Cancel; the text typed before it is thrown away.
        click(dialog, "BitBtn2");
    });
    QTest::mouseClick(child<QLabel>(*w, "pnlWild"), Qt::LeftButton);
    EXPECT_EQ(w->wildcard(), "*.bin");
    EXPECT_EQ(names(*w), Names{"c.bin"});
}

// What the user types is the pattern: nothing is completed into it, and a
// list of patterns names no single type.
TEST_F(FrmBrowseTest, TheWildcardDialogKeepsWhatIsTyped)
{
    // noext is the only file here without an extension, so "*." should list just it.
    tree_.write("c/a.ab");
    tree_.write("c/noext");
    const auto w = open(c_);
    whenShown<TfrmWildCard>([](TfrmWildCard& dialog) {
        auto* combo = child<QComboBox>(dialog, "cbWildCard");
        // Each pattern is typed key by key, which gives the completer its chance to fill in text;
        // currentText must still equal exactly what was typed.
        for (const std::string typed : {"*.txt;*.doc", "*.ab", "*."}) {
            combo->lineEdit()->clear();
            QTest::keyClicks(combo->lineEdit(), QString::fromStdString(typed));
            EXPECT_EQ(combo->currentText().toStdString(), typed);
            // A list of patterns gets no type description.
            if (typed == "*.txt;*.doc") {
                EXPECT_EQ(text(dialog, "lblType"), "");
            }
        }
        click(dialog, "BitBtn1");
    });
    QTest::mouseClick(child<QLabel>(*w, "pnlWild"), Qt::LeftButton);
    // The last pattern typed, "*.", is what OK hands back.
    EXPECT_EQ(w->wildcard(), "*.");
    EXPECT_EQ(names(*w), Names{"noext"});
}

// A click on OK while the list of matching entries is open under the typed
// text presses OK, as a click on Cancel presses Cancel; neither is spent on
// closing the list. The press goes either to the dialog's window, or, as a
// window system that gives the open list the mouse does, to the list itself.
TEST_F(FrmBrowseTest, AClickOnAButtonWhileTheMatchesAreListedPressesIt)
{
    // Each run builds a fresh dialog, for OK and Cancel in turn, both pressed on the window and on
    // the list.
    for (const bool pressOnTheList : {false, true}) {
        for (const auto& [button, result] :
             {std::pair{"BitBtn1", QDialog::Accepted}, std::pair{"BitBtn2", QDialog::Rejected}}) {
            SCOPED_TRACE(std::string(button) + (pressOnTheList ? " clicked on the list" : ""));
            TfrmWildCard dialog;
            // An empty start text lets "*." bring up the completer's list from the dialog's stored
            // patterns.
            dialog.setWildcard("");
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            auto* combo = child<QComboBox>(dialog, "cbWildCard");
            combo->lineEdit()->setFocus();
            QTest::keyClicks(combo->lineEdit(), "*.");
            QWidget* list = combo->completer()->popup();
            // The test goes on only once the completer list is showing, which is the case being
            // tested.
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
            auto* target = child<QPushButton>(dialog, button);
            const QPoint centre = target->rect().center();
            if (pressOnTheList) {
                const QPointF at = target->mapToGlobal(QPointF(centre));
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    // Position is local to the list but global point is the button's centre, as a
                    // window system that gave the list the mouse would report it.
                    QMouseEvent event(type, list->mapFromGlobal(at), at, Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(list, &event);
                }
            } else {
                const QPoint at = target->mapTo(&dialog, centre);
                // A press on the dialog's window at the button's place, while the list is still
                // open.
                QTest::mousePress(dialog.windowHandle(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(dialog.windowHandle(), Qt::LeftButton, {}, at);
            }
            QApplication::processEvents();
            EXPECT_FALSE(list->isVisible());
            // A button left down would mean the press reached it twice, or was never released.
            EXPECT_FALSE(target->isDown()); // pressed once, not twice
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), result);
            // Both OK and Cancel leave the typed text as the dialog's wildcard; only the result
            // tells them apart.
            EXPECT_EQ(dialog.wildcard(), "*.");
        }
    }
}

TEST_F(FrmBrowseTest, SortDirectionsFlipOnEachPickAndLastForTheRun)
{
    // ages[] gives days before kJan2: old.txt 9, mid.txt 5 and new.txt 1, the same in c and d.
    const char* files[] = {"mid.txt", "old.txt", "new.txt"};
    const std::int64_t ages[] = {5, 9, 1};
    for (int i = 0; i < 3; ++i) {
        tree_.write(std::string("c/") + files[i]);
        tree_.setTimes(std::string("c/") + files[i], kJan2 - ages[i] * kDay, kJan2);
        tree_.write(std::string("d/") + files[i]);
        tree_.setTimes(std::string("d/") + files[i], kJan2 - ages[i] * kDay, kJan2);
    }
    // zzz.txt only in d, 7 days old, so it sorts between mid.txt and old.txt by date but last by
    // name.
    tree_.write("d/zzz.txt");
    tree_.setTimes("d/zzz.txt", kJan2 - 7 * kDay, kJan2);
    const auto w = open(c_);
    // At first the files come in name order.
    EXPECT_EQ(names(*w), (Names{"mid.txt", "new.txt", "old.txt"}));

    // Modified starts newest first, so the first pick (a header click) sorts
    // oldest first and the next (from the menu) newest first.
    clickHeader(*w, BrowseModified);
    EXPECT_EQ(names(*w), (Names{"old.txt", "mid.txt", "new.txt"}));
    // The menu's check shows which key sorts now; only one key is checked.
    EXPECT_TRUE(child<QAction>(*w, "ModifiedDate1")->isChecked());
    EXPECT_FALSE(child<QAction>(*w, "Name1")->isChecked());
    // Picking the same key again from the menu flips it back.
    trigger(*w, "ModifiedDate1");
    EXPECT_EQ(names(*w), (Names{"new.txt", "mid.txt", "old.txt"}));

    // The time column sorts nothing.
    clickHeader(*w, BrowseTime);
    EXPECT_EQ(names(*w), (Names{"new.txt", "mid.txt", "old.txt"}));

    // Another folder is re-sorted by the same key in the same direction.
    w->setFolder(d_);
    EXPECT_EQ(names(*w), (Names{"new.txt", "mid.txt", "zzz.txt", "old.txt"}));

    // Name starts A to Z, so its first pick is Z to A; a new window of the
    // same run keeps that direction.
    clickHeader(*w, BrowseName);
    EXPECT_EQ(names(*w), (Names{"zzz.txt", "old.txt", "new.txt", "mid.txt"}));
    w->close();
    // The directions live in BrowseSortDirections::program(), shared by windows for the run; SetUp
    // puts them back to their start-up state before each test.
    const auto again = open(d_);
    EXPECT_EQ(names(*again), (Names{"zzz.txt", "old.txt", "new.txt", "mid.txt"}));
    // Name's current direction is Z to A, so this pick flips it to A to Z.
    trigger(*again, "Name1");
    EXPECT_EQ(names(*again), (Names{"mid.txt", "new.txt", "old.txt", "zzz.txt"}));
}

TEST_F(FrmBrowseTest, MarksByDoubleClickMarkAndMarkAllAndTheyGoWithTheFolder)
{
    // Sizes chosen so the totals read 1,000, 1,234 and 1,300 below.
    tree_.writeSized("c/README", 1000);
    tree_.writeSized("c/a.txt", 234);
    tree_.writeSized("c/b.txt", 66);
    const auto w = open(c_);
    // README sorts after b.txt, so it is row 3, the last row.
    ASSERT_EQ(names(*w), (Names{"a.txt", "b.txt", "README"}));

    // A file without extension, by double click and then by "&Mark", which
    // steps down a row (but not past the last).
    doubleClickRow(*w, 3);
    EXPECT_TRUE(w->fileGrid().marked(BrowseName, 3));
    // The status panel switches from the file count to a marked count and byte total.
    EXPECT_EQ(text(*w, "pnlScan"), "Marked for deletion: 1 files 1,000 bytes");
    EXPECT_TRUE(child<QPushButton>(*w, "btDeleteFiles")->isEnabled());
    // Mark toggles the mark on the current row; on the last row it stays put.
    click(*w, "btMark");
    EXPECT_FALSE(w->fileGrid().marked(BrowseName, 3));
    EXPECT_EQ(w->fileGrid().currentRow(), 3);
    EXPECT_FALSE(child<QPushButton>(*w, "btDeleteFiles")->isEnabled());
    click(*w, "btMark");
    EXPECT_TRUE(w->fileGrid().marked(BrowseName, 3));

    gridOf(*w).setCurrentRow(1);
    // Marking row 1 moves the current row on to row 2.
    click(*w, "btMark");
    EXPECT_EQ(w->fileGrid().currentRow(), 2);
    EXPECT_EQ(w->marked().paths(), (Names{c_ + "/README", c_ + "/a.txt"}));
    // 1000 + 234 = 1234.
    EXPECT_EQ(text(*w, "pnlScan"), "Marked for deletion: 2 files 1,234 bytes");

    // A double click on the header marks nothing.
    StringGrid& grid = gridOf(*w);
    // Five pixels down from the top of the header, inside the Name section.
    const QPoint header(grid.horizontalHeader()->sectionViewportPosition(BrowseName) + 5, 5);
    QTest::mouseDClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(w->marked().count(), 2);

    trigger(*w, "Markall2");
    EXPECT_EQ(w->marked().count(), 3);
    // 1000 + 234 + 66 = 1300.
    EXPECT_EQ(text(*w, "pnlScan"), "Marked for deletion: 3 files 1,300 bytes");
    trigger(*w, "Unmarkall2");
    EXPECT_EQ(w->marked().count(), 0);
    EXPECT_FALSE(w->fileGrid().marked(BrowseName, 1));
    // With marks gone the panel still shows the marked form, now with zeroes, until the folder is
    // listed again.
    EXPECT_EQ(text(*w, "pnlScan"), "Marked for deletion: 0 files 0 bytes");
    EXPECT_FALSE(child<QPushButton>(*w, "btDeleteFiles")->isEnabled());

    // Sorting keeps the marks with their rows; a folder change drops them.
    doubleClickRow(*w, 1);
    trigger(*w, "Size1");
    // Size order is 66, 234 and 1000 bytes, so a.txt moves to row 2 and its mark goes with it.
    EXPECT_EQ(names(*w), (Names{"b.txt", "a.txt", "README"}));
    EXPECT_TRUE(w->fileGrid().marked(BrowseName, 2));
    w->setFolder(d_);
    // Going away and back lists c afresh, with every mark dropped and the panel back to the file
    // count.
    w->setFolder(c_);
    EXPECT_EQ(w->marked().count(), 0);
    EXPECT_EQ(w->marked().paths(), Names{});
    for (int row = 1; row < w->fileGrid().rowCount(); ++row)
        EXPECT_FALSE(w->fileGrid().marked(BrowseName, row));
    EXPECT_EQ(text(*w, "pnlScan"), "Number of files : 3");
}

TEST_F(FrmBrowseTest, ClosingWithMarkedFilesAsksFirst)
{
    tree_.write("c/a.txt");
    tree_.write("c/b.txt");
    const auto w = open(c_);
    doubleClickRow(*w, 1);
    doubleClickRow(*w, 2);

    // No to the question keeps the window open with both marks.
    MessageService::script({Answer::No});
    click(*w, "btClose");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->marked().count(), 2);
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Confirm);
    EXPECT_EQ(MessageService::shown()[0].text,
              "You have 2 files marked for deletion. Do you really wish to exit without deleting?");

    MessageService::script({Answer::Yes});
    // Escape goes through the same question; Yes closes the window as rejected.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);

    // Without marks it closes at once, and its place is recorded.
    MessageService::reset();
    // The window was closed with its marks, so listing the folder again clears them before the
    // next close.
    w->setFolder(c_);
    w->show();
    click(*w, "btClose");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(MessageService::shown().empty());
    // Closing records the window's place under the browser's entry.
    EXPECT_TRUE(TWinPlace::browser().hasEntry(w.get()));
}

TEST_F(FrmBrowseTest, DeletingMarkedFilesGoesThroughTheDialogAndTheBrowserStaysOpen)
{
    tree_.writeSized("c/a.txt", 100);
    tree_.writeSized("c/b.txt", 20);
    tree_.writeSized("c/keep.txt", 3);
    const auto w = open(c_);
    EXPECT_FALSE(child<QPushButton>(*w, "btDeleteFiles")->isEnabled());
    // b.txt is marked before a.txt, yet the dialog lists a.txt first.
    doubleClickRow(*w, 2);
    doubleClickRow(*w, 1);

    // Cancel: nothing goes, but the list is read afresh (marks dropped).
    whenShown<TfrmReallyDelete>([this](TfrmReallyDelete& dialog) {
        ASSERT_EQ(dialog.files().size(), 2u);
        EXPECT_EQ(dialog.files()[0].path, c_ + "/a.txt");
        EXPECT_EQ(dialog.files()[1].path, c_ + "/b.txt");
        EXPECT_EQ(dialog.files()[1].identity.size, 20);
        // 100 + 20 bytes.
        EXPECT_EQ(dialog.PotentialSavings, 120);
        // btClose in this dialog cancels the deletion.
        click(dialog, "btClose");
    });
    click(*w, "btDeleteFiles");
    EXPECT_TRUE(w->isVisible());
    // Even after a cancel the folder is read again, so the marks go and every file is still
    // listed.
    EXPECT_EQ(names(*w), (Names{"a.txt", "b.txt", "keep.txt"}));
    EXPECT_EQ(w->marked().count(), 0);

    doubleClickRow(*w, 1);
    doubleClickRow(*w, 2);
    // One Yes is queued for a message box the deletion may ask after Delete.
    MessageService::script({Answer::Yes});
    whenShown<TfrmReallyDelete>([](TfrmReallyDelete& dialog) { click(dialog, "btDelete"); });
    click(*w, "btDeleteFiles");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(names(*w), Names{"keep.txt"});
    EXPECT_EQ(text(*w, "pnlScan"), "Number of files : 1");
    EXPECT_FALSE(fs::exists(c_ + "/a.txt"));
    // The tally of deletions is kept in the settings under this test's own config folder, so it
    // starts from zero here.
    EXPECT_EQ(ReadTally().deletedCount, 2);
    EXPECT_EQ(ReadTally().deletedBytes, 120);
}

TEST_F(FrmBrowseTest, DeleteFolderRefusesRootsAndTheHostsOwnFolders)
{
    // The user's home folder counts as one of the host's own folders.
    const std::string home = std::getenv("HOME");
    const std::string root =
        "Cannot delete the root folder! To delete a folder including all files and sub-folders double click on the "
        "desired folder shown in the left panel.";
    const std::string system = "You cannot delete the Windows folder using Kelvane 95";
    // Roots of both drives, with and without a trailing slash, and the system root get the root
    // message; the host folders get the other one.
    const std::pair<std::string, std::string> cases[] = {
        {c_, root}, {d_ + "/", root}, {"/", root}, {"/usr", system}, {"/etc", system}, {home, system},
    };
    const auto w = open(c_);
    for (const auto& [folder, message] : cases) {
        MessageService::reset();
        w->setFolder(folder);
        // Each refusal is a single error box and no delete dialog at all.
        EXPECT_TRUE(showsNoDialog([&] { click(*w, "btDeleteDirectory"); })) << folder;
        ASSERT_EQ(MessageService::shown().size(), 1u) << folder;
        EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Error);
        EXPECT_EQ(MessageService::shown()[0].text, message) << folder;
        // The folder is left in place in every case.
        EXPECT_TRUE(fs::exists(folder));
    }
}

TEST_F(FrmBrowseTest, DeleteFolderAsksRemovesReportsCountsAndMovesToTheParent)
{
    // Files in the folder and in a sub-folder of it: the count goes down into sub-folders, 1000 +
    // 500 bytes.
    tree_.writeSized("c/top/old/a.bin", 1000);
    tree_.writeSized("c/top/old/deep/b.bin", 500);
    tree_.mkdir("c/top/empty");
    tree_.mkdir("c/top/other");
    const auto w = open(c_ + "/top/old");

    // Cancel changes nothing.
    whenShown<TfrmDelDirectory>([](TfrmDelDirectory& dialog) { click(dialog, "btCancel"); });
    click(*w, "btDeleteDirectory");
    EXPECT_EQ(w->folder(), c_ + "/top/old");
    EXPECT_TRUE(fs::exists(c_ + "/top/old/a.bin"));

    whenShown<TfrmDelDirectory>([this](TfrmDelDirectory& dialog) {
        // The dialog names the folder the browser is showing.
        EXPECT_EQ(dialog.directory(), c_ + "/top/old");
        click(dialog, "btDelete");
    });
    click(*w, "btDeleteDirectory");
    EXPECT_FALSE(fs::exists(c_ + "/top/old"));
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Information);
    EXPECT_EQ(MessageService::shown()[0].text, "Deleted 2 files for a savings of 1,500 bytes.");
    EXPECT_EQ(ReadTally().deletedCount, 2);
    EXPECT_EQ(ReadTally().deletedBytes, 1500);
    // After deleting, the browser moves to the parent and re-reads the tree there.
    EXPECT_EQ(w->folder(), c_ + "/top");
    EXPECT_EQ(treeFolder(*w), c_ + "/top");
    const QTreeWidgetItem* item = child<QTreeWidget>(*w, "DirectoryListBox1")->currentItem();
    // "old" is gone, leaving "empty" and "other", in name order.
    ASSERT_EQ(item->childCount(), 2);
    EXPECT_EQ(item->child(0)->text(0), "empty");

    // An empty folder goes without a report or a count.
    MessageService::reset();
    // A relative name is resolved against the folder being shown.
    w->setFolder("empty");
    EXPECT_EQ(w->folder(), c_ + "/top/empty");
    whenShown<TfrmDelDirectory>([](TfrmDelDirectory& dialog) { click(dialog, "btDelete"); });
    click(*w, "btDeleteDirectory");
    EXPECT_FALSE(fs::exists(c_ + "/top/empty"));
    EXPECT_TRUE(MessageService::shown().empty());
    // Still 2 from the first deletion: the empty folder added nothing to the count.
    EXPECT_EQ(ReadTally().deletedCount, 2);
}

TEST_F(FrmBrowseTest, OpeningAtAFileSelectsItOrMakesItTheWildcard)
{
    tree_.write("c/a.txt");
    tree_.write("c/B.TXT");
    tree_.write("c/c.doc");
    // A hidden file, which is never listed.
    tree_.write("c/.hidden");
    tree_.write("d/x/far.txt");
    const auto w = open(c_);

    // An exact name that is listed just becomes the current row; the wildcard stays as it was.
    EXPECT_TRUE(w->applyFileName("B.TXT"));
    EXPECT_EQ(w->selectedName(), "B.TXT");
    EXPECT_EQ(w->fileGrid().cell(BrowseName, w->fileGrid().currentRow()), "B.TXT");
    EXPECT_EQ(w->wildcard(), "*.*");

    // The same name in any case, or nothing, changes nothing.
    gridOf(*w).setCurrentRow(1);
    // Both of these give true while leaving the current row where it was.
    EXPECT_TRUE(w->applyFileName("b.txt"));
    EXPECT_TRUE(w->applyFileName(""));
    EXPECT_EQ(w->fileGrid().currentRow(), 1);

    // A file the wildcard leaves out becomes the wildcard.
    w->setWildcard("*.doc");
    // a.txt exists but *.doc leaves it out, so the name itself becomes the wildcard and the only
    // listed file.
    EXPECT_TRUE(w->applyFileName("a.txt"));
    EXPECT_EQ(w->wildcard(), "a.txt");
    EXPECT_EQ(names(*w), Names{"a.txt"});
    EXPECT_EQ(w->fileGrid().currentRow(), 1);

    // A wildcard name becomes the wildcard; a path moves to its folder.
    EXPECT_TRUE(w->applyFileName("*.TXT"));
    EXPECT_EQ(names(*w), (Names{"a.txt", "B.TXT"}));
    // A full path moves the browser to that folder, and so to drive d:, before choosing the file.
    EXPECT_TRUE(w->applyFileName(d_ + "/x/far.txt"));
    EXPECT_EQ(w->folder(), d_ + "/x");
    EXPECT_EQ(child<QComboBox>(*w, "DriveComboBox1")->currentText().toStdString(), "d: [" + d_ + "]");
    EXPECT_EQ(names(*w), Names{"far.txt"});
    EXPECT_EQ(w->fileGrid().currentRow(), 1);

    // Names and folders that do not exist are refused.
    EXPECT_FALSE(w->applyFileName("missing.txt"));
    EXPECT_FALSE(w->applyFileName(c_ + "/nowhere/a.txt"));
    EXPECT_FALSE(w->applyFileName("x"));
}

TEST_F(FrmBrowseTest, OpeningAtAMissingFileReportsItAndShowsNoBrowser)
{
    tree_.write("c/a.txt");
    // With no such file, browseFile only reports the error; no browser comes up for the guard to
    // close.
    EXPECT_TRUE(showsNoDialog([this] { TfrmBrowse::browseFile(nullptr, c_, "missing.txt"); }));
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(MessageService::shown()[0].text, "Invalid file name - missing.txt");

    // An existing one opens the browser at it, with the wildcard given after.
    tree_.write("c/b.doc");
    std::string folder;
    Names listed;
    std::string selected;
    // The browser shown by browseFile is modal, so this timer runs inside its loop, reads it and
    // closes it so the call returns.
    QTimer::singleShot(0, [&] {
        auto* browser = qobject_cast<TfrmBrowse*>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        folder = browser->folder();
        listed = names(*browser);
        selected = browser->fileGrid().cell(BrowseName, browser->fileGrid().currentRow());
        browser->close();
    });
    // The fourth argument is the wildcard the browser opens with.
    TfrmBrowse::browseFile(nullptr, c_, "b.doc", "*.*");
    EXPECT_EQ(folder, c_);
    EXPECT_EQ(listed, (Names{"a.txt", "b.doc"}));
    EXPECT_EQ(selected, "b.doc");
}

TEST_F(FrmBrowseTest, TheLauncherOpensItPlainlyAtTheHomeFolder)
{
    TfrmMain launcher;
    std::string folder;
    std::string wildcard;
    // The timer is tied to launcher, so it is dropped if the launcher goes first.
    QTimer::singleShot(0, &launcher, [&] {
        auto* browser = qobject_cast<TfrmBrowse*>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        folder = browser->folder();
        wildcard = browser->wildcard();
        browser->close();
    });
    QTest::mouseClick(child<QPushButton>(launcher, "btBrowse"), Qt::LeftButton);
    // The launcher gives no folder or pattern of its own: it opens at HOME with *.*.
    EXPECT_EQ(folder, std::getenv("HOME"));
    EXPECT_EQ(wildcard, "*.*");
}

TEST_F(FrmBrowseTest, ViewAndDetailsResolveTheNameInTheBrowsedFolder)
{
    tree_.write("c/shown.txt", "hello\n");
    const auto w = open(c_);
    // The working folder differs from c_, so a name resolved against it would be wrong.
    ASSERT_NE(fs::current_path().string(), c_);
    gridOf(*w).setCurrentRow(1);
    std::string viewed;
    whenShown<TfrmView>([&viewed](TfrmView& view) {
        viewed = view.FileName;
        view.close();
    });
    click(*w, "btView");
    EXPECT_EQ(viewed, c_ + "/shown.txt");
    std::string detailed;
    whenShown<TfrmDetails>([&detailed](TfrmDetails& details) {
        detailed = details.FileName;
        details.close();
    });
    trigger(*w, "Details1");
    EXPECT_EQ(detailed, c_ + "/shown.txt");

    // A file gone since the listing is neither viewed nor run.
    fs::remove(c_ + "/shown.txt");
    // With the file gone, none of the three buttons opens a window or shows a message.
    EXPECT_TRUE(showsNoDialog([&] {
        click(*w, "btView");
        click(*w, "btDetails");
        click(*w, "btLaunch");
    }));
    EXPECT_TRUE(MessageService::shown().empty());
}

// The duplicate and file hog window opens the browser at a row's file, with
// its own pattern as the wildcard; names with blanks at their ends included.
TEST_F(FrmBrowseTest, TheDuplicateWindowBrowsesTheFileOfTheCurrentRow)
{
    // A blank at the end of each name, kept on disk and in the browser.
    tree_.writeSized("c/x/dup.txt ", 300);
    tree_.writeSized("c/y/dup.txt ", 300);
    tree_.writeSized("c/y/other.txt", 10);
    tree_.writeSized("c/y/other.doc", 10);
    // DuplicateMode switches the window between listing duplicates and listing file hogs.
    for (const bool duplicates : {true, false}) {
        SCOPED_TRACE(duplicates);
        DuplicateMode = duplicates;
        TfrmDup dup;
        dup.show();
        auto* drives = child<DriveCheckList>(dup, "pckDrive");
        // Only the c: drive is scanned.
        for (int i = 0; i < drives->count(); ++i)
            drives->item(i)->setCheckState(drives->itemText(i).front() == 'c' ? Qt::Checked : Qt::Unchecked);
        child<QRadioButton>(dup, "rbLarger")->setChecked(true);
        // Larger than 0 bytes, so every file qualifies.
        child<QSpinBox>(dup, "num1")->setValue(0);
        child<QComboBox>(dup, "cbKB1")->setCurrentText(QStringLiteral("bytes"));
        child<QComboBox>(dup, "cbWildCard")->setEditText(QStringLiteral("dup*"));
        click(dup, "btScan");
        ASSERT_TRUE(child<QPushButton>(dup, "btBrowse")->isVisible());

        const StringGrid& results = dup.resultGrid();
        int row = 1;
        // Duplicate mode shows the name in column 0, file hog mode in column 4; the first row
        // holding "dup.txt " is used.
        while (row < results.rowCount() && results.cell(duplicates ? 0 : 4, row).find("dup.txt ") == std::string::npos)
            ++row;
        ASSERT_LT(row, results.rowCount());
        child<StringGrid>(dup, "grid")->setCurrentRow(row);
        std::string folder;
        std::string selected;
        std::string wildcard;
        QTimer::singleShot(0, &dup, [&] {
            auto* browser = qobject_cast<TfrmBrowse*>(QApplication::activeModalWidget());
            ASSERT_NE(browser, nullptr);
            folder = browser->folder();
            selected = browser->fileGrid().cell(BrowseName, browser->fileGrid().currentRow());
            wildcard = browser->wildcard();
            browser->close();
        });
        click(dup, "btBrowse");
        // Either copy of the duplicate may be the current row's.
        EXPECT_TRUE(folder == c_ + "/x" || folder == c_ + "/y") << folder;
        EXPECT_EQ(selected, "dup.txt ");
        // The window's own pattern, dup*, becomes the browser's wildcard.
        EXPECT_EQ(wildcard, "dup*");
        EXPECT_TRUE(MessageService::shown().empty());
    }
}

} // namespace
