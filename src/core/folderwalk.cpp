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

void FolderWalk::enter(const std::string& folder) const
{
    if (callbacks_.onFolder)
        callbacks_.onFolder(folder);
}

bool FolderWalk::walkRoot(const std::string& root)
{
    if (aborted())
        return true;
    const std::string folder = FolderReader::rootName(root);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    device_ = st.st_dev;
    std::optional<FolderReader> reader;
    if (newSummary_)
        reader.emplace(folder, st.st_dev, newSummary_, fileMask_);
    else
        reader.emplace(folder, st.st_dev, filter_, fileMask_);
    return walkFolder(*reader) != Listed::NotOpened;
}

FolderWalk::Listed FolderWalk::walkFolder(FolderReader& reader)
{
    FolderReader::Listing listing;
    if (aborted() || !reader.next(listing, [this] {
            pump();
            return !aborted();
        }))
        return Listed::Stopped;
    if (listing.opened || listing.depth > 0)
        misses_.addIn(listing.folder, listing.missed);
    enter(listing.folder);
    // The reader hands out the subfolders' trees in this same order.
    for (size_t i = 0; i < listing.subfolders.size() && !aborted(); ++i) {
        walkFolder(reader);
        pump();
    }
    if (listing.opened && !aborted()) {
        enter(listing.folder);
        if (callbacks_.onFiles)
            callbacks_.onFiles(listing);
    }
    return listing.opened ? Listed::Opened : Listed::NotOpened;
}
