// Trayline32's menu driven as a user drives it, through a recording icon:
// clicks raised on the icon, entries read from the real popup menu and
// triggered, boxes answered by the message service's script.

#include "support/scopedenv.h"
#include "support/tempdir.h"

#include "platform/profilefile.h"
#include "traymenu/tform1.h"
#include "traymenu/tformabout.h"
#include "traymenu/tpgtrayicon95.h"
#include "traymenu/traylinerun.h"
#include "widgets/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three first-run texts, compared word for word with the Information boxes the form shows at
// its first start.
const char* const kHelp1 = "Welcome to Trayline32! The icon for Trayline is down in your System Tray, (down by the "
                           "clock on your TaskBar). Click it to bring up the Trayline menu.";
const char* const kHelp2 =
    "Trayline32 shows you all of the files and shortcuts on your desktop in menu form, so you can access them "
    "without minimizing all your applications. Also access all your drives instantly. Try it out! Just click on "
    "the little desktop icon down in your system tray.";
const char* const kHelp3 =
    "When you click on the DRIVES item, you will see a list of all your drives and the amount of free space on "
    "each drive. Click on the drive (\"D:\") to launch Explorer and view all the files on that drive. These help "
    "messages will not appear again.";

// Each test gets a fresh home with Desktop and ini folders under it. A test that wants other
// drives, free space or a desktop path changes the fields before start(), because seams() copies
// them into the form at that moment.
class TrayForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message service keeps the boxes shown so far across tests, so it is cleared at both
        // ends.
        MessageService::reset();
        std::filesystem::create_directories(desktop);
    }
    void TearDown() override
    {
        // A popup left visible would stay on screen into the next test.
        if (form)
            form->Pop1().hide();
        MessageService::reset();
    }

    // Builds the form's dependencies from the fixture's fields. The icon and the opener belong to
    // the form once moved in, so host and opener keep raw pointers that stay valid only until form
    // is replaced or destroyed.
    TraySeams seams()
    {
        TraySeams s;
        auto icon = std::make_unique<RecordingTrayHost>();
        host = icon.get();
        s.icon = std::move(icon);
        // A 20 ms double-click time keeps the click delay short.
        s.doubleClickMs = 20;
        s.desktopFolder = desktop;
        s.drives = drives;
        // freeBytes is captured by copy, so changes after start() are not seen; a root missing
        // from the map reads as no value, which the menu shows as 0MB.
        s.readFreeSpace = [free = freeBytes](const std::string& root) -> std::optional<FileSize> {
            const auto it = free.find(root);
            return it == free.end() ? std::nullopt : std::optional<FileSize>(it->second);
        };
        s.iniFolder = iniFolder;
        auto recorder = std::make_unique<RecordingOpener>();
        opener = recorder.get();
        s.opener = std::move(recorder);
        // Exit is recorded here instead of ending the test program.
        s.quit = [this](int status) { quits.push_back(status); };
        return s;
    }

    TForm1& start()
    {
        // Replacing form destroys any earlier one, so one test may call start() again to model a
        // fresh program start against the same ini folder.
        form = std::make_unique<TForm1>(seams());
        form->FormCreate();
        return *form;
    }

    QMenu& drivesMenu() { return *form->Pop1().findChild<QAction*>(QStringLiteral("Drives1"))->menu(); }

    // The entries after "&Drives": captions, "-" for a separator.
    QStringList rebuilt()
    {
        QStringList out;
        const QList<QAction*> all = form->Pop1().actions();
        // Indices 0 to 2 are "&About", a separator and "&Drives", as the first test checks.
        for (qsizetype i = 3; i < all.size(); ++i)
            out << (all[i]->isSeparator() ? QStringLiteral("-") : all[i]->text());
        return out;
    }

    QAction* entry(const QString& caption)
    {
        for (QAction* a : form->Pop1().actions())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << "no entry " << caption.toStdString();
        return nullptr;
    }

    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> out;
        for (const BoxRecord& b : MessageService::shown())
            out.push_back(b.caption + ": " + b.text);
        return out;
    }

    TempDir home;
    std::string desktop = home / "Desktop";
    std::string iniFolder = home / "ini";
    // By default there is one drive, c, rooted at "/", with no free-space figure in freeBytes.
    std::vector<Drive> drives{{'c', "/", {}}};
    std::map<std::string, FileSize> freeBytes;
    RecordingTrayHost* host = nullptr;
    RecordingOpener* opener = nullptr;
    std::vector<int> quits;
    std::unique_ptr<TForm1> form;
};

