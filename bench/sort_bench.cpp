// The three grid sorts on a million rows of scan-like results: file names,
// folders that share long prefixes, sizes with thousands separators and
// short dates, with many equal keys as real results have.

#include "core/gridmodel.h"
#include "core/gridsort.h"
#include "core/texthelpers.h"
#include "platform/regional.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

// Data rows only: the grid holds kRows + 1 rows, with the header in row 0.
constexpr int kRows = 1000000;

enum Column { Name, Folder, Size, Date, ColumnCount };

const GridModel& resultGrid()
{
    // Built once, on first use, from the fixed seed 3, so every iteration and every run copies the
    // same rows; the United States settings are set before any size is formatted.
    static const GridModel grid = [] {
        RegionalSettings::setCurrent(RegionalSettings::unitedStates());
        std::mt19937 rng(3);
        const char* folders[] = {"/home/ann/Documents/", "/home/ann/Downloads/", "/home/ann/.cache/thumbnails/",
                                 "/usr/share/doc/", "/srv/media/photos/2019/"};
        const char* exts[] = {".txt", ".jpg", ".log", ".tmp", ".pdf", ""};
        GridModel g(ColumnCount, kRows + 1);
        g.setRow(0, {"Filename", "Folder", "Size", "Modified"});
        for (int r = 1; r <= kRows; ++r) {
            // 200,000 numbers times 6 extensions give 1,200,000 possible names for a million rows,
            // so many names repeat and the sort meets equal keys.
            const std::string name = "file" + std::to_string(rng() % 200000) + exts[rng() % 6];
            // 5 folders times 3,000 subfolders give 15,000 distinct folders, about 67 rows each on
            // average, all sharing long prefixes.
            const std::string folder = std::string(folders[rng() % 5]) + "sub" + std::to_string(rng() % 3000);
            const std::string size = FormatThousands(static_cast<std::int64_t>(rng() % 5000000));
            // Days stop at 28, so every date is valid in every month; years are two digits from 10
            // to 24.
            const std::string date = std::to_string(1 + rng() % 12) + "/" + std::to_string(1 + rng() % 28) + "/" +
                                     std::to_string(10 + rng() % 15);
            g.setRow(r, {name, folder, size, date});
        }
        return g;
    }();
    return grid;
}

// The copy is made with timing paused, so only the sort is measured, and each iteration sorts a
// fresh unsorted grid; 1 and kRows are the first and last data rows.
void runSort(benchmark::State& state, void (*sort)(GridModel&, int, int, bool, int), int col)
{
    for (auto _ : state) {
        state.PauseTiming();
        GridModel grid = resultGrid();
        state.ResumeTiming();
        sort(grid, 1, kRows, false, col);
        benchmark::DoNotOptimize(grid);
    }
}

void BM_SortByTextName(benchmark::State& state)
{
    runSort(state, SortGridByText, Name);
}
void BM_SortByTextFolder(benchmark::State& state)
{
    runSort(state, SortGridByText, Folder);
}
void BM_SortByNumber(benchmark::State& state)
{
    runSort(state, SortGridByNumber, Size);
}
void BM_SortByDate(benchmark::State& state)
{
    runSort(state, SortGridByDate, Date);
}

// Fixed at three iterations, each of which copies and sorts a million rows.
BENCHMARK(BM_SortByTextName)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByTextFolder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
