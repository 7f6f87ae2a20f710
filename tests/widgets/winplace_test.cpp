/*
 * Tests TWinPlace, which saves a widget's placement under a section and key of a profile file in
 * the settings folder and applies it again on restore. Each record reads "0 state -1 -1 -1 -1 left
 * top right bottom", where state is 1 for normal, 2 for minimised and 3 for maximised. Restore
 * applies a record only when right exceeds left and enough of the title area lies on a screen.
 * Otherwise the widget keeps its size and is centred. An empty section means the program's path,
 * and an empty key means the widget's object name. A failed write throws ProfileWriteError from
 * save, while saveShowingErrors shows it through MessageService.
 */
#include "widgets/winplace.h"

#include "core/settingsfile.h"
#include "platform/profilefile.h"
#include "support/tempdir.h"
#include "widgets/messageservice.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Points the settings folder into a fresh temporary folder for each test.
class WinPlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings path follows XDG_CONFIG_HOME, so each test writes only inside its own
        // temporary folder and TearDown puts the old value back.
        oldConfig_ = std::getenv("XDG_CONFIG_HOME");
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1); }

    static std::string programPath()
    {
        // encodeName gives the path in local 8-bit form, which is the section name used when the
        // section is empty.
        return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    }
    static void expectCentred(const QWidget& w)
    {
        const QPoint centre = w.screen()->availableGeometry().center();
        // A 2 px tolerance allows for rounding when the frame is centred.
        EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 2);
    }

    TempDir dir_;
    std::string oldConfig_;
};

struct RestoreCase {
    const char* what;
    std::optional<std::string> entry;
    bool applied;
    bool maximised;
};

// A record of the normal rectangle at x, y, w by h.
std::string placedAt(int x, int y, int w, int h)
{
    // The last four fields are edges, not sizes, e.g. placedAt(10, 20, 480, 380) gives "... 10 20
    // 490 400 ".
    return "0 1 -1 -1 -1 -1 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + w) + " " +
           std::to_string(y + h) + " ";
}

TEST_F(WinPlaceTest, RestoreAppliesARecordWithWidthElseCentres)
{
    // The record 10 20 500 400 restores as a 490 by 380 rectangle. A minimised record comes back
    // normal, and right at or before left is rejected.
    const RestoreCase cases[] = {
        {"normal", "0 1 -1 -1 -1 -1 10 20 500 400 ", true, false},
        {"maximised", "0 3 -1 -1 -1 -1 10 20 500 400 ", true, true},
        {"minimised comes back normal", "0 2 -1 -1 -1 -1 10 20 500 400 ", true, false},
        {"right equal to left", "0 1 -1 -1 -1 -1 500 20 500 400 ", false, false},
        {"right before left", "0 1 -1 -1 -1 -1 600 20 500 400 ", false, false},
        {"empty entry", "", false, false},
        {"no entry", std::nullopt, false, false},
    };
    const TWinPlace place(kSettingsFileName, "frmDups", "frmMods");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed before each case so "no entry" really finds none.
        std::remove(settingsFilePath().c_str());
        if (c.entry)
            ProfileFile(settingsFilePath()).writeString("frmDups", "frmMods", *c.entry);
        QWidget w;
        w.setGeometry(0, 0, 200, 100);
        // An empty string still counts as an entry, yet restore does not apply it.
        EXPECT_EQ(place.hasEntry(&w), c.entry.has_value());
        EXPECT_EQ(place.restore(&w), c.applied);
        if (c.applied) {
            EXPECT_EQ(w.geometry(), QRect(10, 20, 490, 380));
        } else {
            EXPECT_EQ(w.size(), QSize(200, 100));
            expectCentred(w);
        }
        EXPECT_EQ(w.isMaximized(), c.maximised);
        EXPECT_FALSE(w.isMinimized());
    }
}

// A window comes back where it was only when at least 100 by 50 pixels of its
// title area show on a screen; elsewhere (a monitor that is gone, a damaged
// file) it is centred, never opened where nobody can see it.
TEST_F(WinPlaceTest, APlaceOffTheScreensIsNotRestored)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int w = 500, h = 300;
    struct Case {
        const char* what;
        int x, y;
        bool applied;
    };
    // A placement counts only with at least 100 px of width and 50 px of height on screen, with
    // the top edge not above it. For example, x = left - 500 + 100 leaves exactly 100 px visible.
    const Case cases[] = {
        {"inside", screen.left() + 10, screen.top() + 10, true},
        {"another monitor to the right", screen.right() + 200, screen.top() + 10, false},
        {"far away, as a damaged file says", -32000, -32000, false},
        {"100 pixels of the title at the left edge", screen.left() - w + 100, screen.top() + 10, true},
        {"99 pixels at the left edge", screen.left() - w + 99, screen.top() + 10, false},
        {"100 pixels at the right edge", screen.right() + 1 - 100, screen.top() + 10, true},
        {"title above the screen", screen.left() + 10, screen.top() - 1, false},
        {"title's 50 pixels at the bottom edge", screen.left() + 10, screen.bottom() + 1 - 50, true},
        {"49 pixels at the bottom edge", screen.left() + 10, screen.bottom() + 1 - 49, false},
    };
    const TWinPlace place(kSettingsFileName, "frmDups", "frmMods");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileFile(settingsFilePath()).writeString("frmDups", "frmMods", placedAt(c.x, c.y, w, h));
        QWidget window;
        window.resize(200, 100);
        EXPECT_EQ(place.restore(&window), c.applied);
        if (c.applied) {
            EXPECT_EQ(window.geometry(), QRect(c.x, c.y, w, h));
        } else {
            EXPECT_EQ(window.size(), QSize(200, 100));
            expectCentred(window);
        }
    }
}