TEST_F(TrayForm, MenuHoldsAboutDrivesTheDesktopFilesAndExitInOrder)
{
    home.write("Desktop/readme.txt", "x");
    home.write("Desktop/Notepad.lnk", "x");
    // The dot file and the folder below are expected to stay out of the menu.
    home.write("Desktop/.hidden", "x");
    home.mkdir("Desktop/Work");
    start();
    // Right after FormCreate the icon is up with its hint and picture, while the form's own window
    // stays hidden.
    EXPECT_TRUE(host->shown());
    EXPECT_EQ(host->tip(), QStringLiteral("Trayline - Click to see all Desktop Files"));
    EXPECT_FALSE(host->picture().isNull());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Trayline32"));

    // The popup is expected at the cursor position when the click is handled.
    QCursor::setPos(120, 90);
    form->TrayClick();
    EXPECT_TRUE(form->Pop1().isVisible());
    EXPECT_EQ(form->Pop1().pos(), QPoint(120, 90));
    const QList<QAction*> all = form->Pop1().actions();
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(all[0]->text(), QStringLiteral("&About"));
    EXPECT_TRUE(all[1]->isSeparator());
    EXPECT_EQ(all[2]->text(), QStringLiteral("&Drives"));
    EXPECT_NE(all[2]->menu(), nullptr);
    // Extensions are dropped and the order ignores case, so Notepad comes before readme; the
    // hidden file and the Work folder do not appear.
    EXPECT_EQ(rebuilt(), (QStringList{"Notepad", "readme", "-", "Escape... (hide menu)", "E&xit"}));

    entry(QStringLiteral("Notepad"))->trigger();
    entry(QStringLiteral("readme"))->trigger();
    EXPECT_EQ(opener->calls(),
              (std::vector<RecordingOpener::Call>{{RecordingOpener::Call::Open, desktop + "/Notepad.lnk"},
                                                  {RecordingOpener::Call::Open, desktop + "/readme.txt"}}));
    EXPECT_TRUE(MessageService::shown().size() == 3); // the first-run messages only
}

TEST_F(TrayForm, EachClickListsTheDesktopAfreshAndFreesTheOldEntries)
{
    home.write("Desktop/first.txt", "x");
    start();
    form->TrayClick();
    // Counts every action object under the popup, submenus included, as the baseline for the check
    // at the end.
    const auto actionsAfterOneClick = form->Pop1().findChildren<QAction*>().size();
    home.write("Desktop/added.txt", "x");
    // Adding a file does not change the menu already built; only the next click reads the folder
    // again.
    EXPECT_EQ(rebuilt(), (QStringList{"first", "-", "Escape... (hide menu)", "E&xit"}));
    form->TrayClick();
    EXPECT_EQ(rebuilt(), (QStringList{"added", "first", "-", "Escape... (hide menu)", "E&xit"}));
    std::filesystem::remove(desktop + "/added.txt");
    for (int i = 0; i < 5; ++i)
        form->TrayClick();
    // After five more clicks over the original one-file listing the count is unchanged, so each
    // rebuild deletes the entries it replaces instead of piling them up.
    EXPECT_EQ(form->Pop1().findChildren<QAction*>().size(), actionsAfterOneClick);
}

TEST_F(TrayForm, EntryOpensTheFileOfTheListReadAtThatClick)
{
    home.write("Desktop/b.txt", "x");
    home.write("Desktop/c.txt", "x");
    start();
    form->TrayClick();
    home.write("Desktop/a.txt", "x"); // not listed until the next click
    // a.txt would now sort first, yet the entry still opens c.txt, the file it was built for.
    entry(QStringLiteral("c"))->trigger();
    ASSERT_EQ(opener->calls().size(), 1u);
    EXPECT_EQ(opener->calls()[0].path, desktop + "/c.txt");
}

