#include "statcollector.h"

#include "core/folderwalk.h"
#include "core/texthelpers.h"
#include "platform/asciicase.h"
#include "platform/clock.h"
#include "platform/drives.h"

#include <cmath>

namespace {

void call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace

double StatCollector::computePickListTotal(const std::vector<StatDrive>& drives)
{
    double total = 0;
    for (const StatDrive& d : drives) {
        DriveGeometry g;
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
    return static_cast<std::int32_t>(std::max<std::int64_t>(g.clusterBytes(), g.bytesPerSector));
}

void StatCollector::run(const std::vector<StatDrive>& drives, const Hooks& hooks)
{
    abortRequested = false;
    drivesCaption.clear();
    totals.clearVariables();
    driveCount_ = static_cast<int>(drives.size());
    measureWaste_ = drives.size() == 1;
    for (const StatDrive& drive : drives) {
        if (abortRequested)
            break;
        currentDrive = drive.line;
        if (!drive.line.empty())
            drivesCaption += std::string(1, drive.line.front()) + ": ";
        if (!drive.root.empty()) {
            clusterSize = clusterSizeOf(drive.root);
            scanRunning = true;
            call(hooks.driveStarting);
            if (!ScanAllDrives(drive.root, hooks) && hooks.cantOpen)
                hooks.cantOpen(currentDrive);
            call(hooks.driveWalked);
            statsCollected = true;
            scanRunning = false;
        }
        call(hooks.driveEnded);
    }
}

bool StatCollector::ScanAllDrives(const std::string& root, const Hooks& hooks)
{
    today_ = static_cast<std::int64_t>(std::floor(Clock::now()));
    localDays_ = {}; // the time zone may have changed since the last walk
    // Every file is counted, hidden and system ones too; hidden folders are
    // never entered. The readers keep every file: selection is done here.
    FolderWalk walk([](const DirEntry&) { return true; },
                    {nullptr, [&](const FolderReader::Listing& listing) { scanfiles(listing, hooks); },
                     [&] { call(hooks.pump); }, [this] { return abortRequested; }},
                    faAnyFile);
    return walk.walkRoot(root);
}

void StatCollector::scanfiles(const FolderReader::Listing& listing, const Hooks& hooks)
{
    if (abortRequested)
        return;
    ++folderSerial_;
    bool first = true;
    for (const FolderReader::File& file : listing.files) {
        if (abortRequested)
            return;
        crunchNumbers(listing, file);
        ++totals.filesProcessed;
        if (!first)
            call(hooks.pump);
        first = false;
    }
}

void StatCollector::crunchNumbers(const FolderReader::Listing& listing, const FolderReader::File& file)
{
    if (totals.filesProcessed % 3 == 0 && statusSerial_ != folderSerial_) {
        statusFolder_ = listing.folder;
        statusSerial_ = folderSerial_;
    }
    const std::string_view name = listing.name(file.name);
    if (!selection.isThisSelected(name))
        return;
    totals.addSelectedFile(name, file.attr, file.size, localDays_.of(file.accessTime), localDays_.of(file.creationTime),
                           localDays_.of(file.writeTime), today_, measureWaste_);
}

std::string StatCollector::statusText() const
{
    if (statusSerial_ == 0)
        return {};
    return "Processing drive " + currentDrive + " ... standby : " + statusFolder_;
}

std::string StatCollector::finishedText() const
{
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
    return "Statistics completed for drives " + upperAscii(drivesCaption);
}
