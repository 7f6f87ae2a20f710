// Trayline32: from the click timer firing to the menu shown (listing the
// desktop, reading every drive's free space, rebuilding the menu, popping it
// up offscreen) on desktops of 1,000 and 10,000 files; and the resident
// memory after 1,000 clicks against that after the first, which shows
// whether the rebuilt entries are freed.

#include "platform/drives.h"
#include "traymenu/tform1.h"
#include "widgets/scriptedui.h"

#include <QApplication>
#include <QMenu>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A desktop folder of n small files with names of mixed case and length.
std::string makeDesktop(int n)
{
    char pattern[] = "/tmp/trayline-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    for (int i = 0; i < n; ++i) {
        const std::string name = (i % 3 ? "Report " : "notes-") + std::to_string(i * 7919 % 100003) + ".txt";
        std::ofstream(folder + "/" + name) << "x";
    }
    return folder;
}

std::unique_ptr<TForm1> makeForm(const std::string& desktop)
{
    TraySeams seams;
    seams.icon = std::make_unique<RecordingTrayHost>();
    seams.desktopFolder = desktop;
    seams.drives = DriveMap::drives();
    seams.iniFolder = desktop + "/.settings";
    seams.opener = std::make_unique<RecordingOpener>();
    seams.quit = [](int) {};
    auto form = std::make_unique<TForm1>(std::move(seams));
    form->FormCreate();
    return form;
}

void click(TForm1& form)
{
    form.TrayClick();
    form.Pop1().hide();
    QCoreApplication::processEvents();
}

long residentKiB()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_ClickToMenuShown(benchmark::State& state)
{
    const std::string desktop = makeDesktop(static_cast<int>(state.range(0)));
    auto form = makeForm(desktop);
    for (auto _ : state) {
        form->TrayClick();
        state.PauseTiming();
        form->Pop1().hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(form->FileListBox1().names().size());
    form.reset();
    std::filesystem::remove_all(desktop);
}
BENCHMARK(BM_ClickToMenuShown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MemoryAfter1000Clicks(benchmark::State& state)
{
    const std::string desktop = makeDesktop(1000);
    auto form = makeForm(desktop);
    for (auto _ : state) {
        click(*form);
        const long first = residentKiB();
        for (int i = 1; i < 1000; ++i)
            click(*form);
        const long after = residentKiB();
        state.counters["rss_first_KiB"] = static_cast<double>(first);
        state.counters["rss_after_1000_KiB"] = static_cast<double>(after);
        state.counters["growth_KiB"] = static_cast<double>(after - first);
    }
    form.reset();
    std::filesystem::remove_all(desktop);
}
BENCHMARK(BM_MemoryAfter1000Clicks)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The first-run messages are answered, not shown.
    ScriptedUi::setEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
