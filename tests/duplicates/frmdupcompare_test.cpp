// The pair comparison window, shown from the duplicate window over fixture
// trees as a user shows it, with scripted boxes and printer.

#include "duplicates/frmdupcompare.h"

#include "duplicates/frmdup.h"
#include "inspect/frmview.h"

#include "core/duplicatemode.h"
#include "core/texthelpers.h"
#include "inspect/pefixture.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "widgets/dialogservice.h"
#include "widgets/drivechecklist.h"
#include "widgets/messageservice.h"
#include "widgets/printerservice.h"
#include "widgets/recordingprinter.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Drives the pair comparison window through the duplicate window, just as a user would. Each test
// writes files under a temporary drive c:, scans it and opens "P&airs" on a grid row. It then
// checks labels, colours, keys, buttons, message boxes and printer output through the scripted
// services. The fixture owns one TfrmDupCompare, which all duplicate windows in a test share. Each
// test builds its own TfrmDup through scanned(), and that window takes the compare window as a
// child while it is shown. kAqua is the background that the window gives to values which differ
// between the two files.
const QColor kAqua(0, 255, 255);

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices::setUrlHandler looks this slot up by its name "open", so it must stay a
    // slot with exactly this signature.
    void open(const QUrl& url) { urls.push_back(url); }

public:
    // Holds each URL in the order it was handed over, so a test can check both the count and the
    // target.
    std::vector<QUrl> urls;
};