TEST_F(TrayForm, NamesThatTakeNoShortcutAndOpenTheirExactBytes)
{
    home.write("Desktop/E&xtra.txt", "x");
    home.write("Desktop/caf\xe9.txt", "x");
    home.write("Desktop/README", "x");
    start();
    form->TrayClick();
    // The name with a byte that is not valid UTF-8 shows a replacement character, and the
    // ampersand is doubled so it prints instead of marking a shortcut.
    EXPECT_EQ(rebuilt(), (QStringList{"caf\uFFFD", "E&&xtra", "README", "-", "Escape... (hide menu)", "E&xit"}));
    QStringList mnemonics;
    for (QAction* a : form->Pop1().actions())
        if (!QKeySequence::mnemonic(a->text()).isEmpty())
            mnemonics << QKeySequence::mnemonic(a->text()).toString();
    // Only the three fixed entries carry shortcuts; no file caption adds one.
    EXPECT_EQ(mnemonics, (QStringList{"Alt+A", "Alt+D", "Alt+X"}));

    entry(QStringLiteral("caf\uFFFD"))->trigger();
    entry(QStringLiteral("README"))->trigger();
    ASSERT_EQ(opener->calls().size(), 2u);
    // The path opened keeps the file's original bytes, not the replacement character of its
    // caption.
    EXPECT_EQ(opener->calls()[0].path, desktop + "/caf\xe9.txt");
    EXPECT_EQ(opener->calls()[1].path, desktop + "/README");
}

TEST_F(TrayForm, OnlyALauncherItsOwnerMayExecuteIsStarted)
{
    const std::string trusted = home.write("Desktop/editor.desktop", "[Desktop Entry]\n");
    chmod(trusted.c_str(), 0755);
    const std::string untrusted = home.write("Desktop/game.desktop", "[Desktop Entry]\n");
    chmod(untrusted.c_str(), 0644);
    const std::string script = home.write("Desktop/tool.sh", "#!/bin/sh\n");
    chmod(script.c_str(), 0755);
    start();
    form->TrayClick();
    entry(QStringLiteral("editor"))->trigger();
    entry(QStringLiteral("game"))->trigger();
    entry(QStringLiteral("tool"))->trigger();
    using C = RecordingOpener::Call;
    // Only the .desktop file its owner may execute is launched; the one without the execute bit
    // and the executable shell script are opened.
    EXPECT_EQ(opener->calls(), (std::vector<C>{{C::Launch, trusted}, {C::Open, untrusted}, {C::Open, script}}));
}

TEST_F(TrayForm, LaunchFailuresShowCouldntOpenAndChangeNothingElse)
{
    home.write("Desktop/gone.txt", "x");
    home.write("Desktop/linked.txt", "x");
    home.write("Desktop/refused.txt", "x");
    start();
    form->TrayClick();
    // The first-start help boxes are cleared so only the failures are compared.
    MessageService::reset();
    std::filesystem::remove(desktop + "/gone.txt");
    std::filesystem::remove(desktop + "/linked.txt");
    // linked.txt becomes a symbolic link to a file outside the desktop, so the name listed at the
    // click now stands for something else.
    std::filesystem::create_symlink("/etc/hostname", desktop + "/linked.txt");
    entry(QStringLiteral("gone"))->trigger();
    entry(QStringLiteral("linked"))->trigger();
    EXPECT_TRUE(opener->calls().empty()) << "a file gone or replaced since the menu was built is not opened";

    // From here the opener reports failure, the third way an entry can fail.
    opener->setSucceeds(false);
    entry(QStringLiteral("refused"))->trigger();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Error: Couldn't open " + desktop + "/gone.txt",
                                                    "Error: Couldn't open " + desktop + "/linked.txt",
                                                    "Error: Couldn't open " + desktop + "/refused.txt"}));
    // After the failures the popup is closed, the icon stays and no quit is requested.
    EXPECT_FALSE(form->Pop1().isVisible());
    EXPECT_TRUE(host->shown());
    EXPECT_TRUE(quits.empty());
}

