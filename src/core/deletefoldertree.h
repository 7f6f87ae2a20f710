#pragma once
// Removal of a whole folder: every file and sub-folder in it, the folder
// itself last. Files go one by one, for good or to the recycle bin; emptied
// folders are removed (never trashed). A file that is read-only, hidden or
// a system entry (a link, device, FIFO or socket) is removed only after the
// user says so, one question per such attribute.
//
// The walk opens each sub-folder relative to the folder it is in without
// following links, so a folder swapped for a link while the walk runs is
// never entered: nothing outside the tree is touched. It holds only the
// descriptor of the folder it is in (and of the tree's parent): it climbs
// back through ".." and checks that it arrives in the folder it came from,
// so a tree of any depth is removed whole. Links are removed themselves,
// never followed; a mount point inside the tree (another file system, or a
// bind mount) is left in place. Recycling checks each file right before it
// goes to the bin: its path, walked without links, must still lead to the
// file seen in the open folder.

#include "platform/fsentry.h"

#include <cstdint>
#include <functional>
#include <string>

// Asks the user one question about a file; true lets the removal go on.
using AttributeQuestion = std::function<bool(const std::string& question)>;

struct FolderTreeResult {
    // How the removal ended.
    enum class End {
        Removed,    // the folder is gone, with everything in it
        Stopped,    // the user answered "no" to a question: that file and what was not reached stay
        LeftBehind, // something could not be removed (a file or folder the system kept, a mount point
                    // inside, a folder that could not be entered or reached), so the folder stays
        Changed,    // the folder was not the one expected, or the tree moved while it was removed
    };
    std::int64_t fileCount = 0; // files actually removed (or sent to the bin)
    FileSize byteTotal = 0;     // their sizes
    End end = End::LeftBehind;
    // Whether nothing is at the folder's path any more: true whenever end is
    // Removed, and also when the tree moved away while it was removed.
    bool folderRemoved = false;
};

// The question for a file with one attribute: "<path> is read-only, delete
// this file and continue deleting other files? " (" is hidden, ", " is a
// system file, " for the others).
std::string attributeQuestion(const std::string& path, int attribute);

// Removes folder with everything in it; recycle sends each file to the
// recycle bin instead of deleting it. When expected is given, nothing is
// touched unless folder (reached without links) is still that folder. `ask` is called for each read-only,
// hidden or system attribute of each file, in that order; a "no" stops the
// removal at once, leaving that file and everything not yet reached, while
// what was removed before stays removed.
FolderTreeResult DeleteFolderTree(const std::string& folder, bool recycle, const AttributeQuestion& ask,
                                  const FileIdentity* expected = nullptr);