// Searches by object name through all descendants. The check does not stop the test, so a missing
// name is reported with that name and the caller still receives nullptr.
template <class T> T* child(const QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Declares its members so that tree_ and drives_ exist before compare_ is constructed, and so that
// compare_ is destroyed before launcher_.
class FrmDupCompareTest : public ::testing::Test {
protected:
    // Resets the message and dialog services so that scripted answers and recorded boxes cannot
    // leak between tests. Creates c so the drive root exists even when a test writes no file.
    void SetUp() override
    {
        MessageService::reset();
        DialogService::reset();
        tree_.mkdir("c");
    }
    // Resets again so that a box recorded by this test does not reach the next one.
    void TearDown() override
    {
        MessageService::reset();
        DialogService::reset();
    }

    // The duplicate window after a scan of drive c: for every file under
    // the criterion.
    std::unique_ptr<TfrmDup> scanned(const char* criterion = "Filename only")
    {
        // Set before the window is constructed, as the window is built after this flag.
        DuplicateMode = true;
        auto w = std::make_unique<TfrmDup>();
        w->show();
        // Checks only the entry whose text starts with 'c', which drives_ maps onto the temporary
        // tree. Every other listed drive is unchecked.
        auto* drives = child<DriveCheckList>(*w, "pckDrive");
        for (int i = 0; i < drives->count(); ++i)
            drives->item(i)->setCheckState(drives->itemText(i).front() == 'c' ? Qt::Checked : Qt::Unchecked);
        // Sets the size filter to larger than 0 bytes, so the scan is limited only by the
        // duplicate criterion below.
        child<QRadioButton>(*w, "rbLarger")->setChecked(true);
        child<QSpinBox>(*w, "num1")->setValue(0);
        child<QComboBox>(*w, "cbKB1")->setCurrentText(QStringLiteral("bytes"));
        child<QComboBox>(*w, "cbDup")->setCurrentText(QString::fromLatin1(criterion));
        // The callers read the grid as soon as this returns, so they rely on the scan having
        // finished within the click.
        click(*w, "btScan");
        return w;
    }
    // "P&airs" on the row.
    void pairs(TfrmDup& w, int row)
    {
        // The selected row decides which pair the comparison window opens on.
        grid(w).setCurrentRow(row);
        click(w, "btCompare");
    }
    static StringGrid& grid(const TfrmDup& w) { return *child<StringGrid>(w, "grid"); }
    static void click(const QWidget& w, const char* button)
    {
        // Sends a real mouse click, so a disabled or hidden button does not react, just as it
        // would not for a user.
        QTest::mouseClick(child<QAbstractButton>(w, button), Qt::LeftButton);
    }
    std::string text(const char* label) const { return child<QLabel>(compare_, label)->text().toStdString(); }
    std::string title(const char* box) const { return child<QGroupBox>(compare_, box)->title().toStdString(); }
    // Reads the label's Window palette role, so highlighting counts only when it is set through
    // the palette.
    bool aqua(const char* label) const
    {
        return child<QLabel>(compare_, label)->palette().color(QPalette::Window) == kAqua;
    }
    // The file names of the pair shown, left and right.
    std::pair<std::string, std::string> pairShown() const
    {
        // Full paths of the two files that are currently compared, left side first.
        return {compare_.leftSide().path(), compare_.rightSide().path()};
    }
    // Maps a path relative to drive c: onto the temporary tree, giving the form in which the
    // window and grid report paths.
    std::string path(const std::string& relative) const { return tree_ / ("c/" + relative); }
    // A key pressed and released on the control with the focus.
    void key(int k)
    {
        // Delivers the key to the focused control first, as a keyboard would. Falls back to the
        // window itself when nothing inside it has focus.
        QWidget* target = compare_.focusWidget() ? compare_.focusWidget() : &compare_;
        QTest::keyClick(target, static_cast<Qt::Key>(k));
    }

    TempDir tree_;
    // Must follow tree_, because its value uses tree_.path(). It must come before compare_ and any
    // TfrmDup, so they see only the temporary drive.
    ScopedEnv drives_{"KELVANE_DRIVES", "c=" + tree_.path() + "/c"};
    // Stands in as the owner that the compare window returns to when no duplicate window holds it.
    QWidget launcher_;
    // Destroyed before launcher_, so launcher_ never deletes it a second time as its child.
    TfrmDupCompare compare_{&launcher_};
};

TEST_F(FrmDupCompareTest, PairsShowsTheWindowWithItsCaptionsAndHintsBesideTheDuplicateWindow)
{
    tree_.write("c/a/copy.txt", "123456789");
    tree_.write("c/b/copy.txt", "123456789");
    const auto w = scanned();
    auto* pairsButton = child<QPushButton>(*w, "btCompare");
    EXPECT_TRUE(pairsButton->isVisible());
    EXPECT_EQ(pairsButton->text(), QStringLiteral("P&airs"));
    EXPECT_EQ(TfrmDupCompare::instance(), &compare_);
    pairs(*w, 1);

    // The window is expected to be modeless, so the duplicate window stays usable beside it.
    ASSERT_TRUE(compare_.isVisible());
    EXPECT_FALSE(compare_.isModal());
    EXPECT_EQ(compare_.windowTitle(), QStringLiteral("Compare file pairs"));
    // While shown, it is reparented to the duplicate window so that it belongs to that window's
    // modal family.
    EXPECT_EQ(compare_.parentWidget(), w.get()); // in the duplicate window's modal family
    EXPECT_EQ(compare_.focusWidget(), child<QPushButton>(compare_, "btCompute"));
    EXPECT_GE(compare_.width(), StringGrid::scaled(632));

    struct Control {
        const char* name;
        const char* caption;
        const char* hint;
    };
    // Each button's caption, with '&' marking its accelerator, and its tooltip. The two step
    // buttons have no caption, and Close has no tooltip.
    const Control controls[] = {
        {"btMark1", "&Mark", "Mark file for deletion (double click on grid also works)"},
        {"btMark2", "M&ark", "Mark file for deletion (double click on grid also works)"},
        {"btLaunch1", "&Run", "Run/launch associated application"},
        {"btLaunch2", "R&un", "Run/launch associated application"},
        {"btView1", "&View", "View file"},
        {"btView2", "Vie&w", "View file"},
        {"btCompute", "&Compute CRC values", "If CRC values are different the the contents of each file is different"},
        {"sbL1", "", "Display previous match (PgUp)"},
        {"sbR1", "", "Display next match (PgDn)"},
        {"btPrint", "&Print", "Print file details"},
        {"btClose", "Close", ""},
    };
    for (const Control& c : controls) {
        auto* button = child<QAbstractButton>(compare_, c.name);
        EXPECT_EQ(button->text().toStdString(), c.caption) << c.name;
        EXPECT_EQ(button->toolTip().toStdString(), c.hint) << c.name;
    }
    std::vector<std::string> captions;
    // Only labels whose object name begins with "Label" are captions. The expected list follows
    // the order in which findChildren returns them.
    for (QLabel* label : child<QGroupBox>(compare_, "GroupBox1")->findChildren<QLabel*>())
        if (label->objectName().startsWith(QStringLiteral("Label")))
            captions.push_back(label->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Folder:", "Size:", "Type:", "Creation date:", "Modify date:",
                                                  "Access date:", "Attributes:", "CRC Value:"}));

    // Every value label shows its whole text.
    for (const char* name : {"lblCreate1", "lblModify1", "lblAccess1", "lblSizeBytes1", "lblAttributes1"}) {
        auto* label = child<QLabel>(compare_, name);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
    }
}