TEST_F(TrayForm, DrivesShowTheirOwnFreeSpaceAndUnusedEntriesAreHidden)
{
    drives = {{'a', "/mnt/a", {}}, {'c', "/", {}}, {'d', "/mnt/d", {}}};
    freeBytes = {{"/mnt/a", 1'440'000}, {"/", 523'999'999}}; // d: cannot be read
    start();
    form->TrayClick();
    const QList<QAction*> entries = drivesMenu().actions();
    ASSERT_EQ(entries.size(), 10);
    // Free bytes show as whole megabytes of 1,000,000 bytes, cut down: 1,440,000 gives 1MB and
    // 523,999,999 gives 523MB; d has no figure and shows 0MB.
    const QStringList shown{"a:  1MB", "c:  523MB", "d:  0MB"};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(entries[k]->objectName(), QStringLiteral("D%1").arg(k + 1));
        // Ten entries, D1 to D10, exist for three drives; those beyond the drives are hidden.
        EXPECT_EQ(entries[k]->isVisible(), k < 3) << k;
        if (k < 3) {
            EXPECT_EQ(entries[k]->text(), shown[k]);
        }
    }
    // A drive entry opens its root folder, even for d, whose free space could not be read.
    entries[2]->trigger();
    EXPECT_EQ(opener->calls(), (std::vector<RecordingOpener::Call>{{RecordingOpener::Call::Open, "/mnt/d"}}));
    opener->setSucceeds(false);
    entries[1]->trigger();
    EXPECT_EQ(boxTexts().back(), "Error: Couldn't open /");
}

TEST_F(TrayForm, FreeSpaceIsReadAtEveryClick)
{
    std::map<std::string, FileSize> live{{"/", 1'000'000}};
    TraySeams s = seams();
    // live is captured by reference, so the change below is seen at the next click; at() suffices
    // because the only drive here is "/".
    s.readFreeSpace = [&live](const std::string& root) -> std::optional<FileSize> { return live.at(root); };
    form = std::make_unique<TForm1>(std::move(s));
    form->FormCreate();
    form->TrayClick();
    EXPECT_EQ(drivesMenu().actions()[0]->text(), QStringLiteral("c:  1MB"));
    // 5,000,000,000,000 bytes need more than 32 bits and show as 5000000MB.
    live["/"] = 5'000'000'000'000;
    form->TrayClick();
    EXPECT_EQ(drivesMenu().actions()[0]->text(), QStringLiteral("c:  5000000MB"));
}

TEST_F(TrayForm, MoreThanTenDrivesAllGetAnEntry)
{
    drives.clear();
    for (char letter = 'c'; letter <= 'n'; ++letter) {
        drives.push_back({letter, std::string("/mnt/") + letter, {}});
        freeBytes[std::string("/mnt/") + letter] = 2'000'000;
    }
    start();
    form->TrayClick();
    const QList<QAction*> entries = drivesMenu().actions();
    // Twelve drives, c to n, give twelve entries, two more than the ten fixed ones, the last named
    // D12.
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(entries[11]->objectName(), QStringLiteral("D12"));
    EXPECT_TRUE(entries[11]->isVisible());
    EXPECT_EQ(entries[11]->text(), QStringLiteral("n:  2MB"));
}

TEST_F(TrayForm, DriveMapOfTheEnvironmentWithAMissingFolderShowsZero)
{
    // The variable pairs letters with folders, separated by ';'; q points at a folder that does
    // not exist.
    const ScopedEnv map("KELVANE_DRIVES", "c=/;q=" + home / "nowhere");
    drives = DriveMap::drives();
    TraySeams s = seams();
    // The real reader is used, so q's missing folder gives no value.
    s.readFreeSpace = ReadDriveFreeBytes;
    form = std::make_unique<TForm1>(std::move(s));
    form->FormCreate();
    form->TrayClick();
    // q is the second entry; its unreadable figure shows as 0MB and the entry stays visible.
    EXPECT_EQ(drivesMenu().actions()[1]->text(), QStringLiteral("q:  0MB"));
    EXPECT_TRUE(drivesMenu().actions()[1]->isVisible());
}

TEST_F(TrayForm, MissingDesktopFolderLeavesTheRestOfTheMenuWithoutABox)
{
    desktop = home / "NoDesktop";
    start();
    // The first-start help boxes are cleared so the check below sees only what the click shows.
    MessageService::reset();
    form->TrayClick();
    // Without the folder there are no file entries, only the separator, Escape and Exit.
    EXPECT_EQ(rebuilt(), (QStringList{"-", "Escape... (hide menu)", "E&xit"}));
    EXPECT_TRUE(drivesMenu().actions()[0]->isVisible());
    EXPECT_TRUE(MessageService::shown().empty());
    // A folder made after the first click is read at the next one.
    home.write("NoDesktop/late.txt", "x");
    form->TrayClick();
    EXPECT_EQ(rebuilt().first(), QStringLiteral("late"));
}

