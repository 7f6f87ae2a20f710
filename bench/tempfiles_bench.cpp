// The quick clean's list of temporary file types at 20,000 types: how long
// the window takes to show with all of them, the list editor to open, and
// the editor to store the list as it closes, against kelvane-cli clean
// reading the same list (over an empty folder). Each window step should stay
// under a second, the first window shown included. Prints the best times.
//
// Environment: KELVANE_CLI (default the command of this build).

#include "clean/frmclean.h"
#include "clean/frmtempfiles.h"
#include "core/settingsfile.h"
#include "platform/regional.h"
#include "runquietly.h"
#include "widgets/scriptedui.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kTypes = 20000;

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

// The section as a user's long list leaves it: File1..FileN in no order
// (the list sorts them), mixed case, written straight into the file so the
// setup costs nothing that is measured.
void writeTypeList()
{
    std::vector<std::string> patterns;
    for (int i = 0; i < kTypes; ++i)
        patterns.push_back((i % 3 == 0 ? "*.T" : "*.t") + std::to_string(i * 7919 % 100003));
    std::shuffle(patterns.begin(), patterns.end(), std::mt19937(95));
    mkdir(settingsFolder().c_str(), 0700);
    std::ofstream out(settingsFilePath(), std::ios::binary | std::ios::trunc);
    out << "[TempFiles]\nNumber=" << kTypes << "\n";
    for (int i = 0; i < kTypes; ++i)
        out << "File" << i + 1 << "=" << patterns[static_cast<size_t>(i)] << "\n";
}

void BM_CleanWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        TfrmClean window;
        window.show();
        QApplication::processEvents();
        const double seconds = secondsSince(began);
        record("clean window shown", seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_CleanWindowShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void BM_EditorOpened(benchmark::State& state)
{
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        TfrmTempFiles editor;
        editor.show();
        QApplication::processEvents();
        const double seconds = secondsSince(began);
        record("list editor opened", seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_EditorOpened)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void BM_EditorSaved(benchmark::State& state)
{
    for (auto _ : state) {
        TfrmTempFiles editor;
        editor.show();
        QApplication::processEvents();
        const auto began = std::chrono::steady_clock::now();
        editor.accept(); // every close stores the list
        const double seconds = secondsSince(began);
        record("list editor saved", seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_EditorSaved)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

std::string emptyFolder;

void BM_CliReadsTheList(benchmark::State& state)
{
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        if (!runQuietly({cliPath(), "clean", emptyFolder})) {
            state.SkipWithError("kelvane-cli failed");
            return;
        }
        const double seconds = secondsSince(began);
        record("clean command", seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_CliReadsTheList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char settings[] = "/tmp/kelvane-bench-XXXXXX";
    if (!mkdtemp(settings))
        return 1;
    setenv("XDG_CONFIG_HOME", settings, 1);
    emptyFolder = std::string(settings) + "/empty";
    mkdir(emptyFolder.c_str(), 0700);
    setenv("KELVANE_DRIVES", ("c=" + emptyFolder).c_str(), 1);
    QApplication app(argc, argv);
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    ScriptedUi::setEnabled(true); // no box may wait for an answer
    writeTypeList();
    // The first window shown pays for looking up each type's description;
    // nothing before it may do that for it.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (LoadList("TempFiles").size() != static_cast<size_t>(kTypes)) {
        std::fprintf(stderr, "the list of %d types did not load whole\n", kTypes);
        return 1;
    }
    for (const auto& [name, seconds] : best)
        std::printf("best: %s %.3f s\n", name.c_str(), seconds);
    return 0;
}