// Before CRC, only the folders differ, so both folder labels are aqua and the equal sizes are not.
// After Compute, the CRC labels turn aqua only when the two values differ.
TEST_F(FrmDupCompareTest, CrcValuesTellIdenticalFromDifferingContents)
{
    struct Case {
        const char* what;
        std::string left, right;
        const char* crc1;
        const char* crc2;
        bool crcAqua;
    };
    const Case cases[] = {
        {"identical copies", "123456789", "123456789", "CBF43926 file contents are identical",
         "CBF43926 file contents are identical", false},
        {"one byte differs", "123456789", "123456780", "CBF43926 file contents differ", "B2288182 file contents differ",
         true},
        // Four leading zero digits are four blanks.
        {"leading zeros", "\xcc\x47\xe1\x3c", "\xcc\x47\xe1\x3c", "    ABCD file contents are identical",
         "    ABCD file contents are identical", false},
    };
    // Each case rewrites both files and scans again with a fresh duplicate window, while compare_
    // is reused from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree_.write("c/a/copy.txt", c.left);
        tree_.write("c/b/copy.txt", c.right);
        const auto w = scanned();
        pairs(*w, 1);
        // The CRC stays empty until Compute is pressed, because opening a pair does not read file
        // contents.
        EXPECT_EQ(text("lblCRC1"), "");
        EXPECT_TRUE(aqua("lblFolder1"));
        EXPECT_TRUE(aqua("lblFolder2"));
        EXPECT_FALSE(aqua("lblSizeBytes1"));
        click(compare_, "btCompute");
        EXPECT_EQ(text("lblCRC1"), c.crc1);
        EXPECT_EQ(text("lblCRC2"), c.crc2);
        EXPECT_EQ(aqua("lblCRC1"), c.crcAqua);
        EXPECT_EQ(aqua("lblCRC2"), c.crcAqua);
        EXPECT_TRUE(aqua("lblFolder1"));
        EXPECT_TRUE(MessageService::shown().empty());
        // A null override cursor shows that any busy cursor was removed once Compute finished.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// Row 4 holds "b.txt", so rows 1 to 3 are the first group and rows 4 and 5 the second. A pair is a
// row and the row below it in the same group. Stepping goes 1 to 2, skips row 3 because its next
// row is in the other group, lands on 4, and stays at 4. Going back visits 2 and 1, then stays at
// 1.
TEST_F(FrmDupCompareTest, PageKeysStepFromPairToPairAndSelectTheRowInTheDuplicateWindow)
{
    // "Filename only": a group of three rows and a group of two.
    for (const char* f : {"x/a.txt", "y/A.TXT", "z/a.txt", "x/b.txt", "y/b.txt"})
        tree_.write(std::string("c/") + f, "1");
    const auto w = scanned();
    ASSERT_EQ(grid(*w).rowCount(), 6);
    ASSERT_EQ(grid(*w).cell(0, 4), "b.txt");
    pairs(*w, 1);

    const std::pair<int, int> steps[] = {
        {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 4}, {Qt::Key_PageDown, 4},
        {Qt::Key_PageUp, 2},   {Qt::Key_PageUp, 1},   {Qt::Key_PageUp, 1},
    };
    for (const auto& [k, row] : steps) {
        key(k);
        EXPECT_EQ(compare_.currentRow(), row);
        EXPECT_EQ(grid(*w).currentRow(), row);
        // Grid column 5 is the folder and column 0 the file name, so each side's path is built
        // from its own row.
        EXPECT_EQ(pairShown().first, JoinPath(grid(*w).cell(5, row), grid(*w).cell(0, row)));
        EXPECT_EQ(pairShown().second, JoinPath(grid(*w).cell(5, row + 1), grid(*w).cell(0, row + 1)));
    }
    // The buttons step the same way; the names differing in case show as
    // they are.
    click(compare_, "sbR1");
    EXPECT_EQ(compare_.currentRow(), 2);
    // The left title is the grid's name as written, whatever its case. The right title is the name
    // of row 3.
    EXPECT_EQ(title("GroupBox1"), grid(*w).cell(0, 2));
    EXPECT_EQ(title("GroupBox2"), "a.txt");
    click(compare_, "sbL1");
    EXPECT_EQ(compare_.currentRow(), 1);
}

// Rows 1 and 2 are the text pair and rows 3 and 4 the executables. When neither file has version
// lines, both lists are hidden and show one placeholder item.
TEST_F(FrmDupCompareTest, VersionListsShowOnlyWhenEitherFileHasVersionLines)
{
    tree_.write("c/a/tool.exe", pefixture::peImage(pefixture::versionBlock(pefixture::typicalStrings())));
    tree_.write("c/b/tool.exe", pefixture::peImage(pefixture::versionBlock({{"CompanyName", "Other Tools"}})));
    tree_.write("c/a/plain.txt", "text");
    tree_.write("c/b/plain.txt", "text");
    const auto w = scanned();
    ASSERT_EQ(grid(*w).cell(0, 1), "plain.txt");
    pairs(*w, 1);

    auto* list1 = child<QListWidget>(compare_, "tlBox1");
    auto* list2 = child<QListWidget>(compare_, "tlBox2");
    auto* panel = child<QWidget>(compare_, "pnlBottom");
    EXPECT_FALSE(list1->isVisible());
    EXPECT_FALSE(list2->isVisible());
    ASSERT_EQ(list1->count(), 1);
    EXPECT_EQ(list1->item(0)->text(), QStringLiteral("Extended profile absent"));
    // With the lists hidden, the bottom panel moves up to the lists' place, and the window's
    // height ends three scaled pixels below the panel.
    EXPECT_EQ(panel->y(), list1->y());
    EXPECT_EQ(compare_.height(), panel->geometry().bottom() + 1 + StringGrid::scaled(3));

    key(Qt::Key_PageDown);
    ASSERT_EQ(title("GroupBox1"), "tool.exe");
    EXPECT_TRUE(list1->isVisible());
    EXPECT_TRUE(list2->isVisible());
    // With the lists shown, the panel sits three scaled pixels below them.
    EXPECT_EQ(panel->y(), list1->geometry().bottom() + 1 + StringGrid::scaled(3));
    EXPECT_EQ(compare_.height(), panel->geometry().bottom() + 1 + StringGrid::scaled(3));
    ASSERT_EQ(list1->count(), 11);
    EXPECT_EQ(list1->item(0)->text(), QStringLiteral("Company: Northwind Tools"));
    EXPECT_EQ(list2->item(0)->text(), QStringLiteral("Company: Other Tools"));
    // Version lines that differ get aqua item backgrounds, while a line equal on both sides keeps
    // its normal background.
    EXPECT_EQ(list1->item(0)->background().color(), kAqua);
    EXPECT_EQ(list2->item(0)->background().color(), kAqua);
    EXPECT_NE(list1->item(5)->background().color(), kAqua); // "Trademarks: " on both

    // At the last pair PgDn does nothing, also with the focus on a list,
    // which never sees the key.
    list1->setFocus();
    key(Qt::Key_PageDown);
    EXPECT_EQ(compare_.currentRow(), 3);
    // The list's current row stays at -1, showing that the window took PgDn before the focused
    // list could use it to move its selection.
    EXPECT_EQ(list1->currentRow(), -1);
}

TEST_F(FrmDupCompareTest, MarkRunAndViewActOnEitherFile)
{
    tree_.write("c/a/copy.txt", "123456789");
    tree_.write("c/b/copy.txt", "123456789");
    const auto w = scanned();
    pairs(*w, 1);

    click(compare_, "btMark2");
    // Marking the right file marks grid row 2, which is the lower row of the pair. The duplicate
    // window's selection count, total bytes and Delete button follow the mark.
    EXPECT_TRUE(grid(*w).marked(0, 2));
    EXPECT_EQ(w->markedFiles(), std::vector<std::string>{path("b/copy.txt")});
    EXPECT_EQ(child<QLabel>(*w, "pnlSel")->text().toStdString(), "1 files 9 bytes");
    EXPECT_TRUE(child<QPushButton>(*w, "btDelete")->isEnabled());
    click(compare_, "btMark1");
    EXPECT_EQ(w->markedCount(), 2);

    UrlCatcher catcher;
    // Sends file URLs to the catcher instead of the desktop. The handler is removed straight after
    // the click so that later tests open nothing.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    click(compare_, "btLaunch1");
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), path("a/copy.txt"));

    std::string viewed;
    // The viewer runs modally inside the click, so this timer fires within its event loop. It
    // records which file was opened and closes the viewer, which lets the click return.
    QTimer::singleShot(0, [&] {
        if (auto* view = qobject_cast<TfrmView*>(QApplication::activeModalWidget())) {
            viewed = view->FileName;
            view->close();
        }
    });
    click(compare_, "btView2");
    EXPECT_EQ(viewed, path("b/copy.txt"));
    EXPECT_TRUE(MessageService::shown().empty());
}