TEST_F(TrayForm, DoubleClickOpensTheMenuOnceAndMiddleClickNotAtAll)
{
    start();
    QSignalSpy shown(&form->Pop1(), &QMenu::aboutToShow);
    // A left press followed by a double-click, as the system reports a double-click gesture.
    host->raise(QSystemTrayIcon::Trigger);
    host->raise(QSystemTrayIcon::DoubleClick);
    static_cast<void>(QTest::qWaitFor([&] { return shown.count() >= 1; }, 5000));
    // 150 ms is well past the 20 ms double-click time, so a second popup, had there been one,
    // would be counted by now.
    QTest::qWait(150);
    EXPECT_EQ(shown.count(), 1);
    form->Pop1().hide();
    // A middle click shows no menu; the right click below shows it again.
    host->raise(QSystemTrayIcon::MiddleClick);
    QTest::qWait(150);
    EXPECT_EQ(shown.count(), 1);
    host->raise(QSystemTrayIcon::Context);
    static_cast<void>(QTest::qWaitFor([&] { return shown.count() >= 2; }, 5000));
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(TrayForm, EscapeStartsNothingAndExitRemovesTheIcon)
{
    home.write("Desktop/a.txt", "x");
    start();
    MessageService::reset();
    form->TrayClick();
    // Escape only hides the menu: nothing is opened, no quit, no box, and the icon stays up.
    entry(QStringLiteral("Escape... (hide menu)"))->trigger();
    EXPECT_TRUE(opener->calls().empty());
    EXPECT_TRUE(quits.empty());
    EXPECT_TRUE(MessageService::shown().empty());
    EXPECT_TRUE(host->shown());

    // Exit takes the icon away and asks to quit with status 0.
    entry(QStringLiteral("E&xit"))->trigger();
    EXPECT_FALSE(host->shown());
    EXPECT_EQ(quits, std::vector<int>{0});
}

TEST_F(TrayForm, HelpMessagesOnTheFirstStartOnlyUntilTheFileIsDeleted)
{
    start();
    const std::vector<std::string> help{std::string("Information: ") + kHelp1, std::string("Information: ") + kHelp2,
                                        std::string("Information: ") + kHelp3};
    EXPECT_EQ(boxTexts(), help);
    for (const BoxRecord& b : MessageService::shown())
        EXPECT_EQ(b.buttons, BoxButtons::Ok);
    const std::string ini = iniFolder + "/TRAYLINE.INI";
    // After the boxes, the start stores Visible=0 in TRAYLINE.INI in the ini folder.
    EXPECT_EQ(ProfileFile(ini).find("Help", "Visible"), std::optional<std::string>("0"));

    MessageService::reset();
    // A second start reads Visible=0 and shows no help.
    start();
    EXPECT_TRUE(MessageService::shown().empty());

    // Deleting the file makes the next start a first start again.
    std::filesystem::remove(ini);
    start();
    EXPECT_EQ(boxTexts(), help);
}

TEST_F(TrayForm, AboutWindowIsAFixedCentredDialogThatOkReturnAndEscClose)
{
    start();
    // The about window is closed three ways in turn: 0 stands for clicking OK, then Return, then
    // Escape.
    for (const int key : {0, int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        bool seen = false;
        // A zero-delay timer runs once the about window's own modal loop is going, since trigger()
        // below does not return until that window closes.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            seen = true;
            EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
            // Equal minimum and maximum sizes mean the window cannot be resized.
            EXPECT_EQ(about->minimumSize(), about->maximumSize());
            const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
            // Centred on the primary screen's free area to within 10 pixels, summed over x and y.
            EXPECT_LE((about->geometry().center() - centre).manhattanLength(), 10);
            const auto* text = about->findChild<QLabel*>(QStringLiteral("MemoAbout"));
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->text().startsWith(QStringLiteral("Trayline32  v1.1\n")));
            EXPECT_EQ(text->palette().color(QPalette::Window), QColor(Qt::yellow));
            EXPECT_EQ(about->palette().color(QPalette::Window), QColor(192, 192, 192));
            auto* ok = about->findChild<QPushButton*>(QStringLiteral("ButtonAboutOK"));
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
            EXPECT_TRUE(ok->isDefault());
            if (key == 0)
                ok->click();
            else
                QTest::keyClick(about, static_cast<Qt::Key>(key));
        });
        // Closes any modal window still open after 3 seconds, so a failed close cannot hang the
        // test.
        QTimer::singleShot(3000, [] {
            if (QWidget* left = QApplication::activeModalWidget())
                left->close();
        });
        form->TrayClick();
        form->Pop1().findChild<QAction*>(QStringLiteral("About1"))->trigger();
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << key;
    }
}

