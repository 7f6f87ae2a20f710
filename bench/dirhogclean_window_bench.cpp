// The folder hogs and quick clean windows' own scans of a large tree,
// offscreen, from the scan button to the sorted grid, against the
// kelvane-cli commands over the same tree: each window pays for its grid,
// its pump and its repainting, and should stay within 1.2 times its
// command. Prints the best times and their ratios.
//
// Environment: DIRHOG_ROOT (default /tmp/perf/T1, made by make_tree.py
// with 1,000,000 files in 50,000 folders) and KELVANE_CLI (default the
// command of this build).

#include "clean/frmclean.h"
#include "core/settingsfile.h"
#include "dirhog/frmdirhog.h"
#include "platform/regional.h"
#include "widgets/drivechecklist.h"
#include "widgets/scriptedui.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Nearly every file of the generated tree has one of these extensions.
const char kManyTypes[] = "*.txt;*.jpg;*.png;*.pdf;*.cpp;*.h;*.py;*.json;*.log;*.mp3;*.mp4;*.zip;*.gz;*.docx;"
                          "*.xlsx;*.html;*.css;*.js;*.md;*.csv;*.xml;*.bin;*.dat;*.o;*.so";

std::string treeRoot()
{
    const char* root = std::getenv("DIRHOG_ROOT");
    return root ? root : "/tmp/perf/T1";
}

std::string cliPath()
{
    const char* cli = std::getenv("KELVANE_CLI");
    return cli ? cli : KELVANE_CLI;
}

std::map<std::string, double> best;

void record(const std::string& name, double seconds)
{
    const auto it = best.find(name);
    best[name] = it == best.end() ? seconds : std::min(it->second, seconds);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Window> double timeWindowScan(const char* button)
{
    Window window;
    auto* drives = window.template findChild<DriveCheckList*>(QStringLiteral("pckDrive"));
    for (int i = 0; i < drives->count(); ++i)
        drives->setChecked(i, i == 0);
    drives->clicked();
    window.show();
    auto* start = window.template findChild<QPushButton*>(QString::fromLatin1(button));
    const auto began = std::chrono::steady_clock::now();
    start->click();
    return secondsSince(began);
}

void BM_DirHogWindowAll(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = timeWindowScan<TfrmDirHog>("btAll");
        record("dirhog window", seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_DirHogWindowAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(2);

void BM_CleanWindowMany(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = timeWindowScan<TfrmClean>("btScan");
        record("clean window", seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_CleanWindowMany)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(2);

// Runs the command once, its output to /dev/null; false when it failed.
bool runCli(std::vector<std::string> args)
{
    args.insert(args.begin(), cliPath());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const bool ok = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                    waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

void timeCli(benchmark::State& state, const std::string& name, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        if (!runCli(args)) {
            state.SkipWithError("kelvane-cli failed");
            return;
        }
        const double seconds = secondsSince(began);
        record(name, seconds);
        state.SetIterationTime(seconds);
    }
}

void BM_CliDirHogsAll(benchmark::State& state)
{
    timeCli(state, "dirhogs command", {"dirhogs", "--all", treeRoot()});
}
BENCHMARK(BM_CliDirHogsAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(2);

void BM_CliCleanMany(benchmark::State& state)
{
    timeCli(state, "clean command", {"clean", "--types", kManyTypes, treeRoot()});
}
BENCHMARK(BM_CliCleanMany)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(2);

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
    // The window's types list: the same patterns the command is given.
    char settings[] = "/tmp/kelvane-bench-XXXXXX";
    if (!mkdtemp(settings))
        return 1;
    setenv("XDG_CONFIG_HOME", settings, 1);
    QApplication app(argc, argv);
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    ScriptedUi::setEnabled(true); // whatever a scan reports is answered at once
    std::vector<std::string> lines;
    std::string patterns = kManyTypes;
    for (size_t start = 0; start < patterns.size();) {
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        lines.push_back(FileTypeListLine(patterns.substr(start, end - start)));
        start = end + 1;
    }
    SaveList("TempFiles", lines);
    // Both sides read the tree from memory: one untimed run first.
    if (!runCli({"dirhogs", "--all", root})) {
        std::fprintf(stderr, "%s dirhogs failed on %s\n", cliPath().c_str(), root.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [window, command] :
         {std::pair<std::string, std::string>{"dirhog window", "dirhogs command"}, {"clean window", "clean command"}})
        if (best.count(window) && best.count(command))
            std::printf("best: %s %.2f s, %s %.2f s, ratio %.2f (goal 1.20 or less)\n", window.c_str(), best[window],
                        command.c_str(), best[command], best[window] / best[command]);
    return 0;
}
