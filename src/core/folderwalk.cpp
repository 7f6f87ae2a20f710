/*
 * Drives a FolderReader through one tree at a time. walkRoot checks the root and builds the
 * reader, and walkTree keeps a stack of frames, one per level. For each subfolder name it appends
 * to path_, it pushes the reader's next listing, and it hands a folder its files only when that
 * folder is popped. The frames must ask for listings in the same depth-first order the reader
 * hands them out, since next() is never told which folder is wanted.
 */
#include "folderwalk.h"

#include "platform/fsentry.h"

#include <optional>
#include <sys/stat.h>

FolderWalk::FolderWalk(FolderReader::Filter filter, Callbacks callbacks, int fileMask)
    : filter_(std::move(filter)), callbacks_(std::move(callbacks)), fileMask_(fileMask)
{}

FolderWalk::FolderWalk(FolderReader::NewSummary newSummary, Callbacks callbacks, int fileMask)
    : newSummary_(std::move(newSummary)), callbacks_(std::move(callbacks)), fileMask_(fileMask)
{}

void FolderWalk::pump() const
{
    if (callbacks_.pump)
        callbacks_.pump();
}

void FolderWalk::enter() const
{
    if (callbacks_.onFolder)
        callbacks_.onFolder(path_);
}

bool FolderWalk::walkRoot(const std::string& root)
{
    // An abort counts as success here, so an aborted walk is never reported as a root that could
    // not be opened.
    if (aborted())
        return true;
    const std::string folder = FolderReader::rootName(root);
    struct stat st {};
    // Anything stat cannot reach, or that is not a folder, gives the false of an unopenable root,
    // and no reader is started.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    device_ = st.st_dev;
    // optional keeps the reader on the stack while still letting either constructor be chosen; it
    // is destroyed on return, which stops and waits for its threads.
    std::optional<FolderReader> reader;
    if (newSummary_)
        reader.emplace(folder, st.st_dev, newSummary_, fileMask_);
    else
        reader.emplace(folder, st.st_dev, filter_, fileMask_);
    path_ = folder;
    const bool opened = walkTree(*reader);
    path_.clear();
    // Gives back the room a deep tree's path took before the next root.
    path_.shrink_to_fit();
    return opened;
}

bool FolderWalk::push(FolderReader& reader, std::vector<Frame>& frames)
{
    Frame frame;
    if (aborted() || !reader.next(frame.listing, [this] {
            pump();
            return !aborted();
        }))
        return false;
    // A root that was not opened is reported through walkRoot's false instead, so its own misses
    // are not added.
    if (frame.listing.opened || frame.listing.depth > 0)
        misses_.addIn(path_, frame.listing.missed);
    // Recorded before any subfolder name is appended, so popping back to this frame restores
    // exactly this folder's path.
    frame.pathSize = path_.size();
    frames.push_back(std::move(frame));
    enter();
    return true;
}

void FolderWalk::finish(FolderReader::Listing& listing)
{
    enter();
    if (!callbacks_.onFiles)
        return;
    // The path is lent rather than copied: a copy for each folder would cost
    // a deep tree time in the square of its depth.
    listing.folder.swap(path_);
    callbacks_.onFiles(listing);
    listing.folder.swap(path_);
}

bool FolderWalk::walkTree(FolderReader& reader)
{
    std::vector<Frame> frames;
    if (!push(reader, frames))
        return true; // stopped before the root was read
    const bool rootOpened = frames.front().listing.opened;
    for (;;) {
        // Taken afresh on each pass, because push() may grow frames and move every frame, which
        // would leave an older reference dangling.
        Frame& top = frames.back();
        // The reader hands out the subfolders' trees in this same order.
        if (top.nextSubfolder < top.listing.subfolders.size() && !aborted()) {
            const std::string_view name = top.listing.name(top.listing.subfolders[top.nextSubfolder++]);
            const size_t parentSize = path_.size();
            // No separator is added after a root that already ends in one, such as "/".
            if (path_.empty() || path_.back() != kPathDelim)
                path_ += kPathDelim;
            path_ += name;
            if (!push(reader, frames)) {
                path_.resize(parentSize);
                pump(); // stopped: the loop ends this folder as an abort does
            }
            continue;
        }
        // A folder that was not opened, or any folder once the walk is aborted, gets no files; it
        // is still popped so the stack unwinds.
        if (top.listing.opened && !aborted())
            finish(top.listing);
        frames.pop_back();
        if (frames.empty())
            return rootOpened;
        // Cuts the child's name off, back to the parent's own length.
        path_.resize(frames.back().pathSize);
        pump();
    }
}
