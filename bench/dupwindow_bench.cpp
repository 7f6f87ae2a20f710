// The file hogs window's own scan of a large tree, offscreen, from "&Start"
// to the sorted grid, against `kelvane-cli hogs` over the same tree: the
// window pays for its grid, its pump and its repainting, and should stay
// within 1.1 times the command. Prints both best times and their ratio.
//
// Run with --benchmark_enable_random_interleaving=true on a busy machine.
// Environment: DUPWINDOW_ROOT (default /tmp/perf/T1, made by
// make_tree.py with 1,000,000 files in 50,000 folders) and KELVANE_CLI (the
// command to compare with; default the one of this build).

#include "hogwindowscan.h"
#include "platform/regional.h"
#include "runquietly.h"
#include "widgets/scriptedui.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

std::string treeRoot()
{
    const char* root = std::getenv("DUPWINDOW_ROOT");
    return root ? root : "/tmp/perf/T1";
}

std::string cliPath()
{
    const char* cli = std::getenv("KELVANE_CLI");
    return cli ? cli : KELVANE_CLI;
}

double bestWindow = std::numeric_limits<double>::max();
double bestCli = std::numeric_limits<double>::max();

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HogWindowScan(benchmark::State& state)
{
    for (auto _ : state) {
        DuplicateMode = false;
        TfrmDup window;
        QPushButton* start = prepareHogScanOfFirstDrive(window);

        const auto began = std::chrono::steady_clock::now();
        start->click();
        const double seconds = secondsSince(began);
        bestWindow = std::min(bestWindow, seconds);
        state.SetIterationTime(seconds);
        state.counters["rows"] = window.resultGrid().rowCount() - 1;
    }
}
BENCHMARK(BM_HogWindowScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

bool runCli()
{
    return runQuietly({cliPath(), "hogs", "--size", "0", "--unit", "bytes", treeRoot()});
}

void BM_CliHogs(benchmark::State& state)
{
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        if (!runCli()) {
            state.SkipWithError("kelvane-cli hogs failed");
            return;
        }
        const double seconds = secondsSince(began);
        bestCli = std::min(bestCli, seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_CliHogs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string root = treeRoot();
    if (access((root + ".done").c_str(), F_OK) != 0 && access(root.c_str(), F_OK) != 0) {
        std::fprintf(stderr, "no tree at %s: make it with make_tree.py %s 1000000 50000\n", root.c_str(), root.c_str());
        return 1;
    }
    setenv("KELVANE_DRIVES", ("c=" + root).c_str(), 1);
    QApplication app(argc, argv);
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    // Whatever the scan reports is answered at once.
    ScriptedUi::setEnabled(true);
    // Both sides read the tree from memory: one untimed run first.
    if (!runCli()) {
        std::fprintf(stderr, "%s hogs failed on %s\n", cliPath().c_str(), root.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bestWindow < std::numeric_limits<double>::max() && bestCli < std::numeric_limits<double>::max())
        std::printf("best: window %.2f s, kelvane-cli hogs %.2f s, ratio %.2f (goal 1.10 or less)\n", bestWindow,
                    bestCli, bestWindow / bestCli);
    return 0;
}
