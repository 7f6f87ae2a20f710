#pragma once
// The order every scan walks a drive in: depth first, each folder's
// subfolders (in listing order, each completely) before the folder's own
// files, so the files of a folder come after those of every folder below
// it. The folders are read ahead by a FolderReader; a scan gives the filter
// for its files and is handed each folder's listing once its subfolders are
// done.
//
// The walk keeps one frame per level on a stack of its own and one path
// that grows and shrinks as it goes down and up, so a tree of any depth
// takes memory in proportion to its depth and nothing recurses per level.

#include "folderreader.h"

#include <functional>
#include <string>
#include <vector>

class FolderWalk {
public:
    struct Callbacks {
        // A folder is entered (called again just before its files). The
        // path is the walk's own, valid for the call only.
        std::function<void(const std::string& folder)> onFolder;
        // The folder's files the filter kept, after all its subfolders. A
        // folder that could not be opened has none and is passed by. The
        // listing's folder is the walk's path, lent for the call only.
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
    // A folder being walked: its listing and the subfolders walked so far.
    struct Frame {
        FolderReader::Listing listing;
        size_t nextSubfolder = 0;
        size_t pathSize = 0; // of path_ at the folder
    };
    // Walks the tree the reader reads; false when its root could not be
    // opened.
    bool walkTree(FolderReader& reader);
    // Takes the reader's next folder (the one path_ names) onto the stack
    // and enters it; false when the walk was stopped.
    bool push(FolderReader& reader, std::vector<Frame>& frames);
    // Hands the folder on top of the stack its files.
    void finish(FolderReader::Listing& listing);
    bool aborted() const { return callbacks_.aborted && callbacks_.aborted(); }
    void pump() const;
    void enter() const;

    FolderReader::Filter filter_;
    FolderReader::NewSummary newSummary_;
    Callbacks callbacks_;
    int fileMask_;
    dev_t device_ = 0;
    ReadMisses misses_;
    std::string path_; // of the folder the walk is in
};