TEST_F(FrmDupCompareTest, OddNamesReachTheirOwnFilesAndReadAsOneLine)
{
    // The name has a leading and a trailing blank, a tab and a byte that is not valid UTF-8. The
    // extra file has '?' where the tab is and exists only in b, so it has no twin. Because its
    // name reads like the displayed title, the pair must resolve by the exact bytes.
    const std::string name = " tab\there \xff.txt ";
    tree_.write("c/a/" + name, "123456789");
    tree_.write("c/b/" + name, "123456789");
    tree_.write("c/b/tab?here \xff.txt", "other");
    const auto w = scanned();
    pairs(*w, 1);
    ASSERT_EQ(pairShown(), std::pair(path("a/" + name), path("b/" + name)));
    // The title shows the tab as '?', so the name stays on a single line.
    EXPECT_EQ(title("GroupBox1"), QString::fromUtf8(" tab?here \xff.txt ").toStdString());
    EXPECT_EQ(text("lblSizebytes2"), "9 bytes");
    click(compare_, "btCompute");
    EXPECT_EQ(text("lblCRC2"), "CBF43926 file contents are identical");
    EXPECT_TRUE(MessageService::shown().empty());
}

TEST_F(FrmDupCompareTest, HidingKeepsThePairAndShowingAgainTakesTheCurrentRow)
{
    for (const char* f : {"x/a.txt", "y/a.txt", "x/b.txt", "y/b.txt"})
        tree_.write(std::string("c/") + f, "1");
    const auto w = scanned();
    pairs(*w, 1);
    const auto first = pairShown();

    // Esc hides; the pair stays.
    QTest::keyClick(&compare_, Qt::Key_Escape);
    EXPECT_FALSE(compare_.isVisible());
    EXPECT_EQ(pairShown(), first);
    EXPECT_EQ(text("lblFolder1"), tree_.path() + "/c/x");

    // Pressed while shown, "P&airs" only raises the window.
    pairs(*w, 3);
    EXPECT_EQ(compare_.currentRow(), 3);
    grid(*w).setCurrentRow(1);
    // While the window is shown, a new grid row is ignored, and the window keeps row 3.
    click(*w, "btCompare");
    EXPECT_EQ(compare_.currentRow(), 3);

    click(compare_, "btClose");
    EXPECT_FALSE(compare_.isVisible());
    // Once Close has hidden the window, "P&airs" takes the grid's current row again.
    pairs(*w, 1);
    EXPECT_EQ(compare_.currentRow(), 1);
}

