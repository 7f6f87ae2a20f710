#pragma once
// Removal of a whole folder: every file and sub-folder in it, the folder
// itself last. Files go one by one, for good or to the recycle bin; emptied
// folders are removed (never trashed). A file that is read-only, hidden or
// a system entry (a link, device, FIFO or socket) is removed only after the
// user says so, one question per such attribute.
//
// The walk holds a directory descriptor for each folder it is in and opens
// each sub-folder relative to it without following links, so a folder
// swapped for a link while the walk runs is never entered: nothing outside
// the tree is touched. Links are removed themselves, never followed; a
// folder on another mounted file system is left in place.

#include "platform/fsentry.h"

#include <cstdint>
#include <functional>
#include <string>

// Asks the user one question about a file; true lets the removal go on.
using AttributeQuestion = std::function<bool(const std::string& question)>;

struct FolderTreeResult {
    std::int64_t fileCount = 0; // files actually removed (or sent to the bin)
    FileSize byteTotal = 0;     // their sizes
    // False when the user stopped the removal or a mounted file system was
    // left inside the tree: not everything is gone.
    bool completed = true;
    // Whether the folder itself is gone. It stays when anything in it could
    // not be removed, also when the removal ran to its end.
    bool folderRemoved = false;
};

// The question for a file with one attribute: "<path> is read-only, delete
// this file and continue deleting other files? " (" is hidden, ", " is a
// system file, " for the others).
std::string attributeQuestion(const std::string& path, int attribute);

// Removes folder with everything in it; recycle sends each file to the
// recycle bin instead of deleting it. `ask` is called for each read-only,
// hidden or system attribute of each file, in that order; a "no" stops the
// removal at once, leaving that file and everything not yet reached, while
// what was removed before stays removed.
FolderTreeResult DeleteFolderTree(const std::string& folder, bool recycle, const AttributeQuestion& ask);
