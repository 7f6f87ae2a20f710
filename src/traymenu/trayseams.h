#pragma once
// Everything Trayline32 takes from its surroundings, gathered so that tests
// and benchmarks can put fakes in: the program fills it from the desktop
// (main.cpp), tests with a recording icon, a fixture desktop folder, a drive
// map of their own and a recording opener. Boxes go through the message
// service, which tests script.

#include "platform/drives.h"
#include "traymenu/freespacereader.h"
#include "traymenu/trayiconhost.h"
#include "traymenu/trayopener.h"

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TraySeams {
    std::unique_ptr<TrayIconHost> icon;
    int doubleClickMs = 400;
    // How long the start waits for a notification area to appear.
    std::chrono::milliseconds trayWait{5000};
    std::string desktopFolder;
    // The drive map, read once at start.
    std::vector<Drive> drives;
    FreeSpaceReader::ReadFn readFreeSpace = ReadDriveFreeBytes;
    std::chrono::milliseconds freeSpaceLimit{500};
    // Where TRAYLINE.INI lives.
    std::string iniFolder;
    std::unique_ptr<TrayOpener> opener;
    // Ends the program with a status.
    std::function<void(int)> quit = [](int status) { QCoreApplication::exit(status); };
};