// Two copies give three rows, with the pair on rows 1 and 2. Opening on the last row shows the
// pair that ends there, at row 1, and moves the grid selection to row 1. With only one pair, both
// keys leave the row unchanged.
TEST_F(FrmDupCompareTest, TheLastRowOrASinglePairShowsThePairEndingAtTheLastRow)
{
    tree_.write("c/a/copy.txt", "1");
    tree_.write("c/b/copy.txt", "1");
    const auto w = scanned();
    ASSERT_EQ(grid(*w).rowCount(), 3);
    pairs(*w, 2);
    EXPECT_EQ(compare_.currentRow(), 1);
    EXPECT_EQ(pairShown(), std::pair(path("a/copy.txt"), path("b/copy.txt")));
    EXPECT_EQ(grid(*w).currentRow(), 1);
    for (int k : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageDown}) {
        key(k);
        EXPECT_EQ(compare_.currentRow(), 1);
    }
}

// The file is removed after the scan, so the grid still lists it and the window must cope with a
// missing file.
TEST_F(FrmDupCompareTest, AGoneFileShowsItsOwnNameAndNoOtherFilesValues)
{
    tree_.write("c/a/copy.txt", "123456789");
    tree_.write("c/b/copy.txt", "123456789");
    tree_.write("c/a/other.txt", "x");
    tree_.write("c/b/other.txt", "x");
    const auto w = scanned();
    ASSERT_EQ(grid(*w).cell(0, 3), "other.txt");
    ASSERT_EQ(::unlink(path("b/other.txt").c_str()), 0);
    pairs(*w, 1);
    key(Qt::Key_PageDown);
    ASSERT_EQ(compare_.currentRow(), 3);

    // The gone side still shows its name and folder from the grid. Its other labels, its icon and
    // its version lines are empty, and no values are copied over from the left file. The size is
    // aqua because only one side has one.
    EXPECT_EQ(title("GroupBox2"), "other.txt");
    EXPECT_EQ(text("lblFolder2"), tree_.path() + "/c/b");
    for (const char* name : {"lblSizebytes2", "lblTYpe2", "lblCreate2", "lblModify2", "lblAccess2", "lblAttributes2"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_TRUE(child<QLabel>(compare_, "Image2")->pixmap().isNull());
    EXPECT_EQ(child<QListWidget>(compare_, "tlBox2")->item(0)->text(), QStringLiteral("Extended profile absent"));
    EXPECT_TRUE(aqua("lblSizeBytes1"));

    // Only one "Error" box is expected, naming the file that could not be opened. Neither CRC is
    // filled in, and the busy cursor is removed.
    click(compare_, "btCompute");
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].caption, "Error");
    EXPECT_EQ(MessageService::shown()[0].text, "Could not open file " + path("b/other.txt"));
    EXPECT_EQ(text("lblCRC1"), "");
    EXPECT_EQ(text("lblCRC2"), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrmDupCompareTest, EscStopsALongCrcAndTheWindowAnswersMeanwhile)
{
    // Two sparse files beyond 4 GiB, duplicates by size.
    for (const char* f : {"a/big.bin", "b/big.bin"}) {
        tree_.mkdir("c/" + std::string(f).substr(0, 1));
        // ftruncate gives each file a size of 9 bytes past 4 GiB without writing data, so the
        // files are sparse. Their CRC runs long enough to be interrupted.
        const int fd = ::open(path(f).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 4294967305LL), 0);
        ::close(fd);
    }
    // Compares by size only, as the criterion for this pair.
    const auto w = scanned("Size only");
    pairs(*w, 1);
    EXPECT_EQ(text("lblSizeBytes1"), "4,294,967,305 bytes");

    bool disabledMeanwhile = false;
    // Fires inside Compute, so it shows that the window processes events while the CRC runs. Mark
    // is disabled, Close stays enabled and the busy cursor is set. Esc then stops the CRC.
    QTimer::singleShot(0, [&] {
        disabledMeanwhile = compare_.computing() && !child<QPushButton>(compare_, "btMark1")->isEnabled() &&
                            child<QPushButton>(compare_, "btClose")->isEnabled() &&
                            QApplication::overrideCursor() != nullptr;
        QTest::keyClick(&compare_, Qt::Key_Escape);
    });
    click(compare_, "btCompute");
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_FALSE(compare_.computing());
    // While computing, Esc only stops the CRC and leaves the window shown, whereas Esc hides an
    // idle window.
    EXPECT_TRUE(compare_.isVisible());
    EXPECT_EQ(text("lblCRC1"), "");
    EXPECT_EQ(text("lblCRC2"), "");
    EXPECT_TRUE(MessageService::shown().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(child<QPushButton>(compare_, "btMark1")->isEnabled());

    // The duplicate window closing under a running CRC stops it and hides
    // the window.
    QTimer::singleShot(0, [&] { w->close(); });
    click(compare_, "btCompute");
    EXPECT_FALSE(compare_.isVisible());
    EXPECT_EQ(text("lblCRC1"), "");
    EXPECT_TRUE(MessageService::shown().empty());
}

TEST_F(FrmDupCompareTest, ClosingTheDuplicateWindowOrANewScanHidesTheWindowWhichOutlivesIt)
{
    tree_.write("c/a/copy.txt", "1");
    tree_.write("c/b/copy.txt", "1");
    auto w = scanned();
    pairs(*w, 1);
    // Scanning again hides the window, so it never shows a pair from the previous grid.
    click(*w, "btScan");
    EXPECT_FALSE(compare_.isVisible());

    pairs(*w, 1);
    ASSERT_TRUE(compare_.isVisible());
    w->close();
    EXPECT_FALSE(compare_.isVisible());
    // When the duplicate window closes, the compare window is handed back to launcher_.
    EXPECT_EQ(compare_.parentWidget(), &launcher_);

    pairs(*w, 1);
    ASSERT_TRUE(compare_.isVisible());
    // QPointer becomes null if the object is deleted. Destroying the duplicate window must not
    // take compare_ with it, because compare_ is back under launcher_.
    QPointer<TfrmDupCompare> alive(&compare_);
    w.reset();
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(compare_.isVisible());
    EXPECT_EQ(compare_.parentWidget(), &launcher_);
}

TEST_F(FrmDupCompareTest, PrintPrintsTheWindowOnWhiteAndPutsTheColoursBack)
{
    tree_.write("c/a/copy.txt", "1");
    tree_.write("c/b/copy.txt", "1");
    const auto w = scanned();
    pairs(*w, 1);
    RecordingPrinter printer;
    PrinterService::install(&printer);

    // With no print answer scripted, the dialog counts as cancelled, and no page is produced.
    click(compare_, "btPrint"); // cancelled
    EXPECT_TRUE(printer.images().empty());

    DialogService::scriptPrint({PrintAnswer::All});
    click(compare_, "btPrint");
    // Uninstalled before the assertions, so an early return cannot leave the service pointing at
    // the local printer.
    PrinterService::install(nullptr);
    ASSERT_EQ(printer.images().size(), 1u);
    EXPECT_EQ(printer.jobsEnded(), 1);
    const QImage image = printer.images()[0];
    EXPECT_EQ(image.size() / image.devicePixelRatio(), compare_.size());
    // Samples just inside a label's top right corner, mapped into device pixels of the image,
    // where the label's own background shows.
    const auto pixelAt = [&](const char* name) {
        auto* label = child<QLabel>(compare_, name);
        const QPoint at = label->mapTo(&compare_, QPoint(label->width() - 2, 1)) * image.devicePixelRatio();
        return image.pixelColor(at);
    };
    EXPECT_EQ(pixelAt("lblFolder1"), QColor(Qt::white));
    EXPECT_EQ(pixelAt("lblSizeBytes1"), QColor(Qt::white));

    // After printing, the aqua highlight returns, and the window and an unhighlighted label return
    // to the application's Button colour.
    EXPECT_TRUE(aqua("lblFolder1"));
    EXPECT_EQ(compare_.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(child<QLabel>(compare_, "lblSizeBytes1")->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));
}

} // namespace

#include "frmdupcompare_test.moc"
