// The statistics window's own run over a large tree, offscreen, from
// "&Collect statistics" to the refreshed pages, against `kelvane-cli stats`
// over the same tree: the window pays for its pump, its status text and its
// charts, and should stay within 1.2 times the command. The wizard is
// answered as a user answers it: the one drive, all files.
//
// Environment: STATWINDOW_ROOT (default /tmp/perf/T1, made by make_tree.py
// with 1,000,000 files in 50,000 folders) and KELVANE_CLI (the command to
// compare with; default the one of this build).

#include "platform/regional.h"
#include "statistics/frmstatistics.h"
#include "statistics/frmwhichdrive.h"
#include "widgets/scriptedui.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string treeRoot()
{
    const char* root = std::getenv("STATWINDOW_ROOT");
    return root ? root : "/tmp/perf/T1";
}

std::string cliPath()
{
    const char* cli = std::getenv("KELVANE_CLI");
    return cli ? cli : KELVANE_CLI;
}

double bestWindow = std::numeric_limits<double>::max();
double bestCli = std::numeric_limits<double>::max();
// The longest the window went without handling its events during a run.
double longestStall = 0;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StatisticsWindowRun(benchmark::State& state)
{
    for (auto _ : state) {
        TfrmStatistics window;
        window.showStatistics();
        QTimer::singleShot(0, [] {
            auto* wizard = qobject_cast<TfrmWhichDrive*>(QApplication::activeModalWidget());
            wizard->pckDrive->item(0)->setSelected(true);
            wizard->btNext1->click();
            wizard->btNext2->click();
        });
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
        window.btOKClick();
        const double seconds = secondsSince(began);
        bestWindow = std::min(bestWindow, seconds);
        state.SetIterationTime(seconds);
        state.counters["files"] = static_cast<double>(window.collector().totals.filesProcessed);
    }
}
BENCHMARK(BM_StatisticsWindowRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

bool runCli()
{
    const std::string cli = cliPath();
    std::string args[] = {cli, "stats", treeRoot()};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const bool ok = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ) == 0 &&
                    waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

void BM_CliStats(benchmark::State& state)
{
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        if (!runCli()) {
            state.SkipWithError("kelvane-cli stats failed");
            return;
        }
        const double seconds = secondsSince(began);
        bestCli = std::min(bestCli, seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_CliStats)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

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
    // The information box before the run is answered at once.
    ScriptedUi::setEnabled(true);
    if (!runCli()) { // both sides read the tree from memory
        std::fprintf(stderr, "%s stats failed on %s\n", cliPath().c_str(), root.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bestWindow < std::numeric_limits<double>::max() && bestCli < std::numeric_limits<double>::max())
        std::printf("best: window %.2f s, kelvane-cli stats %.2f s, ratio %.2f (goal 1.20 or less); longest stall "
                    "%.0f ms\n",
                    bestWindow, bestCli, bestWindow / bestCli, longestStall * 1000);
    return 0;
}