TEST(TraylineRun, NoTrayEndsWithStatusOneAndLeavesTheSettingsAlone)
{
    MessageService::reset();
    TempDir dir;
    TraySeams s;
    auto icon = std::make_unique<RecordingTrayHost>();
    // No notification area and a zero wait, so the run gives up at once.
    icon->setAvailable(false);
    s.icon = std::move(icon);
    s.trayWait = std::chrono::milliseconds(0);
    s.iniFolder = dir.path();
    s.opener = std::make_unique<RecordingOpener>();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunTrayline(std::move(s)), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(kNoTrayMessage) + "\n");
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].caption, "Error");
    EXPECT_EQ(MessageService::shown()[0].text, kNoTrayMessage);
    // The file is not created, so no help flag is stored for a program that could not start.
    EXPECT_FALSE(std::filesystem::exists(dir / "TRAYLINE.INI"));
    MessageService::reset();
}

// A whole run: the notification area comes late, a click opens the menu, the
// about window closes without ending the program, "E&xit" ends it with 0.
TEST(TraylineRun, TrayThatComesLateThenAboutClosedThenExit)
{
    MessageService::reset();
    TempDir dir;
    dir.write("Desktop/note.txt", "x");
    TraySeams s;
    auto icon = std::make_unique<RecordingTrayHost>();
    RecordingTrayHost* host = icon.get();
    host->setAvailable(false);
    s.icon = std::move(icon);
    s.doubleClickMs = 10;
    // A 5 second wait covers the area appearing 200 ms into the run.
    s.trayWait = std::chrono::milliseconds(5000);
    s.desktopFolder = dir / "Desktop";
    s.iniFolder = dir.path();
    s.opener = std::make_unique<RecordingOpener>();

    QTimer::singleShot(200, [host] { host->setAvailable(true); });
    bool shownAfterAbout = false;
    // Once the icon is up and the loop runs: a click, the about window from
    // the menu and closed again, then "E&xit".
    QTimer poll;
    poll.setInterval(50);
    // Polls every 50 ms until the icon is shown, then acts once and stops polling.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!host->shown())
            return;
        poll.stop();
        host->raise(QSystemTrayIcon::Trigger);
        QMenu* menu = nullptr;
        // The popup is found as a visible top-level widget named Pop1, since the run gives the
        // test no handle on the form.
        const bool popped = QTest::qWaitFor(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QStringLiteral("Pop1") && w->isVisible())
                        menu = qobject_cast<QMenu*>(w);
                return menu != nullptr;
            },
            5000);
        ASSERT_TRUE(popped);
        // Set before trigger() because the about window runs modally inside it; this closes it 50
        // ms in.
        QTimer::singleShot(50, [] {
            if (QWidget* about = QApplication::activeModalWidget())
                about->close();
        });
        menu->findChild<QAction*>(QStringLiteral("About1"))->trigger();
        // Had the about window taken the program along, the loop would end
        // before this comes.
        QTimer::singleShot(200, [&shownAfterAbout, host, menu] {
            shownAfterAbout = host->shown();
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("E&xit"))
                    a->trigger();
        });
    });
    poll.start();
    // A run that never reaches Exit is ended with status 99 after 10 seconds, which fails the
    // check below instead of hanging.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(RunTrayline(std::move(s)), 0);
    EXPECT_TRUE(shownAfterAbout);
    // Closing the last window does not end the run, which is how the about window closed without
    // ending it.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Trayline32"));
    // The three help boxes of a first start in the fresh folder, and no others.
    EXPECT_EQ(MessageService::shown().size(), 3u);
    MessageService::reset();
}

} // namespace