// A program folder may hold a line break; its path names the section of the
// windows' places. The place is kept and found again, and a write the system
// refuses is shown in the error box rather than thrown out of the window.
TEST_F(WinPlaceTest, APlaceUnderASectionWithALineBreakIsKept)
{
    const TWinPlace place(kSettingsFileName, "/opt/two\nlines/kelvane", "frmView");
    QWidget w;
    w.setGeometry(30, 40, 300, 200);
    EXPECT_NO_THROW(place.save(&w));
    // The line break in the section name is stored as '?'. The record save writes has no trailing
    // space.
    EXPECT_EQ(ProfileFile(settingsFilePath()).readString("/opt/two?lines/kelvane", "frmView", ""),
              "0 1 -1 -1 -1 -1 30 40 330 240");
    QWidget again;
    ASSERT_TRUE(place.restore(&again));
    EXPECT_EQ(again.geometry(), QRect(30, 40, 300, 200));
}

TEST_F(WinPlaceTest, SavedPlaceComesBack)
{
    // The empty section and key fall back to the program path and the object name "frmView".
    const TWinPlace place(kSettingsFileName, "", "");
    {
        QWidget w;
        w.setObjectName("frmView");
        w.setGeometry(30, 40, 300, 200);
        w.show();
        place.save(&w);
        EXPECT_EQ(ProfileFile(settingsPath("kelvane.ini")).readString(programPath(), "frmView", ""),
                  "0 1 -1 -1 -1 -1 30 40 330 240");

        w.showMaximized();
        place.save(&w);
        // A maximised save writes state 3 but keeps the normal rectangle, which restore puts back
        // as normalGeometry.
        EXPECT_EQ(ProfileFile(settingsPath("kelvane.ini")).readString(programPath(), "frmView", ""),
                  "0 3 -1 -1 -1 -1 30 40 330 240");
    }
    QWidget again;
    again.setObjectName("frmView");
    ASSERT_TRUE(place.restore(&again));
    again.show();
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.normalGeometry(), QRect(30, 40, 300, 200));
}

// A factory-made place with the file, section and key its save is expected to use.
struct TableCase {
    TWinPlace place;
    std::string file;
    std::string section; // empty: the program's full path
    const char* identifier;
};

TEST_F(WinPlaceTest, ToolWindowsKeepTheirPlacesWhereTheTableSays)
{
    // Each factory uses a fixed key, whatever the widget's object name. The rectangle 1, 2, 3 by 4
    // is recorded as "1 2 4 6".
    const TableCase cases[] = {
        {TWinPlace::duplicates(), "kelvane.ini", "frmDups", "frmMods"},
        {TWinPlace::fileHogs(), "kelvane.ini", "frmMods", "frmMods"},
        {TWinPlace::quickClean(), "kelvane.ini", "", "frmMods"},
        {TWinPlace::browser(), "kelvane.ini", "", "frmBrowse"},
        {TWinPlace::viewer(), "kelvane.ini", "", "frmView"},
        {TWinPlace::dateRange(), "kelvane95", "", "frmMods"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier + (" in " + c.file + " " + c.section));
        std::remove(settingsPath(c.file).c_str());
        QWidget w;
        w.setObjectName("someOtherName");
        w.setGeometry(1, 2, 3, 4);
        c.place.save(&w);
        const std::string section = c.section.empty() ? programPath() : c.section;
        EXPECT_EQ(ProfileFile(settingsPath(c.file)).readString(section, c.identifier, ""), "0 1 -1 -1 -1 -1 1 2 4 6");
    }
}

TEST_F(WinPlaceTest, SaveThatCannotWriteThrowsForTheCallerOrShowsTheBox)
{
    // A plain file where the settings folder should be makes the write fail, with a message naming
    // the intended file.
    dir_.write("plain", "a file, not a folder");
    setenv("XDG_CONFIG_HOME", (dir_ / "plain").c_str(), 1);
    const std::string message = "Unable to write to " + dir_ / "plain/kelvane/kelvane.ini";
    QWidget w;
    try {
        TWinPlace::viewer().save(&w);
        ADD_FAILURE() << "no error";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
    // The shown messages are reset before and after the check, so it sees exactly this one Error
    // box and nothing is left for other tests.
    MessageService::reset();
    EXPECT_NO_THROW(TWinPlace::viewer().saveShowingErrors(&w));
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(MessageService::shown()[0].text, message);
    MessageService::reset();
}

} // namespace
