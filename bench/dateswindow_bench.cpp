// The files by date window's own scan of a large tree, offscreen, from
// "&Start" to the filled list, against `kelvane-cli dates` with the same
// inputs: every visible file (modified on or after 1/1/1980) and nothing
// (on or after 1/1/2100). The window pays for its grid, its pump and its
// status text, and should stay within 1.2 times the command. Prints the
// best times, their ratios and the longest the window went without
// handling its events.
//
// Environment: DATES_ROOT (default /tmp/perf/T1, made by make_tree.py with
// 1,000,000 files in 50,000 folders) and KELVANE_CLI (default the command
// of this build).

#include "daterange/frmmods.h"
#include "platform/regional.h"
#include "widgets/drivechecklist.h"
#include "widgets/scriptedui.h"

#include "runquietly.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

std::string treeRoot()
{
    const char* root = std::getenv("DATES_ROOT");
    return root ? root : "/tmp/perf/T1";
}

std::string cliPath()
{
    const char* cli = std::getenv("KELVANE_CLI");
    return cli ? cli : KELVANE_CLI;
}

std::map<std::string, double> best;
double longestStall = 0;

void record(const std::string& name, double seconds)
{
    const auto it = best.find(name);
    best[name] = it == best.end() ? seconds : std::min(it->second, seconds);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void clickRadio(const QWidget& window, const char* caption)
{
    for (QRadioButton* button : window.findChildren<QRadioButton*>())
        if (button->text() == QLatin1String(caption))
            button->click();
}

// The window's scan modified on or after the date typed as the window
// shows dates.
double timeWindowScan(const char* date)
{
    TfrmMods window;
    window.show();
    auto* drives = window.findChild<DriveCheckList*>(QStringLiteral("pckDrive"));
    for (int i = 0; i < drives->count(); ++i)
        drives->setChecked(i, i == 0);
    drives->clicked();
    clickRadio(window, "Last modified");
    clickRadio(window, "On or After");
    window.findChild<QLineEdit*>(QStringLiteral("dtStart"))->setText(QString::fromLatin1(date));
    QApplication::processEvents();
    // A timer that should fire every 10 ms: how late it comes tells how
    // responsive the window stays.
    QTimer tick;
    auto last = std::chrono::steady_clock::now();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, secondsSince(last));
        last = std::chrono::steady_clock::now();
    });
    tick.start(10);
    const auto began = std::chrono::steady_clock::now();
    window.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    return secondsSince(began);
}

void BM_DatesWindowAll(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = timeWindowScan("1/1/80");
        record("window, all", seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_DatesWindowAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void BM_DatesWindowNone(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = timeWindowScan("1/1/2100");
        record("window, none", seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_DatesWindowNone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void timeCli(benchmark::State& state, const std::string& name, const char* date)
{
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        if (!runQuietly({cliPath(), "dates", "--by", "modified", "--after", "--date", date, treeRoot()})) {
            state.SkipWithError("kelvane-cli dates failed");
            return;
        }
        const double seconds = secondsSince(began);
        record(name, seconds);
        state.SetIterationTime(seconds);
    }
}

void BM_CliDatesAll(benchmark::State& state)
{
    timeCli(state, "command, all", "1980-01-01");
}
BENCHMARK(BM_CliDatesAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void BM_CliDatesNone(benchmark::State& state)
{
    timeCli(state, "command, none", "2100-01-01");
}
BENCHMARK(BM_CliDatesNone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string root = treeRoot();
    if (access(root.c_str(), F_OK) != 0) {
        std::fprintf(stderr, "no tree at %s: make it with make_tree.py %s 1000000 50000\n", root.c_str(), root.c_str());
        return 1;
    }
    setenv("KELVANE_DRIVES", ("c=" + root).c_str(), 1);
    QApplication app(argc, argv);
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    ScriptedUi::setEnabled(true); // "No files found." is answered at once
    // Both sides read the tree from memory: one untimed run first.
    if (!runQuietly({cliPath(), "dates", "--by", "modified", "--after", "--date", "2100-01-01", root})) {
        std::fprintf(stderr, "%s dates failed on %s\n", cliPath().c_str(), root.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* what : {"all", "none"}) {
        const std::string window = std::string("window, ") + what;
        const std::string command = std::string("command, ") + what;
        if (best.count(window) && best.count(command))
            std::printf("best (%s): window %.2f s, kelvane-cli dates %.2f s, ratio %.2f (goal 1.20 or less)\n", what,
                        best[window], best[command], best[window] / best[command]);
    }
    std::printf("longest stall of the window's event loop: %.0f ms\n", longestStall * 1000);
    return 0;
}
