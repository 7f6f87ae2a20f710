// The viewer window driven headless: status line, menus and their rules,
// find and find next with the shared find dialog, go to line, hex mode,
// printing a selection, and the strings view.

#include "support/tempdir.h"

#include "core/settingsfile.h"
#include "core/winplacement.h"
#include "inspect/frmfinddlg.h"
#include "inspect/frmview.h"
#include "widgets/dialogservice.h"
#include "widgets/fileviewer.h"
#include "widgets/messageservice.h"
#include "widgets/printerservice.h"
#include "widgets/recordingprinter.h"
#include "widgets/scriptedui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test starts with no recorded messages or scripted answers and prints into the recording
// printer. The find dialog is shared across all tests.
class ViewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::reset();
        DialogService::reset();
        PrinterService::install(&printer);
        // Because the dialog outlives every viewer, its text and options carry from one test to
        // the next. Tests that depend on its state must set it through answerFind first.
        if (!findDlg)
            findDlg = new TFindDlg; // lasts the whole run, as the launcher's does
    }
    // The printer is a fixture member, so the service must stop pointing at it before the member
    // goes away.
    void TearDown() override { PrinterService::install(nullptr); }

    // Shows a viewer on path, as its callers do (without blocking).
    std::unique_ptr<TfrmView> show(const std::string& path)
    {
        auto view = std::make_unique<TfrmView>();
        view->FileName = path;
        view->show();
        // Key clicks and shortcuts reach only the active window, so every test waits for
        // activation before typing F-keys at the viewer.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }

    // The window manager gives the focus back after a modal dialog; offscreen, we do.
    static void reactivate(QWidget* w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // A misspelt action name returns null, and the test then crashes instead of failing an
    // expectation.
    static QAction* action(QWidget* w, const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }

    // Answers the find dialog with text and options the next time it opens.
    static void answerFind(const QString& text, bool backward, bool matchCase, bool global, bool ok = true)
    {
        // The zero-delay timer fires once the find dialog's modal loop is running, after trigger()
        // has opened it. It fills the text, the direction radio, the case and global boxes, then
        // clicks BitBtn1 or, when ok is false, BitBtn2.
        QTimer::singleShot(0, [=] {
            findDlg->findChild<QLineEdit*>("Edit1")->setText(text);
            findDlg->findChild<QRadioButton*>(backward ? "RadioButton2" : "RadioButton1")->setChecked(true);
            findDlg->findChild<QCheckBox*>("CheckBox1")->setChecked(matchCase);
            findDlg->findChild<QCheckBox*>("CheckBox2")->setChecked(global);
            findDlg->findChild<QPushButton*>(ok ? "BitBtn1" : "BitBtn2")->click();
        });
    }

    // Each message box is flattened to "caption: text", for example "Information: Search string
    // 'beta' not found", so one comparison checks both parts.
    std::vector<std::string> infoTexts() const
    {
        std::vector<std::string> out;
        for (const BoxRecord& b : MessageService::shown())
            out.push_back(b.caption + ": " + b.text);
        return out;
    }

    TempDir dir;
    RecordingPrinter printer;
    // The dialog is created once and never deleted, which lets it keep its last search across
    // viewers.
    static inline TFindDlg* findDlg = nullptr;
};

} // namespace

