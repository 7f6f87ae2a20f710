#include "markedfiles.h"

#include "platform/dirlist.h"
#include "texthelpers.h"

#include <algorithm>

void MarkedFiles::toggle(const ListedFile& file, bool marking)
{
    DirEntry entry;
    if (lookupEntry(file.path, faAnyFile & ~faDirectory, entry)) {
        count_ += marking ? 1 : -1;
        bytes_ += marking ? entry.size : -entry.size;
    }
    if (marking) {
        files_.push_back(file);
    } else if (const auto it =
                   std::find_if(files_.begin(), files_.end(), [&](const ListedFile& f) { return f.path == file.path; });
               it != files_.end()) {
        files_.erase(it);
    }
}

std::vector<std::string> MarkedFiles::paths() const
{
    std::vector<std::string> out;
    out.reserve(files_.size());
    for (const ListedFile& file : files_)
        out.push_back(file.path);
    return out;
}

void MarkedFiles::clear()
{
    files_.clear();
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
