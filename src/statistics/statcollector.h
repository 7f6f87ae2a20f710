#pragma once
// A statistics run: walks the chosen drives one after the other with the one
// folder walk, sorts every file it meets into the totals, and keeps the
// run's state (which drive is walked, whether the user asked to stop). The
// statistics window and kelvane-cli both run it; the window answers the
// hooks with its boxes, its status bar and the refresh of its pages.

#include "stattotals.h"
#include "typeselection.h"

#include "core/folderreader.h"
#include "core/localclock.h"
#include "core/readmisses.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A drive of a run: the line the user chose (a drive list entry, or a folder
// as typed) and the folder its walk starts at; a drive that is not valid
// has no root and is skipped.
struct StatDrive {
    std::string line;
    std::string root;
};

class StatCollector {
public:
    struct Hooks {
        std::function<void()> pump;                            // lets the window breathe during a walk
        std::function<void(const std::string& line)> cantOpen; // a root that cannot be entered
        std::function<void()> driveStarting;                   // a valid drive is about to be walked
        std::function<void()> driveWalked;                     // its walk ended: the totals so far are ready
        std::function<void()> driveEnded;                      // after every drive, skipped ones too
    };

    TStatTotals totals;
    // What the run could not read below the drives' roots.
    ReadMisses misses;
    TTypeSelection selection;
    std::string currentDrive;
    std::int32_t clusterSize = 0;
    std::string drivesCaption; // the letters walked so far, each followed by ": "
    bool abortRequested = false;
    bool scanRunning = false;
    bool statsCollected = false;

    // The capacity in bytes of the drives that have a root.
    static double computePickListTotal(const std::vector<StatDrive>& drives);
    // Bytes per cluster of the file system holding root; 0 when unknown.
    static std::int32_t clusterSizeOf(const std::string& root);

    // The run over the drives in order: clears the stop request and the
    // totals, then walks each drive until the user stops. The cluster waste
    // is measured exactly when the run has one drive.
    void run(const std::vector<StatDrive>& drives, const Hooks& hooks);
    // Whether the run measures cluster waste (a one-drive run).
    bool measuresOverhang() const { return measureWaste_; }
    int driveCount() const { return driveCount_; }

    // "Processing drive <currentDrive> ... standby : <folder>", as last set
    // on every third file; empty before the first.
    std::string statusText() const;
    // "Finished - N files processed[ M files found][ INCOMPLETE ... ABORTED]".
    std::string finishedText() const;
    // The window caption after a drive: completed or aborted.
    std::string captionText() const;

    // Walks one drive's root into the totals; false when the root cannot be
    // entered.
    bool ScanAllDrives(const std::string& root, const Hooks& hooks);

private:
    class FolderFigures;

    // Adds a folder's figures, counted on a reader's thread, to the totals.
    void scanfiles(const FolderReader::Listing& listing, const Hooks& hooks);
    // Counts one file into its folder's figures; runs on the readers' threads.
    void crunchNumbers(const DirEntry& file, FolderFigures& folder) const;

    bool measureWaste_ = false;
    int driveCount_ = 0;
    std::int64_t today_ = 0;
    WalkClocks clocks_; // the readers' local clocks, fresh for each walk
    std::string statusFolder_;
};