TEST_F(ViewWindow, ThreeLineFileStatusAndGoToLine)
{
    const std::string path = dir.write("three.txt", "one\ntwo\nthree\n");
    auto view = show(path);
    EXPECT_EQ(view->windowTitle(), QString::fromStdString("View File : " + path));
    // The caret is shown as line:column padded to eight characters. Bytes counts "one\n" + "two\n"
    // + "three\n" = 4 + 4 + 6 = 14.
    EXPECT_EQ(view->statusSection(0), QStringLiteral("1:1     "));
    EXPECT_EQ(view->statusSection(1), QStringLiteral("Total: 3"));
    EXPECT_EQ(view->statusSection(2), QStringLiteral("Top: 1    "));
    EXPECT_EQ(view->statusSection(3), QStringLiteral("Bytes: 14"));

    // The answers are used one per Go to line prompt: "3" for the F4 below, then "two" and a
    // cancelled box for the two menu triggers.
    DialogService::scriptInput({std::string("3"), std::string("two"), std::nullopt});
    QTest::keyClick(view.get(), Qt::Key_F4);
    ASSERT_EQ(DialogService::asked().size(), 1u);
    EXPECT_EQ(DialogService::asked()[0].caption, "Go to line number");
    EXPECT_EQ(DialogService::asked()[0].prompt, "Enter line number (1 to 3)");
    EXPECT_EQ(DialogService::asked()[0].defaultText, "");
    EXPECT_EQ(view->viewer()->caret(), (TextPos{2, 0}));
    EXPECT_EQ(view->statusSection(0), QStringLiteral("3:1     "));
    // Not a whole number, and a cancelled box: nothing happens.
    action(view.get(), "GotoLine1")->trigger();
    // This second trigger takes the cancelled answer. The caret stays where "3" put it, and no
    // error box is shown for either bad answer.
    action(view.get(), "GotoLine1")->trigger();
    EXPECT_EQ(view->viewer()->caret(), (TextPos{2, 0}));
    EXPECT_TRUE(MessageService::shown().empty());
}

