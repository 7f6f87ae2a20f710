#pragma once
// The order every scan walks a drive in: depth first, each folder's
// subfolders (in listing order, each completely) before the folder's own
// files, so the files of a folder come after those of every folder below
// it. The folders are read ahead by a FolderReader; a scan gives the filter
// for its files and is handed each folder's listing once its subfolders are
// done.

#include "folderreader.h"

#include <functional>
#include <string>

class FolderWalk {
public:
    struct Callbacks {
        // A folder is entered (called again just before its files).
        std::function<void(const std::string& folder)> onFolder;
        // The folder's files the filter kept, after all its subfolders. A
        // folder that could not be opened has none and is passed by.
        std::function<void(const FolderReader::Listing& listing)> onFiles;
        // Called after each subfolder and every few milliseconds while a
        // folder is still being read; the window lets events run there.
        std::function<void()> pump;
        // Once true, the walk returns as soon as it can.
        std::function<bool()> aborted;
    };

    // Files come through when they pass fileMask (see FolderReader) and
    // then the filter.
    FolderWalk(FolderReader::Filter filter, Callbacks callbacks, int fileMask = FolderReader::kPlainFiles);
    // Files that pass fileMask are summed in a summary of each folder (see
    // FolderReader) instead of listed.
    FolderWalk(FolderReader::NewSummary newSummary, Callbacks callbacks, int fileMask = FolderReader::kPlainFiles);

    // Walks one root (a drive's root or any folder) as a drive is walked:
    // never into another file system, never through a symbolic link, past
    // folders that cannot be opened. False when the root itself cannot be
    // opened. Returns at once after an abort.
    bool walkRoot(const std::string& root);

    // The file system of the root being walked: every listed file is on it.
    dev_t device() const { return device_; }
    // What could not be read below the roots walked so far (a root that
    // cannot be opened is walkRoot's false instead).
    const ReadMisses& misses() const { return misses_; }

private:
    enum class Listed { Opened, NotOpened, Stopped };
    Listed walkFolder(FolderReader& reader);
    bool aborted() const { return callbacks_.aborted && callbacks_.aborted(); }
    void pump() const;
    void enter(const std::string& folder) const;

    FolderReader::Filter filter_;
    FolderReader::NewSummary newSummary_;
    Callbacks callbacks_;
    int fileMask_;
    dev_t device_ = 0;
    ReadMisses misses_;
};
