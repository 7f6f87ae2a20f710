// The pair comparison window, offscreen: "&Compute CRC values" on two cached
// 1 GiB files against `kelvane-cli compare` of the same files (goal: within
// 1.1 times), with the longest time the window went without answering
// events meanwhile (goal: under 50 ms); and "P&airs" on a result of about a
// million rows (goal: shown within 0.1 s, under 10 MB more resident memory).
//
// Environment: COMPARE_DIR (a folder holding a/data.bin and b/data.bin,
// two different files of the same size; bench/dupcompare_bench.sh makes
// it), DUPWINDOW_ROOT (default /tmp/perf/T1, made by make_tree.py with
// 1,000,000 files in 50,000 folders) and KELVANE_CLI (default the one of
// this build). A part whose folder is missing is skipped.

#include "core/duplicatemode.h"
#include "duplicates/frmdup.h"
#include "duplicates/frmdupcompare.h"
#include "platform/regional.h"
#include "runquietly.h"
#include "widgets/drivechecklist.h"
#include "widgets/scriptedui.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string envOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A duplicate scan of the drive of the letter, every file from 0 bytes.
void scan(TfrmDup& window, char letter, const char* criterion)
{
    window.show();
    auto* drives = window.findChild<DriveCheckList*>(QStringLiteral("pckDrive"));
    for (int i = 0; i < drives->count(); ++i)
        drives->item(i)->setCheckState(drives->itemText(i).front() == letter ? Qt::Checked : Qt::Unchecked);
    window.findChild<QSpinBox*>(QStringLiteral("num1"))->setValue(0);
    window.findChild<QComboBox*>(QStringLiteral("cbKB1"))->setCurrentText(QStringLiteral("bytes"));
    window.findChild<QComboBox*>(QStringLiteral("cbDup"))->setCurrentText(QString::fromLatin1(criterion));
    window.findChild<QPushButton*>(QStringLiteral("btScan"))->click();
}

void benchCompute(const std::string& folder)
{
    const std::string a = folder + "/a/data.bin";
    const std::string b = folder + "/b/data.bin";
    const std::string cli = envOr("KELVANE_CLI", KELVANE_CLI);
    double bestCli = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto began = Clock::now();
        runQuietly({cli, "compare", a, b});
        bestCli = std::min(bestCli, secondsSince(began));
    }

    DuplicateMode = true;
    TfrmDup window;
    scan(window, 'c', "Filename only");
    window.findChild<QPushButton*>(QStringLiteral("btCompare"))->click();
    // Drawn once, as the user sees it before pressing the button.
    QCoreApplication::processEvents();
    TfrmDupCompare& compare = *TfrmDupCompare::instance();
    auto* compute = compare.findChild<QPushButton*>(QStringLiteral("btCompute"));

    // A timer due at every chance to run tells when the window answered.
    Clock::time_point last;
    std::vector<double> gaps;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        gaps.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    });
    double bestWindow = 1e9;
    for (int i = 0; i < 3; ++i) {
        tick.start();
        const auto began = Clock::now();
        last = began;
        compute->click();
        bestWindow = std::min(bestWindow, secondsSince(began));
        tick.stop();
    }
    const QString crc = compare.findChild<QLabel*>(QStringLiteral("lblCRC1"))->text();
    std::printf("compute CRC values: window %.3f s, kelvane-cli compare %.3f s, ratio %.2f (goal 1.10 or less)\n",
                bestWindow, bestCli, bestWindow / bestCli);
    std::sort(gaps.begin(), gaps.end());
    const auto over = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g >= 0.050; });
    std::printf("  longest time without answering events: %.1f ms (goal under 50); median %.1f ms, %zu times in "
                "all, %td of 50 ms or more; left CRC \"%s\"\n",
                gaps.empty() ? 0.0 : gaps.back() * 1000, gaps.empty() ? 0.0 : gaps[gaps.size() / 2] * 1000, gaps.size(),
                over, crc.toUtf8().constData());
    window.close();
}

void benchPairs(char letter)
{
    DuplicateMode = true;
    TfrmDup window;
    const auto scanned = Clock::now();
    scan(window, letter, "Size only");
    std::printf("scan of the tree by size: %.1f s, %d rows\n", secondsSince(scanned),
                window.resultGrid().rowCount() - 1);
    // The first showing loads what the program has not needed before (the
    // icon theme, say); a later one shows what Pairs costs on its own.
    for (const char* showing : {"first", "again"}) {
        QCoreApplication::processEvents();
        const double before = residentMegabytes();
        const auto began = Clock::now();
        window.findChild<QPushButton*>(QStringLiteral("btCompare"))->click();
        QCoreApplication::processEvents();
        const double seconds = secondsSince(began);
        std::printf("Pairs on the result (%s): shown in %.3f s (goal 0.100 or less), resident memory %+.1f MB (goal "
                    "under 10)\n",
                    showing, seconds, residentMegabytes() - before);
        TfrmDupCompare::instance()->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
    }
    window.close();
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string folder = envOr("COMPARE_DIR", "");
    const std::string tree = envOr("DUPWINDOW_ROOT", "/tmp/perf/T1");
    const bool haveFolder = !folder.empty() && access((folder + "/a/data.bin").c_str(), R_OK) == 0;
    const bool haveTree = access(tree.c_str(), R_OK) == 0;
    setenv("KELVANE_DRIVES", ("c=" + (haveFolder ? folder : "/") + ";d=" + tree).c_str(), 1);
    QApplication app(argc, argv);
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    ScriptedUi::setEnabled(true);
    TfrmDupCompare compare;

    if (haveFolder)
        benchCompute(folder);
    else
        std::printf("no COMPARE_DIR with a/data.bin and b/data.bin: compute skipped\n");
    if (haveTree)
        benchPairs('d');
    else
        std::printf("no tree at %s (make_tree.py %s 1000000 50000): Pairs skipped\n", tree.c_str(), tree.c_str());
    return 0;
}
