// The main of every test program: a private home and settings folder, United
// States regional settings and an offscreen display, then GoogleTest.

#include "support/tempdir.h"

#include "platform/regional.h"
#include "widgets/guardedapplication.h"
#include "widgets/scriptedui.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "UTC", 0);
    setenv("LANG", "en_US.UTF-8", 1);

    // Nothing a test does may touch the real home or config folder.
    static TempDir home;
    const std::string h = home.path();
    std::filesystem::create_directories(h + "/.config");
    std::filesystem::create_directories(h + "/.local/share");
    setenv("HOME", h.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").c_str(), 1);

    GuardedApplication app(argc, argv);
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    // Boxes and dialogs answer from the tests' scripts; none can block a run.
    ScriptedUi::setEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
