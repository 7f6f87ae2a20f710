// "Mark all" in the file hogs window over every file of a large tree, and
// "Unmark all" after it: how long the window is busy from the menu entry
// until the marked totals show. Prints the best of three of each.
//
// Environment: MARKALL_ROOT (default /tmp/perf/T1, made by make_tree.py
// with 1,000,000 files in 50,000 folders).

#include "hogwindowscan.h"
#include "platform/regional.h"
#include "widgets/scriptedui.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

double timed(QAction* action)
{
    const auto began = std::chrono::steady_clock::now();
    action->trigger();
    QApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* rootVariable = std::getenv("MARKALL_ROOT");
    const std::string root = rootVariable ? rootVariable : "/tmp/perf/T1";
    if (access(root.c_str(), F_OK) != 0) {
        std::fprintf(stderr, "no tree at %s: make it with make_tree.py %s 1000000 50000\n", root.c_str(), root.c_str());
        return 1;
    }
    setenv("KELVANE_DRIVES", ("c=" + root).c_str(), 1);
    QApplication app(argc, argv);
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    ScriptedUi::setEnabled(true);

    DuplicateMode = false;
    TfrmDup window;
    prepareHogScanOfFirstDrive(window)->click();
    QApplication::processEvents();
    const int rows = window.resultGrid().rowCount() - 1;

    auto* markAll = window.findChild<QAction*>(QStringLiteral("Markall1"));
    auto* unmarkAll = window.findChild<QAction*>(QStringLiteral("Unmarkall1"));
    double bestMark = 1e9;
    double bestUnmark = 1e9;
    for (int round = 0; round < 3; ++round) {
        bestMark = std::min(bestMark, timed(markAll));
        bestUnmark = std::min(bestUnmark, timed(unmarkAll));
    }
    std::printf("%d rows: Mark all %.3f s, Unmark all %.3f s (best of 3)\n", rows, bestMark, bestUnmark);
    return 0;
}
