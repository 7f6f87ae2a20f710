// How long the deletion confirmation takes to show its first lines for a
// million marked files, from handing it the files (in the shuffled order a
// list window keeps them) to the first drawing of the dialog: the sort, the
// model and the list's first page. The goal is 0.3 s.
//
// Environment: REALLYDELETE_FILES (default 1,000,000).

#include "app/frmreallydelete.h"

#include <QApplication>
#include <QListView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::size_t fileCount()
{
    const char* count = std::getenv("REALLYDELETE_FILES");
    return count ? std::strtoul(count, nullptr, 10) : 1'000'000;
}

// Paths of the shape a scan lists, a few folders deep, mixed case, shuffled.
std::vector<ListedFile> markedFiles()
{
    std::vector<ListedFile> files(fileCount());
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string& path = files[i].path;
        path = "/home/ann/";
        path += i % 3 == 0 ? "Photos" : "photos";
        path += '/';
        path += std::to_string(2000 + i % 25);
        path += "/album ";
        path += std::to_string(i % 997);
        path += "/IMG_";
        path += std::to_string(rng());
        path += ".JPG";
        files[i].identity.inode = i + 1;
        files[i].identity.size = static_cast<FileSize>(rng() % 5'000'000);
    }
    return files;
}

double bestSeconds = std::numeric_limits<double>::max();
double firstSeconds = 0; // the first opening in the process, with no memory to reuse
constexpr auto kGiveUp = std::chrono::seconds(10);

void BM_MillionMarkedFilesFirstLines(benchmark::State& state)
{
    // Shared as a list window's marks hand them over.
    const auto files = std::make_shared<const std::vector<ListedFile>>(markedFiles());
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        TfrmReallyDelete dialog;
        dialog.addFiles(files);
        dialog.show();
        // The list may lay its rows out from the event loop: wait for a row.
        auto* list = dialog.findChild<QListView*>(QStringLiteral("lb1"));
        while (!list->indexAt(QPoint(2, 2)).isValid() && std::chrono::steady_clock::now() - began < kGiveUp)
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.grab());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        bestSeconds = std::min(bestSeconds, seconds);
        if (firstSeconds == 0)
            firstSeconds = seconds;
        state.SetIterationTime(seconds);
        state.counters["rows"] = list->model()->rowCount();
        state.counters["shown"] = list->indexAt(QPoint(2, 2)).isValid() ? 1 : 0;
    }
}
BENCHMARK(BM_MillionMarkedFilesFirstLines)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("first lines of %zu marked files shown in %.3f s at the first opening, %.3f s at best (goal 0.3 s)\n",
                fileCount(), firstSeconds, bestSeconds);
    return 0;
}