// A 200 KB line is shown in parts, but every number a person reads counts
// the file's own lines.
TEST_F(ViewWindow, LineNumbersCountTheFilesOwnLines)
{
    // The 200,000-byte second line is split into many shown lines. Line counts, Top and Go to line
    // must still count three file lines.
    const std::string path =
        dir.write("long.txt", "first\n" + std::string(200'000, 'x') + "END\nthird has the needle\n");
    auto view = show(path);
    FileViewer* viewer = view->viewer();
    EXPECT_EQ(view->statusSection(1), QStringLiteral("Total: 3"));

    viewer->verticalScrollBar()->setValue(10);
    EXPECT_EQ(view->statusSection(2), QStringLiteral("Top: 2    "));

    // The answers are "3", "2", then 99, which is past the end and lands on the last line.
    DialogService::scriptInput({std::string("3"), std::string("2"), std::string("99")});
    QTest::keyClick(view.get(), Qt::Key_F4);
    EXPECT_EQ(DialogService::asked()[0].prompt, "Enter line number (1 to 3)");
    EXPECT_EQ(viewer->lineText(viewer->caret().line), QStringLiteral("third has the needle"));
    EXPECT_EQ(view->statusSection(0), QStringLiteral("3:1     "));
    QTest::keyClick(view.get(), Qt::Key_F4);
    EXPECT_EQ(viewer->caret(), (TextPos{1, 0}));
    EXPECT_EQ(view->statusSection(0), QStringLiteral("2:1     "));
    QTest::keyClick(view.get(), Qt::Key_F4); // past the end: the last line
    EXPECT_EQ(view->statusSection(0), QStringLiteral("3:1     "));

    // Search results name the file line, and the column counts the whole line.
    viewer->moveCaretTo({});
    // After a search the caret sits just after the match. "needle" starts at index 14 of its line
    // and ends at 20, which is column 21 one-based.
    ASSERT_TRUE(viewer->search("needle", FindOptions{}));
    EXPECT_EQ(view->statusSection(0), QStringLiteral("3:21    "));
    viewer->moveCaretTo({});
    ASSERT_TRUE(viewer->search("END", FindOptions{}));
    EXPECT_EQ(view->statusSection(0), QStringLiteral("2:200004"));
}

TEST_F(ViewWindow, HexModeByKeyButtonsAndMenu)
{
    // The length is passed explicitly so that the leading control bytes are kept as written.
    auto view = show(dir.write("f.bin", std::string("\x01\x02hello\n", 8)));
    auto* rbAscii = view->findChild<QRadioButton*>("rbAscii");
    auto* rbHex = view->findChild<QRadioButton*>("rbHex");
    QAction* hexMode = action(view.get(), "HexMode1");
    // F8, the radio buttons and HexMode1 are three ways to switch the same mode. Each must move
    // the other two with it.
    QTest::keyClick(view.get(), Qt::Key_F8);
    EXPECT_TRUE(view->viewer()->hexMode());
    EXPECT_TRUE(rbHex->isChecked());
    EXPECT_TRUE(hexMode->isChecked());
    QTest::keyClick(view.get(), Qt::Key_F8);
    EXPECT_FALSE(view->viewer()->hexMode());
    EXPECT_TRUE(rbAscii->isChecked());
    QTest::mouseClick(rbHex, Qt::LeftButton);
    EXPECT_TRUE(hexMode->isChecked());
    EXPECT_TRUE(view->viewer()->hexMode());
    QTest::mouseClick(rbAscii, Qt::LeftButton);
    EXPECT_FALSE(hexMode->isChecked());
    EXPECT_FALSE(view->viewer()->hexMode());

    // Tab settings through their menu entries.
    EXPECT_TRUE(action(view.get(), "TabExpansion1")->isChecked());
    DialogService::scriptInput({std::string("4")});
    action(view.get(), "TabSize1")->trigger();
    EXPECT_EQ(DialogService::asked().back().caption, "Tab Size");
    EXPECT_EQ(DialogService::asked().back().prompt, "Enter tab size");
    // The default answer is the current tab size, 8, which is then replaced by the scripted 4.
    EXPECT_EQ(DialogService::asked().back().defaultText, "8");
    EXPECT_EQ(view->viewer()->tabSize(), 4);
    action(view.get(), "TabExpansion1")->trigger();
    EXPECT_FALSE(view->viewer()->tabExpansion());
}

TEST_F(ViewWindow, FindAndFindNextWhichIsNeverGlobal)
{
    auto view = show(dir.write("f.txt", "beta 1\nBeta 2\nbeta 3\n"));
    QAction* findNext = action(view.get(), "FindNext1");

    // The search is forward and case-matched, with global ticked. The first hit is "beta" at the
    // start of the file.
    answerFind(QStringLiteral("beta"), false, true, true);
    action(view.get(), "Find1")->trigger();
    // The modal find dialog took the activation; F3 below needs the viewer active again.
    reactivate(view.get());
    EXPECT_EQ(view->viewer()->selectionStart(), (TextPos{0, 0}));
    EXPECT_TRUE(findNext->isEnabled());

    // Global is ticked, yet F3 goes on from the caret, with the case matched.
    QTest::keyClick(view.get(), Qt::Key_F3);
    EXPECT_EQ(view->viewer()->selectionStart(), (TextPos{2, 0}));
    QTest::keyClick(view.get(), Qt::Key_F3);
    EXPECT_EQ(view->viewer()->selectionStart(), (TextPos{2, 0}));
    EXPECT_EQ(infoTexts(), std::vector<std::string>{"Information: Search string 'beta' not found"});

    // Backward, without case, from the caret.
    answerFind(QStringLiteral("beta"), true, false, false, false); // Cancel keeps the new options
    action(view.get(), "Find1")->trigger();
    reactivate(view.get());
    EXPECT_EQ(view->viewer()->selectionStart(), (TextPos{2, 0}));
    QTest::keyClick(view.get(), Qt::Key_F3);
    EXPECT_EQ(view->viewer()->selectionStart(), (TextPos{1, 0}));
}

TEST_F(ViewWindow, FindDialogKeepsItsTextAcrossViewers)
{
    {
        auto first = show(dir.write("a.txt", "needle in a\n"));
        answerFind(QStringLiteral("needle"), false, false, false);
        action(first.get(), "Find1")->trigger();
        // The first viewer is closed and destroyed at the end of this scope. Only the shared
        // dialog keeps the search.
        first->close();
        QApplication::processEvents();
    }
    auto second = show(dir.write("b.txt", "hay\nneedle in b\n"));
    EXPECT_EQ(findDlg->searchText(), "needle");
    // Find Next is enabled from the start because the shared dialog already holds a search text.
    EXPECT_TRUE(action(second.get(), "FindNext1")->isEnabled());
    QTest::keyClick(second.get(), Qt::Key_F3);
    EXPECT_EQ(second->viewer()->selectionStart(), (TextPos{1, 0}));
    // The dialog opens with the last text and options.
    QTimer::singleShot(0, [] {
        EXPECT_EQ(findDlg->findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("needle"));
        // Rejecting closes the dialog so that trigger() below returns.
        findDlg->reject();
    });
    action(second.get(), "Find1")->trigger();
}

TEST_F(ViewWindow, MenusEnableByTheRules)
{
    auto empty = show(dir.write("empty.txt"));
    // Emitting aboutToShow runs each menu's enabling logic without popping the menu up.
    auto openMenus = [&] {
        for (const char* menu : {"File1", "Clipboard1", "Search1", "Options1"})
            emit empty->findChild<QMenu*>(menu)->aboutToShow();
    };
    openMenus();
    for (const char* name : {"Print1", "SelectAll1", "Find1", "FindNext1", "GotoLine1", "Copy1"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(action(empty.get(), name)->isEnabled());
    }
    for (const char* name : {"Open1", "PrintSetup1", "Exit1", "HexMode1", "TabExpansion1", "TabSize1", "Font1"})
        EXPECT_TRUE(action(empty.get(), name)->isEnabled()) << name;
    EXPECT_EQ(action(empty.get(), "Copy1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(action(empty.get(), "Exit1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));

    // Opening another file through "&Open..." turns them on as the menus open.
    const std::string other = dir.write("other.txt", "text\n");
    DialogService::scriptOpenFile({other});
    action(empty.get(), "Open1")->trigger();
    // The dialog started in the folder of the file shown.
    EXPECT_EQ(DialogService::asked().back().defaultText, dir.path() + "/");
    EXPECT_EQ(empty->windowTitle(), QString::fromStdString("View File : " + other));
    // Print1 is enabled only by its menu's aboutToShow, while Find1, SelectAll1 and Copy1 follow
    // the file and the selection at once.
    EXPECT_FALSE(action(empty.get(), "Print1")->isEnabled()); // until its menu opens
    EXPECT_TRUE(action(empty.get(), "Find1")->isEnabled());
    EXPECT_TRUE(action(empty.get(), "SelectAll1")->isEnabled());
    action(empty.get(), "SelectAll1")->trigger();
    EXPECT_TRUE(action(empty.get(), "Copy1")->isEnabled());
    openMenus();
    EXPECT_TRUE(action(empty.get(), "Print1")->isEnabled());
}

TEST_F(ViewWindow, PrintsAllOrTheSelectionWithBlanksBeforeItsStart)
{
    auto view = show(dir.write("f.txt", "0123456789\nabcdefghij\nlast line\n"));
    // No selection: no "Selection" range offered; All prints every line.
    DialogService::scriptPrint({PrintAnswer::All});
    // BitBtn1 on the viewer prints, like Print1, and first asks the scripted print dialog.
    view->findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_FALSE(DialogService::asked().back().offerSelection);
    EXPECT_EQ(printer.lines(), (std::vector<std::string>{"0123456789", "abcdefghij", "last line"}));
    // The job uses the viewer's current font.
    EXPECT_EQ(printer.font(), view->viewer()->font());

    // The selection runs from {0,5} down to {1,5} and left to {1,4}, which covers "56789" and
    // "abcd".
    view->viewer()->moveCaretTo({0, 5});
    QTest::keyClick(view->viewer(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view->viewer(), Qt::Key_Left, Qt::ShiftModifier);
    DialogService::scriptPrint({PrintAnswer::Selection});
    action(view.get(), "Print1")->trigger();
    EXPECT_TRUE(DialogService::asked().back().offerSelection);
    // The printer's lines accumulate across jobs, so the first three are from the earlier job.
    // Five blanks keep "56789" at its own column.
    EXPECT_EQ(printer.lines(),
              (std::vector<std::string>{"0123456789", "abcdefghij", "last line", "     56789", "abcd"}));

    // A cancelled dialog prints nothing; a failing printer shows the print error.
    DialogService::scriptPrint({PrintAnswer::Cancel});
    action(view.get(), "Print1")->trigger();
    // A cancelled dialog begins no job, so only the two earlier jobs are counted.
    EXPECT_EQ(printer.jobsBegun(), 2);
    printer.failAtLine(1);
    DialogService::scriptPrint({PrintAnswer::All});
    action(view.get(), "Print1")->trigger();
    // The failing job still ends, making three ended jobs, and the error box follows.
    EXPECT_EQ(printer.jobsEnded(), 3);
    ASSERT_FALSE(MessageService::shown().empty());
    EXPECT_EQ(MessageService::shown().back().text, "Error printing report ... quitting");
}

TEST_F(ViewWindow, PeekAtStringsShowsASecondViewerOnATemporaryFile)
{
    // The length is given because the text holds NUL bytes that would otherwise end the string.
    auto view = show(dir.write("prog.bin", std::string("ab\0hello world\0xyzzy12\0", 24)));
    std::string tempPath;
    bool controlsHidden = false;
    QString firstLine;
    QTimer::singleShot(0, [&] {
        auto* strings = qobject_cast<TfrmView*>(QApplication::activeModalWidget());
        ASSERT_NE(strings, nullptr);
        tempPath = strings->viewer()->fileName();
        // The strings viewer hides the controls that make no sense on its own output: the strings
        // button, both mode radios and the hex menu entry.
        controlsHidden = strings->findChild<QPushButton*>("btStrings")->isHidden() &&
                         strings->findChild<QRadioButton*>("rbAscii")->isHidden() &&
                         strings->findChild<QRadioButton*>("rbHex")->isHidden() &&
                         !strings->findChild<QAction*>("HexMode1")->isVisible();
        firstLine = strings->viewer()->lineText(0);
        EXPECT_TRUE(std::filesystem::exists(tempPath));
        strings->close();
    });
    view->findChild<QPushButton*>("btStrings")->click();
    EXPECT_TRUE(controlsHidden);
    EXPECT_EQ(firstLine, QStringLiteral("hello world"));
    // The temporary file lives in the system temp folder with a "str" prefix. After the modal
    // viewer closes it is gone, and the original viewer keeps its own strings button.
    EXPECT_EQ(std::filesystem::path(tempPath).parent_path(), std::filesystem::path(QDir::tempPath().toStdString()));
    EXPECT_EQ(std::filesystem::path(tempPath).filename().string().substr(0, 3), "str");
    EXPECT_FALSE(std::filesystem::exists(tempPath));
    EXPECT_FALSE(view->findChild<QPushButton*>("btStrings")->isHidden());
}

TEST_F(ViewWindow, PeekAtAFileThatCannotBeOpenedShowsTheErrorAndAnEmptyView)
{
    const std::string path = dir.write("gone.bin", "some text here\n");
    auto view = show(path);
    // The file is removed after the viewer has shown it, so only the strings pass fails to open
    // it.
    std::filesystem::remove(path);
    std::optional<std::int64_t> lines;
    QTimer::singleShot(0, [&] {
        auto* strings = qobject_cast<TfrmView*>(QApplication::activeModalWidget());
        ASSERT_NE(strings, nullptr);
        lines = strings->viewer()->lineCount();
        strings->close();
    });
    view->findChild<QPushButton*>("btStrings")->click();
    // The strings viewer still opens, but with no lines, after an error box naming the path.
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(infoTexts(), std::vector<std::string>{"Error: Could not open file " + path});
}

TEST_F(ViewWindow, DroppedFileOpensInTheViewer)
{
    auto view = show(dir.write("a.txt", "first file\n"));
    const std::string other = dir.write("b.txt", "dropped\nfile\n");
    QMimeData data;
    // Two files are dropped; only the first, b.txt, is opened.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other)),
                  QUrl::fromLocalFile(QString::fromStdString(dir / "a.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &enter);
    // The drag must be accepted on enter, or no drop event would follow.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &drop);
    EXPECT_EQ(view->viewer()->fileName(), other);
    EXPECT_EQ(view->viewer()->lineCount(), 2);
}

// The viewer's font is a face the system has, upright and fixed pitch, named
// as the font dialog lists it, so OK there without a change keeps it.
TEST_F(ViewWindow, TheFontIsAnUprightFaceTheFontDialogLists)
{
    auto view = show(dir.write("f.txt", "text\n"));
    const QFont font = view->viewer()->font();
    const QFontInfo face(font);
    EXPECT_FALSE(face.italic());
    EXPECT_EQ(font.family(), face.family());
    EXPECT_TRUE(QFontDatabase::families().contains(font.family())) << font.family().toStdString();
    EXPECT_TRUE(QFontDatabase::styles(font.family()).contains(font.styleName())) << font.styleName().toStdString();
    // Besides face and style, the default size is 8 points.
    EXPECT_EQ(font.pointSize(), 8);
}

// The real font dialog opens on the viewer's font, upright: OK there without
// a change keeps the text upright, whatever face it is in and whether or not
// the font names its style.
TEST_F(ViewWindow, TheFontDialogOpensOnTheUprightStyle)
{
    auto view = show(dir.write("f.txt", "text\n"));
    std::vector<QFont> fonts{view->viewer()->font()};
    // These families may be missing on a machine, in which case QFont resolves to another face;
    // either way each is tried once unnamed and once with its resolved style name.
    for (const char* family : {"DejaVu Sans Mono", "Nimbus Mono PS", "Courier New"}) {
        fonts.emplace_back(QString::fromLatin1(family), 10);
        QFont named(QString::fromLatin1(family), 10);
        named.setStyleName(QFontInfo(named).styleName());
        fonts.push_back(named);
    }
    // The real dialog this time; scripting comes back on however the test ends.
    ScriptedUi::setEnabled(false);
    // unique_ptr calls its deleter only for a non-null pointer, so &fonts simply makes it run.
    // Scripting is turned back on even when an ASSERT returns early.
    const std::unique_ptr<void, void (*)(void*)> scripted(&fonts, [](void*) { ScriptedUi::setEnabled(true); });
    for (const QFont& font : fonts) {
        view->viewer()->setFont(font);
        QString listed;
        // The real, modal QFontDialog is open when this timer fires. It records the style the
        // dialog lists and accepts without a change.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            listed = dialog->currentFont().styleName();
            dialog->accept();
        });
        view->findChild<QPushButton*>("btFont")->click();
        const QFont kept = view->viewer()->font();
        SCOPED_TRACE(font.toString().toStdString() + " opened on " + listed.toStdString());
        EXPECT_FALSE(kept.italic());
        EXPECT_EQ(kept.style(), QFont::StyleNormal);
        EXPECT_FALSE(QFontInfo(kept).italic());
        // The font dialog took the activation, so the viewer is made active again before the next
        // font is tried.
        reactivate(view.get());
    }
}

TEST_F(ViewWindow, FontPrinterSetupAndPlacement)
{
    auto view = show(dir.write("f.txt", "text\n"));
    QFont chosen(QStringLiteral("DejaVu Sans Mono"), 11);
    // The scripted font answers the dialog that btFont opens, so no real dialog appears.
    DialogService::scriptFont({chosen});
    view->findChild<QPushButton*>("btFont")->click();
    ASSERT_EQ(DialogService::asked().size(), 1u);
    EXPECT_EQ(DialogService::asked()[0].kind, DialogKind::Font);
    EXPECT_EQ(view->viewer()->font().pointSize(), 11);
    // On the viewer, btPrint opens printer setup rather than printing.
    view->findChild<QPushButton*>("btPrint")->click();
    EXPECT_EQ(DialogService::asked().back().kind, DialogKind::PrinterSetup);

    // Closing records the placement under "frmView"; the next viewer takes it.
    view->setGeometry(40, 50, 720, 430);
    view->close();
    // Closing writes the geometry as a placement record in the settings file. Any later TfrmView
    // reads it back and takes the recorded size.
    EXPECT_TRUE(WindowPlacementRecord::read(kSettingsFileName, "", "frmView").has_value());
    auto next = show(dir.path() + "/f.txt");
    EXPECT_EQ(next->size(), QSize(720, 430));
}
