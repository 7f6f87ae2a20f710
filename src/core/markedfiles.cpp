/*
 * Keeps the files marked for deletion, with a running count and byte total. Each file's on-disk
 * object (device and inode) is counted in byObject_, and its bytes are added only once every name
 * of the object is marked. The list is shared through a shared_ptr and copied by editableFiles
 * before a change while another holder still uses it. mark looks files up on parallel parts and
 * then counts them on one thread.
 */
#include "markedfiles.h"

#include "parallelparts.h"
#include "platform/dirlist.h"
#include "platform/pathsteps.h"
#include "texthelpers.h"

#include <algorithm>
#include <iterator>

namespace {

// Enough lookups that a second thread is worth starting.
constexpr size_t kLookUpsPerPart = 4096;

} // namespace

// Marked files lie as deep as walks go: paths too long for the system are
// followed by steps.
MarkedFiles::Found MarkedFiles::lookUp(const std::string& path)
{
    const PathAt at(path);
    DirEntry entry;
    // A path that cannot be reached, a failed stat or a directory gives an empty Found.
    if (!at.valid() || !statEntry(at.folder(), at.name(), entry) || (entry.attr & faDirectory) != 0)
        return {};
    return {true, entry.device, entry.inode, entry.size, entry.links};
}

void MarkedFiles::toggle(const ListedFile& file, bool marking)
{
    count(lookUp(file.path), marking);
    if (marking) {
        editableFiles().push_back(file);
    } else if (const auto it = std::find_if(files_->begin(), files_->end(),
                                            [&](const ListedFile& f) { return f.path == file.path; });
               it != files_->end()) {
        // The position is taken before editableFiles, because copying the list would leave it
        // pointing into the old vector.
        const auto at = it - files_->begin();
        std::vector<ListedFile>& files = editableFiles();
        files.erase(files.begin() + at);
    }
}

std::vector<ListedFile>& MarkedFiles::editableFiles()
{
    // Copy on write: readers holding the old list keep it unchanged.
    if (files_.use_count() > 1)
        files_ = std::make_shared<std::vector<ListedFile>>(*files_);
    return *files_;
}

void MarkedFiles::mark(std::vector<ListedFile> files)
{
    std::vector<Found> found(files.size());
    // Each part writes only its own slots of found; counting waits until all parts are done,
    // because count changes byObject_.
    ForParts(files.size(), kLookUpsPerPart, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            found[i] = lookUp(files[i].path);
    });
    byObject_.reserve(byObject_.size() + files.size());
    for (const Found& file : found)
        count(file, true);
    std::vector<ListedFile>& marked = editableFiles();
    // An empty list simply takes the new vector instead of copying it element by element.
    if (marked.empty())
        marked = std::move(files);
    else
        marked.insert(marked.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
}

void MarkedFiles::count(const Found& file, bool marking)
{
    if (!file.exists)
        return;
    count_ += marking ? 1 : -1;
    const auto key = std::make_pair(file.device, file.inode);
    Marks& marks = byObject_[key];
    marks.marked += marking ? 1 : -1;
    // The size and the number of names are read anew each time while what
    // was counted is kept, so unmarking takes back exactly what marking
    // added even when the file changed in between.
    const bool everyName = marks.marked > 0 && marks.marked >= static_cast<std::int64_t>(file.links);
    // Example: a file with two names and 100 bytes. Marking one name gives 1 < 2, so nothing is
    // counted. Marking the second gives 2 >= 2, so bytes_ grows by 100 - 0.
    const FileSize counted = everyName ? file.size : 0;
    bytes_ += counted - marks.counted;
    marks.counted = counted;
    marks.everyName = everyName;
    // At zero marks, counted has just become 0, so bytes_ has already given back what this object
    // added.
    if (marks.marked <= 0)
        byObject_.erase(key);
}

bool MarkedFiles::keepsAnotherName(const FileIdentity& file) const
{
    const auto it = byObject_.find(std::make_pair(file.device, file.inode));
    // True when some name of the object is marked but not every one.
    return it != byObject_.end() && !it->second.everyName;
}

std::vector<std::string> MarkedFiles::paths() const
{
    std::vector<std::string> out;
    out.reserve(files_->size());
    for (const ListedFile& file : *files_)
        out.push_back(file.path);
    return out;
}

void MarkedFiles::clear()
{
    // A fresh vector rather than clearing the old one, so other holders keep their copy.
    files_ = std::make_shared<std::vector<ListedFile>>();
    byObject_.clear();
    count_ = 0;
    bytes_ = 0;
}

std::string MarkedFiles::totalsText() const
{
    return std::to_string(count_) + " files " + FormatThousands(bytes_) + " bytes";
}

std::string MarkedFiles::statusText() const
{
    return "Marked for deletion: " + totalsText();
}
