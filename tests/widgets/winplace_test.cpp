#include "widgets/winplace.h"

#include "core/settingsfile.h"
#include "platform/profilefile.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QFile>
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
        oldConfig_ = std::getenv("XDG_CONFIG_HOME");
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1); }

    static std::string programPath()
    {
        return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    }
    static void expectCentred(const QWidget& w)
    {
        const QPoint centre = w.screen()->availableGeometry().center();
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

TEST_F(WinPlaceTest, RestoreAppliesARecordWithWidthElseCentres)
{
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
        std::remove(settingsFilePath().c_str());
        if (c.entry)
            ProfileFile(settingsFilePath()).writeString("frmDups", "frmMods", *c.entry);
        QWidget w;
        w.setGeometry(0, 0, 200, 100);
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

TEST_F(WinPlaceTest, SavedPlaceComesBack)
{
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

struct TableCase {
    TWinPlace place;
    std::string file;
    std::string section; // empty: the program's full path
    const char* identifier;
};

TEST_F(WinPlaceTest, ToolWindowsKeepTheirPlacesWhereTheTableSays)
{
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

TEST_F(WinPlaceTest, SaveThatCannotWriteThrowsForTheCaller)
{
    dir_.write("plain", "a file, not a folder");
    setenv("XDG_CONFIG_HOME", (dir_ / "plain").c_str(), 1);
    QWidget w;
    try {
        TWinPlace::viewer().save(&w);
        ADD_FAILURE() << "no error";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir_ / "plain/kelvane/kelvane.ini");
    }
}

} // namespace
