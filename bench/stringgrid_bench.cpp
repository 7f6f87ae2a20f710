// How long a result grid takes to take a million rows and to draw while
// scrolling through them. Needs kelvane_widgets and Google Benchmark.

#include "widgets/stringgrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

// Data rows; the model gets Rows + 1 rows, with the header in row 0.
constexpr int Rows = 1'000'000;

void fill(StringGrid& grid)
{
    GridModel& m = grid.model();
    m.setColCount(6);
    m.setRowCount(Rows + 1);
    m.setRow(0, {"Size", "Modified", "Time", "Access", "FileName", "Type"});
    for (int r = 1; r <= Rows; ++r) {
        const std::string n = std::to_string(r);
        m.setRow(r, {n, "3/1/97", "2:05:09 PM", "3/1/97", "/home/ann/file" + n + ".txt", "Text Document"});
    }
    // The grid is refreshed once, after every row is set, and this is timed with the fill.
    grid.refresh();
}

void BM_FillMillionRows(benchmark::State& state)
{
    for (auto _ : state) {
        StringGrid grid;
        fill(grid);
        // Reads the row count through the table model, so the filled grid is used and not
        // optimised away.
        benchmark::DoNotOptimize(grid.tableModel()->rowCount());
    }
}
BENCHMARK(BM_FillMillionRows)->Unit(benchmark::kMillisecond);

void BM_ScrollAndDraw(benchmark::State& state)
{
    StringGrid grid;
    grid.resize(800, 600);
    fill(grid);
    grid.show();
    int row = 1;
    for (auto _ : state) {
        row = row * 7919 % Rows + 1; // jump around the whole grid
        grid.setCurrentRow(row);
        // grab renders the widget, so each iteration pays for drawing the view at the new current
        // row.
        benchmark::DoNotOptimize(grid.grab());
    }
}
BENCHMARK(BM_ScrollAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform, so the benchmark runs without a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
