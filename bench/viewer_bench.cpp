// The file viewer on a large file, step by step, for bench/viewer_bench.sh:
//   viewer_bench generate FILE BYTES     writes a text file of that size
//   viewer_bench firstpage FILE          open to first page drawn
//   viewer_bench count FILE              open to the line count known, counted
//                                        between events as the window does
//   viewer_bench search FILE TEXT        a whole-file search (case matched)
// Each prints "name seconds" lines, then the peak resident memory.

#include "widgets/fileviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

long peakRssKiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Lines of 0 to 16 words, like prose with some numbers in it.
int generate(const std::string& path, long long bytes)
{
    static const char* kWords[] = {"the",    "quick", "brown",   "fox",    "jumps", "over",  "lazy",
                                   "dog",    "lorem", "ipsum",   "dolor",  "sit",   "amet",  "tempor",
                                   "labore", "magna", "aliqua",  "12345",  "67890", "disk",  "space",
                                   "folder", "file",  "cluster", "viewer", "line",  "bytes", "report"};
    std::mt19937 rng(1995);
    std::uniform_int_distribution<int> count(0, 16);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    std::string block;
    while (block.size() < (8u << 20)) {
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            if (i)
                block += ' ';
            block += kWords[word(rng)];
        }
        block += '\n';
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (long long left = bytes; left > 0;) {
        const auto n = static_cast<std::streamsize>(std::min<long long>(left, static_cast<long long>(block.size())));
        out.write(block.data(), n);
        left -= n;
    }
    return out ? 0 : 1;
}

void report(const char* name, const QElapsedTimer& wall, double cpuStart)
{
    std::printf("%s_wall %.4f\n%s_cpu %.4f\n", name, static_cast<double>(wall.nsecsElapsed()) / 1e9, name,
                cpuSeconds() - cpuStart);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: viewer_bench generate|firstpage|count|search FILE [BYTES|TEXT]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string path = argv[2];
    if (mode == "generate")
        return argc > 3 ? generate(path, std::atoll(argv[3])) : 2;

    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    FileViewer viewer;
    viewer.resize(800, 600);
    QImage page(viewer.size(), QImage::Format_RGB32);

    QElapsedTimer wall;
    const double cpu = cpuSeconds();
    wall.start();
    if (mode == "firstpage") {
        viewer.openFile(path);
        viewer.render(&page);
        report("firstpage", wall, cpu);
        std::printf("firstpage_line0 %s\n", viewer.lineText(0).toUtf8().constData());
    } else if (mode == "count") {
        viewer.openFile(path);
        while (!viewer.lineCount())
            QCoreApplication::processEvents();
        report("count", wall, cpu);
        std::printf("count_lines %lld\n", static_cast<long long>(*viewer.lineCount()));
    } else if (mode == "search" && argc > 3) {
        viewer.openFile(path);
        const bool found = viewer.search(argv[3], FindOptions{false, true, true});
        report("search", wall, cpu);
        std::printf("search_found %d\n", found ? 1 : 0);
    } else {
        return 2;
    }
    std::printf("peak_rss_kib %ld\n", peakRssKiB());
    return 0;
}
