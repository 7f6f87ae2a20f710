/*
 * Runs statistics over the given drives in order. run resets the state and walks each drive,
 * calling the hooks around each walk. ScanAllDrives sets up a FolderWalk whose readers each build
 * a FolderFigures per folder on their own thread. crunchNumbers fills that object file by file,
 * and scanfiles, called for each listing, merges it into totals. abortRequested is checked between
 * drives, before each folder's merge, and by the walk itself.
 */
#include "statcollector.h"

#include "core/folderwalk.h"
#include "core/texthelpers.h"
#include "platform/asciicase.h"
#include "platform/clock.h"
#include "platform/drives.h"

#include <cmath>
#include <memory>

namespace {

void call(const std::function<void()>& hook)
{
    // Empty hooks are skipped, so any hook may be left unset.
    if (hook)
        hook();
}

} // namespace

double StatCollector::computePickListTotal(const std::vector<StatDrive>& drives)
{
    double total = 0;
    for (const StatDrive& d : drives) {
        DriveGeometry g;
        // A drive without a root, or whose geometry cannot be read, adds nothing; the product is
        // formed in double.
        if (!d.root.empty() && driveGeometry(d.root, g))
            total += static_cast<double>(g.clusterBytes()) * static_cast<double>(g.totalClusters);
    }
    return total;
}

std::int32_t StatCollector::clusterSizeOf(const std::string& root)
{
    DriveGeometry g;
    if (!driveGeometry(root, g))
        return 0;
    // Takes the larger of cluster bytes and sector bytes; 0 when the geometry cannot be read.
    return static_cast<std::int32_t>(std::max<std::int64_t>(g.clusterBytes(), g.bytesPerSector));
}

void StatCollector::run(const std::vector<StatDrive>& drives, const Hooks& hooks)
{
    abortRequested = false;
    drivesCaption.clear();
    totals.clearVariables();
    misses.clear();
    driveCount_ = static_cast<int>(drives.size());
    // Cluster waste is measured only when the run has exactly one drive.
    measureWaste_ = drives.size() == 1;
    for (const StatDrive& drive : drives) {
        if (abortRequested)
            break;
        currentDrive = drive.line;
        // The caption gets the line's first character plus ": " even for drives without a root,
        // e.g. "C: D: ".
        if (!drive.line.empty())
            drivesCaption += std::string(1, drive.line.front()) + ": ";
        if (!drive.root.empty()) {
            clusterSize = clusterSizeOf(drive.root);
            scanRunning = true;
            call(hooks.driveStarting);
            // cantOpen is called only when the root could not be opened and the hook is set;
            // driveWalked follows either way.
            if (!ScanAllDrives(drive.root, hooks) && hooks.cantOpen)
                hooks.cantOpen(currentDrive);
            call(hooks.driveWalked);
            statsCollected = true;
            scanRunning = false;
        }
        // driveEnded fires for every drive, including those skipped for having no root.
        call(hooks.driveEnded);
    }
}

// The figures of one folder's files, counted on a reader's thread.
class StatCollector::FolderFigures final : public FolderReader::Summary {
public:
    // Made on the thread that counts the folder.
    explicit FolderFigures(const StatCollector& run) : days(run.clocks_.ofThisThread<LocalDays>()), run_(run) {}
    // Each reader writes only into its own folder's object; the shared collector is only read
    // here.
    void add(const DirEntry& file) override { run_.crunchNumbers(file, *this); }

    TStatTotals figures; // but the types
    TypeTally types;
    LocalDays& days;

private:
    const StatCollector& run_;
};

bool StatCollector::ScanAllDrives(const std::string& root, const Hooks& hooks)
{
    // The day and the per-thread clocks are fixed once per walk, so every file of a drive is aged
    // against the same moment.
    today_ = static_cast<std::int64_t>(std::floor(Clock::now()));
    clocks_ = WalkClocks();
    // Every file is counted, hidden and system ones too; hidden folders are
    // never entered. The readers count each folder's files, which the
    // selection, the day and the measure of waste do not change meanwhile.
    FolderWalk walk([this] { return std::make_unique<FolderFigures>(*this); },
                    {nullptr, [&](const FolderReader::Listing& listing) { scanfiles(listing, hooks); },
                     [&] { call(hooks.pump); }, [this] { return abortRequested; }},
                    faAnyFile);
    const bool opened = walk.walkRoot(root);
    // misses keeps adding up across drives; only run clears it.
    misses.add(walk.misses());
    return opened;
}

void StatCollector::scanfiles(const FolderReader::Listing& listing, const Hooks& hooks)
{
    // The window breathes before each folder's files count, so that even a
    // drive of one folder can be stopped before its files are counted.
    call(hooks.pump);
    if (abortRequested)
        return;
    // The cast holds because the walk's factory above only ever makes FolderFigures.
    const FolderFigures& folder = static_cast<const FolderFigures&>(*listing.summary);
    const TStatTotals& figures = folder.figures;
    // The status names the folder of every third file counted.
    const std::int64_t first = totals.filesProcessed;
    const std::int64_t last = first + figures.filesProcessed - 1;
    // This checks whether a multiple of three falls within this folder's share of the running
    // count. For example, with 7 files counted before, a 4-file folder spans 7–10 and 9 qualifies.
    // A 1-file folder at 7 does not. An empty folder gives last < first.
    if (last >= first && last / 3 * 3 >= first)
        statusFolder_ = listing.folder;
    totals.add(figures);
    totals.lbTypes.add(folder.types);
}

void StatCollector::crunchNumbers(const DirEntry& file, FolderFigures& folder) const
{
    // Every file counts as processed; only files the selection accepts feed the dated figures and
    // the type tally.
    ++folder.figures.filesProcessed;
    if (!selection.isThisSelected(file.name))
        return;
    folder.figures.addSelectedFile(file.attr, file.size, folder.days.of(file.accessTime),
                                   folder.days.of(file.creationTime), folder.days.of(file.writeTime), today_,
                                   measureWaste_);
    folder.types.add(nameExtension(file.name), file.size);
}

std::string StatCollector::statusText() const
{
    if (statusFolder_.empty())
        return {};
    return "Processing drive " + currentDrive + " ... standby : " + statusFolder_;
}

std::string StatCollector::finishedText() const
{
    // For example, "Finished - 1,200 files processed 300 files found" when the selection dropped
    // some files.
    std::string text = "Finished - " + FormatThousands(totals.filesProcessed) + " files processed";
    if (totals.filesSelected != totals.filesProcessed)
        text += " " + FormatThousands(totals.filesSelected) + " files found";
    if (abortRequested)
        text += " INCOMPLETE ... ABORTED";
    return text;
}

std::string StatCollector::captionText() const
{
    if (abortRequested)
        return "File Statistics for drive(s) incomplete ... aborted.";
    // The collected letters are upper-cased, as in "C: D: ".
    return "Statistics completed for drives " + upperAscii(drivesCaption);
}
